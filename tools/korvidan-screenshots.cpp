// Renders every window offscreen into PNG files: `korvidan-screenshots DIR`.
// The run is replayed on a virtual clock so the pictures are the same every time.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QGraphicsItem>
#include <QTemporaryDir>
#include <cstdio>

#include "app/Forms.h"
#include "exercise/Results.h"
#include "schemes/SchemeKeys.h"
#include "files/RegularFile.h"
#include "handout/MoodleQuiz.h"
#include "handout/Worksheets.h"
#include "plot/StructureDrawing.h"
#include "structure/Flow.h"
#include "structure/Layout.h"
#include "structure/LessonFile.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/ChartPages.h"
#include "windows/Unit5.h"
#include "windows/Unit6.h"
#include "windows/StructureEditor.h"
#include "windows/GradingWindow.h"
#include "windows/LessonAnalysis.h"
#include "windows/LessonCharts.h"
#include "windows/LessonLogic.h"
#include "toolkit/Form.h"
#include "toolkit/Timer.h"

namespace {
bool save(QWidget* w, const QString& dir, const QString& name) {
    const QString path = QDir(dir).filePath(name);
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}
bool save(QWidget* w, const QString& dir, const char* name) { return save(w, dir, QString::fromLatin1(name)); }

// Wrapped texts that grow ask their layouts for room one level at a time through the message
// loop, which a picture taken at once would not wait for.
// The windows that fit themselves to the screen are pictured at the size they are designed for,
// whatever the offscreen screen's size.
void atDesignSize(toolkit::Form* w) {
    if (w->size() != w->designSize()) w->resize(w->designSize());
}

// The main window and the exercise window as a 1024×768 screen shows them, the exercise window
// where it opens and at the size it takes there.
bool saveSmallScreen(const QString& dir, const QString& name) {
    const QRect screen(0, 0, 1024, 768);
    const QSize exercise = toolkit::fittedSize(Form6->designSize(), QSize(), screen, Form6->minimumSize());
    Form6->resize(exercise);
    for (int level = 0; level < 4; ++level) QApplication::processEvents();
    const QRect main(QPoint((screen.width() - Form1->width()) / 2, (screen.height() - Form1->height()) / 2), Form1->size());
    const QPoint at = toolkit::keptOnScreen(main.topLeft() + QPoint(Form1->GroupBox1->x(), 0), exercise, screen);
    QImage desktop(screen.size(), QImage::Format_RGB32);
    desktop.fill(QColor(58, 110, 165));
    QPainter p(&desktop);
    p.drawPixmap(main.topLeft(), Form1->grab());
    p.drawPixmap(at, Form6->grab());
    p.setPen(Qt::black);
    p.drawRect(QRect(at, exercise).adjusted(0, 0, -1, -1));
    p.end();
    atDesignSize(Form6);
    return desktop.save(QDir(dir).filePath(name));
}

bool saveLaidOut(QWidget* w, const QString& dir, const QString& name) {
    for (int level = 0; level < 4; ++level) QApplication::processEvents();
    return save(w, dir, name);
}

// One scheme's answer as the learner clicks it.
void answer(TForm6::SchemeBox& b, bool conducts, std::initializer_list<int> cut = {}) {
    (conducts ? b.Conducts : b.Fails)->click();
    for (int e : cut) b.Cut[std::size_t(e - 1)]->click();
}

// A series from a fixed seed in the language of the moment: a task open (with the analysis
// window keeping the answer hidden), a task checked with right and wrong answers, the final score.
bool exercisePictures(toolkit::VirtualClock& clock, const QString& dir, const QString& suffix) {
    using analysis::Scheme;
    bool ok = true;
    Form1->Exercise1->trigger();
    atDesignSize(Form6);
    Form6->SeedEdit->setText(QStringLiteral("20240917"));
    Form6->LengthSpin->setValue(4);
    Form6->startTyped();  // tasks: {5}, {1, 2}, {1, 2, 5}, {1}
    Form1->Analysis1->trigger();
    atDesignSize(Form5);
    ok &= saveLaidOut(Form5, dir, QStringLiteral("analysis-hidden-%1.png").arg(suffix));
    Form5->Tabs->setCurrentWidget(Form5->Charts);
    Form5->Charts->setCurrentWidget(Form5->Charts->LogicPage);
    ok &= saveLaidOut(Form5, dir, QStringLiteral("charts-logic-hidden-%1.png").arg(suffix));
    Form5->Charts->setCurrentIndex(0);
    Form5->Tabs->setCurrentIndex(0);
    answer(Form6->box(Scheme::Bridge), true);
    answer(Form6->box(Scheme::Shuttle), false, {3});
    ok &= saveLaidOut(Form6, dir, QStringLiteral("exercise-task-%1.png").arg(suffix));
    ok &= saveSmallScreen(dir, QStringLiteral("exercise-1024x768-%1.png").arg(suffix));
    answer(Form6->box(Scheme::Plant), true);
    Form6->check();
    clock.advance(8000);
    Form6->next();
    // {1, 2}: the bridge right, the shuttle with a cut too large, the plant said to conduct.
    answer(Form6->box(Scheme::Bridge), false, {1, 2});
    answer(Form6->box(Scheme::Shuttle), false, {1, 2});
    answer(Form6->box(Scheme::Plant), true);
    Form6->check();
    clock.advance(8000);
    ok &= saveLaidOut(Form6, dir, QStringLiteral("exercise-checked-%1.png").arg(suffix));
    Form6->next();
    Form1->Button4->click();  // Build before answering: the task is marked as seen
    clock.advance(8000);
    for (Scheme s : analysis::kSchemes) answer(Form6->box(s), false, {1});
    Form6->check();
    clock.advance(8000);
    Form6->next();
    answer(Form6->box(Scheme::Bridge), true);
    answer(Form6->box(Scheme::Shuttle), false, {1});
    answer(Form6->box(Scheme::Plant), false, {1});
    Form6->check();
    clock.advance(8000);
    ok &= saveLaidOut(Form6, dir, QStringLiteral("exercise-score-%1.png").arg(suffix));
    Form6->close();
    Form5->close();
    return ok;
}

// The analysis window on each page of its charts, then back on the first scheme.
bool saveCharts(const QString& dir, const char* language) {
    static const char* const kPages[] = {"p", "time", "importance", "logic"};
    bool ok = true;
    Form5->Tabs->setCurrentWidget(Form5->Charts);
    for (int i = 0; i < Form5->Charts->count(); ++i) {
        Form5->Charts->setCurrentIndex(i);
        QApplication::processEvents();  // the charts lay out their new words on the next pass
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();  // no caret in the picture
        const QByteArray name = QByteArray("charts-") + kPages[i] + "-" + language + ".png";
        ok &= save(Form5, dir, name.constData());
    }
    Form5->Charts->setCurrentIndex(0);
    Form5->Tabs->setCurrentIndex(0);
    return ok;
}
}  // namespace

// Each example lesson's structures with its first stored combination failed.
bool lessonPictures(const QString& dir) {
    bool ok = true;
    for (const QFileInfo& f : QDir(QStringLiteral(":/assets/lessons/examples")).entryInfoList({QStringLiteral("*.json")})) {
        QFile file(f.filePath());
        if (!file.open(QIODevice::ReadOnly)) return false;
        const structure::LessonRead read = structure::loadLesson(file.readAll());
        if (!read) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(f.fileName()), qPrintable(read.error));
            ok = false;
            continue;
        }
        const structure::Lesson& l = *read.lesson;
        const structure::Elements failed = l.combinations.empty() ? structure::Elements() : l.combinations.front().failed;
        const structure::Elements working = structure::Elements::all(int(l.elements.size())) - failed;
        for (const structure::Structure& s : l.structures) {
            const QString name = QStringLiteral("lesson-%1-%2.png").arg(f.baseName(), s.id);
            ok &= plot::image(plot::structurePicture(s, working, language::English), 1.0).save(QDir(dir).filePath(name));
        }
        // The grid half way through its run: the signal on its way, ends growing from both sides.
        if (f.baseName() == QLatin1String("grid-network")) {
            const structure::Structure& s = l.structures.front();
            const double half = structure::flowOf(s, structure::routeOf(s), working).total / 2;
            ok &= plot::image(plot::structurePicture(s, working, language::English, half), 1.0)
                      .save(QDir(dir).filePath(QStringLiteral("lesson-%1-running.png").arg(f.baseName())));
        }
    }
    return ok;
}

// The structure editor on the 4x4 water network, in Russian and English, then in play mode half
// way through a run with elements 1, 3 and 5 failed.
bool editorPictures(toolkit::VirtualClock& clock, const QString& dir) {
    const QString path = QDir(dir).filePath(QStringLiteral("grid-network.json"));
    QFile example(QStringLiteral(":/assets/lessons/examples/grid-network.json"));
    if (!example.open(QIODevice::ReadOnly) || files::write(path, example.readAll(), language::English) != QString()) return false;
    StructureEditor* e = app::structureEditor();
    QString error;
    bool ok = e->openFile(path, &error);
    QFile::remove(path);
    Form1->Editor1->trigger();
    atDesignSize(e);
    ok &= saveLaidOut(e, dir, QStringLiteral("editor-ru.png"));
    e->retranslate(language::English);
    ok &= saveLaidOut(e, dir, QStringLiteral("editor-en.png"));
    e->PlayButton->click();
    for (int element : {1, 3, 5}) e->run()->toggle(element);
    e->BuildButton->click();
    clock.advance(qint64(e->run()->flow().total / 2) * e->run()->interval());
    ok &= saveLaidOut(e, dir, QStringLiteral("editor-play-en.png"));
    e->retranslate(language::Russian);
    ok &= saveLaidOut(e, dir, QStringLiteral("editor-play-ru.png"));
    e->PlayButton->click();

    // A supply through a valve and then two pumps of three, drawn by commands, the group selected.
    e->newLesson();
    editor::LessonDocument& d = e->document();
    const int middle = d.addJunction(0, QPointF(160, 100));
    const int valve = d.addSquare(0, QPointF(50, 100 - structure::kLayoutSquare / 2));
    d.join(0, valve, editor::LessonDocument::Side::From, 0);
    d.join(0, valve, editor::LessonDocument::Side::To, middle);
    d.addGroup(0, middle, 1, 2, 3);
    d.renameElement(1, QStringLiteral("Задвижка"), QStringLiteral("Valve"));
    for (int pump = 2; pump <= 4; ++pump)
        d.renameElement(pump, QStringLiteral("Насос %1").arg(pump - 1), QStringLiteral("Pump %1").arg(pump - 1));
    QCoreApplication::processEvents();
    for (QGraphicsItem* i : e->scene(0)->items())
        if (i->data(1).toString() == QLatin1String("group")) i->setSelected(true);
    ok &= saveLaidOut(e, dir, QStringLiteral("editor-vote-ru.png"));
    e->retranslate(language::English);
    for (QGraphicsItem* i : e->scene(0)->items())
        if (i->data(1).toString() == QLatin1String("group")) i->setSelected(true);
    ok &= saveLaidOut(e, dir, QStringLiteral("editor-vote-en.png"));
    e->retranslate(language::Russian);

    // The analysis window on the 4×4 network, elements 1, 3 and 5 failed, in both languages.
    e->openExample(QStringLiteral("grid-network.json"));
    app::programSession().setOwnWorking(structure::Elements::all(24) - structure::Elements::of({1, 3, 5}));
    app::programSession().setShowsOwnLesson(true);
    Form5->Show();
    atDesignSize(Form5);
    ok &= saveLaidOut(Form5, dir, QStringLiteral("analysis-lesson-ru.png"));
    app::programSession().setLanguage(language::English);
    ok &= saveLaidOut(Form5, dir, QStringLiteral("analysis-lesson-en.png"));
    // A lesson small enough for every state: the 2-out-of-3 vote, one channel failed.
    e->openExample(QStringLiteral("two-out-of-three.json"));
    app::programSession().setOwnWorking(structure::Elements::all(4) - structure::Elements::of({2}));
    app::programSession().setShowsOwnLesson(true);
    ok &= saveLaidOut(Form5, dir, QStringLiteral("analysis-lesson-states-en.png"));
    app::programSession().setLanguage(language::Russian);
    app::programSession().setShowsOwnLesson(false);
    Form5->close();
    e->newLesson();
    e->close();
    return ok;
}

// The exercise window on a lesson of one's own: the two trains on one supply, the first task of a
// series answered and checked, the second structure wrongly, in both languages.
bool lessonExercisePictures(const QString& dir) {
    StructureEditor* e = app::structureEditor();
    e->openExample(QStringLiteral("shared-supply.json"));
    app::programSession().setShowsOwnLesson(true);
    Form6->Show();
    atDesignSize(Form6);
    Form6->SeedEdit->setText(QStringLiteral("31337"));  // the first task fails elements 1 and 2
    Form6->LengthSpin->setValue(6);
    Form6->startTyped();
    const exercise::LessonExercise* on = Form6->lessonExercise();
    if (!on || Form6->StructureBoxes.size() != on->structures()) return false;
    const structure::Elements failed = Form6->lessonResults()->tasks[0].failed;
    for (TForm6::StructureBox& b : Form6->StructureBoxes) {
        const bool conducts = on->conducts(b.structure, failed) != (b.structure == 1);
        (conducts ? b.Conducts : b.Fails)->setChecked(true);
        const structure::Elements cut = on->smallestCompleteCut(b.structure, failed);
        for (auto& [element, box] : b.Cut) box->setChecked(!conducts && cut.contains(element));
    }
    Form6->check();
    bool ok = saveLaidOut(Form6, dir, QStringLiteral("exercise-lesson-ru.png"));
    app::programSession().setLanguage(language::English);
    ok &= saveLaidOut(Form6, dir, QStringLiteral("exercise-lesson-en.png"));
    app::programSession().setLanguage(language::Russian);
    // Given up, so the series no longer conceals the answers of the lesson pictured after.
    Form6->ConfirmEnd = [] { return TForm6::Keep::Discard; };
    ok &= Form6->abandon();
    app::programSession().setShowsOwnLesson(false);
    Form6->close();
    e->newLesson();
    e->close();
    return ok;
}

constexpr int kChartPicturesHeight = 800;

// Six structures on five elements, so the charts' legend and meetings have something to show:
// the charts (R(p)) and the logic view (the bridge, elements 1 and 2 failed) in both languages.
bool lessonChartPictures(const QString& dir) {
    using structure::Block;
    structure::Lesson l;
    l.title = QStringLiteral("Six structures");
    const char* const names[][2] = {{"Насос", "Pump"}, {"Задвижка", "Valve"}, {"Фильтр", "Filter"}, {"Бак", "Tank"}, {"Перемычка", "Bypass"}};
    for (int e = 0; e < 5; ++e)
        l.elements.push_back({QStringLiteral("e%1").arg(e + 1), QString::fromUtf8(names[e][0]), QString::fromUtf8(names[e][1]), std::nullopt, std::nullopt});
    l.elements[0].lambda = 2e-3;
    const auto of = [](std::initializer_list<int> es) {
        std::vector<Block> parts;
        for (int e : es) parts.push_back(Block::of(e));
        return parts;
    };
    structure::Network bridge;
    bridge.junctions = 4;
    bridge.output = 3;
    bridge.wires = {{0, 1, 1}, {0, 2, 2}, {1, 2, 3}, {1, 3, 4}, {2, 3, 5}};
    const std::pair<const char*, const char*> titles[] = {{"Последовательная", "Series"}, {"Параллельная", "Parallel"},
                                                          {"2 из 3", "2 out of 3"},        {"Мост", "Bridge"},
                                                          {"Две пары", "Two pairs"},       {"Пары параллельно", "Pairs in parallel"}};
    const Block logics[] = {Block::series(of({1, 2, 3})), Block::parallel(of({1, 2, 3})), Block::vote(2, of({1, 2, 3})), Block::net(bridge),
                            Block::series({Block::parallel(of({1, 2})), Block::parallel(of({3, 4}))}),
                            Block::parallel({Block::series(of({1, 2})), Block::series(of({3, 4}))})};
    for (std::size_t i = 0; i < std::size(logics); ++i)
        l.structures.push_back({QStringLiteral("s%1").arg(i + 1), QString::fromUtf8(titles[i].first), QString::fromUtf8(titles[i].second),
                                logics[i], std::nullopt, std::nullopt});
    session::Session& s = app::programSession();
    s.setOwnLesson(l);
    s.setOwnWorking(structure::Elements::of({3, 4, 5}));
    s.setShowsOwnLesson(true);
    Form5->Show();
    // Six structures' pages need more height than the design size gives without scrolling.
    Form5->resize(Form5->designSize().width(), kChartPicturesHeight);
    bool ok = true;
    for (language::Language lang : {language::Russian, language::English}) {
        s.setLanguage(lang);
        for (int level = 0; level < 4; ++level) QApplication::processEvents();
        const QString suffix = lang == language::Russian ? QStringLiteral("ru") : QStringLiteral("en");
        Form5->Lesson->Tabs->setCurrentWidget(Form5->Lesson->Charts);
        ok &= saveLaidOut(Form5, dir, QStringLiteral("analysis-lesson-charts-%1.png").arg(suffix));
        Form5->Lesson->Tabs->setCurrentWidget(Form5->Lesson->Logic);
        Form5->Lesson->Logic->Structure->setCurrentIndex(3);
        ok &= saveLaidOut(Form5, dir, QStringLiteral("analysis-lesson-logic-%1.png").arg(suffix));
    }
    s.setLanguage(language::Russian);
    s.setShowsOwnLesson(false);
    atDesignSize(Form5);
    Form5->close();
    return ok;
}

// A worksheet's first page as the printer gets it: the PDF drawn by poppler's pdftoppm.
bool worksheetPicture(const exercise::LessonExercise& lesson, const handout::WorksheetRequest& request, const QString& dir,
                      const QString& name) {
    QTemporaryDir work;
    const QString pdf = work.filePath(QStringLiteral("sheets.pdf"));
    if (!handout::writeWorksheets(lesson, request, pdf, language::English).isEmpty()) return false;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty()) {
        std::fprintf(stderr, "pdftoppm is needed for %s\n", qPrintable(name));
        return false;
    }
    const QString base = QDir(dir).filePath(QFileInfo(name).completeBaseName());
    QProcess p;
    p.start(tool, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"), QStringLiteral("1"),
                   QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, base});
    return p.waitForFinished(60'000) && p.exitCode() == 0 && QFile::exists(base + QStringLiteral(".png"));
}

bool handoutPictures(const QString& dir) {
    const QDateTime created(QDate(2025, 3, 3), QTime(9, 30), Qt::UTC);
    const exercise::LessonExercise builtIn(structure::builtInLesson());
    const int length = handout::kSheetTasks;
    handout::WorksheetRequest request{20240917, 1, length, language::Russian, created,
                                      [length](exercise::Seed s) { return handout::tasksOf(*exercise::deal(s, length)); }};
    bool ok = worksheetPicture(builtIn, request, dir, QStringLiteral("worksheet-ru.png"));
    QFile file(QStringLiteral(":/assets/lessons/examples/grid-network.json"));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const std::optional<structure::Lesson> example = structure::loadLesson(file.readAll()).lesson;
    if (!example) return false;
    const auto on = std::make_shared<const exercise::LessonExercise>(*example);
    request = {31337, 1, 4, language::English, created, [on](exercise::Seed s) { return *on->deal(s, 4); }};
    ok &= worksheetPicture(*on, request, dir, QStringLiteral("worksheet-lesson-en.png"));
    return ok;
}


// The analysis window while a series taken as an exam is open, in both languages.
bool lockedPictures(const QString& dir) {
    session::Session& s = app::programSession();
    s.setExamLocked(true);
    Form5->Show();
    atDesignSize(Form5);
    bool ok = true;
    for (language::Language lang : {language::Russian, language::English}) {
        s.setLanguage(lang);
        ok &= saveLaidOut(Form5, dir, QStringLiteral("analysis-locked-%1.png").arg(lang == language::Russian ? QStringLiteral("ru") : QStringLiteral("en")));
    }
    s.setLanguage(language::Russian);
    s.setExamLocked(false);
    Form5->close();
    return ok;
}

constexpr QSize kGradingPicture(1260, 900);

// A class of six graded on the built-in lesson: each learner's series of its own seed, mostly right,
// a few wrong cuts that several share, a task seen before answering, and one damaged file.
bool gradingPictures(const QString& dir) {
    QTemporaryDir folder;
    if (!folder.isValid()) return false;
    const structure::Lesson& builtIn = structure::builtInLesson();
    const exercise::LessonExercise ex(builtIn);
    // The built-in lesson's structure of each scheme, in the order results hold them.
    std::vector<std::size_t> structureOf;
    for (analysis::Scheme scheme : analysis::kSchemes)
        for (std::size_t i = 0; i < builtIn.structures.size(); ++i)
            if (builtIn.structures[i].id == QLatin1String(schemes::keyOf(scheme))) structureOf.push_back(i);
    const struct {
        const char* name;
        const char* group;
        exercise::Seed seed;
        const char* wrong;  // a task and scheme answered wrongly, "t.s" each
        bool exam;
    } learners[] = {
        {"Иванова Анна", "ИТ-21", 4101, "1.2", true},     {"Петров Борис", "ИТ-21", 4102, "", false},
        {"Смирнова Вера", "ИТ-21", 4103, "0.1 3.2", false}, {"Кузнецов Глеб", "ИТ-22", 4104, "1.2 2.0 4.1", false},
        {"Орлова Дина", "ИТ-22", 4105, "", true},          {"Соколов Егор", "ИТ-22", 4105, "", false},
    };
    constexpr int kLength = 5;
    for (const auto& l : learners) {
        exercise::Results r = exercise::resultsFor(*exercise::deal(l.seed, kLength), QDateTime(QDate(2025, 3, 3), QTime(9, 30), Qt::UTC));
        r.learner = QString::fromUtf8(l.name);
        r.group = QString::fromUtf8(l.group);
        r.exam = l.exam;
        const QStringList wrong = QString::fromLatin1(l.wrong).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (std::size_t t = 0; t < r.tasks.size(); ++t) {
            const structure::Elements failed = structure::Elements::fromMask(r.tasks[t].failed);
            exercise::TaskAnswer answer{};
            for (std::size_t s = 0; s < answer.size(); ++s) {
                const bool conducts = ex.conducts(structureOf[s], failed);
                const schemes::ElementSet cut = schemes::ElementSet(ex.smallestCompleteCut(structureOf[s], failed).mask());
                answer[s] = wrong.contains(QStringLiteral("%1.%2").arg(t).arg(s)) ? exercise::SchemeAnswer{false, 0}
                                                                                  : exercise::SchemeAnswer{conducts, cut};
            }
            r.tasks[t].answer = answer;
        }
        if (l.seed == 4103) r.tasks[2].seen = true;
        if (exercise::saveFile(r, folder.filePath(QString::fromUtf8(l.name) + QStringLiteral(".json")), language::English) != QString())
            return false;
    }
    files::write(folder.filePath(QStringLiteral("damaged.json")), QByteArrayLiteral("{\"format\": \"korvidan-exer"), language::English);
    session::Session& session = app::programSession();
    GradingWindow* window = windows::showGrading(session);
    window->Now = [] { return QDateTime(QDate(2025, 3, 3), QTime(12, 0), Qt::UTC); };
    // Wide and tall enough for every column and the summary's first tables.
    window->resize(kGradingPicture);
    window->openFiles({folder.path()});
    bool ok = saveLaidOut(window, dir, QStringLiteral("grading-ru.png"));
    session.setLanguage(language::English);
    ok &= saveLaidOut(window, dir, QStringLiteral("grading-en.png"));
    session.setLanguage(language::Russian);
    window->close();
    return ok;
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");  // the exercise shows its date in local time: the same in every zone
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);  // the editor's recent files stay out of the user's settings
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    toolkit::VirtualClock clock;
    toolkit::Clock::setCurrent(&clock);
    toolkit::setModalRunner([](toolkit::Form&) {});
    app::createForms();
    Form6->Now = [] { return QDateTime(QDate(2025, 3, 3), QTime(9, 30), Qt::UTC); };
    Form6->ConfirmDiscard = [] { return true; };
    bool ok = true;

    Form3->Show();
    ok &= save(Form3, dir, "title.png");
    Form3->Button1->click();
    ok &= save(Form1, dir, "main.png");

    // A stored combination applied and run to its end: B5 fails elements 2 and 5.
    Form1->Button10->click();
    clock.advance(8000);
    ok &= save(Form1, dir, "main-run.png");
    Form1->p1->trigger();
    Form1->Button3->click();
    clock.advance(8000);
    ok &= save(Form1, dir, "main-plant.png");
    Form1->p1->trigger();

    Form1->Button8->click();  // B3: elements 1, 3 and 5 failed
    clock.advance(8000);
    Form1->Analysis1->trigger();
    atDesignSize(Form5);
    ok &= saveLaidOut(Form5, dir, QStringLiteral("analysis-ru.png"));
    ok &= saveCharts(dir, "ru");

    Form1->N1->trigger();
    ok &= save(Form4, dir, "options.png");
    Form4->RadioButton4->setChecked(true);
    ok &= save(Form4, dir, "options-en.png");
    Form4->Button1->click();
    ok &= save(Form5, dir, "analysis-en.png");
    ok &= saveCharts(dir, "en");
    Form5->close();
    ok &= save(Form1, dir, "main-en.png");

    Form1->heory1->trigger();
    ok &= save(Form2, dir, "theory.png");
    Form2->close();

    ok &= exercisePictures(clock, dir, QStringLiteral("en"));
    Form1->N1->trigger();
    Form4->RadioButton3->setChecked(true);
    Form4->Button1->click();
    ok &= exercisePictures(clock, dir, QStringLiteral("ru"));
    ok &= lessonPictures(dir);
    ok &= editorPictures(clock, dir);
    ok &= lessonExercisePictures(dir);
    ok &= lessonChartPictures(dir);
    ok &= handoutPictures(dir);
    ok &= lockedPictures(dir);
    ok &= gradingPictures(dir);
    return ok ? 0 : 1;
}
