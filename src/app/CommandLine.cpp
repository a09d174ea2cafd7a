#include "app/CommandLine.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QHashFunctions>
#include <QRegularExpression>
#include <cstdio>
#include <optional>

#include "app/Forms.h"
#include "app/Report.h"
#include "toolkit/Form.h"
#include "toolkit/Timer.h"
#include "windows/Unit1.h"
#include "windows/Unit4.h"

namespace app {

namespace {

constexpr int kBadInput = 2;
constexpr int kNotWritten = 1;
constexpr qint64 kRunLimitMs = 10 * 60 * 1000;  // virtual time; a whole run takes seconds

// What a report request asks for, checked.
struct Request {
    QString path;
    std::optional<int> column;
    schemes::ElementSet failed = 0;
    std::optional<double> p;
    language::Language lang = language::Russian;
};

void say(const QString& line) { std::fprintf(stderr, "korvidan: %s\n", qPrintable(line)); }

// Qt's own notes (runtime folders, fonts) would bury the one line a script reads.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtCriticalMsg || type == QtFatalMsg) say(msg);
}

// The options that take a value, by name.
const QString kReport = QStringLiteral("report");
const QString kFailed = QStringLiteral("failed");
const QString kCombination = QStringLiteral("combination");
const QString kP = QStringLiteral("p");
const QString kLanguage = QStringLiteral("language");
const QStringList kValued{kReport, kFailed, kCombination, kP, kLanguage};

// Fills the request from the parsed options; the problem in a line, empty when there is none.
QString check(const QCommandLineParser& parser, Request& r) {
    for (const QString& name : kValued)
        if (parser.values(name).size() > 1) return QStringLiteral("--%1 is given more than once").arg(name);
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst());
    if (!parser.isSet(kReport))
        for (const QString& name : kValued)
            if (parser.isSet(name)) return QStringLiteral("--%1 needs --report FILE").arg(name);
    r.path = parser.value(kReport);
    if (r.path.isEmpty()) return QStringLiteral("--report needs a file name");
    if (!report::formatOf(r.path)) return QStringLiteral("'%1' does not end in .pdf, .html, .png, .svg or .json").arg(r.path);

    if (parser.isSet(kFailed) && parser.isSet(kCombination))
        return QStringLiteral("--failed and --combination cannot be used together");
    for (const QString& item : parser.value(kFailed).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int e = item.trimmed().toInt(&ok);
        if (!ok || e < 1 || e > schemes::kElements)
            return QStringLiteral("--failed: '%1' is not an element number from 1 to %2").arg(item.trimmed()).arg(schemes::kElements);
        r.failed |= schemes::bit(e);
    }
    if (parser.isSet(kCombination)) {
        static const QRegularExpression column(QStringLiteral("^[Bb]([0-9])$"));
        const QString value = parser.value(kCombination);
        const QRegularExpressionMatch m = column.match(value);
        if (!m.hasMatch() || m.captured(1).toInt() >= schemes::kStoredCount)
            return QStringLiteral("--combination: '%1' is not one of B0 to B%2").arg(value).arg(schemes::kStoredCount - 1);
        r.column = m.captured(1).toInt();
    }
    if (parser.isSet(kP)) {
        const QString value = parser.value(kP);
        bool ok = false;
        const double p = QLocale::c().toDouble(value.trimmed(), &ok);
        if (!ok || !(p >= 0.0 && p <= 1.0)) return QStringLiteral("--p: '%1' is not a reliability from 0 to 1").arg(value);
        r.p = p;
    }
    if (parser.isSet(kLanguage)) {
        const QString value = parser.value(kLanguage);
        if (value.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0)
            r.lang = language::English;
        else if (value.compare(QLatin1String("ru"), Qt::CaseInsensitive) != 0)
            return QStringLiteral("--language: '%1' is not ru or en").arg(value);
    }
    return {};
}

// The report's date: now, or SOURCE_DATE_EPOCH when set, for files that come out the same.
QDateTime reportDate() {
    bool ok = false;
    const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&ok);
    return ok ? QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC) : QDateTime::currentDateTime();
}

// The program as a learner would leave it: the windows built, the elements set, Build (or the
// combination's apply button) pressed, and the run drawn to its end.
int writeReport(const Request& r) {
    toolkit::VirtualClock clock;
    toolkit::Clock::setCurrent(&clock);
    toolkit::setModalRunner([](toolkit::Form&) {});
    toolkit::setErrorSink([](const QString& text) { say(text); });
    createForms();
    if (r.lang == language::English) Form4->RadioButton4->setChecked(true);
    if (r.column) {
        Form1->applyButton(*r.column)->performClick();
    } else {
        for (schemes::Scheme scheme : schemes::kSchemes)
            for (int e : schemes::members(r.failed)) Form1->Panel(schemes::squaresOf(scheme)[e])->click();
        Form1->Button4->performClick();
    }
    const auto drawing = [] {
        for (int n : tracks::kTrackTimers)
            if (!Form1->run.state(n).idle()) return true;
        return false;
    };
    clock.advanceUntil([&] { return !drawing(); }, kRunLimitMs);

    report::State s = reportState();
    if (r.p) s.p = analysis::PSetting{*r.p, {}};
    s.created = reportDate();
    const QString problem = report::writeFile(s, r.path, language::English);
    destroyForms();
    toolkit::Clock::setCurrent(nullptr);
    if (!problem.isEmpty()) {
        say(problem);
        return kNotWritten;
    }
    return 0;
}

}  // namespace

bool commandLineRequest(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a.startsWith("--") || a == "-h" || a == "-?" || a == "-v") return true;
    }
    return false;
}

int runCommandLine(int argc, char** argv) {
    // Qt writes a PDF's fonts in the order of a hash; a fixed seed makes a report of the same
    // state the same file from one run to the next (the input is the command line alone).
    QHashSeed::setDeterministicGlobalSeed();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    // Qt's own options are the windows'; the help names the program, not the path it ran from.
    static char name[] = "korvidan";
    char* qtArgv[] = {name, nullptr};
    int qtArgc = 1;
    QApplication application(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("korvidan"));
    QApplication::setApplicationVersion(QStringLiteral(KORVIDAN_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "KORVIDAN: which failed elements cut every path of a bridge, a shuttle and a plant scheme.\n"
        "Without options it opens its windows; with --report it writes a report without one."));
    // Qt's --help-all would offer options this form does not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("?"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOptions({
        {kReport,
         QStringLiteral("Write a report of the finished run to FILE. Its suffix chooses the form: .pdf (A4 pages), "
                        ".html, .png or .svg (the scheme drawing alone), .json (every figure)."),
         QStringLiteral("FILE")},
        {kFailed, QStringLiteral("Elements failed in all three schemes, e.g. 1,3,5."), QStringLiteral("LIST")},
        {kCombination, QStringLiteral("Apply a stored combination of the table, B0 to B5."),
         QStringLiteral("COLUMN")},
        {kP, QStringLiteral("Reliability of every element, from 0 to 1 (else the analysis window's)."),
         QStringLiteral("P")},
        {kLanguage, QStringLiteral("Language of the report: ru (the default) or en."), QStringLiteral("LANG")},
    });

    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    if (!parser.parse(args)) {
        say(parser.errorText());
        return kBadInput;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("korvidan %s\n", KORVIDAN_VERSION);
        return 0;
    }
    Request request;
    if (const QString problem = check(parser, request); !problem.isEmpty()) {
        say(problem);
        return kBadInput;
    }
    return writeReport(request);
}

}  // namespace app
