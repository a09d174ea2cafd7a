// The structure editor window offscreen: a structure drawn by keyboard and mouse, undone and
// redone, its problems listed and selecting their squares; files opened whole or refused with
// nothing changed; and play mode running the signal on the virtual clock.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QMenu>
#include <QMouseEvent>
#include <QMimeData>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "Fixture.h"
#include "ShippedLessons.h"
#include "structure/Layout.h"
#include "structure/LessonFile.h"
#include "toolkit/Timer.h"
#include "windows/LessonAnalysis.h"
#include "windows/StructureEditor.h"
#include "windows/Unit5.h"

namespace {

using structure::Sketch;

// A shipped example written to a file of its own in the folder, as a teacher would have it.
QString exampleCopy(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QFile::copy(QStringLiteral(":/assets/lessons/examples/") + name, path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

class StructureEditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        toolkit::Clock::setCurrent(&clock);
        editor = std::make_unique<StructureEditor>();
        editor->resize(1000, 680);
        editor->Show();
    }
    void TearDown() override {
        editor.reset();
        // The editor made alone was the application's first window: the next test starts afresh.
        toolkit::Application::reset();
        toolkit::Clock::setCurrent(nullptr);
    }
    QGraphicsView* view() const { return static_cast<QGraphicsView*>(editor->Tabs->currentWidget()); }
    // Each input as the event loop delivers it, and what it changed drawn before the next.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(editor.get(), Qt::Key(k), mods);
        QCoreApplication::processEvents();
    }
    void click(QPointF scenePoint) {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, view()->mapFromScene(scenePoint));
        QCoreApplication::processEvents();
    }
    const Sketch& sketch() const { return *editor->document().sketch(0); }

    toolkit::VirtualClock clock;
    std::unique_ptr<StructureEditor> editor;
};

// In 0 and out 1 stand at (0, 100) and (400, 100): a junction between them, a square on each
// side of it, each joined by the wire tool; then undone to the start and redone.
TEST_F(StructureEditorWindow, AStructureDrawnByKeysAndClicksUndoesAndRedoes) {
    EXPECT_EQ(editor->Problems->count(), 1) << "a new lesson's empty structure has no path yet";
    key(Qt::Key_J);
    EXPECT_EQ(editor->tool(), StructureEditor::Tool::Junction);
    click({200, 100});
    ASSERT_EQ(sketch().junctions.size(), 3u);
    EXPECT_EQ(sketch().junctions[2], QPointF(200, 100));
    key(Qt::Key_E);
    click({100, 100});
    click({300, 100});
    ASSERT_EQ(sketch().squares.size(), 2u);
    EXPECT_EQ(editor->document().lesson().elements.size(), 2u);
    EXPECT_GE(editor->Problems->count(), 2) << "two squares never connected";
    key(Qt::Key_W);
    for (auto [square, junctions] : {std::pair{QPointF(100, 100), std::pair{0, 2}}, std::pair{QPointF(300, 100), std::pair{2, 1}}}) {
        click(square);
        click(sketch().junctions[std::size_t(junctions.first)]);
        click(square);
        click(sketch().junctions[std::size_t(junctions.second)]);
    }
    EXPECT_EQ(sketch().squares[0].from, 0);
    EXPECT_EQ(sketch().squares[0].to, 2);
    EXPECT_EQ(sketch().squares[1].from, 2);
    EXPECT_EQ(sketch().squares[1].to, 1);
    EXPECT_EQ(editor->Problems->count(), 0);
    EXPECT_TRUE(editor->windowTitle().endsWith(QLatin1Char('*')));
    const QByteArray drawn = structure::saveLesson(*editor->document().finishedLesson());

    const int steps = editor->document().undoStack().count();
    for (int i = 0; i < steps; ++i) key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(sketch().junctions.size(), 2u);
    EXPECT_TRUE(sketch().squares.empty());
    EXPECT_FALSE(editor->windowTitle().endsWith(QLatin1Char('*')));
    for (int i = 0; i < steps; ++i) key(i % 2 ? Qt::Key_Y : Qt::Key_Z, i % 2 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(structure::saveLesson(*editor->document().finishedLesson()), drawn);
}

// Every shipped network drawn with the mouse alone: the new lesson's two junctions deleted, the
// junctions, squares and wires placed where the example's drawing has them, the ends marked. It
// comes out with the example's logic; undone to the empty lesson and redone, it saves the same.
TEST_F(StructureEditorWindow, EveryShippedNetworkIsDrawnWithTheMouse) {
    const auto at = [&](QPointF p) {
        view()->ensureVisible(QRectF(p, QSizeF(1, 1)), 20, 20);
        click(p);
    };
    int drawn = 0;
    for (const structure::Lesson& lesson : cases::shippedLessons())
        for (const structure::Structure& target : lesson.structures) {
            if (target.logic.kind != structure::Block::Kind::Network) continue;
            const structure::Network& net = target.logic.network;
            // The element tool numbers new elements as they come: the wires must bring them in order.
            int seen = 0;
            bool inOrder = true;
            for (const structure::Wire& w : net.wires) {
                if (w.element == seen + 1) ++seen;
                else if (w.element > seen) inOrder = false;
            }
            if (!inOrder) continue;
            SCOPED_TRACE(target.id.toStdString());
            editor->newLesson();
            QCoreApplication::processEvents();
            const structure::Drawing drawing = structure::drawingOf(target);
            const editor::Contents empty = editor->document().contents();
            key(Qt::Key_S);
            for (QPointF end : {QPointF(400, 100), QPointF(0, 100)}) {
                at(end);
                key(Qt::Key_Delete);
            }
            ASSERT_TRUE(sketch().junctions.empty());
            key(Qt::Key_J);
            for (QPointF j : drawing.junctions) at(j);
            ASSERT_EQ(int(sketch().junctions.size()), net.junctions);
            const QPointF half(structure::kLayoutSquare / 2, structure::kLayoutSquare / 2);
            for (std::size_t w = 0; w < net.wires.size(); ++w) {
                const QPointF centre = drawing.squares[w] + half;
                const int element = net.wires[w].element;
                if (element <= int(editor->document().lesson().elements.size())) {
                    // One more place of an element: its first square selected, Shift with the tool.
                    std::size_t first = 0;
                    while (net.wires[first].element != element) ++first;
                    key(Qt::Key_S);
                    at(drawing.squares[first] + half);
                    key(Qt::Key_E);
                    view()->ensureVisible(QRectF(centre, QSizeF(1, 1)), 20, 20);
                    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::ShiftModifier, view()->mapFromScene(centre));
                    QCoreApplication::processEvents();
                } else {
                    key(Qt::Key_E);
                    at(centre);
                }
            }
            ASSERT_EQ(sketch().squares.size(), net.wires.size());
            key(Qt::Key_W);
            for (std::size_t w = 0; w < net.wires.size(); ++w)
                for (int end : {net.wires[w].from, net.wires[w].to}) {
                    at(drawing.squares[w] + half);
                    at(drawing.junctions[std::size_t(end)]);
                }
            key(Qt::Key_I);
            at(drawing.junctions[std::size_t(net.input)]);
            key(Qt::Key_O);
            at(drawing.junctions[std::size_t(net.output)]);
            const std::optional<structure::Lesson> done = editor->document().finishedLesson();
            ASSERT_TRUE(done) << (editor->Problems->count() ? editor->Problems->item(0)->text().toStdString() : "");
            EXPECT_EQ(done->structures[0].logic, target.logic);
            const QByteArray bytes = structure::saveLesson(*done);
            QUndoStack& steps = editor->document().undoStack();
            while (steps.canUndo()) steps.undo();
            EXPECT_EQ(editor->document().contents(), empty);
            while (steps.canRedo()) steps.redo();
            EXPECT_EQ(structure::saveLesson(*editor->document().finishedLesson()), bytes);
            ++drawn;
        }
    EXPECT_GE(drawn, 3) << "the bridge, the chain of bridges and the 4x4 grid (the shuttle and the plant bring element 3 first)";
}

TEST_F(StructureEditorWindow, ArrowsMoveTheSelectionOnTheGridAndDeleteRemovesIt) {
    editor->document().addSquare(0, QPointF(100, 50));
    QCoreApplication::processEvents();
    QGraphicsItem* square = nullptr;
    for (QGraphicsItem* i : view()->scene()->items())
        if (i->data(1).toString() == QLatin1String("square")) square = i;
    ASSERT_TRUE(square);
    square->setSelected(true);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Down);
    EXPECT_EQ(sketch().squares[0].at, QPointF(100 + 2 * StructureEditor::kGrid, 50 + StructureEditor::kGrid));
    EXPECT_EQ(editor->document().undoStack().count(), 2) << "the square, then its moves as one step";
    for (QGraphicsItem* i : view()->scene()->items())
        if (i->data(1).toString() == QLatin1String("square")) i->setSelected(true);
    key(Qt::Key_Delete);
    EXPECT_TRUE(sketch().squares.empty());
}

// The one square selected names its element in both languages, for every square it stands in,
// as one step.
TEST_F(StructureEditorWindow, TheSelectedSquaresElementIsNamedInBothLanguages) {
    editor->document().addSquare(0, QPointF(100, 50));
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor->NameRuEdit->isEnabled());
    for (QGraphicsItem* i : view()->scene()->items())
        if (i->data(1).toString() == QLatin1String("square")) i->setSelected(true);
    ASSERT_TRUE(editor->NameRuEdit->isEnabled());
    EXPECT_TRUE(editor->ElementLabel->text().contains(QLatin1Char('1')));
    const int steps = editor->document().undoStack().count();
    editor->NameRuEdit->setText(QStringLiteral("Насос"));
    editor->NameEnEdit->setText(QStringLiteral(" Pump "));
    emit editor->NameEnEdit->editingFinished();
    QCoreApplication::processEvents();
    const structure::Element& e = editor->document().lesson().elements[0];
    EXPECT_EQ(e.nameRu, QStringLiteral("Насос"));
    EXPECT_EQ(e.nameEn, QStringLiteral("Pump"));
    EXPECT_EQ(editor->document().undoStack().count(), steps + 1);
    EXPECT_EQ(editor->NameEnEdit->text(), QStringLiteral("Pump")) << "still selected after the scene is built again";
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(editor->document().lesson().elements[0].nameRu.isEmpty());
}

TEST_F(StructureEditorWindow, AProblemsLineSelectsItsSquare) {
    editor->document().addSquare(0, QPointF(100, 50));
    editor->document().addSquare(0, QPointF(200, 50));
    QCoreApplication::processEvents();
    ASSERT_GE(editor->Problems->count(), 2);
    QListWidgetItem* line = nullptr;
    for (int i = 0; i < editor->Problems->count(); ++i)
        if (editor->Problems->item(i)->text().contains(QStringLiteral("2"))) line = editor->Problems->item(i);
    ASSERT_TRUE(line);
    emit editor->Problems->itemClicked(line);
    const QList<QGraphicsItem*> selected = view()->scene()->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0]->data(0).toInt(), 1);
}

TEST_F(StructureEditorWindow, AFileOpensWholeOrIsRefusedWithNothingChanged) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("grid.json")), bad = dir.filePath(QStringLiteral("bad.json"));
    QFile example(QStringLiteral(":/assets/lessons/examples/grid-network.json"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QByteArray bytes = example.readAll();
    for (auto [path, content] : {std::pair{good, bytes}, std::pair{bad, bytes.left(bytes.size() / 2)}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    editor->document().addJunction(0, QPointF(50, 50));
    const editor::Contents before = editor->document().contents();
    QString error;
    EXPECT_FALSE(editor->openFile(bad, &error));
    EXPECT_TRUE(error.contains(bad)) << error.toStdString();
    EXPECT_EQ(error.count(QLatin1Char('\n')), 0);
    EXPECT_EQ(editor->document().contents(), before);
    ASSERT_TRUE(editor->openFile(good, &error)) << error.toStdString();
    EXPECT_EQ(editor->document().lesson().elements.size(), 24u);
    EXPECT_TRUE(editor->windowTitle().contains(QStringLiteral("grid.json")));
    EXPECT_FALSE(editor->windowTitle().endsWith(QLatin1Char('*')));
    const QString copy = dir.filePath(QStringLiteral("copy.json"));
    ASSERT_TRUE(editor->saveFile(copy, &error)) << error.toStdString();
    QFile saved(copy);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const structure::LessonRead back = structure::loadLesson(saved.readAll());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.lesson->structures[0].logic, structure::loadLesson(bytes).lesson->structures[0].logic);
}

// Every shipped example is offered by its title and opens as a new, unsaved lesson.
TEST_F(StructureEditorWindow, EveryExampleOpensFromItsMenu) {
    const std::vector<structure::Lesson> shipped = cases::shippedLessons();
    const QList<QAction*> examples = editor->ExamplesButton->menu()->actions();
    ASSERT_EQ(std::size_t(examples.size()), shipped.size() - 1) << "every shipped lesson but the built-in one";
    for (std::size_t i = 0; i < std::size_t(examples.size()); ++i) {
        SCOPED_TRACE(examples[int(i)]->objectName().toStdString());
        EXPECT_EQ(examples[int(i)]->text(), shipped[i + 1].title);
        examples[int(i)]->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(editor->document().finishedLesson(), shipped[i + 1]);
        EXPECT_TRUE(editor->path().isEmpty());
        EXPECT_EQ(editor->Tabs->count(), int(shipped[i + 1].structures.size()));
    }
}

// Play mode on the opened grid: a click fails a square, Build runs on the clock, and the signal
// leaves by the output exactly when the structure conducts.
TEST_F(StructureEditorWindow, PlayModeRunsTheSignalAndAClickFailsASquare) {
    QTemporaryDir dir;
    const QString path = exampleCopy(dir, QStringLiteral("series-parallel-supply.json"));
    QString error;
    ASSERT_TRUE(editor->openFile(path, &error)) << error.toStdString();
    QTest::mouseClick(editor->PlayButton, Qt::LeftButton);
    ASSERT_TRUE(editor->playing());
    tracks::StructureRun& run = *editor->run();
    const structure::Elements all = run.working();
    QTest::mouseClick(editor->BuildButton, Qt::LeftButton);
    ASSERT_TRUE(clock.advanceUntil([&] { return !run.running(); }, 10'000'000));
    EXPECT_EQ(run.reachedOutput(), structure::conducts(run.structure().logic, all));
    // A click on a square fails its element and wipes the run; a click on each square fails
    // every element, and then nothing conducts.
    for (const structure::Route::Square& q : run.route().squares)
        if (run.working().contains(q.element))
            QTest::mouseClick(editor->playView(), Qt::LeftButton, Qt::NoModifier, editor->playPoint(q.rect.center()).toPoint());
    EXPECT_EQ(run.working(), structure::Elements());
    EXPECT_FALSE(run.shown()) << "a change wipes the run";
    QTest::mouseClick(editor->BuildButton, Qt::LeftButton);
    ASSERT_TRUE(clock.advanceUntil([&] { return !run.running(); }, 10'000'000));
    EXPECT_FALSE(run.reachedOutput());
    QTest::mouseClick(editor->PlayButton, Qt::LeftButton);
    EXPECT_FALSE(editor->playing());
}

// A 2-out-of-3 group and a square beside it, by keys alone: Tab walks the items and says each
// one to a screen reader, Space keeps one selected, K puts the group between the two junctions,
// + raises its k, the element tool places at the cursor with Enter, and the wire tool joins with
// Enter. What is drawn saves and opens again the same.
TEST_F(StructureEditorWindow, AGroupIsDrawnByKeysAloneAndEachItemIsReadAloud) {
    editor->retranslate(language::English);
    view()->setFocus();
    const auto tab = [&](bool back = false) {
        QTest::keyClick(view(), back ? Qt::Key_Backtab : Qt::Key_Tab);
        QCoreApplication::processEvents();
    };
    const auto press = [&](int k) {
        QTest::keyClick(view(), Qt::Key(k));
        QCoreApplication::processEvents();
    };
    tab();
    EXPECT_EQ(view()->accessibleDescription(), QStringLiteral("the input, junction 0"));
    press(Qt::Key_Space);
    tab();
    EXPECT_EQ(view()->accessibleDescription(), QString()) << "two items selected: none is named alone";
    EXPECT_EQ(view()->scene()->selectedItems().size(), 2);
    press(Qt::Key_K);
    ASSERT_EQ(sketch().groups.size(), 1u);
    EXPECT_EQ(sketch().groups[0], (Sketch::Group{2, {1, 2, 3}, sketch().groups[0].at, 0, 1}));
    EXPECT_EQ(editor->Problems->count(), 0) << "the group alone joins the input to the output";

    view()->setFocus();
    for (int i = 0; i < 3; ++i) tab();
    EXPECT_EQ(view()->accessibleDescription(), QStringLiteral("group 2 out of 3: elements 1, 2, 3; wire from the input to the output"));
    press(Qt::Key_Plus);
    EXPECT_EQ(sketch().groups[0].k, 3);
    for (int i = 0; i < 3; ++i) tab();
    press(Qt::Key_Plus);
    ASSERT_EQ(editor->Problems->count(), 2) << "k too large, and so no path";
    EXPECT_TRUE(editor->Problems->item(0)->text().contains(QStringLiteral("k is larger than its group"))) << editor->Problems->item(0)->text().toStdString();
    press(Qt::Key_Minus);
    EXPECT_EQ(editor->Problems->count(), 0);

    press(Qt::Key_E);
    const QPointF start = editor->cursor();
    // Up and away from the group, which a place must not overlap.
    press(Qt::Key_Right);
    press(Qt::Key_Up);
    QTest::keyClick(view(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(editor->cursor(), start + QPointF(StructureEditor::kGrid, -11 * StructureEditor::kGrid));
    press(Qt::Key_Return);
    ASSERT_EQ(sketch().squares.size(), 1u);
    EXPECT_EQ(sketch().squares[0].element, 4);
    // Tab's order: the junctions, then the square, then the group.
    press(Qt::Key_W);
    view()->setFocus();
    for (int i = 0; i < 3; ++i) tab();
    EXPECT_EQ(view()->accessibleDescription(), QStringLiteral("element 4, working; not connected"));
    press(Qt::Key_Return);
    tab(true);
    press(Qt::Key_Return);
    EXPECT_EQ(sketch().squares[0].from, 1);
    view()->setFocus();
    for (int i = 0; i < 3; ++i) tab();
    press(Qt::Key_Return);
    tab(true);
    tab(true);
    press(Qt::Key_Return);
    EXPECT_EQ(sketch().squares[0].to, 0);
    EXPECT_EQ(editor->Problems->count(), 0);
    for (int i = 0; i < 3; ++i) tab();
    EXPECT_EQ(view()->accessibleDescription(), QStringLiteral("element 4, working; wire from the output to the input"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vote.json"));
    QString error;
    ASSERT_TRUE(editor->saveFile(path, &error)) << error.toStdString();
    const editor::Contents drawn = editor->document().contents();
    ASSERT_TRUE(editor->openFile(path, &error)) << error.toStdString();
    EXPECT_EQ(editor->document().contents(), drawn);
    const structure::Block logic = editor->document().finishedLesson()->structures[0].logic;
    EXPECT_EQ(logic.kind, structure::Block::Kind::Parallel);
}

// In play mode Tab walks the squares and Space fails or repairs the one reached, which a screen
// reader hears.
TEST_F(StructureEditorWindow, PlayModeByKeysFailsTheSquareTabReaches) {
    ASSERT_TRUE(editor->openExample(QStringLiteral("two-out-of-three.json")));
    QCoreApplication::processEvents();
    editor->retranslate(language::English);
    editor->setPlaying(true);
    ASSERT_TRUE(editor->playing());
    QWidget* play = editor->playView();
    tracks::StructureRun& run = *editor->run();
    const int second = run.route().squares[1].element;
    QTest::keyClick(play, Qt::Key_Tab);
    QTest::keyClick(play, Qt::Key_Tab);
    EXPECT_EQ(play->accessibleDescription(), QStringLiteral("element %1, working").arg(second));
    QTest::keyClick(play, Qt::Key_Space);
    EXPECT_FALSE(run.working().contains(second));
    EXPECT_EQ(play->accessibleDescription(), QStringLiteral("element %1, failed").arg(second));
    QTest::keyClick(play, Qt::Key_Return);
    EXPECT_TRUE(run.working().contains(second));
}

// A drag is one step, snaps only what is dragged, and leaves items off the grid where they are.
TEST_F(StructureEditorWindow, ADragIsOneStepAndMovesNothingElse) {
    editor->document().addJunction(0, QPointF(212.3, 47.1));
    QCoreApplication::processEvents();
    QWidget* port = view()->viewport();
    QPoint at = view()->mapFromScene(QPointF(400, 100));
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, at);
    for (int i = 0; i < 5; ++i) {
        at += QPoint(7, 3);
        QMouseEvent move(QEvent::MouseMove, at, port->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &move);
    }
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->document().undoStack().count(), 2) << "the junction added, then the one drag";
    EXPECT_EQ(sketch().junctions[1], QPointF(435, 115)) << "35, 15 on, on the grid";
    EXPECT_EQ(sketch().junctions[2], QPointF(212.3, 47.1));
    editor->document().undoStack().undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(sketch().junctions[1], QPointF(400, 100));
    for (QGraphicsItem* i : view()->scene()->items())
        if (i->data(1).toString() == QLatin1String("junction") && i->data(0).toInt() == 2) EXPECT_EQ(i->pos(), QPointF(212.3, 47.1));
}

// Every control fits the window's design size in both languages.
TEST_F(StructureEditorWindow, ItsControlsFitTheDesignSizeInBothLanguages) {
    for (language::Language lang : {language::Russian, language::English}) {
        editor->retranslate(lang);
        EXPECT_LE(editor->minimumSizeHint().width(), editor->designSize().width()) << int(lang);
        EXPECT_LE(editor->minimumSizeHint().height(), editor->designSize().height()) << int(lang);
    }
}

// Russian names the ends of a wire in their cases.
TEST_F(StructureEditorWindow, ItemsAreReadAloudInRussianToo) {
    editor->document().addSquare(0, QPointF(180, 80));
    editor->document().join(0, 0, editor::LessonDocument::Side::From, 0);
    editor->document().join(0, 0, editor::LessonDocument::Side::To, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->accessibleNameOf(0, QStringLiteral("square"), 0), QStringLiteral("элемент 1, исправен; провод от входа к выходу"));
    const int j = editor->document().addJunction(0, QPointF(200, 200));
    editor->document().join(0, 0, editor::LessonDocument::Side::To, j);
    EXPECT_EQ(editor->accessibleNameOf(0, QStringLiteral("square"), 0), QStringLiteral("элемент 1, исправен; провод от входа к узлу 2"));
    EXPECT_EQ(editor->accessibleNameOf(0, QStringLiteral("junction"), 1), QStringLiteral("выход, узел 1"));
}

// An unfinished lesson saves as a draft and says so, at saving and at opening; the program's
// other readers refuse it; the file joins the recent files.
TEST_F(StructureEditorWindow, AnUnfinishedLessonSavesAsADraftThatSaysSoWhenOpened) {
    // The recent files go to a settings file of the tests' own, emptied first.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("korvidan-tests"));
    QSettings().remove(QString());
    editor->retranslate(language::English);
    editor->document().addSquare(0, QPointF(100, 100));
    editor->document().join(0, 0, editor::LessonDocument::Side::From, 0);
    ASSERT_FALSE(editor->document().finished());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("draft.json"));
    QString error;
    ASSERT_TRUE(editor->saveFile(path, &error)) << error.toStdString();
    EXPECT_TRUE(editor->Status->text().startsWith(QStringLiteral("Saved as a draft"))) << editor->Status->text().toStdString();
    EXPECT_FALSE(editor->windowTitle().endsWith(QLatin1Char('*')));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(structure::loadLesson(bytes));
    const editor::Contents drawn = editor->document().contents();
    editor->newLesson();
    ASSERT_TRUE(editor->openFile(path, &error)) << error.toStdString();
    EXPECT_EQ(editor->document().contents(), drawn);
    EXPECT_TRUE(editor->Status->text().startsWith(QStringLiteral("This lesson is a draft"))) << editor->Status->text().toStdString();
    EXPECT_EQ(editor->recentFiles(), QStringList{QFileInfo(path).absoluteFilePath()});
    ASSERT_EQ(editor->RecentButton->menu()->actions().size(), 1);
    EXPECT_TRUE(editor->RecentButton->menu()->actions()[0]->text().startsWith(QStringLiteral("draft.json")));
}

// A file dropped on the window opens, unless there are unsaved changes the teacher keeps.
TEST_F(StructureEditorWindow, AFileDroppedOnTheWindowOpensUnlessTheTeacherKeepsTheirChanges) {
    QTemporaryDir dir;
    const QString path = exampleCopy(dir, QStringLiteral("two-out-of-three.json"));
    const auto drop = [&] {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(editor.get(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(editor.get(), &dropped);
        QCoreApplication::processEvents();
    };
    editor->document().addJunction(0, QPointF(50, 50));
    const editor::Contents mine = editor->document().contents();
    bool keep = true;
    int asked = 0;
    editor->ConfirmDiscard = [&] { return ++asked, !keep; };
    drop();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(editor->document().contents(), mine);
    keep = false;
    drop();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(editor->path(), path);
    QFile example(path);
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    EXPECT_EQ(editor->document().lesson().title, structure::loadLesson(example.readAll()).lesson->title);
}

// In play mode the failed elements are stored as a combination, which applies them again, is
// renamed in the list, and goes with Undo.
TEST_F(StructureEditorWindow, StoredCombinationsAreKeptFromPlayModeAppliedAndRenamed) {
    ASSERT_TRUE(editor->openExample(QStringLiteral("series-parallel-supply.json")));
    QCoreApplication::processEvents();
    const std::size_t before = editor->document().lesson().combinations.size();
    EXPECT_FALSE(editor->StoreButton->isEnabled()) << "only play mode has failed elements to store";
    editor->setPlaying(true);
    tracks::StructureRun& run = *editor->run();
    run.toggle(2);
    run.toggle(3);
    editor->StoreButton->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(editor->document().lesson().combinations.size(), before + 1);
    const structure::Combination& stored = editor->document().lesson().combinations.back();
    EXPECT_EQ(stored.failed, structure::Elements::of({2, 3}));
    EXPECT_EQ(stored.nameEn, QStringLiteral("C%1").arg(before + 1));
    run.setWorking(structure::Elements::all(int(editor->document().lesson().elements.size())));
    editor->Combinations->setCurrentRow(int(before));
    editor->ApplyButton->click();
    EXPECT_EQ(run.working(), structure::Elements::all(int(editor->document().lesson().elements.size())) - stored.failed);
    editor->Combinations->item(int(before))->setText(QStringLiteral("Насосы: 2, 3"));
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->document().lesson().combinations.back().nameRu, QStringLiteral("Насосы"));
    editor->document().undoStack().undo();
    editor->document().undoStack().undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->document().lesson().combinations.size(), before);
}

}  // namespace

namespace {

class EditorInTheProgram : public AppFixture {};

// Reached from "Обзор" before "Управление окнами"; its runs follow the main window's speed and
// line width; its language follows the program's.
TEST_F(EditorInTheProgram, TheMenuOpensItAndItFollowsTheMainWindowsSliders) {
    goToMain();
    const QList<QAction*> items = Form1->Other1Menu->actions();
    const int editor = int(items.indexOf(Form1->Editor1)), windows = int(items.indexOf(Form1->Menu1));
    EXPECT_GT(editor, int(items.indexOf(Form1->Analysis1)));
    EXPECT_EQ(editor + 1, windows);
    EXPECT_EQ(items.back(), Form1->N1) << "the options stay last";
    EXPECT_EQ(Form1->Editor1->text(), QStringLiteral("Конструктор схем"));
    Form1->Editor1->trigger();
    StructureEditor* e = app::structureEditor();
    EXPECT_TRUE(e->isVisible());
    EXPECT_TRUE(e->windowTitle().startsWith(QStringLiteral("Конструктор схем")));

    e->document().addParallel(0, 0, 1, 2);
    QCoreApplication::processEvents();
    e->PlayButton->click();
    ASSERT_TRUE(e->playing());
    Form1->TrackBar1->setValue(37);
    EXPECT_EQ(e->run()->interval(), 37);
    const double width = e->signalWidth();
    Form1->TrackBar2->setValue(Form1->TrackBar2->value() + 5);
    EXPECT_GT(e->signalWidth(), width);

    app::programSession().setLanguage(language::English);
    EXPECT_EQ(Form1->Editor1->text(), QStringLiteral("Structure editor"));
    EXPECT_TRUE(e->windowTitle().startsWith(QStringLiteral("Structure editor")));
}

// The editor's finished lesson is the one the analysis window can explain, and play mode and the
// analysis share its working elements, each way.
TEST_F(EditorInTheProgram, TheFinishedLessonReachesTheAnalysisAndPlayModeSharesItsState) {
    goToMain();
    StructureEditor* e = app::structureEditor();
    session::Session& s = app::programSession();
    EXPECT_FALSE(s.ownLesson()) << "a new lesson's structure is not finished";
    ASSERT_TRUE(e->openExample(QStringLiteral("grid-network.json")));
    ASSERT_TRUE(s.ownLesson());
    EXPECT_EQ(*s.ownLesson(), *e->document().finishedLesson());
    e->document().addJunction(0, QPointF(-100, -100));
    EXPECT_EQ(*s.ownLesson(), *e->document().finishedLesson()) << "still finished, and followed";
    e->setPlaying(true);
    e->run()->toggle(5);
    EXPECT_FALSE(s.ownWorking().contains(5));
    s.toggleOwn(7);
    EXPECT_FALSE(e->run()->working().contains(7));
    ASSERT_TRUE(e->AnalyseButton->isEnabled());
    e->AnalyseButton->click();
    EXPECT_TRUE(s.showsOwnLesson());
    EXPECT_TRUE(Form5->isVisible());
    EXPECT_TRUE(Form5->LessonChoice->isVisible());
    EXPECT_TRUE(Form5->Lesson->isVisible());
    ASSERT_EQ(Form5->Lesson->pages().size(), 1u);
    EXPECT_FALSE(Form5->Lesson->pages()[0]->ElementsModel->rows()[4].working);
    // Unfinished again: the analysis goes back to the built-in lesson.
    e->setPlaying(false);
    e->document().addSquare(0, QPointF(700, 700));
    QCoreApplication::processEvents();
    EXPECT_FALSE(e->AnalyseButton->isEnabled());
    EXPECT_FALSE(s.ownLesson());
    EXPECT_FALSE(s.showsOwnLesson());
    EXPECT_TRUE(Form5->Tabs->isVisible());
}

// A file named on the command line opens in the editor; one that cannot says why there. While
// the editor holds unsaved changes, ending the program asks first.
TEST_F(EditorInTheProgram, AFileFromTheCommandLineOpensInTheEditorAndUnsavedWorkIsAskedFor) {
    QTemporaryDir dir;
    const QString good = exampleCopy(dir, QStringLiteral("grid-network.json"));
    app::openInEditor(dir.filePath(QStringLiteral("missing.json")));
    StructureEditor* e = app::structureEditor();
    EXPECT_TRUE(e->isVisible());
    EXPECT_TRUE(e->Status->text().contains(QStringLiteral("missing.json"))) << e->Status->text().toStdString();
    app::openInEditor(good);
    EXPECT_EQ(e->path(), good);
    EXPECT_EQ(e->document().lesson().elements.size(), 24u);

    e->document().addJunction(0, QPointF(10, 10));
    int asked = 0;
    e->ConfirmDiscard = [&] { return ++asked, false; };
    EXPECT_FALSE(toolkit::Application::CloseQuery());
    EXPECT_EQ(asked, 1);
    e->ConfirmDiscard = [&] { return ++asked, true; };
    EXPECT_TRUE(toolkit::Application::CloseQuery());
}

}  // namespace
