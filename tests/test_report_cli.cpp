// `korvidan --report FILE` run as the program itself, with no display: every format, figures
// equal to the analysis, the run drawn to its end, bad input refused with one line and exit
// code 2, unwritable targets with exit code 1, and nothing left behind in either case.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <csignal>
#include <functional>
#include <sys/resource.h>

#include "Cases.h"
#include "ClosedForms.h"
#include "Fixture.h"
#include "ProgramRun.h"
#include "ReportFigures.h"
#include "analysis/AnalysisTexts.h"
#include "app/StartLanguage.h"
#include "windows/Unit6.h"

namespace {

using schemes::Scheme;

using cases::Outcome;

// Gives a test its own temporary folder as the program's working directory, so files() lists
// exactly what the program left there. It derives from AppFixture because some tests also build
// the windows in this process, to compare them with what the separate program wrote.
class CommandLine : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    // Runs the program in the temporary folder; more of the environment: NAME=value each.
    Outcome run(const QStringList& args, const QString& epoch = {}, std::function<void()> inChild = {},
                const QStringList& more = {}) {
        // An empty epoch adds no variable at all, so the report takes its date without
        // SOURCE_DATE_EPOCH. That also means an empty value of the variable cannot be passed
        // through this parameter.
        QStringList env;
        if (!epoch.isEmpty()) env << QStringLiteral("SOURCE_DATE_EPOCH=") + epoch;
        env += more;
        return cases::runProgram(QStringLiteral(KORVIDAN_BIN), dir.path(), args, env,
                                 {QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("KORVIDAN_REPORT_FIRST_PAINT")}, 60'000,
                                 std::move(inChild));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Hidden entries are listed too, so a temporary file with a leading dot counts as something
    // left behind. QDir sorts by name by default, which is why the expected lists are written in
    // alphabetical order.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }
    // A file that is missing or cannot be opened gives the same empty array as an empty file.
    // Callers therefore check the exit code, or that the result is not empty, before they rely on
    // a comparison.
    QByteArray contents(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

// Exactly one line break, and it must be the last character: "korvidan: x\n" passes, while a
// missing final break or a second line fails.
bool oneLine(const QString& err) { return err.startsWith(QStringLiteral("korvidan: ")) && err.count(QLatin1Char('\n')) == 1 && err.endsWith(QLatin1Char('\n')); }

// Finds a scheme by its position, so the report must list the schemes in the order of
// schemes::indexOf. In another order the figures of one scheme would be checked against those of
// another.
QJsonObject schemeOf(const QJsonObject& top, Scheme s) { return top["schemes"].toArray()[schemes::indexOf(s)].toObject(); }

// ---- formats ----

TEST_F(CommandLine, EveryFormatIsWrittenWithoutADisplay) {
    // The state that "--combination B3" must produce, built here without the program. The runs
    // below pass no language and no p, so the texts are expected in Russian and at p = 0.9.
    const schemes::ElementSet b3 = cases::workingOf(cases::kStoredFailed[3]);
    const auto ru = language::Russian;
    // The verdict and every minimal path and cut with its state, as the analysis words them.
    auto expectAnalysis = [&](const QString& text) {
        for (Scheme s : schemes::kSchemes) {
            const analysis::Explanation x = analysis::explain(s, b3, analysis::uniform(0.9));
            EXPECT_TRUE(text.contains(analysis::texts::verdict(x, ru).simplified())) << schemes::indexOf(s);
            for (const analysis::PathState& p : x.paths) EXPECT_TRUE(text.contains(analysis::texts::pathLine(p, ru)));
            for (const analysis::CutState& c : x.cuts) EXPECT_TRUE(text.contains(analysis::texts::cutLine(c, ru)));
        }
    };
    struct Case {
        const char* file;
        std::function<void(const QString&)> check;
    };
    // The upper-case "B3.HTML" also checks that the format is picked from the suffix whatever its
    // case, and that the file keeps the name as it was typed.
    const Case cases[] = {
        {"b3.pdf", [&](const QString& f) { expectAnalysis(report_check::pdfText(f)); }},
        {"B3.HTML",
         [&](const QString& f) {
             QFile file(f);
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             const QString html = QString::fromUtf8(file.readAll());
             // The white space of the source is folded and a <br> counts as a space, so a sentence
             // the page breaks over two lines is still found as one text.
             expectAnalysis(html.simplified().replace(QStringLiteral("<br>"), QStringLiteral(" ")));
             // Self-contained: the drawing, the three fault trees and the three charts are
             // inside, as SVG.
             const QRegularExpression image(QStringLiteral("src=\"data:image/svg\\+xml;base64,([A-Za-z0-9+/=]+)\""));
             // Counts the matches whether or not they decode. A broken image is then reported with
             // its index, and a missing one shows up in the total of 1 + 3 + 3 = 7.
             int images = 0;
             for (auto m = image.globalMatch(html); m.hasNext(); ++images)
                 EXPECT_TRUE(QSvgRenderer(QByteArray::fromBase64(m.next().captured(1).toLatin1())).isValid()) << images;
             EXPECT_EQ(images, 7);
             // Fails on an outside address of either scheme, and equally on an XML namespace
             // written in plain markup. The embedded images escape the search because they are
             // still in base64 here.
             EXPECT_FALSE(html.contains(QStringLiteral("http")));
         }},
        {"b3.png",
         [](const QString& f) {
             const QImage img(f);
             ASSERT_FALSE(img.isNull());
             EXPECT_GT(img.width(), img.height());
         }},
        {"b3.svg",
         [](const QString& f) {
             EXPECT_TRUE(QSvgRenderer(f).isValid());
             QFile file(f);
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             QXmlStreamReader xml(&file);
             int elements = 0;
             // The reader counts as being at its end after an error too, so broken XML ends the
             // loop instead of hanging it. The error has to be asked for afterwards.
             while (!xml.atEnd())
                 if (xml.readNext() == QXmlStreamReader::StartElement) ++elements;
             EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
             // Keeps a drawing that is well formed but nearly empty from passing.
             EXPECT_GT(elements, 50);
         }},
        {"b3.json",
         [](const QString& f) {
             QFile file(f);
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             QJsonParseError error{};
             const QJsonObject top = QJsonDocument::fromJson(file.readAll(), &error).object();
             ASSERT_EQ(error.error, QJsonParseError::NoError);
             EXPECT_EQ(top["format"].toString(), QStringLiteral("korvidan-report"));
             EXPECT_EQ(top["version"].toInt(), 1);
             EXPECT_EQ(top["schemes"].toArray().size(), 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = QString::fromLatin1(c.file);
        const Outcome o = run({QStringLiteral("--report"), file, QStringLiteral("--combination"), QStringLiteral("B3")});
        ASSERT_EQ(o.code, 0) << o.err.toStdString();
        EXPECT_EQ(files(), QStringList{file});  // nothing beside it
        // An ASSERT that fails inside a check leaves only that lambda. The file is still removed
        // below, so the next format again starts in an empty folder.
        c.check(path(file));
        QFile::remove(path(file));
    }
}

// Checks the JSON report from two sides: its figures against the analysis called directly, and its
// signal lines against a run played to the end in the windows of this process.
TEST_F(CommandLine, JsonFiguresEqualTheAnalysisAndTheDrawingIsTheFinishedRun) {
    struct Case {
        QStringList args;
        // The elements the arguments must resolve to. The rows with a column show this best: B4
        // has to give {1, 2, 3}.
        std::set<int> failed;
        int column;  // applied from the table, or -1
        double p;
        const char* lang;
    };
    // The rows also fix how values may be spelled: blanks and order in a list do not matter (" 5
    // ,1" is {1, 5}), the column and the language are accepted in either case, and a value may
    // follow "=" or stand as the next argument.
    const Case cases[] = {
        {{"--failed", "2,4", "--p", "0.85"}, {2, 4}, -1, 0.85, "ru"},
        {{"--combination", "B4", "--p", "0.5", "--language", "en"}, {1, 2, 3}, 4, 0.5, "en"},
        {{"--failed", " 5 ,1", "-p", "1"}, {1, 5}, -1, 1.0, "ru"},
        {{"--combination=b0", "--p=0", "--language=EN"}, {}, 0, 0.0, "en"},
        {{"--failed", "3"}, {3}, -1, 0.9, "ru"},  // the analysis window's p
        {{"--failed", "1,3", "--p", "0,001"}, {1, 3}, -1, 0.001, "ru"},  // a decimal comma, never a thousands one
        {{"--combination", "B1", "-p", " 0,5"}, {1}, 1, 0.5, "ru"},
        {{"--failed", "4", "--p", ".25"}, {4}, -1, 0.25, "ru"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Outcome o = run(QStringList{QStringLiteral("--report"), QStringLiteral("r.json")} + c.args);
        ASSERT_EQ(o.code, 0) << o.err.toStdString();
        const QJsonObject top = QJsonDocument::fromJson(contents(QStringLiteral("r.json"))).object();
        EXPECT_EQ(top["language"].toString(), QString::fromLatin1(c.lang));
        // The doubles are compared exactly, once for each of the five elements. The program must
        // parse "0.85" or "0,001" to the same double as the compiler and write it with enough
        // digits to read back unchanged.
        EXPECT_EQ(top["p"].toArray(), QJsonArray({c.p, c.p, c.p, c.p, c.p}));
        if (c.column < 0) {
            // isNull is false for a missing key, so the report has to contain "applied" with an
            // explicit null.
            EXPECT_TRUE(top["applied"].isNull());
        } else {
            EXPECT_EQ(top["applied"]["column"].toString(), QStringLiteral("B%1").arg(c.column));
            // Complementing the working set gives the failed one back: for B4, {1, 2, 3} failed
            // leaves {4, 5} working, whose complement is {1, 2, 3}.
            EXPECT_EQ(top["applied"]["failed"].toArray(), report_check::elements(schemes::complement(cases::workingOf(c.failed))));
        }
        const schemes::ElementSet working = cases::workingOf(c.failed);
        for (Scheme s : schemes::kSchemes) {
            SCOPED_TRACE(schemes::indexOf(s));
            report_check::expectFigures(schemeOf(top, s), s, working, analysis::uniform(c.p));
        }

        // The same states built in the windows and left to run far past their end.
        for (Scheme s : schemes::kSchemes) setWorking(s, working);
        // The longest track takes 61 ticks of 100 ms, or 6.1 s, so 60 s on the virtual clock is
        // far past the end of the run. It also leaves Build enabled for the next row. The windows
        // are not given p, since only the drawn lines are compared.
        Form1->Button4->performClick();
        advance(60'000);
        for (Scheme s : schemes::kSchemes) {
            QJsonArray drawn;
            // Filtering keeps the order of drawing, and arrays compare element by element. The
            // report must therefore hold the same lines in the same order, with equal end points
            // and widths.
            for (const tracks::DrawnLine& d : Form1->run.drawn())
                if (d.scheme == s) drawn.append(QJsonArray{d.line.x1(), d.line.y1(), d.line.x2(), d.line.y2(), d.width});
            EXPECT_EQ(schemeOf(top, s)["signal"].toArray(), drawn) << schemes::indexOf(s);
        }
        // Without this, a later run that exits with 0 but writes nothing would be judged by this
        // row's report.
        QFile::remove(path(QStringLiteral("r.json")));
    }
}

TEST_F(CommandLine, TheChartsAndTheLogicViewFollowTheGivenPWithoutAWindowShown) {
    // p = 1/2, where the bridge's 2p² + 2p³ − 5p⁴ + 2p⁵ meets one element: R = 1/2. The mean lives
    // at the charts tab's starting rate of 1 per 1,000 h are the closed forms.
    const Outcome o = run({QStringLiteral("--report"), QStringLiteral("r.pdf"), QStringLiteral("--combination"),
                           QStringLiteral("B5"), QStringLiteral("--p"), QStringLiteral("0.5"), QStringLiteral("--language"),
                           QStringLiteral("en")});
    ASSERT_EQ(o.code, 0) << o.err.toStdString();
    const QString text = report_check::pdfText(path(QStringLiteral("r.pdf")));
    // Worked out for the bridge: 2/4 + 2/8 − 5/16 + 2/32 = 0.5 + 0.25 − 0.3125 + 0.0625 = 0.5,
    // printed with five decimals.
    EXPECT_TRUE(text.contains(QStringLiteral("At p = 0.50: Bridge scheme: R = 0.50000"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Bridge scheme and one element: p = 0.5000")));
    EXPECT_TRUE(text.contains(QStringLiteral("Birnbaum importance of the elements at p = 0.50")));
    for (Scheme s : schemes::kSchemes) {
        // With a constant rate λ, a term a·p^k of the reliability adds a/(kλ) to the mean life.
        // For the bridge this is 1000 · (2/2 + 2/3 − 5/4 + 2/5) ≈ 816.7 h, and the text must show
        // that one decimal.
        const QString mttf = QString::number(closed::meanTimeToFailure(s, 1e-3), 'f', 1);
        EXPECT_TRUE(text.contains(analysis::texts::schemeName(s, language::English) + QStringLiteral(": ") + mttf + QStringLiteral(" h")))
            << mttf.toStdString();
    }
    // B5 fails 2 and 5: the bridge's cut {2, 5} is not minimal, so no bridge gate fires; the
    // plant's {2, 5} does.
    EXPECT_TRUE(text.contains(QStringLiteral("No AND gate fires: the signal reaches the output.")));
    EXPECT_TRUE(text.contains(QStringLiteral("The AND gate of cut {2, 5} fires: no signal at the output.")));
    // With 2 and 5 failed, x1x4 is the one term still true, which agrees with the bridge's signal
    // reaching the output.
    EXPECT_TRUE(text.contains(QStringLiteral("Signal (by paths): F = x1x4 ∨ x2x5 ∨ x1x3x5 ∨ x2x3x4")));
    // No series without the exercise window.
    EXPECT_FALSE(text.contains(QStringLiteral("Series seed")));

    ASSERT_EQ(run({QStringLiteral("--report"), QStringLiteral("r.json"), QStringLiteral("--p"), QStringLiteral("0.5")}).code, 0);
    const QJsonObject top = QJsonDocument::fromJson(contents(QStringLiteral("r.json"))).object();
    // The command line sets p and nothing else here, so the charts must fall back on the default
    // rates and the default mission time.
    report_check::expectChartFigures(top["charts"].toObject(), analysis::PSetting{0.5, {}}, analysis::RateSetting{}, analysis::kDefaultMission);
    EXPECT_TRUE(top["exercise"].isNull());
}

// ---- refusals ----

TEST_F(CommandLine, BadInputIsRefusedInOneLineWithExitCodeTwoAndNothingWritten) {
    struct Case {
        QStringList args;
        // A piece of the error line, not the whole of it, so the wording around it may change
        // without touching the table.
        const char* names;  // what the line must name
        const char* epoch = nullptr;  // SOURCE_DATE_EPOCH
    };
    // A comma is a decimal sign, so "1,000.5" is refused instead of being read as a thousand, and
    // "1e-1" is refused although 0.1 is in range. Both spellings of the option are reported as
    // "-p". The "%1" row shows that typed text is not taken for a placeholder while the message is
    // built. Line breaks and control characters must come out escaped, otherwise the refusal would
    // no longer be one line.
    const Case cases[] = {
        {{"--report", "r.pdf", "--colour", "red"}, "colour"},
        {{"--report", "r.pdf", "--failed", "6"}, "'6'"},
        {{"--report", "r.pdf", "--failed", "0"}, "'0'"},
        {{"--report", "r.pdf", "--failed", "1,x"}, "'x'"},
        {{"--report", "r.pdf", "--failed", "1.5"}, "'1.5'"},
        {{"--report", "r.pdf", "--combination", "B6"}, "'B6'"},
        {{"--report", "r.pdf", "--combination", "C1"}, "'C1'"},
        {{"--report", "r.pdf", "--combination", "B"}, "'B'"},
        {{"--report", "r.pdf", "--p", "1.5"}, "'1.5'"},
        {{"--report", "r.pdf", "--p", "-0.1"}, "'-0.1'"},
        {{"--report", "r.pdf", "--p", "1,000.5"}, "'1,000.5'"},
        {{"--report", "r.pdf", "--p", "0,5,0"}, "'0,5,0'"},
        {{"--report", "r.pdf", "--p", "1e-1"}, "'1e-1'"},
        {{"--report", "r.pdf", "--p", "nan"}, "'nan'"},
        {{"--report", "r.pdf", "--language", "de"}, "'de'"},
        {{"--report", "r.doc"}, "r.doc"},
        {{"--report", "report"}, "'report'"},
        {{"--report"}, "--report"},
        {{"--report", "r.pdf", "--failed", "1", "--combination", "B1"}, "--combination"},
        {{"--report", "r.pdf", "--p", "0.5", "--p", "0.6"}, "-p"},
        {{"--report", "r.pdf", "extra"}, "'extra'"},
        {{"--failed", "1,3"}, "--report"},
        // Every option of the help selects this form: without --report only --language has a meaning.
        {{"-p", "0.8"}, "-p needs --report"},
        {{"--p", "0.8"}, "-p needs --report"},
        {{"--combination", "B1", "--language", "en"}, "--combination needs --report"},
        // Spellings that would open the windows or mean something else.
        {{"-report", "r.pdf"}, "'-report': a long option takes two dashes"},
        {{"-failed=1"}, "'-failed=1'"},
        {{"r.pdf"}, "'r.pdf': a report is written with --report FILE"},
        {{"a.json", "b.json"}, "'b.json': the windows open one lesson file"},
        {{"--report", "r.pdf", "a.json"}, "'a.json': a report's lesson is given with --lesson"},
        {{"-hv"}, "'-hv': short options are given one at a time"},
        {{"-vp", "1"}, "'-vp'"},
        {{"-x"}, "'x'"},
        {{"--report", "r.pdf", "-style", "fusion"}, "-style"},
        {{"--report", "r.pdf", "--failed", ""}, "--failed needs a list"},
        {{"--report", "r.pdf", "--failed", "1,,3"}, "'1,,3'"},
        {{"--report", "r.pdf", "--failed", "1,3,"}, "'1,3,'"},
        {{"--report", "r.pdf", "--failed", "2, 2"}, "element 2 is given twice"},
        {{"--report", "r.pdf", "--failed", "%1"}, "'%1' of --failed is not a number from 1 to 5"},
        {{"--report", "r.pdf", "--failed", "1\n2"}, "'1\\n2'"},
        {{"--report", "a\nb.doc"}, "'a\\nb.doc'"},
        {{"--report", "r.pdf", "--language", "e\x1bn"}, "'e\\x1bn'"},
        {{"--report", "r.pdf", "--combination", "B\u2028"}, "'B\\u2028'"},
        {{"--report", "r.pdf"}, "SOURCE_DATE_EPOCH '-1'", "-1"},
        {{"--report", "r.pdf"}, "'253402300800'", "253402300800"},  // the year 10000
        {{"--report", "r.pdf"}, "'1e9'", "1e9"},
        {{"--report", "r.pdf"}, "'soon'", "soon"},
        // A line break after the value is no part of a number or a column's name.
        {{"--report", "r.pdf"}, "'1740821400\\n'", "1740821400\n"},
        {{"--report", "r.pdf", "--combination", "B1\n"}, "'B1\\n'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        // A null epoch becomes an empty string, for which run() sets no variable.
        const Outcome o = run(c.args, c.epoch ? QString::fromLatin1(c.epoch) : QString());
        EXPECT_EQ(o.code, 2);
        EXPECT_TRUE(oneLine(o.err)) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QString::fromLatin1(c.names))) << o.err.toStdString();
        EXPECT_TRUE(o.out.isEmpty());
        // Because nothing may be written, the rows share one folder with no removal between them.
        // A file left by one row would also fail the rows after it.
        EXPECT_TRUE(files().isEmpty()) << files().join(QLatin1Char(' ')).toStdString();
    }
}

// A write that fails must leave the folder as it was: no partial report, no temporary file, and an
// earlier report of the same name unharmed.
TEST_F(CommandLine, AnUnwritableTargetExitsWithOneAndLeavesNothingBehind) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.pdf")));
    QFile earlier(path(QStringLiteral("earlier.json")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("{\"an\": \"earlier report\"}");
    earlier.close();
    // A full disk: the program's writes beyond 2 KB fail, as on a full file system.
    const auto fullDisk = [] {
        // Going over the file size limit raises SIGXFSZ, which by default ends the process.
        // Ignored, it turns into a failed write that the program can report itself. Both the
        // ignored signal and the limit survive an exec.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small{2048, 2048};
        setrlimit(RLIMIT_FSIZE, &small);
    };
    struct Case {
        const char* what;
        QString target;
        std::function<void()> inChild;
    };
    // The last row works only as long as a JSON report is longer than 2048 bytes; a shorter one
    // would fit under the limit and be written.
    const Case cases[] = {
        {"missing folder", path(QStringLiteral("missing/r.pdf")), {}},
        {"no files can be made there", QStringLiteral("/proc/korvidan-report.pdf"), {}},
        {"a folder of that name", path(QStringLiteral("folder.pdf")), {}},
        {"full disk over an earlier file", path(QStringLiteral("earlier.json")), fullDisk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = run({QStringLiteral("--report"), c.target}, {}, c.inChild);
        EXPECT_EQ(o.code, 1);
        EXPECT_TRUE(oneLine(o.err)) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(c.target)) << o.err.toStdString();
        // The two entries made above and nothing else, in QDir's order by name.
        EXPECT_EQ(files(), (QStringList{QStringLiteral("earlier.json"), QStringLiteral("folder.pdf")}));
        EXPECT_TRUE(QDir(path(QStringLiteral("folder.pdf"))).isEmpty());
    }
    // The earlier report must survive a write that breaks off half way, so the target may not be
    // emptied before the new contents are complete.
    EXPECT_EQ(contents(QStringLiteral("earlier.json")), QByteArray("{\"an\": \"earlier report\"}"));
}

TEST_F(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
    const Outcome help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    for (const char* option : {"--report", "--failed", "--combination", "-p", "--language", "--version"})
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(option))) << option;
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: korvidan")));
    const Outcome version = run({QStringLiteral("-v")});
    EXPECT_EQ(version.code, 0);
    // Compared as a whole, so any extra line or missing line break fails, unlike the help, of
    // which only parts are checked.
    EXPECT_EQ(version.out, QStringLiteral("korvidan " KORVIDAN_VERSION "\n"));
    EXPECT_TRUE(files().isEmpty());
}

// QProcess takes its arguments as QString, which cannot carry bytes that are invalid in UTF-8. The
// shell's printf makes them instead, and a redirection to /dev/full makes writes to standard
// output fail.
TEST_F(CommandLine, WhatCannotBeWrittenOrReadAsTextIsRefusedInOneLine) {
    // Through the shell: a full standard output, and bytes that are no text in UTF-8.
    struct Case {
        const char* script;  // $0 is the program
        int code;
        const char* names;
    };
    // printf reads at most three octal digits, so '\3011' is the byte 0xC1 followed by the
    // character "1", shown as \xc11 in the message. Neither 0xC1 nor 0xFF can occur in UTF-8.
    const Case cases[] = {
        {"exec \"$0\" --help >/dev/full", 1, "The help could not be written: "},
        {"exec \"$0\" -v >/dev/full", 1, "The version could not be written: "},
        {"exec \"$0\" --report \"$(printf 'r\\377.pdf')\"", 2, "'r\\xff.pdf' is not valid text"},
        {"exec \"$0\" --report r.pdf --failed \"$(printf '\\3011')\"", 2, "'\\xc11' is not valid text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        QProcess p;
        p.setWorkingDirectory(dir.path());
        // With sh -c, the first argument after the script becomes $0, which spares the program's
        // path any quoting inside the script.
        p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromLatin1(c.script), QStringLiteral(KORVIDAN_BIN)});
        // False on a timeout or when the shell does not start. The ASSERT then ends the test, and
        // QProcess kills a process still running when it is destroyed.
        ASSERT_TRUE(p.waitForFinished(60'000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), c.code);
        EXPECT_TRUE(oneLine(err)) << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromLatin1(c.names))) << err.toStdString();
        EXPECT_TRUE(files().isEmpty()) << files().join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(CommandLine, LanguageAloneQtsOwnOptionsOrALessonFileStartTheWindows) {
    // The start-up probe ends the program once its first window has been painted.
    const QStringList windows{QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("KORVIDAN_REPORT_FIRST_PAINT=1")};
    // The offscreen platform lets the windows be built without a display. Qt's own "-style" is
    // accepted here but refused next to --report. No lesson.json exists in the folder, and the
    // windows must come up all the same.
    for (const QStringList& args : {QStringList{QStringLiteral("--language"), QStringLiteral("en")},
                                    QStringList{QStringLiteral("--language=RU")},
                                    QStringList{QStringLiteral("-style"), QStringLiteral("fusion")},
                                    QStringList{QStringLiteral("--language"), QStringLiteral("en"), QStringLiteral("-reverse")},
                                    QStringList{QStringLiteral("lesson.json")}}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const Outcome o = run(args, {}, {}, windows);
        EXPECT_EQ(o.code, 0) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QStringLiteral("first-paint "))) << o.err.toStdString();
        EXPECT_TRUE(files().isEmpty());
    }
}

// Compares two ways to the same state: English chosen in the options of windows already built, and
// English set before the windows are built. Both must show the same texts.
TEST_F(CommandLine, TheWindowsStartInTheLanguageGivenAsIfItWereChosenInTheOptions) {
    // What choosing English in the options window gives: every caption, and the two windows
    // beyond the four.
    const auto shown = [] {
        QStringList texts;
        for (const windows::captions::Caption& c : windows::captions::kCaptions) texts << windows::captions::textOf(windowOf(c.window), c.control);
        return texts << Form5->windowTitle() << Form6->windowTitle();
    };
    Form4->RadioButton4->setChecked(true);
    const QStringList chosen = shown();
    // Makes sure the choice took effect. If the captions had stayed Russian, the comparison below
    // would say nothing about English.
    ASSERT_NE(chosen.constFirst(), QString::fromUtf8(windows::captions::kCaptions[0].russian));

    app::destroyForms();
    // Has to come before createForms, because the new windows take their language while they are
    // built.
    app::setStartLanguage(language::English);
    app::createForms();
    EXPECT_TRUE(Form4->RadioButton4->isChecked());
    EXPECT_FALSE(Form4->RadioButton3->isChecked());
    EXPECT_EQ(shown(), chosen);

    // Built behind the title window: the title speaks English before its first paint.
    app::destroyForms();
    app::createForms(app::Build::HiddenAfterTitlePaint);
    // Only the title window exists at this point, which is why the loop below skips the captions
    // of the others.
    EXPECT_EQ(Form1, nullptr);
    for (const windows::captions::Caption& c : windows::captions::kCaptions)
        if (c.window == windows::captions::Window::Title)
            EXPECT_EQ(windows::captions::textOf(Form3, c.control), QString::fromUtf8(c.english)) << c.control;
    // The start language outlives the forms, as the second createForms above shows, so it is put
    // back for tests that run later in this process.
    app::setStartLanguage(language::Russian);
}

// ---- the date ----

TEST_F(CommandLine, WrittenTwiceFromTheSameStateTheFilesDifferOnlyInTheirDate) {
    const QStringList args{QStringLiteral("--combination"), QStringLiteral("B2"), QStringLiteral("--language"), QStringLiteral("en")};
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed run
    // still yields whatever contents() finds.
    auto write = [&](const QString& name, const QString& epoch) {
        const Outcome o = run(QStringList{QStringLiteral("--report"), name} + args, epoch);
        EXPECT_EQ(o.code, 0) << o.err.toStdString();
        return contents(name);
    };
    // With the date fixed, byte for byte the same file.
    const QString epoch = QStringLiteral("1740821400");  // 2025-03-01 09:30 UTC
    for (const char* suffix : {"pdf", "html", "json", "png", "svg"}) {
        SCOPED_TRACE(suffix);
        const QByteArray once = write(QStringLiteral("a.%1").arg(QLatin1String(suffix)), epoch);
        // Two files that were both missing would compare equal, so the first has to hold
        // something.
        EXPECT_FALSE(once.isEmpty());
        // The second file has another name, so equal bytes also show that the report does not
        // contain its own file name.
        EXPECT_EQ(write(QStringLiteral("b.%1").arg(QLatin1String(suffix)), epoch), once);
    }
    EXPECT_TRUE(report_check::pdfText(path(QStringLiteral("a.pdf"))).contains(QStringLiteral("Date and time: 2025-03-01 09:30")));
    // At another date, only the date moves.
    write(QStringLiteral("c.pdf"), QStringLiteral("1795000000"));
    const QRegularExpression date(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d"));
    QString a = report_check::pdfText(path(QStringLiteral("a.pdf"))), c = report_check::pdfText(path(QStringLiteral("c.pdf")));
    // Must come before the next check, since replace() changes both strings in place.
    EXPECT_NE(a, c);
    EXPECT_EQ(a.replace(date, QStringLiteral("DATE")), c.replace(date, QStringLiteral("DATE")));
}

TEST_F(CommandLine, WithTheDateFixedThePdfIsTheSameFileInEveryTimeZone) {
    const QString epoch = QStringLiteral("1740821400");  // 2025-03-01 09:30 UTC
    QByteArray first;
    // UTC, whole hours either side, and offsets of half and three quarters of an hour.
    for (const char* zone : {"UTC", "Asia/Tokyo", "America/New_York", "America/St_Johns", "Asia/Kathmandu"}) {
        SCOPED_TRACE(zone);
        // The slash in a zone's name would otherwise point into a folder that does not exist.
        const QString name = QStringLiteral("r-%1.pdf").arg(QString::fromLatin1(zone).replace(QLatin1Char('/'), QLatin1Char('-')));
        // The second pass writes over the report of the first, so replacing an existing file is
        // covered as well.
        for (int twice = 0; twice < 2; ++twice) {
            const Outcome o = run({QStringLiteral("--report"), name, QStringLiteral("--combination"), QStringLiteral("B2")}, epoch,
                                  {}, {QStringLiteral("TZ=") + QLatin1String(zone)});
            ASSERT_EQ(o.code, 0) << o.err.toStdString();
            const QByteArray pdf = contents(name);
            // The first run, in UTC, becomes the reference for all the later ones.
            if (first.isEmpty()) first = pdf;
            EXPECT_EQ(pdf, first) << "the same bytes";
        }
    }
    EXPECT_TRUE(first.contains("/CreationDate (D:20250301093000Z)"));
    // The cross-reference table still finds every object where it starts, and startxref the table.
    const qsizetype table = first.lastIndexOf("\nxref\n") + 1;
    const qsizetype start = first.lastIndexOf("startxref\n");
    // A failed search gives −1, and −1 + 1 = 0. The line break in the search text keeps
    // "startxref" from matching, and the + 1 steps over it to the table's first letter.
    ASSERT_GT(table, 0);
    // "startxref\n" is 10 characters long, so the text from start + 10 up to the next line break
    // is the offset written in the file.
    EXPECT_EQ(first.mid(start + 10).split('\n').constFirst().toLongLong(), table);
    const QList<QByteArray> lines = first.mid(table, start - table).split('\n');
    // The second line of the table reads "0 N", where N includes the free entry of object 0. That
    // entry is lines[2], so object k stands in lines[2 + k] and the last object is N − 1.
    const int count = lines[1].split(' ')[1].toInt();
    ASSERT_GT(count, 10);
    for (int object = 1; object < count; ++object) {
        // An entry starts with the object's byte offset in ten digits: "0000000017 00000 n" gives
        // 17.
        const qsizetype at = lines[2 + object].left(10).toLongLong();
        EXPECT_TRUE(first.mid(at).startsWith(QByteArray::number(object) + " 0 obj")) << object;
    }
    // The printed time stays in UTC as well: local time in Kathmandu, 5 h 45 min ahead, would read
    // 15:15.
    EXPECT_TRUE(report_check::pdfText(path(QStringLiteral("r-Asia-Kathmandu.pdf"))).contains(QStringLiteral("2025-03-01 09:30")));
}

}  // namespace

// ---- kept byte for byte ----

// Reports written by the program before the state moved out of the windows: the same command line
// must give the same file, so a rework below the windows shows up here as the first differing byte.
TEST_F(CommandLine, TheReportOfAStateIsTheFileItWasBeforeTheStateLeftTheWindows) {
    struct Case {
        // Names both the file written and the stored one it is compared with.
        const char* name;
        QStringList args;
    };
    const Case cases[] = {
        {"default", {}},
        {"failed135-en", {QStringLiteral("--failed"), QStringLiteral("1,3,5"), QStringLiteral("--language"), QStringLiteral("en")}},
        {"B2-p095", {QStringLiteral("--combination"), QStringLiteral("B2"), QStringLiteral("-p"), QStringLiteral("0,95")}},
        {"failed24-p05-en",
         {QStringLiteral("--failed"), QStringLiteral("2,4"), QStringLiteral("-p"), QStringLiteral("0.5"), QStringLiteral("--language"), QStringLiteral("en")}},
    };
    // Part of the stored files' contents: another date here would make the reports differ from
    // them.
    const QString epoch = QStringLiteral("1760000000");
    for (const Case& c : cases) {
        for (const char* suffix : {"json", "pdf"}) {
            const QString name = QStringLiteral("%1.%2").arg(QLatin1String(c.name), QLatin1String(suffix));
            SCOPED_TRACE(name.toStdString());
            const Outcome o = run(QStringList{QStringLiteral("--report"), name} + c.args, epoch);
            ASSERT_EQ(o.code, 0) << o.err.toStdString();
            // Read from the source tree. An intended change to the JSON or PDF output means
            // replacing the stored files of that format for all four states.
            QFile before(QStringLiteral(KORVIDAN_SOURCE_DIR "/tests/data/report-before/") + name);
            ASSERT_TRUE(before.open(QIODevice::ReadOnly));
            const QByteArray expected = before.readAll(), written = contents(name);
            qsizetype at = 0;
            while (at < expected.size() && at < written.size() && expected[at] == written[at]) ++at;
            // Holds only if both files end at the same byte. If 90 written bytes match the start
            // of 100 expected ones, the loop stops at 90 and the check fails.
            EXPECT_TRUE(at == expected.size() && at == written.size())
                << "first difference at byte " << at << " of " << expected.size() << " (written " << written.size() << ")";
        }
    }
}
