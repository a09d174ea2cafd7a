// Figures for the structure editor on large structures: a drag handled and repainted per pointer
// move, the drop that rebuilds the scene, a click in play mode with the picture repainted, and
// opening and saving a lesson file. Each is printed beside the budget it must keep (a 16 ms
// frame, 50 ms for a file) as a ratio; nothing is judged.
#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdio>

#include "Families.h"
#include "stats.h"
#include "structure/Layout.h"
#include "structure/LessonFile.h"
#include "toolkit/Timer.h"
#include "windows/LessonAnalysis.h"
#include "windows/StructureEditor.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameMs = 16, kFileMs = 50;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A grid of side×side junctions, corner to corner, as a lesson of one drawn network.
structure::Lesson gridLesson(int side) {
    structure::Lesson l;
    l.title = QStringLiteral("grid %1").arg(side);
    structure::Structure s;
    s.id = QStringLiteral("grid");
    s.logic = structure::Block::net(families::grid(side));
    for (std::size_t e = 1; e <= s.logic.network.wires.size(); ++e) l.elements.push_back({QString::number(e), {}, {}, {}, {}});
    s.drawing = structure::drawingOf(s);
    l.structures.push_back(s);
    return l;
}

void report(const char* what, const std::vector<double>& t, double budget) {
    const double m = median(t), p95 = percentile(t, 0.95);
    std::printf("  %-52s median %7.2f ms  p95 %7.2f ms  max %7.2f ms  median/budget %.3f  (n=%zu)\n", what, m, p95,
                *std::max_element(t.begin(), t.end()), m / budget, t.size());
}

// Drags the junction in the middle of the grid across the view, a grid step per pointer move,
// each move handled and the view repainted at once, as a frame would.
void drag(StructureEditor& editor, int elements) {
    QGraphicsView* view = static_cast<QGraphicsView*>(editor.Tabs->currentWidget());
    QGraphicsItem* junction = nullptr;
    for (QGraphicsItem* i : view->scene()->items())
        if (i->data(1).toString() == QLatin1String("junction") && i->data(0).toInt() == 5) junction = i;
    if (!junction) return;
    QWidget* port = view->viewport();
    const QPointF before = editor.document().sketch(0)->junctions[5];
    QPoint at = view->mapFromScene(junction->scenePos());
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, at);
    std::vector<double> moves;
    for (int i = 0; i < 200; ++i) {
        at += QPoint(i % 40 < 20 ? 3 : -3, i % 20 < 10 ? 2 : -2);
        const auto start = Clock::now();
        QMouseEvent move(QEvent::MouseMove, at, port->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &move);
        port->repaint();
        moves.push_back(ms(Clock::now() - start));
    }
    const auto start = Clock::now();
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();  // the undo step, and the scene built again from it
    static_cast<QGraphicsView*>(editor.Tabs->currentWidget())->viewport()->repaint();
    const double drop = ms(Clock::now() - start);
    const QPointF moved = editor.document().sketch(0)->junctions[5] - before;
    std::printf("  (the junction was dragged by %.0f, %.0f; %d undo steps)\n", moved.x(), moved.y(), editor.document().undoStack().count());
    char what[96];
    std::snprintf(what, sizeof what, "drag a junction, %d elements: one move", elements);
    report(what, moves, kFrameMs);
    std::snprintf(what, sizeof what, "drag a junction, %d elements: the drop", elements);
    report(what, {drop}, kFrameMs);
}

// Play mode: clicks on squares in turn fail and repair their elements, each repainted at once.
void play(StructureEditor& editor, int elements) {
    editor.setPlaying(true);
    tracks::StructureRun* run = editor.run();
    QWidget* view = editor.playView();
    view->repaint();
    std::vector<double> clicks;
    const auto& squares = run->route().squares;
    for (int i = 0; i < 120; ++i) {
        const QPoint at = editor.playPoint(squares[std::size_t(i * 7) % squares.size()].rect.center()).toPoint();
        const auto start = Clock::now();
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
        view->repaint();
        clicks.push_back(ms(Clock::now() - start));
    }
    char what[96];
    std::snprintf(what, sizeof what, "play mode, %d elements: a click", elements);
    report(what, clicks, kFrameMs);
    editor.setPlaying(false);
}

void files(StructureEditor& editor, const structure::Lesson& lesson, int elements) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.json"));
    const QByteArray bytes = structure::saveLesson(lesson);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    std::vector<double> open, save, load, write;
    for (int i = 0; i < 20; ++i) {
        auto start = Clock::now();
        QString error;
        editor.openFile(path, &error);
        QCoreApplication::processEvents();
        open.push_back(ms(Clock::now() - start));
        start = Clock::now();
        editor.saveFile(dir.filePath(QStringLiteral("copy.json")), &error);
        save.push_back(ms(Clock::now() - start));
        start = Clock::now();
        const structure::LessonRead read = structure::loadLesson(bytes);
        load.push_back(ms(Clock::now() - start));
        start = Clock::now();
        const QByteArray again = structure::saveLesson(*read.lesson);
        write.push_back(ms(Clock::now() - start));
    }
    char what[96];
    std::printf("  (the file: %lld bytes)\n", static_cast<long long>(bytes.size()));
    std::snprintf(what, sizeof what, "open in the editor, %d elements (scene built)", elements);
    report(what, open, kFileMs);
    std::snprintf(what, sizeof what, "save from the editor, %d elements", elements);
    report(what, save, kFileMs);
    std::snprintf(what, sizeof what, "read the lesson alone, %d elements", elements);
    report(what, load, kFileMs);
    std::snprintf(what, sizeof what, "write the lesson alone, %d elements", elements);
    report(what, write, kFileMs);
}

// The analysis of the editor's lesson: an element clicked in its table, the page worked out again
// (verdict, why, inspector, rows) and repainted.
void lessonAnalysis(const structure::Lesson& lesson, int elements) {
    session::Session s;
    s.setOwnLesson(lesson);
    LessonAnalysis view(s);
    view.resize(1000, 600);
    auto start = Clock::now();
    view.refresh();
    view.show();
    view.repaint();
    const double first = ms(Clock::now() - start);
    start = Clock::now();
    view.finishFigures();
    const double sets = ms(Clock::now() - start);
    LessonAnalysis::Page& page = *view.pages()[0];
    std::vector<double> clicks;
    for (int i = 0; i < 100; ++i) {
        start = Clock::now();
        emit page.Elements->clicked(page.ElementsModel->index(i % elements, 0));
        view.refresh();
        view.repaint();
        clicks.push_back(ms(Clock::now() - start));
    }
    std::printf("  (after the clicks: %d elements working, %zu single changes flip the verdict)\n", s.ownWorking().count(), page.flips.size());
    char what[96];
    std::printf("  (%zu rows, %s)\n", page.ElementsModel->rows().size(), page.setsTooLarge ? "too many sets to list" : "sets listed");
    std::snprintf(what, sizeof what, "analysis of the lesson, %d elements: first page", elements);
    report(what, {first}, kFrameMs);
    std::printf("  analysis of the lesson, %d elements: its minimal sets on the worker, %.0f ms more\n", elements, sets);
    std::snprintf(what, sizeof what, "analysis of the lesson, %d elements: a click", elements);
    report(what, clicks, kFrameMs);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);  // the recent files go nowhere that matters
    toolkit::VirtualClock clock;
    toolkit::Clock::setCurrent(&clock);
    std::printf("bench_editor: the structure editor on grids (budgets: a 16 ms frame; 50 ms for a file)\n");
    for (int side : {8, 11}) {
        const structure::Lesson lesson = gridLesson(side);
        const int elements = int(lesson.elements.size());
        StructureEditor editor;
        editor.resize(1000, 680);
        editor.Show();
        files(editor, lesson, elements);
        drag(editor, elements);
        play(editor, elements);
        lessonAnalysis(lesson, elements);
    }
    toolkit::Clock::setCurrent(nullptr);
    return 0;
}
