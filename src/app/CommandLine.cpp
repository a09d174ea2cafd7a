#include "app/CommandLine.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <new>
#include <set>

#include "app/Forms.h"
#include "app/ReportState.h"
#include "files/RegularFile.h"
#include "files/Shown.h"
#include "report/Grading.h"
#include "handout/MoodleQuiz.h"
#include "handout/Worksheets.h"
#include "report/LessonReport.h"
#include "report/LessonSections.h"
#include "session/Playback.h"
#include "structure/LessonFile.h"
#include "structure/OpenPsa.h"
#include "toolkit/Timer.h"

namespace app {

namespace {

constexpr int kBadInput = 2;
constexpr int kNotWritten = 1;
constexpr int kSomeRefused = 1;  // --grade: the table holds them, marked refused
constexpr qint64 kRunLimitMs = 10 * 60 * 1000;  // virtual time; a whole run takes seconds
// SOURCE_DATE_EPOCH of 9999-12-31 23:59:59 UTC: later dates have no four-digit year.
constexpr qint64 kLastEpoch = 253402300799;

// At most this many of a lesson's structure ids are named when one given is not there.
constexpr int kNamedIds = 10;

// What a report request asks for, checked.
struct Request {
    QString path;
    std::optional<int> column;
    schemes::ElementSet failed = 0;
    std::optional<double> p;
    language::Language lang = language::Russian;
    QDateTime created;
    // A lesson's report or fault tree: what can only be checked once the lesson is read.
    bool ofLesson = false;  // --lesson or --structure given: the report is the lesson's
    QStringList lessonFiles;  // none: the built-in lesson
    QString structureId;
    QString failedList, combination;
    QString faultTreePath;
    std::optional<std::vector<report::FigureKind>> figures;  // --figures: only these in a lesson's report
    QString editorFile;  // korvidan FILE: the lesson the windows open in the structure editor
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
const QString kLesson = QStringLiteral("lesson");
const QString kStructure = QStringLiteral("structure");
const QString kFaultTree = QStringLiteral("export-fault-tree");
const QString kFigures = QStringLiteral("figures");
const QString kQuiz = QStringLiteral("quiz");
const QString kSeed = QStringLiteral("seed");
const QString kLength = QStringLiteral("length");
const QString kQuizP = QStringLiteral("quiz-p");
const QString kWorksheets = QStringLiteral("worksheets");
const QString kLearners = QStringLiteral("learners");
const QString kGrade = QStringLiteral("grade");
const QString kSummary = QStringLiteral("summary");
const QStringList kValued{kReport, kFailed, kCombination, kP, kLanguage, kLesson, kStructure, kFaultTree, kFigures,
                          kQuiz, kSeed, kLength, kQuizP, kWorksheets, kLearners, kGrade, kSummary};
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

// An option of one value given twice, in a line; empty when there is none. --lesson may name
// several files of one model.
QString repeatedOption(const QCommandLineParser& parser) {
    for (const QString& name : kValued)
        if (name != kLesson && parser.values(name).size() > 1)
            return QStringLiteral("The option %1 is given more than once.").arg(shownName(name));
    return {};
}

// --language into `lang` (Russian without it); the problem in a line when it is neither ru nor en.
QString readLanguage(const QCommandLineParser& parser, language::Language& lang) {
    if (!parser.isSet(kLanguage)) return {};
    const QString value = parser.value(kLanguage);
    if (value.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0)
        lang = language::English;
    else if (value.compare(QLatin1String("ru"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("The language '%1' is not ru or en.").arg(value);
    return {};
}

// Fills the request from the parsed options; the problem in a line, empty when there is none.
// No --report: only --language may be given, for the windows.
QString check(const QCommandLineParser& parser, const QStringList& qtOptions, Request& r) {
    if (const QString problem = repeatedOption(parser); !problem.isEmpty()) return problem;
    // One file alone opens in the structure editor, as a file manager passes it.
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) return QStringLiteral("Unexpected argument '%1': the windows open one lesson file.").arg(positional[1]);
    if (!positional.isEmpty()) {
        if (parser.isSet(kReport) || parser.isSet(kFaultTree))
            return QStringLiteral("Unexpected argument '%1': a report's lesson is given with --lesson.").arg(positional.constFirst());
        if (positional.constFirst().isEmpty()) return QStringLiteral("The lesson file to open has no name.");
        // A report's name alone is a --report forgotten, not a lesson to open.
        if (const auto f = report::formatOf(positional.constFirst()); f && *f != report::Format::Json)
            return QStringLiteral("Unexpected argument '%1': a report is written with --report FILE.").arg(positional.constFirst());
        r.editorFile = positional.constFirst();
    }
    if (const QString problem = readLanguage(parser, r.lang); !problem.isEmpty()) return problem;
    const bool faultTree = parser.isSet(kFaultTree);
    if (!parser.isSet(kReport)) {
        for (const QString& name : {kLesson, kStructure})
            if (!faultTree && parser.isSet(name))
                return QStringLiteral("The option %1 needs --report FILE or --export-fault-tree FILE.").arg(shownName(name));
        for (const QString& name : {kFailed, kCombination, kP, kFigures})
            if (parser.isSet(name) && !(faultTree && name == kP))
                return QStringLiteral("The option %1 needs --report FILE.").arg(shownName(name));
        if (!faultTree) return {};
    }
    if (!qtOptions.isEmpty())
        return QStringLiteral("The option %1 is Qt's, for the windows, not for a report.").arg(qtOptions.constFirst());

    r.ofLesson = parser.isSet(kLesson) || parser.isSet(kStructure);
    r.lessonFiles = parser.values(kLesson);
    r.structureId = parser.value(kStructure);
    if (parser.isSet(kLesson) && r.lessonFiles.contains(QString()))
        return QStringLiteral("The option --lesson needs a file name.");
    if (parser.isSet(kStructure) && r.structureId.isEmpty())
        return QStringLiteral("The option --structure needs a structure's id.");
    if (parser.isSet(kReport)) {
        r.path = parser.value(kReport);
        if (r.path.isEmpty()) return QStringLiteral("The option --report needs a file name.");
        const std::optional<report::Format> format = report::formatOf(r.path);
        if (!format)
            return QStringLiteral("The report's name '%1' does not end in .pdf, .html, .png, .svg or .json.").arg(r.path);
    }
    if (parser.isSet(kFigures)) {
        if (!r.ofLesson) return QStringLiteral("The option --figures needs a lesson's report: --lesson FILE or --structure ID.");
        const QString list = parser.value(kFigures);
        QString unknown;
        if (list.trimmed().isEmpty()) return QStringLiteral("The option --figures needs a list of figures, such as reliability,cuts.");
        r.figures = report::figuresNamed(list, unknown);
        if (!r.figures) {
            QStringList names;
            for (report::FigureKind f : report::kEveryFigure) names << report::figureName(f);
            return unknown.isEmpty() ? QStringLiteral("The list of figures '%1' has an empty item.").arg(list)
                                     : QStringLiteral("The figure '%1' is not one of %2.").arg(unknown, names.join(QStringLiteral(", ")));
        }
    }
    if (faultTree) {
        r.faultTreePath = parser.value(kFaultTree);
        if (r.faultTreePath.isEmpty()) return QStringLiteral("The option --export-fault-tree needs a file name.");
        if (!r.faultTreePath.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            return QStringLiteral("The fault tree's name '%1' does not end in .xml.").arg(r.faultTreePath);
    }
    if (parser.isSet(kFailed) && parser.isSet(kCombination))
        return QStringLiteral("The options --failed and --combination cannot be used together.");
    if (r.ofLesson) {
        // Element ids and combinations are the lesson's: checked once it is read.
        r.failedList = parser.isSet(kFailed) ? parser.value(kFailed) : QString();
        if (parser.isSet(kFailed) && r.failedList.trimmed().isEmpty())
            return QStringLiteral("The option --failed needs a list of elements, such as 1,3,5.");
        r.combination = parser.value(kCombination);
    } else if (parser.isSet(kFailed)) {
        if (const QString problem = checkFailed(parser.value(kFailed), r.failed); !problem.isEmpty()) return problem;
    }
    if (parser.isSet(kCombination) && !r.ofLesson) {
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

// Qt without a display, for a report's text and pictures.
class Offscreen {
public:
    Offscreen() : seeded_(seed()), application_(argc_, argv_) {}

private:
    // Qt writes a PDF's fonts in the order of a hash; a fixed seed makes a report of the same
    // state the same file from one run to the next (the input is the command line alone).
    static bool seed() {
        QHashSeed::setDeterministicGlobalSeed();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
    static inline char name_[] = "korvidan";
    bool seeded_;
    int argc_ = 1;
    char* argv_[2] = {name_, nullptr};
    QApplication application_;
};

// The program as a learner would leave it: the elements set, Build (or the combination's apply
// button) pressed, and the run drawn to its end, on a session of its own without a window.
int writeReport(const Request& r) {
    const Offscreen qt;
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

// ---- a lesson's report and fault tree ------------------------------------------------------------

// A lesson as read, or the one line that refuses it.
struct LessonLoad {
    std::optional<structure::Lesson> lesson;
    QString problem;
};

// A loader's refusal is a clause; the line names the file first. (say() shows what the line quotes.)
QString refusedFile(const QString& path, const QString& why) {
    return QStringLiteral("%1: %2%3").arg(path, why, why.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
}

// One lesson from the files of one Open-PSA model: definitions in any file serve references in
// any other. The importer's line names the file where it can; else the line names them all.
LessonLoad importModel(const std::vector<structure::OpenPsaFile>& model) {
    if (model.size() == 1) {
        const structure::OpenPsaImport read = structure::importOpenPsa(model.front().xml);
        if (!read) return {std::nullopt, refusedFile(model.front().name, read.error)};
        return {read.lesson, {}};
    }
    const structure::OpenPsaImport read = structure::importOpenPsa(model);
    if (read) return {read.lesson, {}};
    for (const structure::OpenPsaFile& f : model)
        if (read.error.startsWith(f.name + QLatin1Char(':')))
            return {std::nullopt, read.error + (read.error.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."))};
    QStringList names;
    for (const structure::OpenPsaFile& f : model) names << f.name;
    return {std::nullopt, refusedFile(names.join(QStringLiteral(", ")), read.error)};
}

enum class Content { Lesson, Model, Neither };

// A lesson file is a JSON object, a model an XML document: told by the first character that is
// not a byte-order mark or white space.
Content contentOf(const QByteArray& bytes) {
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r')) ++i;
    if (i == bytes.size()) return Content::Neither;
    return bytes[i] == '{' ? Content::Lesson : bytes[i] == '<' ? Content::Model : Content::Neither;
}

// The lesson of the --lesson files: one lesson file, or the files of one Open-PSA model. A file
// larger than its loader takes is read no further than that.
LessonLoad loadLessonFiles(const QStringList& paths) {
    std::vector<structure::OpenPsaFile> model;
    for (const QString& path : paths) {
        // The start tells the kind, and the kind the most that is read.
        constexpr qint64 kStart = 4096;
        files::Read head = files::read(path, kStart, language::English);
        if (!head.bytes) return {std::nullopt, QStringLiteral("The lesson '%1' cannot be read: %2").arg(path, head.problem)};
        const Content content = contentOf(*head.bytes);
        if (content == Content::Neither)
            return {std::nullopt, QStringLiteral("The lesson '%1' is neither a lesson file (a JSON object) nor an Open-PSA model (XML).")
                                      .arg(path)};
        if (content == Content::Lesson && paths.size() > 1)
            return {std::nullopt, QStringLiteral("The lesson '%1' is a lesson file: only the files of one Open-PSA model are given together.")
                                      .arg(path)};
        const qint64 most = content == Content::Lesson ? structure::kMaxLessonBytes : structure::kOpenPsaMaxBytes;
        const files::Read whole = head.bytes->size() <= kStart ? head : files::read(path, most, language::English);
        if (!whole.bytes) return {std::nullopt, QStringLiteral("The lesson '%1' cannot be read: %2").arg(path, whole.problem)};
        if (content == Content::Model) {
            model.push_back({path, *whole.bytes});
            continue;
        }
        const structure::LessonRead read = structure::loadLesson(*whole.bytes);
        if (!read) return {std::nullopt, refusedFile(path, read.error)};
        return {read.lesson, {}};
    }
    return importModel(model);
}

// Up to kNamedIds of the lesson's structure ids, for a message.
QString structureIds(const structure::Lesson& lesson) {
    QStringList ids;
    for (const structure::Structure& s : lesson.structures) {
        if (ids.size() == kNamedIds) break;
        ids << s.id;
    }
    const qsizetype rest = qsizetype(lesson.structures.size()) - ids.size();
    return ids.join(QStringLiteral(", ")) + (rest > 0 ? QStringLiteral(" and %1 more").arg(rest) : QString());
}

// The lesson's elements named in --failed: by id, or by number where no id is that text.
QString lessonFailed(const QString& value, const structure::Lesson& lesson, structure::Elements& failed) {
    QHash<QString, int> byId;
    for (int e = 1; e <= int(lesson.elements.size()); ++e) byId.insert(lesson.elements[std::size_t(e - 1)].id, e);
    static const QRegularExpression number(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,6}")));
    for (const QString& item : value.split(QLatin1Char(','))) {
        const QString e = item.trimmed();
        if (e.isEmpty()) return QStringLiteral("The list '%1' of --failed has an empty item.").arg(value);
        int n = byId.value(e, 0);
        if (n == 0 && number.match(e).hasMatch() && e.toInt() >= 1 && e.toInt() <= int(lesson.elements.size())) n = e.toInt();
        if (n == 0)
            return QStringLiteral("The element '%1' of --failed is neither an element id of the lesson nor a number from 1 to %2.")
                .arg(e, QString::number(lesson.elements.size()));
        if (failed.contains(n)) return QStringLiteral("The element '%1' is given twice in --failed.").arg(e);
        failed.insert(n);
    }
    return {};
}

// A stored combination by its name in either language, else as Bk, the k-th from B0.
QString lessonCombination(const QString& value, const structure::Lesson& lesson, int& index) {
    const int count = int(lesson.combinations.size());
    if (count == 0) return QStringLiteral("The lesson has no stored combination, so --combination '%1' names none.").arg(value);
    for (int i = 0; i < count; ++i)
        if (value == lesson.combinations[std::size_t(i)].nameEn || value == lesson.combinations[std::size_t(i)].nameRu) {
            index = i;
            return {};
        }
    static const QRegularExpression column(QRegularExpression::anchoredPattern(QStringLiteral("[Bb]([0-9]{1,6})")));
    const QRegularExpressionMatch m = column.match(value);
    if (m.hasMatch() && m.captured(1).toInt() < count) {
        index = m.captured(1).toInt();
        return {};
    }
    return QStringLiteral("The combination '%1' is not one of the lesson's, B0 to B%2 or by its name.").arg(value, QString::number(count - 1));
}

// The lesson and what the request picks from it.
struct LessonWork {
    structure::Lesson lesson;
    std::optional<int> structure;
    structure::Elements failed;
    std::optional<int> combination;
};

QString resolve(const Request& r, LessonWork& w) {
    if (r.lessonFiles.isEmpty()) {
        w.lesson = structure::builtInLesson();
    } else {
        LessonLoad load = loadLessonFiles(r.lessonFiles);
        if (!load.lesson) return load.problem;
        w.lesson = std::move(*load.lesson);
    }
    // -p is every element's reliability, its own included.
    if (r.p) {
        w.lesson.defaults.p = *r.p;
        for (structure::Element& e : w.lesson.elements) e.p.reset();
    }
    if (!r.structureId.isEmpty()) {
        const auto& all = w.lesson.structures;
        const auto it = std::find_if(all.begin(), all.end(), [&](const structure::Structure& s) { return s.id == r.structureId; });
        if (it == all.end())
            return QStringLiteral("The lesson has no structure '%1'; its structures are %2.").arg(r.structureId, structureIds(w.lesson));
        w.structure = int(it - all.begin());
    }
    if (!r.failedList.isEmpty())
        if (const QString problem = lessonFailed(r.failedList, w.lesson, w.failed); !problem.isEmpty()) return problem;
    if (!r.combination.isEmpty()) {
        int index = 0;
        if (const QString problem = lessonCombination(r.combination, w.lesson, index); !problem.isEmpty()) return problem;
        w.combination = index;
        w.failed = w.lesson.combinations[std::size_t(index)].failed;
    }
    if (!r.faultTreePath.isEmpty() && !w.structure && w.lesson.structures.size() > 1)
        return QStringLiteral("The lesson has %1 structures: choose the one whose fault tree is written with --structure (%2).")
            .arg(QString::number(w.lesson.structures.size()), structureIds(w.lesson));
    return {};
}

// The lesson's report and its fault tree, as asked; the built-in schemes' report of before when
// neither --lesson nor --structure is given.
int writeLessonFiles(const Request& r) {
    LessonWork w;
    if (const QString problem = resolve(r, w); !problem.isEmpty()) {
        say(problem);
        return kBadInput;
    }
    if (!r.path.isEmpty()) {
        if (!r.ofLesson) {
            if (const int code = writeReport(r)) return code;
        } else {
            report::LessonState state{std::move(w.lesson), {}, std::nullopt};
            report::LessonReportRequest& asked = state.request;
            if (w.structure) asked.structures = {*w.structure};
            asked.failed = w.failed;
            asked.combination = w.combination;
            asked.lang = r.lang;
            asked.created = r.created;
            if (r.figures) asked.figures = *r.figures;
            // Only the pages and pictures need Qt's painting; the figures alone come without it.
            std::optional<Offscreen> qt;
            if (report::formatOf(r.path) != report::Format::Json) {
                qt.emplace();
                installLook();
            }
            QString problem;
            try {
                problem = report::writeFile(state, r.path, language::English);
            } catch (const std::bad_alloc&) {
                problem = QStringLiteral("The report was not written to %1: its figures need more memory than there is.").arg(r.path);
            }
            w.lesson = std::move(state.lesson);
            if (!problem.isEmpty()) {
                say(problem);
                return kNotWritten;
            }
        }
    }
    if (!r.faultTreePath.isEmpty()) {
        const QByteArray tree = structure::exportFaultTree(w.lesson, w.structure.value_or(0));
        if (const QString problem = files::write(r.faultTreePath, tree, language::English); !problem.isEmpty()) {
            say(QStringLiteral("The fault tree was not written to %1: %2").arg(r.faultTreePath, problem));
            return kNotWritten;
        }
    }
    return 0;
}

// The finished lesson --lesson names, or the problem in a line; `instead` ends the line that
// refuses a draft.
LessonLoad finishedLesson(const QCommandLineParser& parser, const char* instead) {
    if (parser.values(kLesson).contains(QString())) return {std::nullopt, QStringLiteral("The option --lesson needs a file name.")};
    LessonLoad load = loadLessonFiles(parser.values(kLesson));
    if (load.lesson && load.lesson->draft)
        return {std::nullopt, QStringLiteral("The lesson is a draft: a structure is unfinished, so %1.").arg(QLatin1String(instead))};
    return load;
}

// ---- handouts: a series as a Moodle quiz, worksheets on paper -----------------------------------

// --quiz FILE.xml | --worksheets FILE.pdf [--learners N], with [--lesson FILE] --seed N [--length K]
// [--language en|ru] [--quiz-p P]: the series the exercise window deals from the seed (the
// built-in one without --lesson); a worksheet per learner, of seeds N, N+1, ...
int writeHandout(const QCommandLineParser& parser, const QStringList& qtOptions) {
    const auto refuse = [](const QString& problem) {
        say(problem);
        return kBadInput;
    };
    if (const QString problem = repeatedOption(parser); !problem.isEmpty()) return refuse(problem);
    const bool quiz = parser.isSet(kQuiz), sheets = parser.isSet(kWorksheets);
    if (quiz && sheets) return refuse(QStringLiteral("The options --quiz and --worksheets are given one at a time."));
    for (const QString& name : {kSeed, kLength})
        if (!quiz && !sheets && parser.isSet(name))
            return refuse(QStringLiteral("The option %1 needs --quiz FILE.xml or --worksheets FILE.pdf.").arg(shownName(name)));
    if (!quiz && parser.isSet(kQuizP)) return refuse(QStringLiteral("The option --quiz-p needs --quiz FILE.xml."));
    if (!sheets && parser.isSet(kLearners)) return refuse(QStringLiteral("The option --learners needs --worksheets FILE.pdf."));
    const QString what = quiz ? QStringLiteral("--quiz") : QStringLiteral("--worksheets");
    for (const QString& name : {kReport, kFaultTree, kStructure, kFailed, kCombination, kP, kFigures})
        if (parser.isSet(name)) return refuse(QStringLiteral("The option %1 cannot be used with %2.").arg(shownName(name), what));
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("Unexpected argument '%1': a handout's lesson is given with --lesson.").arg(parser.positionalArguments().constFirst()));
    if (!qtOptions.isEmpty()) return refuse(QStringLiteral("The option %1 is Qt's, for the windows, not for a handout.").arg(qtOptions.constFirst()));
    const QString path = parser.value(quiz ? kQuiz : kWorksheets), suffix = quiz ? QStringLiteral(".xml") : QStringLiteral(".pdf");
    if (path.isEmpty()) return refuse(QStringLiteral("The option %1 needs a file name.").arg(what));
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        return refuse(QStringLiteral("The name '%1' of %2 does not end in %3.").arg(path, what, suffix));
    language::Language lang = language::Russian;
    if (const QString problem = readLanguage(parser, lang); !problem.isEmpty()) return refuse(problem);
    if (!parser.isSet(kSeed)) return refuse(QStringLiteral("The option %1 needs --seed N, the series' number.").arg(what));
    const exercise::Outcome<exercise::Seed> seed = exercise::parseSeed(parser.value(kSeed), language::English);
    if (!seed) return refuse(QStringLiteral("The seed '%1': %2").arg(parser.value(kSeed), seed.error));
    static const QRegularExpression number(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,6}")));
    const auto count = [](const QString& text) { return number.match(text.trimmed()).hasMatch() ? text.trimmed().toInt() : 0; };
    const int learners = parser.isSet(kLearners) ? count(parser.value(kLearners)) : 1;
    if (learners < 1 || learners > handout::kMostLearners)
        return refuse(QStringLiteral("The number '%1' of --learners is not from 1 to %2.").arg(parser.value(kLearners), QString::number(handout::kMostLearners)));
    std::optional<double> p;
    if (parser.isSet(kQuizP) && !(p = reliability(parser.value(kQuizP))))
        return refuse(QStringLiteral("The reliability '%1' of --quiz-p is not a decimal number from 0 to 1.").arg(parser.value(kQuizP)));
    const std::optional<QDateTime> created = reportDate();
    if (!created) return refuse(QStringLiteral("SOURCE_DATE_EPOCH is not a whole number of seconds from 1970 to the end of 9999."));
    LessonLoad load = parser.isSet(kLesson) ? finishedLesson(parser, "no handout is made of it") : LessonLoad{structure::builtInLesson(), {}};
    if (!load.lesson) return refuse(load.problem);
    const exercise::LessonExercise lesson(std::move(*load.lesson));
    const bool builtIn = !parser.isSet(kLesson);
    const int most = builtIn ? exercise::kMaxTasks : lesson.maxTasks();
    const QString lengthText = parser.value(kLength);
    const int length = parser.isSet(kLength) ? count(lengthText) : quiz ? exercise::kDefaultTasks : handout::kSheetTasks;
    if (length < 1 || length > most)
        return refuse(QStringLiteral("The length '%1' of --length is not a number of tasks from 1 to %2.").arg(lengthText, QString::number(most)));
    // Without a lesson, the built-in series itself, as the exercise window deals it.
    const auto deal = [&lesson, builtIn, length](exercise::Seed s) {
        return builtIn ? handout::tasksOf(*exercise::deal(s, length)) : *lesson.deal(s, length);
    };
    const Offscreen qt;
    installLook();
    QString problem;
    if (quiz) problem = handout::writeMoodleQuiz(lesson, {*seed.value, deal(*seed.value), lang, p}, path, language::English);
    else problem = handout::writeWorksheets(lesson, {*seed.value, learners, length, lang, *created, deal}, path, language::English);
    if (!problem.isEmpty()) {
        say(QStringLiteral("The %1 was not written to %2: %3").arg(quiz ? QStringLiteral("quiz") : QStringLiteral("worksheets"), path, problem));
        return kNotWritten;
    }
    return 0;
}

// ---- grading a class: a table of the learners' results files, and a summary -----------------------

// --grade FILE.csv [--summary FILE.html|FILE.pdf] [--lesson FILE] [--language en|ru] RESULTS.json…:
// every file (a folder: its *.json) read against the lesson (the built-in one without --lesson).
// 0 all graded, 1 some refused (the table still written), 2 bad arguments.
int gradeClass(const QCommandLineParser& parser, const QStringList& qtOptions) {
    const auto refuse = [](const QString& problem) {
        say(problem);
        return kBadInput;
    };
    if (const QString problem = repeatedOption(parser); !problem.isEmpty()) return refuse(problem);
    if (!parser.isSet(kGrade)) return refuse(QStringLiteral("The option --summary needs --grade FILE.csv."));
    for (const QString& name : {kReport, kFaultTree, kStructure, kFailed, kCombination, kP, kFigures, kQuiz, kWorksheets, kSeed,
                                kLength, kQuizP, kLearners})
        if (parser.isSet(name)) return refuse(QStringLiteral("The option %1 cannot be used with --grade.").arg(shownName(name)));
    if (!qtOptions.isEmpty()) return refuse(QStringLiteral("The option %1 is Qt's, for the windows, not for grading.").arg(qtOptions.constFirst()));
    const QString table = parser.value(kGrade), summary = parser.value(kSummary);
    if (table.isEmpty()) return refuse(QStringLiteral("The option --grade needs a file name."));
    if (!table.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return refuse(QStringLiteral("The name '%1' of --grade does not end in .csv.").arg(table));
    if (parser.isSet(kSummary) && !summary.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) &&
        !summary.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return refuse(QStringLiteral("The name '%1' of --summary does not end in .html or .pdf.").arg(summary));
    language::Language lang = language::Russian;
    if (const QString problem = readLanguage(parser, lang); !problem.isEmpty()) return refuse(problem);
    QStringList paths;
    for (const QString& given : parser.positionalArguments()) {
        if (given.isEmpty()) return refuse(QStringLiteral("A results file to grade has no name."));
        paths << (QFileInfo(given).isDir() ? report::grading::resultsFilesIn(given) : QStringList{given});
    }
    if (paths.isEmpty()) return refuse(QStringLiteral("The option --grade needs results files (or folders of them) to grade."));
    const std::optional<QDateTime> created = reportDate();
    if (!created) return refuse(QStringLiteral("SOURCE_DATE_EPOCH is not a whole number of seconds from 1970 to the end of 9999."));
    std::optional<exercise::LessonExercise> lesson;
    if (parser.isSet(kLesson)) {
        LessonLoad load = finishedLesson(parser, "no results are graded against it");
        if (!load.lesson) return refuse(load.problem);
        lesson.emplace(std::move(*load.lesson));
    }
    const Offscreen qt;
    installLook();
    const report::grading::ClassGrades grades = report::grading::grade(paths, lesson ? &*lesson : nullptr, lang);
    for (const report::grading::RefusedFile& f : grades.refused) say(QStringLiteral("Refused %1: %2").arg(f.file, f.why));
    if (const QString problem = report::grading::writeGradesCsv(grades, table, language::English); !problem.isEmpty()) {
        say(QStringLiteral("The table was not written to %1: %2").arg(table, problem));
        return kNotWritten;
    }
    if (parser.isSet(kSummary)) {
        if (const QString problem = report::grading::writeClassSummary(grades, *created, summary, language::English); !problem.isEmpty()) {
            say(QStringLiteral("The summary was not written to %1: %2").arg(summary, problem));
            return kNotWritten;
        }
    }
    return grades.refused.empty() ? 0 : kSomeRefused;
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

namespace {

// Answered: the program ends with this code, and no window starts.
CommandLineAnswer ended(int code) {
    CommandLineAnswer answer;
    answer.exitCode = code;
    return answer;
}

}  // namespace

CommandLineAnswer runCommandLine(int argc, char** argv) {
    qInstallMessageHandler(quiet);
    const auto refuse = [](const QString& problem) {
        say(problem);
        return ended(kBadInput);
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
        "Without options it opens its windows; with a lesson FILE, that lesson in its structure editor;\n"
        "with --report it writes a report without one.\n"
        "With --lesson or --structure the report is a lesson's: its structures as drawn and every exact figure of them."));
    // Qt's --help-all would offer options this form does not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("?"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOptions({
        {kReport,
         QStringLiteral("Write a report to FILE: of the finished run, or with --lesson or --structure of the lesson's "
                        "structures. Its suffix chooses the form: .pdf (A4 pages), .html, .png or .svg (the drawing alone), "
                        ".json (every figure)."),
         QStringLiteral("FILE")},
        {kLesson,
         QStringLiteral("Read the lesson from FILE: a lesson file (JSON) or an Open-PSA fault-tree model (XML), given once "
                        "for each file of a model split over several. Without it, the built-in lesson (bridge, shuttle, plant)."),
         QStringLiteral("FILE")},
        {kStructure, QStringLiteral("Only this structure of the lesson, by its id (else every one)."),
         QStringLiteral("ID")},
        {kFaultTree,
         QStringLiteral("Write the fault tree of the structure (--structure, unless the lesson has only one) "
                        "to FILE in the Open-PSA format; with or without --report."),
         QStringLiteral("FILE.xml")},
        {kFigures,
         QStringLiteral("Only these figures in a lesson's report, comma-separated: state, paths, cuts, reliability, "
                        "importance, polynomial, mttf (else all). Each is worked out only when asked."),
         QStringLiteral("LIST")},
        {kFailed,
         QStringLiteral("Elements failed in all three schemes, e.g. 1,3,5; with a lesson, its element ids or numbers."),
         QStringLiteral("LIST")},
        {kCombination,
         QStringLiteral("Apply a stored combination of the table, B0 to B5; with a lesson, one of its own, Bk or by name."),
         QStringLiteral("COLUMN")},
        {kP,
         QStringLiteral("Reliability of every element, from 0 to 1, with a decimal point or comma (else the "
                        "analysis window's)."),
         QStringLiteral("P")},
        {kLanguage,
         QStringLiteral("Language of the report or the quiz, or without either of the windows: ru (the default) or en."),
         QStringLiteral("LANG")},
        {kQuiz,
         QStringLiteral("Write the series of --seed as a Moodle quiz (question XML) to FILE.xml: per task and structure "
                        "whether the signal reaches the output, and for a failing one its complete minimal cut."),
         QStringLiteral("FILE.xml")},
        {kWorksheets,
         QStringLiteral("Write worksheets to FILE.pdf: a sheet per learner with its own seed, the structures drawn in "
                        "each task's state with boxes to tick, and an answer key at the end."),
         QStringLiteral("FILE.pdf")},
        {kSeed, QStringLiteral("The series number of the quiz or of the first worksheet, as the exercise window deals it."),
         QStringLiteral("N")},
        {kLength, QStringLiteral("The number of tasks: 10 in a quiz, 3 on a worksheet unless given."), QStringLiteral("K")},
        {kLearners, QStringLiteral("The number of worksheets, of seeds N, N+1, ... (1 unless given)."), QStringLiteral("N")},
        {kQuizP, QStringLiteral("Also ask each structure's reliability R when every element works with probability P."),
         QStringLiteral("P")},
        {kGrade,
         QStringLiteral("Grade the results files given after the options (a folder: its .json files) against the lesson "
                        "(--lesson, else the built-in one) and write a row per learner to FILE.csv. Exit code 1 when some "
                        "file is refused (the table lists why)."),
         QStringLiteral("FILE.csv")},
        {kSummary,
         QStringLiteral("With --grade, also write the class summary to FILE.html or FILE.pdf: the share of right answers "
                        "per task and structure, the wrong cuts given most often, the refused files."),
         QStringLiteral("FILE")},
    });
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A lesson file to open in the structure editor; with --grade, the results files."),
                                 QStringLiteral("[FILE]"));
    if (!parser.parse(args)) return refuse(parser.errorText());
    if (parser.isSet(help)) {
        // The usage line names the program, not the path it ran from.
        static char name[] = "korvidan";
        char* coreArgv[] = {name, nullptr};
        int coreArgc = 1;
        QCoreApplication application(coreArgc, coreArgv);
        return ended(print(parser.helpText().toLocal8Bit(), "help"));
    }
    if (parser.isSet(version)) return ended(print(QByteArrayLiteral("korvidan " KORVIDAN_VERSION "\n"), "version"));

    if (parser.isSet(kGrade) || parser.isSet(kSummary)) return ended(gradeClass(parser, qtOptions));
    for (const QString& name : {kQuiz, kWorksheets, kSeed, kLength, kQuizP, kLearners})
        if (parser.isSet(name)) return ended(writeHandout(parser, qtOptions));
    Request request;
    if (const QString problem = check(parser, qtOptions, request); !problem.isEmpty()) return refuse(problem);
    if (!parser.isSet(kReport) && !parser.isSet(kFaultTree)) {
        qInstallMessageHandler(nullptr);
        return {std::nullopt, request.lang, request.editorFile};
    }
    if (!request.ofLesson && request.faultTreePath.isEmpty()) return ended(writeReport(request));
    return ended(writeLessonFiles(request));
}

}  // namespace app
