// `korvidan --lesson FILE --structure ID --report FILE.json --export-fault-tree FILE.xml` run as
// the program itself, with no display: the figures of lessons worked out by hand and of one far
// too large to enumerate, the fault tree written and read back, and bad input refused in one line.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gmpxx.h>
#include <gtest/gtest.h>

#include "Cases.h"
#include "ClosedForms.h"
#include "ProgramRun.h"
#include "ReportFigures.h"

namespace {

using cases::Outcome;

// True for exactly one message line: the program's own prefix at the start and a single line feed,
// which is also the last character. Empty output fails, and so does a message that repeats an
// argument holding a raw line feed, since that would make the count 2.
bool oneLine(const QString& err) { return err.startsWith(QStringLiteral("korvidan: ")) && err.count(QLatin1Char('\n')) == 1 && err.endsWith(QLatin1Char('\n')); }

// Gives a JSON string whatever the digits. Comparing QJsonValues also compares their types, so a
// count written as a JSON number would not equal it, even with the same value.
QJsonValue numberOrDigits(const char* digits) { return QString::fromLatin1(digits); }

// A count as the report writes it: a number up to 2^53, its digits beyond.
mpz_class countOf(const QJsonValue& v) {
    // The digits go straight to GMP, so a count of any length is kept exactly. A string that is
    // not an integer makes this constructor throw std::invalid_argument, which fails the test.
    if (v.isString()) return mpz_class(v.toString().toStdString());
    // A missing or null count also ends here: it fails this check and then reads as 0, so a key
    // that is not there cannot pass for a count of zero.
    EXPECT_TRUE(v.isDouble());
    // Up to this bound a double holds every whole number exactly. A larger count written as a
    // number might already have lost its last digits, so it has to come as a string.
    EXPECT_LE(v.toDouble(), 9007199254740992.0);
    // Format 'f' with no decimals writes the number out in full. The default format could give an
    // exponent such as 1e+15, which GMP does not parse.
    return mpz_class(QByteArray::number(v.toDouble(), 'f', 0).toStdString());
}

// An item that is not a string becomes an empty one, so a list of ids or coefficients written as
// JSON numbers does not match the strings the tests expect.
QStringList strings(const QJsonArray& a) {
    QStringList s;
    for (const QJsonValue& v : a) s << v.toString();
    return s;
}

// (a x + b)-style products: coefficient k of p^k.
std::vector<mpz_class> times(const std::vector<mpz_class>& a, const std::vector<mpz_class>& b) {
    // Degrees add up: factors with 3 and 6 coefficients (degrees 2 and 5) give 8 coefficients
    // (degree 7). The new entries start at zero, which the sums below rely on. Neither factor may
    // be empty, or the size would be wrong.
    std::vector<mpz_class> c(a.size() + b.size() - 1);
    // Each pair of terms adds to the coefficient of the summed power. For the bridge polynomial
    // times itself, the lowest term is 2p^2 · 2p^2, so c[4] becomes 4 and c[0] to c[3] stay 0.
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) c[i + j] += a[i] * b[j];
    return c;
}
// Writes coefficients from p^0 upwards in decimal with a leading minus where negative, the form in
// which the lesson report lists its polynomial, so both sides compare as string lists.
QStringList digitsOf(const std::vector<mpz_class>& poly) {
    QStringList s;
    for (const mpz_class& c : poly) s << QString::fromStdString(c.get_str());
    return s;
}

// Gives each test a directory of its own. A test puts its input files there with put(), starts the
// program with run() or report(), and then looks at the exit code, the messages, the JSON or the
// files left behind. No state passes from one test to the next, because GoogleTest builds a new
// fixture object for each.
class LessonCommandLine : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // directory.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Arguments name files relative to the directory, and the tests look for the results there
    // too. SOURCE_DATE_EPOCH pins the time the program stamps on its output: the check of
    // "created" and the byte-for-byte comparison of two PDFs both depend on it.
    Outcome run(const QStringList& args) {
        return cases::runProgram(QStringLiteral(KORVIDAN_BIN), dir.path(), args, {QStringLiteral("SOURCE_DATE_EPOCH=1760000000")},
                                 {}, 120'000);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Lists files and folders, hidden ones included, so a temporary file with a leading dot would
    // show up as well. QDir sorts by name by default, which lets two listings be compared
    // directly.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }
    // The ASSERT leaves put() alone, not the test that called it; the test is marked failed but
    // runs on. The file is flushed and closed when f goes out of scope, so its bytes are on disk
    // before the program is started.
    void put(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Runs the program, which must write the report "name", and gives its JSON.
    QJsonObject report(const QString& name, const QStringList& more) {
        // The report option comes first and the caller's arguments follow, so "more" may hold any
        // other options, --export-fault-tree among them.
        const Outcome o = run(QStringList{QStringLiteral("--report"), name} + more);
        // Some loops reuse one report name, and then the file of the round before is still there.
        // This check is what tells a failed run from a good one in that case. It is an EXPECT
        // because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(o.code, 0) << o.err.toStdString();
        QFile f(path(name));
        // With no file the caller gets an empty object, whose fields read as null, 0 or false, so
        // its own checks fail instead of the test crashing.
        if (!f.open(QIODevice::ReadOnly)) return {};
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        return doc.object();
    }
    // Finds a structure by its id, so tests do not depend on the order in which the report lists
    // them. An unknown id records a failure and gives an empty object; the test carries on and its
    // later checks fail on the missing fields.
    static QJsonObject structureOf(const QJsonObject& top, const QString& id) {
        for (const QJsonValue& s : top["structures"].toArray())
            if (s["id"].toString() == id) return s.toObject();
        ADD_FAILURE() << "no structure " << id.toStdString();
        return {};
    }

    // Created with the fixture object and removed from disk, contents included, when that object
    // is destroyed after the test.
    QTemporaryDir dir;
};

// Elements a, b, c (their own p), x, y, z (the common p 0.6); a 2-out-of-3 vote, a series-parallel
// and x alone.
const char kHand[] = R"({
  "format": "korvidan-lesson", "version": 1, "title": "By hand",
  "elements": [
    {"id": "a", "name": {"ru": "Насос", "en": "Pump"}, "p": 0.9, "lambda": 0.001},
    {"id": "b", "p": 0.8}, {"id": "c", "p": 0.7},
    {"id": "x"}, {"id": "y"}, {"id": "z"}],
  "structures": [
    {"id": "vote", "name": {"en": "Two of three"}, "logic": {"vote": 2, "of": [{"element": "a"}, {"element": "b"}, {"element": "c"}]}},
    {"id": "sp", "logic": {"series": [{"element": "x"}, {"parallel": [{"element": "y"}, {"element": "z"}]}]}},
    {"id": "one", "logic": {"element": "x"}}],
  "combinations": [{"name": {"ru": "оба", "en": "both"}, "failed": ["y", "z"]}],
  "defaults": {"p": 0.6, "lambda": 0.002, "mission": 100}
})";

// ---- refusals ----

TEST_F(LessonCommandLine, BadInputIsRefusedInOneLineNamingWhatIsWrong) {
    // All inputs are laid down before the first run and shared by the cases. The directory must
    // stay exactly as it is here, because each refused run is followed by a comparison with this
    // set of names.
    put(QStringLiteral("hand.json"), kHand);
    put(QStringLiteral("text.txt"), "just words\n");
    put(QStringLiteral("empty.json"), "");
    // Well-formed JSON whose vote asks for 3 working out of a list of one, hence "k = 3 is outside
    // 1..1". The case that gives both --failed and --combination uses this file too and expects
    // the clash of options to be reported, not the error in the file.
    put(QStringLiteral("bad.json"), R"({"format": "korvidan-lesson", "version": 1, "title": "", "elements": [{"id": "a"}],
        "structures": [{"id": "s", "logic": {"vote": 3, "of": [{"element": "a"}]}}]})");
    put(QStringLiteral("xor.xml"), "<?xml version=\"1.0\"?>\n<opsa-mef><define-fault-tree name=\"FT\">\n"
                                   "<define-gate name=\"top\"><xor><basic-event name=\"a\"/><basic-event name=\"b\"/></xor></define-gate>\n"
                                   "</define-fault-tree></opsa-mef>\n");
    // Two readable models without a gate. Together they are refused for defining none; beside
    // another file they show that the message names the file that is at fault.
    put(QStringLiteral("m1.xml"), "<opsa-mef/>");
    put(QStringLiteral("m2.xml"), "<opsa-mef/>");
    // Too large for a lesson: refused by what was read of it, not read whole.
    put(QStringLiteral("huge.json"), "{\"title\": \"" + QByteArray(9 << 20, 'x') + "\"}");
    // Fifteen structures, s0 to s14, so that a message listing the known ids has to cut the list:
    // ten are named and "5 more" stands for the rest. s15 is the first id past the end. The file
    // stores no combinations, which another case uses.
    QJsonArray many;
    for (int i = 0; i < 15; ++i)
        many.append(QJsonObject{{"id", QStringLiteral("s%1").arg(i)}, {"logic", QJsonObject{{"element", "a"}}}});
    put(QStringLiteral("many.json"), QJsonDocument(QJsonObject{{"format", "korvidan-lesson"}, {"version", 1}, {"title", ""},
                                                               {"elements", QJsonArray{QJsonObject{{"id", "a"}}}},
                                                               {"structures", many}})
                                         .toJson());
    // A directory whose name has the right ending, so the refusal has to come from what it is and
    // not from its suffix.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.json")));
    // Taken after the last input and before the first run. Anything a refused run leaves behind,
    // even an empty or hidden file, makes the later comparison fail.
    const QStringList inputs = files();

    // One command line and the fragments its message has to contain; the rest of the wording is
    // left free.
    struct Case {
        QStringList args;
        QStringList names;  // what the line must hold
    };
    // Limits in the messages follow from the inputs. hand.json has six elements, so 7 is the first
    // bad number, and "a,1" names one element twice, by id and by number. It stores one
    // combination, hence "B0 to B0", while the built-in lesson stores six, hence "B0 to B5".
    // Exporting needs a single structure, so a lesson of three without --structure is refused with
    // its ids listed.
    const Case cases[] = {
        // The lesson file.
        {{"--lesson", "missing.json", "--report", "r.json"}, {"missing.json", "there is no such file"}},
        {{"--lesson", "folder.json", "--report", "r.json"}, {"folder.json", "not a regular file"}},
        {{"--lesson", "text.txt", "--report", "r.json"}, {"text.txt", "neither a lesson file"}},
        {{"--lesson", "empty.json", "--report", "r.json"}, {"empty.json", "neither"}},
        {{"--lesson", "bad.json", "--report", "r.json"}, {"bad.json: ", "k = 3 is outside 1..1"}},
        {{"--lesson", "xor.xml", "--report", "r.json"}, {"xor.xml: ", "<xor> is not supported"}},
        {{"--lesson", "huge.json", "--report", "r.json"}, {"huge.json: ", "8 MiB"}},
        {{"--lesson", "m1.xml", "--lesson", "m2.xml", "--report", "r.json"}, {"m1.xml, m2.xml", "no file defines a fault-tree gate"}},
        {{"--lesson", "xor.xml", "--lesson", "m2.xml", "--report", "r.json"}, {"xor.xml: line 3", "xor"}},
        {{"--lesson", "hand.json", "--lesson", "m2.xml", "--report", "r.json"}, {"hand.json", "is a lesson file"}},
        {{"--lesson", "", "--report", "r.json"}, {"--lesson needs a file name"}},
        {{"--lesson", "hand.json"}, {"--lesson needs --report FILE or --export-fault-tree FILE"}},
        {{"--structure", "bridge", "--language", "en"}, {"--structure needs --report FILE or --export-fault-tree FILE"}},
        // The structure.
        {{"--structure", "tower", "--report", "r.json"}, {"'tower'", "bridge, shuttle, plant."}},
        {{"--lesson", "many.json", "--structure", "s15", "--report", "r.json"}, {"'s15'", "s0, s1,", "s9 and 5 more"}},
        {{"--structure", "bridge", "--structure", "plant", "--report", "r.json"}, {"--structure is given more than once"}},
        {{"--structure", "", "--report", "r.json"}, {"--structure needs"}},
        {{"--structure", "a\nb", "--report", "r.json"}, {"'a\\nb'"}},
        // The report and the fault tree.
        {{"--lesson", "hand.json", "--report", "r.doc"}, {"'r.doc' does not end in .pdf, .html, .png, .svg or .json"}},
        {{"--export-fault-tree", "t.xml"}, {"3 structures", "--structure (bridge, shuttle, plant)"}},
        {{"--lesson", "hand.json", "--export-fault-tree", "t.xml", "--report", "r.json"}, {"3 structures", "vote, sp, one"}},
        {{"--structure", "bridge", "--export-fault-tree", "t.txt"}, {"'t.txt' does not end in .xml"}},
        {{"--structure", "bridge", "--export-fault-tree", ""}, {"--export-fault-tree needs a file name"}},
        {{"--structure", "bridge", "--export-fault-tree", "t.xml", "--failed", "1"}, {"--failed needs --report FILE"}},
        {{"--report", "r.pdf", "--export-fault-tree", "t.xml", "-style", "fusion"}, {"-style"}},
        // The state, in the lesson's terms.
        {{"--lesson", "hand.json", "--report", "r.json", "--failed", "pump"}, {"'pump'", "number from 1 to 6"}},
        {{"--lesson", "hand.json", "--report", "r.json", "--failed", "7"}, {"'7'"}},
        {{"--lesson", "hand.json", "--report", "r.json", "--failed", "a,1"}, {"'1' is given twice"}},
        {{"--lesson", "hand.json", "--report", "r.json", "--failed", "a,,b"}, {"'a,,b'", "empty item"}},
        {{"--lesson", "hand.json", "--report", "r.json", "--failed", " "}, {"--failed needs a list"}},
        {{"--lesson", "hand.json", "--report", "r.json", "--combination", "B1"}, {"'B1'", "B0 to B0"}},
        {{"--structure", "plant", "--report", "r.json", "--combination", "B6"}, {"'B6'", "B0 to B5"}},
        {{"--lesson", "bad.json", "--report", "r.json", "--failed", "1", "--combination", "B0"}, {"cannot be used together"}},
        {{"--lesson", "many.json", "--report", "r.json", "--combination", "B0"}, {"no stored combination"}},
        {{"--lesson", "hand.json", "--report", "r.json", "-p", "2"}, {"'2' of -p"}},
        {{"--lesson", "hand.json", "--report", "r.json", "--figures", "reliability,mcs"}, {"'mcs'", "state, paths, cuts"}},
        {{"--lesson", "hand.json", "--report", "r.json", "--figures", "cuts,,state"}, {"'cuts,,state'", "empty item"}},
        {{"--lesson", "hand.json", "--report", "r.json", "--figures", " "}, {"--figures needs a list"}},
        {{"--report", "r.json", "--figures", "cuts"}, {"--figures needs a lesson's report"}},
        {{"--lesson", "hand.json", "--export-fault-tree", "t.xml", "--figures", "cuts"}, {"--figures needs --report FILE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Outcome o = run(c.args);
        // Exit code 2 stands for input or options that are refused; a target that cannot be
        // written gives 1, as the next test checks.
        EXPECT_EQ(o.code, 2);
        // One case passes an id with a line feed in it. It passes here only if the message shows
        // that character as \n.
        EXPECT_TRUE(oneLine(o.err)) << o.err.toStdString();
        for (const QString& n : c.names) EXPECT_TRUE(o.err.contains(n)) << o.err.toStdString();
        // Messages belong on standard error; standard output stays empty so that a refusal cannot
        // be taken for a result.
        EXPECT_TRUE(o.out.isEmpty());
        EXPECT_EQ(files(), inputs);
    }
}

// Here the options and the lesson are valid and the writing itself fails, so the code is 1 and not
// 2. The folder "missing" does not exist, and /proc takes no new files whoever runs the test,
// which a target refused by mere permissions would not guarantee under root.
TEST_F(LessonCommandLine, AnUnwritableTargetExitsWithOneAndLeavesNoPartialFile) {
    put(QStringLiteral("hand.json"), kHand);
    const struct {
        QStringList args;
        const char* names;
    } cases[] = {
        {{"--structure", "bridge", "--report", "missing/r.json"}, "The report was not written to missing/r.json"},
        {{"--lesson", "hand.json", "--report", "missing/r.pdf"}, "The report was not written to missing/r.pdf"},
        {{"--structure", "bridge", "--report", "missing/r.png"}, "The report was not written to missing/r.png"},
        {{"--structure", "bridge", "--export-fault-tree", "missing/t.xml"}, "The fault tree was not written to missing/t.xml"},
        {{"--lesson", "hand.json", "--structure", "sp", "--export-fault-tree", "/proc/korvidan-tree.xml"}, "/proc/korvidan-tree.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        const Outcome o = run(c.args);
        EXPECT_EQ(o.code, 1);
        EXPECT_TRUE(oneLine(o.err)) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QString::fromLatin1(c.names))) << o.err.toStdString();
        // The lesson is the one entry allowed: neither the absent folder nor a temporary file
        // beside the target may have been created.
        EXPECT_EQ(files(), QStringList{QStringLiteral("hand.json")});
    }
}

// Asked-for help is a success: code 0 and the text on standard output, unlike the refusals, which
// go to standard error.
TEST_F(LessonCommandLine, HelpNamesTheLessonOptions) {
    const Outcome help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    // "Open-PSA" is not an option but the name of the fault-tree format, which the help has to
    // mention as well.
    for (const char* option : {"--lesson", "--structure", "--export-fault-tree", "Open-PSA"})
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(option))) << option;
}

TEST_F(LessonCommandLine, EveryFormOfALessonsReportIsWrittenAndTheSameOnEveryRun) {
    put(QStringLiteral("hand.json"), kHand);
    // The language is set outright because the phrases searched for below are English. Element a
    // is failed so that the state part of the report has something to say.
    const QStringList lesson{QStringLiteral("--lesson"), QStringLiteral("hand.json"), QStringLiteral("--failed"), QStringLiteral("a"),
                             QStringLiteral("--language"), QStringLiteral("en")};
    // Writes one report of the lesson in the form its file ending selects and gives back its
    // bytes. The run must also print nothing on standard error, so a warning counts as a failure
    // here.
    const auto write = [&](const QString& name, const QStringList& more = {}) {
        const Outcome o = run(QStringList{QStringLiteral("--report"), name} + lesson + more);
        EXPECT_EQ(o.code, 0) << o.err.toStdString();
        EXPECT_TRUE(o.err.isEmpty()) << o.err.toStdString();
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    };
    const QByteArray pdf = write(QStringLiteral("r.pdf"));
    // The two files have different names and come from two runs, so equal bytes mean that neither
    // the file name nor the clock shows in the output. This holds only with the time fixed by
    // run().
    EXPECT_EQ(write(QStringLiteral("again.pdf")), pdf);
    const QString text = report_check::pdfText(path(QStringLiteral("r.pdf")));
    // A heading takes the structure's English name where there is one and its id otherwise, so
    // "Two of three" stands beside "sp" and "one". Failed elements and paths are given by number:
    // 1 is a, {2, 3} is b and c. R is 0.72 + 0.63 + 0.56 − 1.008 = 0.902, and the space after it
    // in the search text makes sure no further digit follows.
    for (const char* said : {"Report of the lesson \"By hand\"", "1. Two of three", "2. sp", "3. one", "Failed elements: 1.",
                             // a failed, so 2 of 3 is b and c together: 0.8 · 0.7; R at every p: 0.9·0.8 + 0.9·0.7 + 0.8·0.7 − 2·0.9·0.8·0.7
                             "The signal reaches the output.", "Whole minimal paths: 1, for instance {2, 3}.", "Reliability R = 0.902 "})
        EXPECT_TRUE(text.contains(QString::fromUtf8(said))) << said;
    const QString html = QString::fromUtf8(write(QStringLiteral("r.html")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h2>2. sp</h2>")));
    QImage png;
    // The format is named, so the data is decoded as PNG and not by guessing from its content.
    EXPECT_TRUE(png.loadFromData(write(QStringLiteral("r.png")), "PNG"));
    EXPECT_FALSE(png.isNull());
    const QByteArray svg = write(QStringLiteral("r.svg"));
    EXPECT_TRUE(svg.contains("<svg"));
    // Finds the last structure's heading as plain characters, so the SVG has to keep its text as
    // text and reach the end of the lesson.
    EXPECT_TRUE(svg.contains("3. one"));
    // One structure asked: its pages alone.
    write(QStringLiteral("sp.pdf"), {QStringLiteral("--structure"), QStringLiteral("sp")});
    const QString sp = report_check::pdfText(path(QStringLiteral("sp.pdf")));
    // Structures are numbered within the report, not within the lesson: sp is second in the full
    // report above and first when it is asked for alone.
    EXPECT_TRUE(sp.contains(QStringLiteral("1. sp")));
    EXPECT_FALSE(sp.contains(QStringLiteral("Two of three")));
}

// ---- figures worked out by hand ----

TEST_F(LessonCommandLine, AVoteAndASeriesParallelGiveTheirClosedForms) {
    put(QStringLiteral("hand.json"), kHand);
    // a, b and x failed: a by id, b by number.
    const QJsonObject top = report(QStringLiteral("hand.json.out.json"),
                                   {QStringLiteral("--lesson"), QStringLiteral("hand.json"), QStringLiteral("--failed"),
                                    QStringLiteral("a, 2,x"), QStringLiteral("--language"), QStringLiteral("en")});
    // Tells a lesson's report from that of the three schemes, whose format is "korvidan-report".
    EXPECT_EQ(top["format"].toString(), QStringLiteral("korvidan-lesson-report"));
    // The fixed time handed over by run(), written in UTC, so the time zone of the machine makes
    // no difference.
    EXPECT_EQ(top["created"].toString(), QStringLiteral("2025-10-09T08:53:20Z"));
    // The list was given as an id, a number and an id, with a space after the first comma; the
    // report gives the ids in all three places.
    EXPECT_EQ(strings(top["state"]["failed"].toArray()), (QStringList{"a", "b", "x"}));
    // Null because the state came from --failed and not from a stored combination.
    EXPECT_TRUE(top["state"]["combination"].isNull());
    // Every element once, with the p and rate the figures use.
    const QJsonArray elements = top["elements"].toArray();
    ASSERT_EQ(elements.size(), 6);
    EXPECT_EQ(elements[0]["name"].toString(), QStringLiteral("Pump"));
    // Element b has no name in the lesson, and the report says so with null instead of repeating
    // the id.
    EXPECT_TRUE(elements[1]["name"].isNull());
    // What each element gives itself wins over the lesson's defaults: a, b and c keep their own p
    // and x, y, z take 0.6; a alone has its own rate, the other five take 0.002.
    const double p[] = {0.9, 0.8, 0.7, 0.6, 0.6, 0.6};
    const double lambda[] = {0.001, 0.002, 0.002, 0.002, 0.002, 0.002};
    for (int e = 0; e < 6; ++e) {
        // Numbers start at 1 and follow the lesson's order; they are the same numbers that
        // --failed accepts.
        EXPECT_EQ(elements[e]["number"].toInt(), e + 1);
        EXPECT_DOUBLE_EQ(elements[e]["p"].toDouble(), p[e]);
        EXPECT_DOUBLE_EQ(elements[e]["lambda"].toDouble(), lambda[e]);
    }

    // One list of sets in the report: its key, how many sets there are, and the sets themselves in
    // the expected order. These structures are small enough for the list to be complete.
    struct Sets {
        const char* key;
        int count;
        QList<QStringList> first;
    };
    // The hand-worked figures of one structure. Birnbaum pairs give each element's derivative of
    // R, the polynomial runs from p^0 upwards as strings, and ownHours is the mean time with each
    // element's own rate.
    struct Expected {
        const char* id;
        bool conducts;
        std::vector<Sets> sets;
        double r;
        std::vector<std::pair<const char*, double>> birnbaum;
        QStringList polynomial;
        const char* mttf;  // times 1 / lambda
        double ownHours;
        const char* method;
    };
    // The p of a, b and c, with q for the p that x, y and z share; alpha is a's failure rate and
    // beta that of the other elements.
    const double pa = 0.9, pb = 0.8, pc = 0.7, q = 0.6;
    const double alpha = 0.001, beta = 0.002;
    // Mean times follow from putting e^(−λt) for p and integrating: 3p^2 − 2p^3 gives 3/2 − 2/3 =
    // 5/6 and 2p^2 − p^3 gives 2/2 − 1/3 = 2/3, each over λ. The vote mixes two rates, so its
    // own-rate time is integrated numerically; the other two use beta throughout and are exact.
    // With a, b and x failed none of the three conducts: {a, b} cuts the vote and {x} cuts the
    // others.
    const Expected expected[] = {
        // R = pa pb + pa pc + pb pc - 2 pa pb pc; one p: 3p^2 - 2p^3; with a at alpha and b, c at
        // beta: 2/(alpha + beta) + 1/(2 beta) - 2/(alpha + 2 beta).
        {"vote",
         false,
         {{"minimalPaths", 3, {{"a", "b"}, {"a", "c"}, {"b", "c"}}},
          {"minimalCuts", 3, {{"a", "b"}, {"a", "c"}, {"b", "c"}}},
          {"wholePaths", 0, {}},
          {"completeCuts", 1, {{"a", "b"}}}},
         pa * pb + pa * pc + pb * pc - 2 * pa * pb * pc,
         {{"a", pb + pc - 2 * pb * pc}, {"b", pa + pc - 2 * pa * pc}, {"c", pa + pb - 2 * pa * pb}},
         {"0", "0", "3", "-2"},
         "5/6",
         2 / (alpha + beta) + 1 / (2 * beta) - 2 / (alpha + 2 * beta),
         "adaptive Gauss-Legendre"},
        // R = px (1 - (1 - py)(1 - pz)); one p: 2p^2 - p^3.
        {"sp",
         false,
         {{"minimalPaths", 2, {{"x", "y"}, {"x", "z"}}},
          {"minimalCuts", 2, {{"x"}, {"y", "z"}}},
          {"wholePaths", 0, {}},
          {"completeCuts", 1, {{"x"}}}},
         q * (1 - (1 - q) * (1 - q)),
         {{"x", 1 - (1 - q) * (1 - q)}, {"y", q * (1 - q)}, {"z", q * (1 - q)}},
         {"0", "0", "2", "-1"},
         "2/3",
         (2.0 / 3) / beta,
         "exact"},
        {"one", false, {{"minimalPaths", 1, {{"x"}}}, {"minimalCuts", 1, {{"x"}}}}, q, {{"x", 1}}, {"0", "1"}, "1", 1 / beta, "exact"},
    };
    ASSERT_EQ(top["structures"].toArray().size(), 3);
    for (const Expected& x : expected) {
        SCOPED_TRACE(x.id);
        const QJsonObject s = structureOf(top, QString::fromLatin1(x.id));
        EXPECT_EQ(s["conducts"].toBool(), x.conducts);
        EXPECT_TRUE(s["coherent"].toBool());
        EXPECT_TRUE(s["note"].isNull());
        for (const Sets& set : x.sets) {
            SCOPED_TRACE(set.key);
            const QJsonObject list = s[QLatin1String(set.key)].toObject();
            EXPECT_EQ(countOf(list["count"]), set.count);
            // "more" is what the list leaves out of the count, so 0 says the sets below are the
            // whole list.
            EXPECT_EQ(countOf(list["more"]), 0);
            QList<QStringList> first;
            for (const QJsonValue& one : list["first"].toArray()) first << strings(one.toArray());
            // Compared in order as well as in content: for sp the single {x} has to come before
            // {y, z}.
            EXPECT_EQ(first, set.first);
        }
        EXPECT_NEAR(s["reliability"].toDouble(), x.r, 1e-12);
        const QJsonArray importance = s["importance"].toArray();
        // Only the structure's own elements are listed, three for the vote out of the lesson's
        // six. The size is fatal because the loop below indexes by the expected list.
        ASSERT_EQ(importance.size(), qsizetype(x.birnbaum.size()));
        for (std::size_t i = 0; i < x.birnbaum.size(); ++i) {
            EXPECT_EQ(importance[qsizetype(i)]["element"].toString(), QString::fromLatin1(x.birnbaum[i].first));
            EXPECT_NEAR(importance[qsizetype(i)]["birnbaum"].toDouble(), x.birnbaum[i].second, 1e-12);
        }
        EXPECT_EQ(strings(s["polynomial"].toArray()), x.polynomial);
        const QJsonObject mttf = s["mttf"].toObject();
        EXPECT_EQ(mttf["equalRates"]["timesOneOverLambda"].toString(), QString::fromLatin1(x.mttf));
        // Reads fractions such as "5/6" and a plain "1" alike. The strings are already in lowest
        // terms, which is also how the report is expected to write them.
        const mpq_class exact(x.mttf);
        // The equal-rate time uses the lesson's default rate for every element, a's own rate
        // aside: for the vote 5/6 / 0.002, about 416.7 hours.
        EXPECT_NEAR(mttf["equalRates"]["hours"].toDouble(), exact.get_d() / beta, 1e-9);
        // The tolerance is relative, since the vote's value comes from numerical integration:
        // 2/0.003 + 1/0.004 − 2/0.005, about 516.7 hours, allows an error of roughly half a
        // millionth of an hour.
        EXPECT_NEAR(mttf["ownRates"]["hours"].toDouble(), x.ownHours, 1e-9 * x.ownHours);
        EXPECT_TRUE(mttf["ownRates"]["method"].toString().startsWith(QString::fromLatin1(x.method)));
        EXPECT_GT(s["diagramNodes"].toDouble(), 0);
    }
    EXPECT_EQ(structureOf(top, QStringLiteral("vote"))["name"].toString(), QStringLiteral("Two of three"));
    EXPECT_TRUE(structureOf(top, QStringLiteral("sp"))["name"].isNull());

    // 3p^2 - 2p^3 meets p at 1/2 only; 2p^2 - p^3 touches neither inside (0, 1).
    const QJsonArray crossings = top["crossings"].toArray();
    // Three structures make three pairs, and a pair without a crossing is still listed, with an
    // empty list of points.
    ASSERT_EQ(crossings.size(), 3);
    for (const QJsonValue& c : crossings) {
        const QStringList pair = strings(c["structures"].toArray());
        SCOPED_TRACE(pair.join(QLatin1Char('-')).toStdString());
        EXPECT_FALSE(c["identical"].toBool());
        const QJsonArray points = c["points"].toArray();
        // Setting 3p^2 − 2p^3 equal to p leaves (2p − 1)(p − 1) = 0 once p is divided out. The
        // root 1 is an end of the range and is not reported, so 1/2 is the one point. The ids
        // stand in the lesson's order, vote before one.
        if (pair == QStringList{"vote", "one"}) {
            ASSERT_EQ(points.size(), 1);
            EXPECT_NEAR(points[0]["p"].toDouble(), 0.5, 1e-12);
            EXPECT_NEAR(points[0]["r"].toDouble(), 0.5, 1e-12);
        } else {
            // Vote against sp reduces to p^2(1 − p) = 0, and sp against one to p(1 − p)^2 = 0.
            // Both hold at 0 and 1 alone, so nothing is reported for them.
            EXPECT_TRUE(points.isEmpty());
        }
    }
    // All pairs fit in the list, so none is counted as left out.
    EXPECT_EQ(top["morePairs"].toInt(), 0);
}

// Checks the two ways a run changes the lesson's figures: a stored combination sets which elements
// have failed, and -p replaces the probabilities.
TEST_F(LessonCommandLine, TheStateAndTheCommonPAreTheOnesAsked) {
    put(QStringLiteral("hand.json"), kHand);
    const QStringList hand{QStringLiteral("--lesson"), QStringLiteral("hand.json")};
    // The stored combination, by name or by place, fails y and z: sp breaks on its cut {y, z}.
    for (const char* combination : {"both", "оба", "B0", "b0"}) {
        SCOPED_TRACE(combination);
        // The argument goes through fromUtf8 because one of the spellings is Cyrillic; the Latin-1
        // conversion used elsewhere would garble it.
        const QJsonObject top = report(QStringLiteral("c.json"), hand + QStringList{QStringLiteral("--combination"), QString::fromUtf8(combination),
                                                                                  QStringLiteral("--structure"), QStringLiteral("sp")});
        EXPECT_EQ(top["state"]["combination"]["index"].toInt(), 0);
        // No language is asked for here, and the Russian name is expected even when the
        // combination was picked by its English one.
        EXPECT_EQ(top["state"]["combination"]["name"].toString(), QStringLiteral("оба"));
        EXPECT_EQ(strings(top["state"]["failed"].toArray()), (QStringList{"y", "z"}));
        ASSERT_EQ(top["structures"].toArray().size(), 1);
        const QJsonObject sp = structureOf(top, QStringLiteral("sp"));
        EXPECT_FALSE(sp["conducts"].toBool());
        // {y, z} is the completed cut. Each path of sp, {x, y} and {x, z}, has lost an element, so
        // no path is whole.
        EXPECT_EQ(countOf(sp["completeCuts"]["count"]), 1);
        EXPECT_EQ(countOf(sp["wholePaths"]["count"]), 0);
        // One structure makes no pairs, so there is nothing to cross.
        EXPECT_TRUE(top["crossings"].toArray().isEmpty());
    }
    // Nothing failed: every minimal path is whole. -p is every element's p, their own ones too.
    const QJsonObject top = report(QStringLiteral("p.json"), hand + QStringList{QStringLiteral("-p"), QStringLiteral("0,5"),
                                                                              QStringLiteral("--structure"), QStringLiteral("vote")});
    // An exact comparison is fine for 0.5, which a double holds without rounding. The argument was
    // written "0,5", so a decimal comma has to be accepted too.
    for (const QJsonValue& e : top["elements"].toArray()) EXPECT_EQ(e["p"].toDouble(), 0.5);
    const QJsonObject vote = structureOf(top, QStringLiteral("vote"));
    EXPECT_TRUE(vote["conducts"].toBool());
    EXPECT_EQ(countOf(vote["wholePaths"]["count"]), 3);
    EXPECT_EQ(countOf(vote["completeCuts"]["count"]), 0);
    // 3 · 0.25 − 2 · 0.125 = 0.5. The importance of any element is 0.5 + 0.5 − 2 · 0.25, also 0.5.
    EXPECT_NEAR(vote["reliability"].toDouble(), 0.5, 1e-15);
    for (const QJsonValue& i : vote["importance"].toArray()) EXPECT_NEAR(i["birnbaum"].toDouble(), 0.5, 1e-15);
}

// A report asked for some figures holds exactly those, each as the whole report gives it.
TEST_F(LessonCommandLine, OnlyTheFiguresAskedAreWrittenAndTheyAreTheWholeReportsOwn) {
    put(QStringLiteral("hand.json"), kHand);
    const QStringList hand{QStringLiteral("--lesson"), QStringLiteral("hand.json"), QStringLiteral("--failed"), QStringLiteral("y")};
    // The full report of the same state is made first and serves as the reference for the partial
    // ones.
    const QJsonObject whole = report(QStringLiteral("all.json"), hand);
    // This order is the report's own. The cases below expect their figures in it, whatever order
    // they were asked in.
    EXPECT_EQ(strings(whole["figures"].toArray()),
              (QStringList{"state", "paths", "cuts", "reliability", "importance", "polynomial", "mttf"}));
    const QStringList always{"coherent", "diagramNodes", "elements", "id", "name", "note"};
    // Some keys come with others. Any of state, paths and cuts brings setsNote; polynomial and
    // mttf each bring polynomialNote; crossings appear with the polynomial. The second case
    // repeats the first with capitals, a space and a duplicate, and expects the same result.
    const struct {
        const char* asked;
        QStringList figures, keys;  // keys beyond those always there
        bool crossings;
    } cases[] = {
        {"reliability,cuts", {"cuts", "reliability"}, {"minimalCuts", "reliability", "setsNote"}, false},
        {"CUTS, Reliability,cuts", {"cuts", "reliability"}, {"minimalCuts", "reliability", "setsNote"}, false},
        {"state", {"state"}, {"completeCuts", "conducts", "setsNote", "wholePaths"}, false},
        {"importance,paths", {"paths", "importance"}, {"importance", "minimalPaths", "setsNote"}, false},
        {"mttf", {"mttf"}, {"mttf", "polynomialNote"}, false},
        {"polynomial", {"polynomial"}, {"polynomial", "polynomialNote"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        const QJsonObject top = report(QStringLiteral("some.json"), hand + QStringList{QStringLiteral("--figures"), QString::fromUtf8(c.asked)});
        EXPECT_EQ(strings(top["figures"].toArray()), c.figures);
        EXPECT_EQ(top.contains(QStringLiteral("crossings")), c.crossings);
        EXPECT_EQ(top.contains(QStringLiteral("morePairs")), c.crossings);
        // Compares the whole nested value, points and ids included.
        if (c.crossings) EXPECT_EQ(top["crossings"], whole["crossings"]);
        for (const QJsonValue& v : top["structures"].toArray()) {
            const QJsonObject s = v.toObject();
            QStringList expected = always + c.keys;
            // QJsonObject gives its keys sorted, so the expected names are sorted too before the
            // lists are compared.
            expected.sort();
            // Equality, not containment: a figure that was not asked for fails the test just as a
            // missing one does.
            EXPECT_EQ(s.keys(), expected);
            const QJsonObject full = structureOf(whole, s["id"].toString());
            // Numbers are compared exactly, without a tolerance. A partial report must hold the
            // very value of the full one, not one worked out in a slightly different way.
            for (const QString& key : s.keys()) EXPECT_EQ(s[key], full[key]) << key.toStdString();
        }
    }
}

// Three gates make two structures: "both" is used inside "top" and so is not a tree of its own,
// while "top" and "odd" are used by no other gate. In "odd" the failure of b prevents the top
// event, which is what makes the structure non-coherent.
TEST_F(LessonCommandLine, AFaultTreeWithANotGateSaysItsCutsAreNotTheWholeStory) {
    // Top: a fails, or b and c fail; and a second tree: a fails while b works.
    put(QStringLiteral("model.xml"),
        "<?xml version=\"1.0\"?>\n<opsa-mef>\n<define-fault-tree name=\"FT\">\n"
        "<define-gate name=\"top\"><or><basic-event name=\"a\"/><gate name=\"both\"/></or></define-gate>\n"
        "<define-gate name=\"both\"><and><basic-event name=\"b\"/><basic-event name=\"c\"/></and></define-gate>\n"
        "<define-gate name=\"odd\"><and><basic-event name=\"a\"/><not><basic-event name=\"b\"/></not></and></define-gate>\n"
        "</define-fault-tree>\n<model-data>\n"
        "<define-basic-event name=\"a\"><float value=\"0.1\"/></define-basic-event>\n"
        "<define-basic-event name=\"b\"><float value=\"0.2\"/></define-basic-event>\n"
        "<define-basic-event name=\"c\"><float value=\"0.3\"/></define-basic-event>\n"
        "</model-data>\n</opsa-mef>\n");
    for (const char* lang : {"en", "ru"}) {
        SCOPED_TRACE(lang);
        const QJsonObject top = report(QStringLiteral("m.json"), {QStringLiteral("--lesson"), QStringLiteral("model.xml"),
                                                                  QStringLiteral("--language"), QString::fromLatin1(lang)});
        const QJsonArray structures = top["structures"].toArray();
        ASSERT_EQ(structures.size(), 2);
        const QJsonObject coherent = structures[0].toObject(), odd = structures[1].toObject();
        // R = 1 - P(top) = (1 - 0.1)(1 - 0.2 * 0.3).
        EXPECT_TRUE(coherent["coherent"].toBool());
        EXPECT_TRUE(coherent["note"].isNull());
        // 0.9 · 0.94 = 0.846. The events give probabilities of failure, so the elements work with
        // 0.9, 0.8 and 0.7.
        EXPECT_NEAR(coherent["reliability"].toDouble(), 0.9 * (1 - 0.06), 1e-12);
        // The cuts are {a} alone, and b with c.
        EXPECT_EQ(countOf(coherent["minimalCuts"]["count"]), 2);
        // P(odd) = 0.1 * 0.8.
        EXPECT_FALSE(odd["coherent"].toBool());
        // The tree's top event happens when a has failed and b works, so R = 1 − 0.08 = 0.92.
        EXPECT_NEAR(odd["reliability"].toDouble(), 1 - 0.1 * 0.8, 1e-12);
        EXPECT_FALSE(odd["note"].toString().isEmpty());
        // The English word has to appear in the English note and be absent from the Russian one,
        // which shows that the note follows the language asked for.
        EXPECT_EQ(odd["note"].toString().contains(QStringLiteral("coherent")), QLatin1String(lang) == QLatin1String("en"));
    }
}

// The files of one model given together read as one: the tree in one, its events' data in another.
TEST_F(LessonCommandLine, AModelSplitOverFilesIsReadWhole) {
    // The same tree and probabilities as the coherent half of the test above, now in two files, so
    // the same figures are expected: 0.846 and two cuts.
    put(QStringLiteral("tree.xml"), "<?xml version=\"1.0\"?>\n<opsa-mef>\n<define-fault-tree name=\"FT\">\n"
                                    "<define-gate name=\"top\"><or><basic-event name=\"a\"/><gate name=\"both\"/></or></define-gate>\n"
                                    "<define-gate name=\"both\"><and><basic-event name=\"b\"/><basic-event name=\"c\"/></and></define-gate>\n"
                                    "</define-fault-tree>\n</opsa-mef>\n");
    put(QStringLiteral("data.xml"), "<?xml version=\"1.0\"?>\n<opsa-mef>\n<model-data>\n"
                                    "<define-basic-event name=\"a\"><float value=\"0.1\"/></define-basic-event>\n"
                                    "<define-basic-event name=\"b\"><float value=\"0.2\"/></define-basic-event>\n"
                                    "<define-basic-event name=\"c\"><float value=\"0.3\"/></define-basic-event>\n"
                                    "</model-data>\n</opsa-mef>\n");
    // Both orders are tried: probabilities may be read before the gates that use their events, or
    // after them.
    for (const QStringList& order : {QStringList{"tree.xml", "data.xml"}, QStringList{"data.xml", "tree.xml"}}) {
        SCOPED_TRACE(order.join(QLatin1Char(' ')).toStdString());
        const QJsonObject top = report(QStringLiteral("m.json"), {QStringLiteral("--lesson"), order[0], QStringLiteral("--lesson"), order[1]});
        const QJsonArray structures = top["structures"].toArray();
        ASSERT_EQ(structures.size(), 1);
        EXPECT_NEAR(structures[0]["reliability"].toDouble(), 0.9 * (1 - 0.06), 1e-12);
        EXPECT_EQ(countOf(structures[0]["minimalCuts"]["count"]), 2);
    }
}

// ---- the built-in lesson ----

TEST_F(LessonCommandLine, TheBuiltInBridgeHasItsKnownFiguresAndAgreesWithTheSchemesReport) {
    // No --lesson is given, so the structure is looked up in the built-in lesson. No p is given
    // either, and the checks below use 0.9.
    const QJsonObject top = report(QStringLiteral("bridge.json"), {QStringLiteral("--structure"), QStringLiteral("bridge"),
                                                                   QStringLiteral("--combination"), QStringLiteral("B3")});
    ASSERT_EQ(top["structures"].toArray().size(), 1);
    const QJsonObject bridge = structureOf(top, QStringLiteral("bridge"));
    EXPECT_EQ(bridge["name"].toString(), QStringLiteral("Мостиковая схема"));
    // R = 2p^2 + 2p^3 − 5p^4 + 2p^5; at 0.9 that is 0.97848.
    EXPECT_EQ(strings(bridge["polynomial"].toArray()), (QStringList{"0", "0", "2", "2", "-5", "2"}));
    EXPECT_NEAR(bridge["reliability"].toDouble(), closed::reliability(schemes::Scheme::Bridge, 0.9), 1e-12);
    // Elements are numbered from 1 and the array from 0, hence e − 1 on the report's side and e in
    // the closed form.
    for (int e = 1; e <= 5; ++e)
        EXPECT_NEAR(bridge["importance"][e - 1]["birnbaum"].toDouble(), closed::importance(schemes::Scheme::Bridge, e, 0.9), 1e-12) << e;
    // Paths 14, 25, 135, 234; the cuts likewise.
    EXPECT_EQ(countOf(bridge["minimalPaths"]["count"]), 4);
    EXPECT_EQ(countOf(bridge["minimalCuts"]["count"]), 4);
    // One rate for all: 2/2 + 2/3 - 5/4 + 2/5 = 49/60.
    EXPECT_EQ(bridge["mttf"]["equalRates"]["timesOneOverLambda"].toString(), QStringLiteral("49/60"));
    EXPECT_EQ(top["state"]["combination"]["name"].toString(), QStringLiteral("B3"));
    QStringList b3;
    // The shared table holds element numbers, and the built-in lesson's ids are those same numbers
    // written as text.
    for (int e : cases::kStoredFailed[3]) b3 << QString::number(e);
    EXPECT_EQ(strings(top["state"]["failed"].toArray()), b3);

    // The three schemes' report of the same state says the same of each.
    const QJsonObject lesson = report(QStringLiteral("lesson.json"), {QStringLiteral("--lesson"), QStringLiteral(KORVIDAN_SOURCE_DIR "/assets/lessons/builtin.json"),
                                                                      QStringLiteral("--combination"), QStringLiteral("B3")});
    // With neither --lesson nor --structure the program writes the report of the three schemes,
    // which has a layout of its own.
    const QJsonObject schemesReport = report(QStringLiteral("schemes.json"), {QStringLiteral("--combination"), QStringLiteral("B3")});
    EXPECT_EQ(schemesReport["format"].toString(), QStringLiteral("korvidan-report"));
    const QJsonArray schemesArray = schemesReport["schemes"].toArray();
    ASSERT_EQ(schemesArray.size(), 3);
    ASSERT_EQ(lesson["structures"].toArray().size(), 3);
    for (const QJsonValue& v : schemesArray) {
        const QJsonObject scheme = v.toObject();
        SCOPED_TRACE(scheme["scheme"].toString().toStdString());
        // Each scheme's name serves as the id of the matching structure, so the two reports are
        // paired by name and not by position.
        const QJsonObject s = structureOf(lesson, scheme["scheme"].toString());
        EXPECT_EQ(s["conducts"].toBool(), scheme["conducts"].toBool());
        EXPECT_NEAR(s["reliability"].toDouble(), scheme["reliability"].toDouble(), 1e-12);
        QStringList poly;
        // The schemes' report gives coefficients as numbers and may end in zeros, while the
        // lesson's gives strings and stops at the highest power present. The zeros are cut from
        // the end, but one coefficient is kept.
        for (const QJsonValue& c : scheme["polynomial"].toArray()) poly << QString::number(c.toInt());
        while (poly.size() > 1 && poly.last() == QStringLiteral("0")) poly.removeLast();
        EXPECT_EQ(strings(s["polynomial"].toArray()), poly);
        // The cast is needed because gmpxx has conversions for long but none for long long, which
        // QJson's size type may be.
        EXPECT_EQ(countOf(s["minimalPaths"]["count"]), long(scheme["paths"].toArray().size()));
        EXPECT_EQ(countOf(s["minimalCuts"]["count"]), long(scheme["cuts"].toArray().size()));
        // The "reasons" of a scheme are its whole paths while it conducts and its completed cuts
        // when it does not, so the key to compare with depends on the state.
        const mpz_class reasons = long(scheme["reasons"].toArray().size());
        EXPECT_EQ(countOf(s[scheme["conducts"].toBool() ? "wholePaths" : "completeCuts"]["count"]), reasons);
    }
    EXPECT_EQ(lesson["crossings"].toArray().size(), 3);
}

// ---- far beyond enumeration ----

TEST_F(LessonCommandLine, AChainOfFortyBridgesIsCountedExactly) {
    // Bridge i's elements i.1 .. i.5 as in the built-in bridge, the bridges in series.
    constexpr int kBridges = 40;
    QJsonArray elements, chain;
    // Junction 0 is the input and 1 the output of each bridge. The third wire joins 2 and 3 and is
    // the cross element, which gives the paths 14, 25, 135 and 234.
    const int wires[5][2] = {{0, 2}, {0, 3}, {2, 3}, {2, 1}, {3, 1}};
    for (int i = 1; i <= kBridges; ++i) {
        QJsonArray net;
        for (int w = 0; w < 5; ++w) {
            // Ids are unique across the chain, such as 1.3 for the cross element of the first
            // bridge, so the forty bridges share no element.
            const QString id = QStringLiteral("%1.%2").arg(i).arg(w + 1);
            elements.append(QJsonObject{{"id", id}});
            net.append(QJsonObject{{"from", wires[w][0]}, {"to", wires[w][1]}, {"element", id}});
        }
        chain.append(QJsonObject{{"network", QJsonObject{{"junctions", 4}, {"input", 0}, {"output", 1}, {"wires", net}}}});
    }
    put(QStringLiteral("chain.json"),
        QJsonDocument(QJsonObject{{"format", "korvidan-lesson"}, {"version", 1}, {"title", "Chain"}, {"elements", elements},
                                  {"structures", QJsonArray{QJsonObject{{"id", "chain"}, {"logic", QJsonObject{{"series", chain}}}}}}})
            .toJson());
    // The middle element of the first bridge failed: the chain still conducts.
    const QJsonObject top = report(QStringLiteral("chain.out.json"), {QStringLiteral("--lesson"), QStringLiteral("chain.json"),
                                                                      QStringLiteral("--failed"), QStringLiteral("1.3")});
    const QJsonObject s = structureOf(top, QStringLiteral("chain"));
    EXPECT_EQ(s["elements"].toInt(), 5 * kBridges);
    EXPECT_TRUE(s["conducts"].toBool());
    // A minimal path takes one of the 4 of each bridge: 4^k. A minimal cut is one of the 4 of
    // one bridge: 4k. Whole paths avoid 1.3: 2 of the first bridge's, 4 of every other.
    const mpz_class four = 4;
    // 4^40 = 2^80 does not fit in 64 bits, so the expected count is kept in GMP as well.
    mpz_class paths = 1;
    for (int i = 0; i < kBridges; ++i) paths *= four;
    // Of the first bridge's four paths, 14 and 25 avoid the failed element, so half of the whole
    // number stays whole. The cross element alone is no cut, so no cut is complete. The cuts come
    // to 4 · 40 = 160.
    const struct {
        const char* key;
        mpz_class count;
    } counts[] = {{"minimalPaths", paths}, {"minimalCuts", 4 * kBridges}, {"wholePaths", paths / 2}, {"completeCuts", 0}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.key);
        const QJsonObject list = s[QLatin1String(c.key)].toObject();
        EXPECT_EQ(countOf(list["count"]), c.count);
        const long listed = long(list["first"].toArray().size());
        // At most 100 sets are listed and the rest are only counted: of the 160 cuts the report
        // shows 100 and gives 60 as "more". A list of no sets gives 0 for both.
        EXPECT_EQ(mpz_class(listed), c.count < 100 ? c.count : mpz_class(100));
        EXPECT_EQ(countOf(list["more"]), c.count - listed);
    }
    // Beyond 2^53 the count is its digits.
    EXPECT_EQ(s["minimalPaths"]["count"], numberOrDigits("1208925819614629174706176"));
    // Fewest elements first: the cuts of two before those of three.
    const QJsonArray cuts = s["minimalCuts"]["first"].toArray();
    EXPECT_EQ(cuts[0].toArray().size(), 2);
    // Each bridge has two cuts of two elements and two of three, so the chain has 80 of the short
    // ones. They fill the first 80 places, and the last of the 100 has three elements.
    EXPECT_EQ(cuts[cuts.size() - 1].toArray().size(), 3);
    // The first path: two elements of each bridge.
    EXPECT_EQ(s["minimalPaths"]["first"][0].toArray().size(), 2 * kBridges);

    // R(p) is the bridge's polynomial to the 40th, with coefficients far beyond 64 bits.
    const std::vector<mpz_class> bridge = {0, 0, 2, 2, -5, 2};
    // Starts from the constant 1, which multiplying leaves unchanged. Forty factors of degree 5
    // end in degree 200, that is 201 coefficients.
    std::vector<mpz_class> r = {1};
    for (int i = 0; i < kBridges; ++i) r = times(r, bridge);
    EXPECT_EQ(strings(s["polynomial"].toArray()), digitsOf(r));
    // Bridges in series must all conduct, and they share no element, so their reliabilities
    // multiply: 0.97848^40, about 0.42.
    EXPECT_NEAR(s["reliability"].toDouble(), std::pow(closed::reliability(schemes::Scheme::Bridge, 0.9), kBridges), 1e-12);
    // With one rate: the sum of c_k / k.
    mpq_class mttf = 0;
    // A term c_k e^(−kλt) integrates to c_k / (kλ), which has no meaning for k = 0. The sum can
    // start at 1 because this polynomial has no constant term.
    for (std::size_t k = 1; k < r.size(); ++k) mttf += mpq_class(r[k], mpz_class(static_cast<unsigned long>(k)));
    mttf.canonicalize();
    EXPECT_EQ(s["mttf"]["equalRates"]["timesOneOverLambda"].toString(), QString::fromStdString(mttf.get_str()));
}

// A square grid of n x n junctions, a wire right and a wire down from each, elements e1, e2, …
// in that order; the signal crosses from one corner to the other.
QJsonObject grid(int n) {
    // Junctions are numbered row by row from 0, so the last is n · n − 1. A wire that would leave
    // the grid is skipped without using up a number; 2n(n − 1) wires remain, 112 for n = 8 and 180
    // for n = 10.
    QJsonArray wires;
    int element = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            for (const auto& [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}})
                if (r + dr < n && c + dc < n)
                    wires.append(QJsonObject{{"from", r * n + c}, {"to", (r + dr) * n + c + dc}, {"element", QStringLiteral("e%1").arg(++element)}});
    return QJsonObject{{"network", QJsonObject{{"junctions", n * n}, {"input", 0}, {"output", n * n - 1}, {"wires", wires}}}};
}

TEST_F(LessonCommandLine, WhatWouldTakeTooLongIsLeftOutWithANoteAndTheRestIsThere) {
    QJsonArray elements;
    // As many elements as the larger grid has wires. The smaller grid uses the first 112 of the
    // same ones.
    for (int e = 1; e <= 180; ++e) elements.append(QJsonObject{{"id", QStringLiteral("e%1").arg(e)}});
    put(QStringLiteral("grids.json"),
        QJsonDocument(QJsonObject{{"format", "korvidan-lesson"}, {"version", 1}, {"title", "Grids"}, {"elements", elements},
                                  {"structures", QJsonArray{QJsonObject{{"id", "g8"}, {"logic", grid(8)}},
                                                            QJsonObject{{"id", "g10"}, {"logic", grid(10)}}}}})
            .toJson());
    const QJsonObject top = report(QStringLiteral("grids.out.json"), {QStringLiteral("--lesson"), QStringLiteral("grids.json"),
                                                                      QStringLiteral("--language"), QStringLiteral("en")});
    // The 8 x 8 grid: its minimal sets are beyond the limit, its polynomial is not.
    const QJsonObject g8 = structureOf(top, QStringLiteral("g8"));
    // Makes sure the grid really is the large case this test is about; with a much smaller diagram
    // the missing sets below would have no such reason.
    EXPECT_GT(g8["diagramNodes"].toDouble(), 30000);
    EXPECT_TRUE(g8["setsNote"].toString().contains(QStringLiteral("not worked out"))) << g8["setsNote"].toString().toStdString();
    // Null says that the sets were not worked out, which is different from a count of 0.
    for (const char* key : {"minimalPaths", "minimalCuts", "wholePaths", "completeCuts"}) EXPECT_TRUE(g8[QLatin1String(key)].isNull()) << key;
    EXPECT_TRUE(g8["polynomialNote"].isNull());
    // R(0.9) on the diagram and the polynomial at 0.9, exactly, agree.
    const QJsonArray coefficients = g8["polynomial"].toArray();
    // One coefficient for each power from 0 to 112, the number of wires in the grid.
    ASSERT_EQ(coefficients.size(), 113);
    mpq_class atP = 0;
    const mpq_class p(9, 10);
    // Horner's rule from the highest power down, in exact fractions. Coefficients of mixed sign
    // could cancel badly in doubles, and the sum would then be no check to 1e-12. Only the
    // finished value is turned into a double.
    for (qsizetype k = coefficients.size(); k-- > 0;) atP = atP * p + mpz_class(coefficients[k].toString().toStdString());
    EXPECT_NEAR(g8["reliability"].toDouble(), atP.get_d(), 1e-12);
    // All elements share one rate, so the polynomial gives the mean time directly and nothing has
    // to be integrated.
    EXPECT_EQ(g8["mttf"]["ownRates"]["method"].toString(), QStringLiteral("exact"));
    // Importance does not depend on the minimal sets, so it is there for all 112 elements although
    // the sets are left out.
    EXPECT_EQ(g8["importance"].toArray().size(), 112);

    // The 10 x 10 grid: no polynomial, so its mean time is integrated and its crossings unknown.
    const QJsonObject g10 = structureOf(top, QStringLiteral("g10"));
    EXPECT_TRUE(g10["polynomial"].isNull());
    EXPECT_FALSE(g10["polynomialNote"].toString().isEmpty());
    // The equal-rate time is a sum over the coefficients, so without a polynomial it is left out,
    // while the own-rate time is still given.
    EXPECT_TRUE(g10["mttf"]["equalRates"].isNull());
    EXPECT_TRUE(g10["mttf"]["ownRates"]["method"].toString().startsWith(QStringLiteral("adaptive")));
    // It lives at least as long as its 18 elements along one side in series (1 / 18 lambda), and
    // no longer than the two wires at its input in parallel (1.5 / lambda) with lambda 0.001.
    const double hours = g10["mttf"]["ownRates"]["hours"].toDouble();
    // One side and then another take 9 + 9 = 18 wires. In series with a rate of 0.001 each they
    // last 1000/18, about 55.6 hours on average, and the other ways across can only add to that.
    EXPECT_GE(hours, 1000.0 / 18);
    EXPECT_LE(hours, 1500.0);
    // Null stands for crossings that are not known. A pair known to have none gives an empty list,
    // as in the test of the hand-made lesson.
    EXPECT_TRUE(top["crossings"][0]["points"].isNull());
}

// ---- the fault tree, out and back in ----

TEST_F(LessonCommandLine, TheExportedFaultTreeReadsBackToTheSameReliability) {
    put(QStringLiteral("hand.json"), kHand);
    // One export and what the tree must give when it is read back: the reliability at the p it was
    // written with and the polynomial of the structure.
    struct Case {
        QStringList exportArgs;
        double r;  // of the structure, with the p it was written with
        QStringList polynomial;
    };
    const double b = closed::reliability(schemes::Scheme::Bridge, 0.9);
    const Case cases[] = {
        {{"--structure", "bridge"}, b, {"0", "0", "2", "2", "-5", "2"}},
        {{"--structure", "plant", "-p", "0.7"}, closed::reliability(schemes::Scheme::Plant, 0.7), {"0", "0", "0", "4", "-4", "1"}},
        // Each element's own p is its event's probability.
        {{"--lesson", "hand.json", "--structure", "vote"}, 0.9 * 0.8 + 0.9 * 0.7 + 0.8 * 0.7 - 2 * 0.9 * 0.8 * 0.7, {"0", "0", "3", "-2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exportArgs.join(QLatin1Char(' ')).toStdString());
        // Alone, and beside a report.
        const Outcome alone = run(QStringList{QStringLiteral("--export-fault-tree"), QStringLiteral("tree.xml")} + c.exportArgs);
        // Fatal, because the rest of the round reads the file that this run should have written.
        ASSERT_EQ(alone.code, 0) << alone.err.toStdString();
        const QJsonObject both = report(QStringLiteral("with.json"), QStringList{QStringLiteral("--export-fault-tree"), QStringLiteral("tree2.xml")} + c.exportArgs);
        EXPECT_NEAR(both["structures"][0]["reliability"].toDouble(), c.r, 1e-12);
        QFile one(path(QStringLiteral("tree.xml"))), two(path(QStringLiteral("tree2.xml")));
        ASSERT_TRUE(one.open(QIODevice::ReadOnly) && two.open(QIODevice::ReadOnly));
        const QByteArray xml = one.readAll();
        // Writing a report in the same run must not change the exported tree by a byte.
        EXPECT_EQ(xml, two.readAll());
        EXPECT_TRUE(xml.contains("<opsa-mef")) << xml.left(200).toStdString();

        // Neither -p nor --structure is repeated here. The p has to come from the event
        // probabilities in the file, so the plant written at 0.7 must read back at 0.7, and the
        // file has to hold one tree.
        const QJsonObject back = report(QStringLiteral("back.json"), {QStringLiteral("--lesson"), QStringLiteral("tree.xml")});
        ASSERT_EQ(back["structures"].toArray().size(), 1);
        const QJsonObject s = back["structures"][0].toObject();
        EXPECT_NEAR(s["reliability"].toDouble(), c.r, 1e-12);
        // The reliability checks the probabilities at one point; the polynomial checks that the
        // logic itself came through unchanged.
        EXPECT_EQ(strings(s["polynomial"].toArray()), c.polynomial);
        EXPECT_TRUE(s["coherent"].toBool());
    }
    // A lesson of one structure needs no --structure.
    put(QStringLiteral("single.json"), R"({"format": "korvidan-lesson", "version": 1, "title": "", "elements": [{"id": "a"}, {"id": "b"}],
        "structures": [{"id": "s", "logic": {"parallel": [{"element": "a"}, {"element": "b"}]}}]})");
    // The ending is in capitals on purpose: both the export and the reading back have to accept
    // it.
    const Outcome o = run({QStringLiteral("--lesson"), QStringLiteral("single.json"), QStringLiteral("--export-fault-tree"), QStringLiteral("single.XML")});
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    const QJsonObject back = report(QStringLiteral("single.out.json"), {QStringLiteral("--lesson"), QStringLiteral("single.XML")});
    // The elements have no p of their own and the lesson sets no default, so 0.9 applies, and two
    // in parallel fail together with probability 0.01.
    EXPECT_NEAR(back["structures"][0]["reliability"].toDouble(), 1 - 0.1 * 0.1, 1e-12);
}

}  // namespace
