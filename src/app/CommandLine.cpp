#include "app/CommandLine.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QHashFunctions>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>

#include "app/Forms.h"
#include "app/ReportState.h"
#include "files/Shown.h"
#include "session/Playback.h"
#include "toolkit/Timer.h"

namespace app {

namespace {

constexpr int kBadInput = 2;
constexpr int kNotWritten = 1;
constexpr qint64 kRunLimitMs = 10 * 60 * 1000;  // virtual time; a whole run takes seconds
// SOURCE_DATE_EPOCH of 9999-12-31 23:59:59 UTC: later dates have no four-digit year.
constexpr qint64 kLastEpoch = 253402300799;

// What a report request asks for, checked.
struct Request {
    QString path;
    std::optional<int> column;
    schemes::ElementSet failed = 0;
    std::optional<double> p;
    language::Language lang = language::Russian;
    QDateTime created;
};

// One line on stderr, whatever the text holds.
void say(const QString& line) { std::fprintf(stderr, "korvidan: %s\n", qPrintable(files::shown(line))); }

// Qt's own notes (runtime folders, fonts) would bury the one line a script reads.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtCriticalMsg || type == QtFatalMsg) say(msg);
}

// ---- Qt's options -------------------------------------------------------------------------------

// Qt's own options of the windows, single-dash: those followed by a value, those with the value
// after '=' as well, and those alone.
const std::set<QByteArray> kQtValued = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
                                        "-qwindowgeometry", "-qwindowicon", "-qwindowtitle", "-session",
                                        "-display", "-geometry", "-title", "-icon", "-name", "-style", "-stylesheet"};
const std::set<QByteArray> kQtAssigned = {"-style=", "-stylesheet=", "-qmljsdebugger="};
const std::set<QByteArray> kQtAlone = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync", "-testability"};

// How many arguments from argv[i] on are one of Qt's options: 0 when argv[i] is not one.
int qtOptionAt(int argc, char** argv, int i) {
    const QByteArray a(argv[i]);
    if (kQtAlone.count(a)) return 1;
    if (kQtValued.count(a)) return i + 1 < argc ? 2 : 1;
    const qsizetype eq = a.indexOf('=');
    return eq > 0 && kQtAssigned.count(a.left(eq + 1)) ? 1 : 0;
}

// ---- this form's options ------------------------------------------------------------------------

const QString kReport = QStringLiteral("report");
const QString kFailed = QStringLiteral("failed");
const QString kCombination = QStringLiteral("combination");
const QString kP = QStringLiteral("p");
const QString kLanguage = QStringLiteral("language");
const QStringList kValued{kReport, kFailed, kCombination, kP, kLanguage};
const QString kShortOptions = QStringLiteral("h?vp");

// An option as the help lists it: -p, --report.
QString shownName(const QString& name) { return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name; }

// Arguments the parser would read otherwise than they were meant: a long option with one dash
// ("-report" would be the short options r, e, p, …) and short options run together ("-hv").
// A value after an option that takes one is skipped, so that "-p -0.1" is judged as a number.
QString misspelled(const QStringList& args) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a.startsWith(QLatin1String("--"))) {
            if (!a.contains(QLatin1Char('=')) && kValued.contains(a.mid(2))) ++i;
            continue;
        }
        if (!a.startsWith(QLatin1Char('-')) || a.size() < 2) continue;
        if (a.size() == 2) {
            if (a[1] == QLatin1Char('p')) ++i;
            continue;
        }
        const QString word = a.mid(1).section(QLatin1Char('='), 0, 0);
        if (kValued.contains(word) || word == QLatin1String("help") || word == QLatin1String("version"))
            return QStringLiteral("Unknown option '%1': a long option takes two dashes, as in --%2.").arg(a, word);
        if (std::all_of(a.begin() + 1, a.end(), [](QChar c) { return kShortOptions.contains(c); }))
            return QStringLiteral("Unknown option '%1': short options are given one at a time, as in -%2 -%3.")
                .arg(a, a.mid(1, 1), a.mid(2, 1));
        return QStringLiteral("Unknown option '%1'.").arg(a);
    }
    return {};
}

// A reliability as people type it: digits with a decimal point or a decimal comma, never a
// thousands separator, so "0,001" is a thousandth.
std::optional<double> reliability(const QString& text) {
    static const QRegularExpression decimal(QRegularExpression::anchoredPattern(QStringLiteral("\\d+([.,]\\d*)?|[.,]\\d+")));
    QString t = text.trimmed();
    if (!decimal.match(t).hasMatch()) return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double p = QLocale::c().toDouble(t, &ok);
    if (!ok || !(p >= 0.0 && p <= 1.0)) return std::nullopt;
    return p;
}

// The report's date: now, or SOURCE_DATE_EPOCH when set, for files that come out the same.
std::optional<QDateTime> reportDate() {
    const QByteArray epoch = qgetenv("SOURCE_DATE_EPOCH");
    if (epoch.isEmpty()) return QDateTime::currentDateTime();
    // Digits only: no sign, no spaces, no other base, no line break after them.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,12}")));
    if (!digits.match(QString::fromLatin1(epoch)).hasMatch()) return std::nullopt;
    const qint64 seconds = epoch.toLongLong();
    if (seconds > kLastEpoch) return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

QString checkFailed(const QString& value, schemes::ElementSet& failed) {
    if (value.trimmed().isEmpty())
        return QStringLiteral("The option --failed needs a list of elements, such as 1,3,5.");
    for (const QString& item : value.split(QLatin1Char(','))) {
        const QString e = item.trimmed();
        if (e.isEmpty()) return QStringLiteral("The list '%1' of --failed has an empty item.").arg(value);
        static const QRegularExpression digit(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]")));
        const int n = digit.match(e).hasMatch() ? e.toInt() : 0;
        if (n < 1 || n > schemes::kElements)
            return QStringLiteral("The element '%1' of --failed is not a number from 1 to %2.").arg(e, QString::number(schemes::kElements));
        if (schemes::contains(failed, n)) return QStringLiteral("The element %1 is given twice in --failed.").arg(n);
        failed |= schemes::bit(n);
    }
    return {};
}

// Fills the request from the parsed options; the problem in a line, empty when there is none.
// No --report: only --language may be given, for the windows.
QString check(const QCommandLineParser& parser, const QStringList& qtOptions, Request& r) {
    for (const QString& name : kValued)
        if (parser.values(name).size() > 1) return QStringLiteral("The option %1 is given more than once.").arg(shownName(name));
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst());
    if (parser.isSet(kLanguage)) {
        const QString value = parser.value(kLanguage);
        if (value.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0)
            r.lang = language::English;
        else if (value.compare(QLatin1String("ru"), Qt::CaseInsensitive) != 0)
            return QStringLiteral("The language '%1' is not ru or en.").arg(value);
    }
    if (!parser.isSet(kReport)) {
        for (const QString& name : kValued)
            if (name != kLanguage && parser.isSet(name))
                return QStringLiteral("The option %1 needs --report FILE.").arg(shownName(name));
        return {};
    }
    if (!qtOptions.isEmpty())
        return QStringLiteral("The option %1 is Qt's, for the windows, not for a report.").arg(qtOptions.constFirst());

    r.path = parser.value(kReport);
    if (r.path.isEmpty()) return QStringLiteral("The option --report needs a file name.");
    if (!report::formatOf(r.path))
        return QStringLiteral("The report's name '%1' does not end in .pdf, .html, .png, .svg or .json.").arg(r.path);
    if (parser.isSet(kFailed) && parser.isSet(kCombination))
        return QStringLiteral("The options --failed and --combination cannot be used together.");
    if (parser.isSet(kFailed))
        if (const QString problem = checkFailed(parser.value(kFailed), r.failed); !problem.isEmpty()) return problem;
    if (parser.isSet(kCombination)) {
        static const QRegularExpression column(QRegularExpression::anchoredPattern(QStringLiteral("[Bb]([0-9])")));
        const QString value = parser.value(kCombination);
        const QRegularExpressionMatch m = column.match(value);
        if (!m.hasMatch() || m.captured(1).toInt() >= schemes::kStoredCount)
            return QStringLiteral("The combination '%1' is not one of B0 to B%2.").arg(value, QString::number(schemes::kStoredCount - 1));
        r.column = m.captured(1).toInt();
    }
    if (parser.isSet(kP)) {
        r.p = reliability(parser.value(kP));
        if (!r.p) return QStringLiteral("The reliability '%1' of -p is not a decimal number from 0 to 1.").arg(parser.value(kP));
    }
    const std::optional<QDateTime> created = reportDate();
    if (!created)
        return QStringLiteral("SOURCE_DATE_EPOCH '%1' is not a whole number of seconds from 1970 to the end of 9999.")
            .arg(QString::fromLocal8Bit(qgetenv("SOURCE_DATE_EPOCH")));
    r.created = *created;
    return {};
}

// Help and version go to standard output, which may refuse them (a full disk, a closed pipe).
int print(const QByteArray& text, const char* what) {
    errno = 0;
    const bool written = std::fwrite(text.constData(), 1, size_t(text.size()), stdout) == size_t(text.size()) &&
                         std::fflush(stdout) == 0;
    if (written) return 0;
    say(QStringLiteral("The %1 could not be written: %2.").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno ? errno : EIO))));
    return kNotWritten;
}

// The program as a learner would leave it: the elements set, Build (or the combination's apply
// button) pressed, and the run drawn to its end, on a session of its own without a window.
int writeReport(const Request& r) {
    // Qt writes a PDF's fonts in the order of a hash; a fixed seed makes a report of the same
    // state the same file from one run to the next (the input is the command line alone).
    QHashSeed::setDeterministicGlobalSeed();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static char name[] = "korvidan";
    char* qtArgv[] = {name, nullptr};
    int qtArgc = 1;
    QApplication application(qtArgc, qtArgv);

    toolkit::VirtualClock clock;
    toolkit::Clock::setCurrent(&clock);
    // The report's text and pictures in the program's own fonts and style.
    installLook();
    QString problem;
    {
        session::Session session;
        session::Playback playback(session);
        session.setLanguage(r.lang);
        if (r.column) {
            // As the column's apply button does it.
            session.clear();
            session.apply(*r.column);
        } else {
            for (schemes::Scheme scheme : schemes::kSchemes)
                for (int e : schemes::members(r.failed)) session.toggle(scheme, e);
        }
        session.build(session::Reason::Learner);
        clock.advanceUntil([&] { return !playback.drawing(); }, kRunLimitMs);
        if (r.p) session.setPSetting(analysis::PSetting{*r.p, {}});
        problem = report::writeFile(reportState(session, r.created), r.path, language::English);
    }
    toolkit::Clock::setCurrent(nullptr);
    if (!problem.isEmpty()) {
        say(problem);
        return kNotWritten;
    }
    return 0;
}

// An argument the system's encoding cannot hold as text (bytes that are not UTF-8) would be
// read as other characters: a file would be written under another name. Shown byte by byte.
std::optional<QString> unreadable(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        if (QString::fromLocal8Bit(raw).toLocal8Bit() == raw) continue;
        QString shown;
        for (char c : raw)
            shown += uchar(c) < 0x80 ? QString(QLatin1Char(c)) : QStringLiteral("\\x%1").arg(uint(uchar(c)), 2, 16, QLatin1Char('0'));
        return shown;
    }
    return std::nullopt;
}

}  // namespace

bool commandLineRequest(int argc, char** argv) {
    for (int i = 1; i < argc;) {
        const int qt = qtOptionAt(argc, argv, i);
        if (qt == 0) return true;
        i += qt;
    }
    return false;
}

CommandLineAnswer runCommandLine(int argc, char** argv) {
    qInstallMessageHandler(quiet);
    const auto refuse = [](const QString& problem) {
        say(problem);
        return CommandLineAnswer{kBadInput};
    };
    if (const std::optional<QString> bytes = unreadable(argc, argv))
        return refuse(QStringLiteral("The argument '%1' is not valid text in the system's encoding.").arg(*bytes));

    // This form's arguments to the parser; Qt's, which only the windows take, aside.
    QStringList args{QStringLiteral("korvidan")}, qtOptions;
    for (int i = 1; i < argc;) {
        if (const int qt = qtOptionAt(argc, argv, i)) {
            qtOptions << QString::fromLocal8Bit(argv[i]).section(QLatin1Char('='), 0, 0);
            i += qt;
        } else {
            args << QString::fromLocal8Bit(argv[i++]);
        }
    }
    if (const QString problem = misspelled(args); !problem.isEmpty()) return refuse(problem);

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
        {kP,
         QStringLiteral("Reliability of every element, from 0 to 1, with a decimal point or comma (else the "
                        "analysis window's)."),
         QStringLiteral("P")},
        {kLanguage,
         QStringLiteral("Language of the report, or without --report of the windows: ru (the default) or en."),
         QStringLiteral("LANG")},
    });
    if (!parser.parse(args)) return refuse(parser.errorText());
    if (parser.isSet(help)) {
        // The usage line names the program, not the path it ran from.
        static char name[] = "korvidan";
        char* coreArgv[] = {name, nullptr};
        int coreArgc = 1;
        QCoreApplication application(coreArgc, coreArgv);
        return {print(parser.helpText().toLocal8Bit(), "help")};
    }
    if (parser.isSet(version)) return {print(QByteArrayLiteral("korvidan " KORVIDAN_VERSION "\n"), "version")};

    Request request;
    if (const QString problem = check(parser, qtOptions, request); !problem.isEmpty()) return refuse(problem);
    if (!parser.isSet(kReport)) {
        qInstallMessageHandler(nullptr);
        return {std::nullopt, request.lang};
    }
    return {writeReport(request)};
}

}  // namespace app
