/*
 * Edits a lesson's structures as drawings of junctions, squares and groups joined by wires, and
 * runs a signal through a finished one. Clicks, keys and buttons change the LessonDocument; its
 * changed signal then queues one update, which either moves the items in place or builds the
 * scenes anew. Items carry their kind and index, and by these a selection, a listed problem or a
 * drag finds its way back to the sketch. While a run exists the play view takes the place of the
 * tabs. The document must be set before anything that reads it.
 */
#include "windows/StructureEditor.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QSplitter>
#include <QUrl>
#include <cmath>
#include <set>

#include "files/RegularFile.h"
#include "plot/ReadingFace.h"
#include "plot/StructureDrawing.h"
#include "structure/Layout.h"
#include "structure/LessonFile.h"
#include "tracks/Tracks.h"

using structure::Sketch;

namespace {

constexpr QSize kClientSize(1000, 680);
constexpr double kSquare = structure::kLayoutSquare;
constexpr double kJunctionRadius = 6;
constexpr QSizeF kRoom(500, 400);
const QColor kWorking(0, 200, 0), kInput(0, 128, 0), kLine(Qt::black);

// Keys for QGraphicsItem::data(): Index is the item's place in its list of the sketch, Kind one of
// the three names below. The wires and the labels on the items have no Kind, and by that hit tests
// and Tab pass them over.
enum Data { Index = 0, Kind = 1 };
const QString kJunctionKind = QStringLiteral("junction"), kSquareKind = QStringLiteral("square"), kGroupKind = QStringLiteral("group");
const QString kRecentKey = QStringLiteral("editor/recentFiles");

constexpr language::Bilingual kTitle{"Конструктор схем", "Structure editor"};
// The tools in the order of StructureEditor::Tool, with the key that picks each.
constexpr language::Bilingual kTools[] = {{"Выбор (S)", "Select (S)"}, {"Узел (J)", "Junction (J)"}, {"Элемент (E)", "Element (E)"},
                                          {"Провод (W)", "Wire (W)"},  {"Вход (I)", "Input (I)"},    {"Выход (O)", "Output (O)"}};
constexpr language::Bilingual kElementOf{"Элемент %1", "Element %1"}, kNoElement{"Выберите элемент, чтобы назвать его.", "Select an element to name it."};
constexpr language::Bilingual kNameRu{"Название по-русски", "Name in Russian"}, kNameEn{"Название по-английски", "Name in English"};
constexpr language::Bilingual kBlockTree{"Блочная схема из файла: сохраняется без изменений.",
                                         "A block structure from the file: kept as it is."};
constexpr language::Bilingual kExamples{"Открыть пример", "Open example"};
const QString kExamplesFolder = QStringLiteral(":/assets/lessons/examples");
constexpr language::Bilingual kNew{"Новый", "New"}, kOpen{"Открыть…", "Open…"}, kSave{"Сохранить", "Save"},
    kSaveAs{"Сохранить как…", "Save as…"}, kRecent{"Недавние", "Recent"}, kUndo{"Отменить", "Undo"}, kRedo{"Повторить", "Redo"};
constexpr language::Bilingual kShortcuts{"Между двумя выбранными узлами:", "Between the two selected junctions:"},
    kCount{"n = ", "n = "}, kVote{"k = ", "k = "};
constexpr language::Bilingual kGroupSelected{"Выбранная группа: k — сколько её элементов должно работать.",
                                            "The selected group: k is how many of its elements must work."};
constexpr language::Bilingual kShortcutKeys[] = {{"Последовательно (L)", "In series (L)"}, {"Параллельно (P)", "In parallel (P)"},
                                                 {"k из n (K)", "k out of n (K)"}};
constexpr language::Bilingual kCombinations{"Хранимые комбинации (отказавшие элементы):", "Stored combinations (failed elements):"},
    kStore{"Запомнить", "Store"}, kApply{"Применить", "Apply"}, kDelete{"Удалить", "Delete"},
    kCombinationName{"К%1", "C%1"}, kNoneFailed{"нет", "none"};
constexpr language::Bilingual kDraftOpened{"Урок — черновик: в нём есть незаконченная схема. Закончите её, чтобы урок открывался и в других окнах.",
                                           "This lesson is a draft: a structure in it is unfinished. Finish it so that other windows open the lesson too."};
constexpr language::Bilingual kDraftSaved{"Сохранён черновик: схема не закончена, и только конструктор откроет этот файл.",
                                          "Saved as a draft: a structure is unfinished, and only the editor opens this file."};
constexpr language::Bilingual kSaved{"Урок сохранён.", "The lesson is saved."};
constexpr language::Bilingual kDiscard{"Несохранённые изменения урока будут потеряны. Продолжить?",
                                       "The lesson's unsaved changes will be lost. Go on?"};
// What a screen reader says for the items: a junction's name as a wire starts from it and as it
// ends at it (Russian declines them), and the rest.
constexpr language::Bilingual kJunctionFrom{"узла %1", "junction %1"}, kJunctionTo{"узлу %1", "junction %1"},
    kInputFrom{"входа", "the input"}, kInputTo{"входу", "the input"}, kOutputFrom{"выхода", "the output"}, kOutputTo{"выходу", "the output"};
constexpr language::Bilingual kJunctionName{"узел %1", "junction %1"}, kInputName{"вход, узел %1", "the input, junction %1"},
    kOutputName{"выход, узел %1", "the output, junction %1"}, kElementName{"элемент %1", "element %1"},
    kWorkingName{"исправен", "working"}, kFailedName{"отказал", "failed"}, kGroupName{"группа %1 из %2: элементы %3", "group %1 out of %2: elements %3"},
    kWireBoth{"провод от %1 к %2", "wire from %1 to %2"}, kWireOne{"провод от %1 обрывается в воздухе", "wire from %1 ends in the air"},
    kWireNone{"не соединён", "not connected"};
constexpr language::Bilingual kAnalyse{"Анализ", "Analyse"}, kPlay{"Проверка", "Play"}, kBuild{"Построить", "Build"}, kPause{"Пауза", "Pause"},
    kClear{"Очистить", "Clear"};
constexpr language::Bilingual kInputLabel{"вход", "input"}, kOutputLabel{"выход", "output"};
constexpr language::Bilingual kFinishFirst{"Схема не закончена: исправьте то, что перечислено справа.",
                                           "The structure is not finished: mend what the list on the right names."};
constexpr language::Bilingual kFinished{"Схема закончена.", "The structure is finished."};
constexpr language::Bilingual kNotALesson{"Файл %1 не открыт: %2", "The file %1 was not opened: %2"};
constexpr language::Bilingual kNotSaved{"Урок не сохранён в %1: %2", "The lesson was not saved to %1: %2"};
constexpr language::Bilingual kTooLarge{"он больше 8 МиБ.", "it is larger than 8 MiB."};

// Rounds each coordinate to the nearest multiple of kGrid, halves away from zero as std::round
// does: were the grid 10, 14 would give 10 and 15 would give 20.
QPointF snap(QPointF p) {
    return {std::round(p.x() / StructureEditor::kGrid) * StructureEditor::kGrid,
            std::round(p.y() / StructureEditor::kGrid) * StructureEditor::kGrid};
}

// Where a square's wire meets it, seen from a junction: the side facing it, as the drawing of the
// finished structure puts it.
QPointF sideFacing(const QRectF& r, QPointF junction) {
    // The longer of the two distances from the centre picks the axis, a tie going to the left or
    // right side. For a square from (0, 0) to (40, 40), a junction at (100, 30) is 80 across and
    // 10 down from the centre, so the wire meets the right side at (40, 20).
    const QPointF c = r.center();
    const bool across = std::abs(junction.x() - c.x()) >= std::abs(junction.y() - c.y());
    if (across) return junction.x() <= c.x() ? QPointF(r.left(), c.y()) : QPointF(r.right(), c.y());
    return junction.y() <= c.y() ? QPointF(c.x(), r.top()) : QPointF(c.x(), r.bottom());
}

// Moving items snap to the grid and have the wires redrawn behind them.
template <class Base>
class Movable : public Base {
public:
    using Base::Base;
    // Called after each change of place once it is set. It is still empty while rebuild() first
    // places the item, when there are no wires yet to tell.
    std::function<void()> moved;

protected:
    // ItemPositionChange comes before the move and its return value becomes the place taken, so
    // the snapping is done there; ItemPositionHasChanged comes after it, when pos() is final and
    // the wires can be measured. Both depend on the ItemSendsGeometryChanges flag that rebuild()
    // sets.
    QVariant itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant& value) override {
        // Only a drag snaps: a place read from a file or restored by Undo stays exactly where it was.
        if (change == QGraphicsItem::ItemPositionChange && this->scene() && this->scene()->mouseGrabberItem())
            return snap(value.toPointF());
        if (change == QGraphicsItem::ItemPositionHasChanged && moved) moved();
        return Base::itemChange(change, value);
    }
};

// The wires of a sketch, from each junction to the side of the square or group joined to it, read
// from the items where they stand now.
class Wires : public QGraphicsItem {
public:
    // from and to are junction indices, and a negative one is an end not joined yet. The item is
    // borrowed for its place and size: the scene owns it, and a rebuild drops the items and their
    // wires together.
    struct Part {
        QGraphicsRectItem* item;
        int from, to;
    };
    Wires(std::vector<QGraphicsItem*> junctions, std::vector<Part> parts) : junctions_(std::move(junctions)), parts_(std::move(parts)) {
        // Below the other items, which stay at the default 0: the end of a wire runs to a
        // junction's centre and is hidden under its disc.
        setZValue(-1);
        measure();
    }
    QRectF boundingRect() const override { return bounds_; }
    // An item has moved: the wires are drawn again where it stands now.
    void follow() {
        // Must come before bounds_ changes, because the scene still keeps and repaints this item
        // by its old rectangle.
        prepareGeometryChange();
        measure();
        update();
    }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        p->setPen(QPen(kLine, 2));
        for (const Part& part : parts_) {
            // The items lie directly in the scene without a transform, so their rectangle shifted
            // by pos() is in scene coordinates. The wires item stays at the origin, which makes
            // these its own coordinates too.
            const QRectF r = part.item->rect().translated(part.item->pos());
            // An end not joined, or an index past the list, draws nothing: a square with from 2
            // and to -1 shows a single wire.
            for (int j : {part.from, part.to})
                if (j >= 0 && std::size_t(j) < junctions_.size()) p->drawLine(junctions_[std::size_t(j)]->pos(), sideFacing(r, junctions_[std::size_t(j)]->pos()));
        }
    }

private:
    // A union of QRectF leaves out a null rectangle, so each junction counts as a box of 1 by 1
    // rather than as a point without size. The margin of 4 leaves room for the width of the pen.
    void measure() {
        QRectF r;
        for (QGraphicsItem* j : junctions_) r |= QRectF(j->pos(), QSizeF(1, 1));
        for (const Part& part : parts_) r |= part.item->rect().translated(part.item->pos());
        bounds_ = r.adjusted(-4, -4, 4, 4);
    }
    std::vector<QGraphicsItem*> junctions_;
    std::vector<Part> parts_;
    QRectF bounds_;
};

}  // namespace

// Clicks with a placing tool, and the end of a drag, go to the editor.
class StructureEditor::Scene : public QGraphicsScene {
public:
    explicit Scene(StructureEditor& e) : editor_(e) {}

protected:
    // A left press with a tool other than Select ends here and does not reach the items, so the
    // selection stays as it was. Placing with Shift relies on this, since it reads the element of
    // the selected square.
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override {
        if (editor_.tool() != Tool::Select && e->button() == Qt::LeftButton) {
            editor_.clicked(e->scenePos(), e->modifiers());
            return;
        }
        QGraphicsScene::mousePressEvent(e);
    }
    // The base class goes first, so that the drag is over and the items stand at their last place
    // when released() compares them with the sketch. It is called for a release without a drag as
    // well and then finds nothing moved.
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override {
        QGraphicsScene::mouseReleaseEvent(e);
        editor_.released();
    }
    // Where Enter places with a placing tool: a cross, so the keyboard's place shows.
    void drawForeground(QPainter* p, const QRectF&) override {
        // These two tools place something at the cursor. With the others Enter acts on the
        // selected item, so no cross is drawn.
        if (editor_.tool() != Tool::Junction && editor_.tool() != Tool::Element) return;
        const QPointF c = editor_.cursor();
        p->setPen(QPen(QColor(0, 0, 200), 1.5));
        p->drawLine(c - QPointF(8, 0), c + QPointF(8, 0));
        p->drawLine(c - QPointF(0, 8), c + QPointF(0, 8));
    }

private:
    StructureEditor& editor_;
};

// Keys go to the editor before the view scrolls with them.
class StructureEditor::View : public QGraphicsView {
public:
    // Scrolled where the view it replaces was, or else to the drawing's top left.
    View(QGraphicsScene* scene, StructureEditor& e, std::optional<QPoint> scrolled) : QGraphicsView(scene), editor_(e), scrolled_(scrolled) {}
    // Before the first show the scroll bars hold no place worth keeping, so the one handed in is
    // passed on unchanged. A tab that has not been opened thus keeps its place over several
    // rebuilds.
    std::optional<QPoint> scrolled() const {
        if (!placed_) return scrolled_;
        return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    }

protected:
    // The place is set at the first show, once the view has its size and the scroll bars a range
    // to go with it; an earlier value could be cut to a range not yet worked out. placed_ keeps
    // later shows, such as a return to the tab, from scrolling again.
    void showEvent(QShowEvent* e) override {
        QGraphicsView::showEvent(e);
        if (placed_) return;
        placed_ = true;
        horizontalScrollBar()->setValue(scrolled_ ? scrolled_->x() : horizontalScrollBar()->minimum());
        verticalScrollBar()->setValue(scrolled_ ? scrolled_->y() : verticalScrollBar()->minimum());
    }
    void keyPressEvent(QKeyEvent* e) override {
        // The event starts out ignored and the editor accepts what it handles; what comes back
        // ignored goes on to QGraphicsView. An arrow key therefore moves the items or the cross
        // where there is a sketch, and does not scroll as well.
        e->ignore();
        editor_.keyPressEvent(e);
        if (!e->isAccepted()) QGraphicsView::keyPressEvent(e);
    }
    // Tab walks the items before it leaves the view for the next control.
    bool focusNextPrevChild(bool next) override { return editor_.walk(next) || QGraphicsView::focusNextPrevChild(next); }

private:
    StructureEditor& editor_;
    std::optional<QPoint> scrolled_;
    bool placed_ = false;
};

// The finished structure with the signal of its run; a click on a square fails or repairs it.
class StructureEditor::PlayView : public QWidget {
public:
    explicit PlayView(StructureEditor& e) : editor_(e) {
        setAutoFillBackground(true);
        setObjectName(QStringLiteral("PlayView"));
        setFocusPolicy(Qt::StrongFocus);
    }
    // Tab walks the squares, Space or Enter fails or repairs the one reached; a screen reader
    // hears it.
    int focused() const { return focused_; }
    // A new run may have another route, in which the old index could name a different square or
    // none, so nothing is reached at its start.
    void restart() {
        focused_ = -1;
        say();
    }
    // Puts the reached square's element and state into the accessible description, then tells the
    // screen reader of the change. The text is empty without a run or a reached square. One that
    // has not changed is not announced again, so both the key handler and OnChange may call this
    // for the same change.
    void say() {
        tracks::StructureRun* run = editor_.run();
        QString said;
        if (run && focused_ >= 0 && std::size_t(focused_) < run->route().squares.size()) {
            const int e = run->route().squares[std::size_t(focused_)].element;
            said = kElementName.in(editor_.lang_).arg(e) + QStringLiteral(", ") +
                   (run->working().contains(e) ? kWorkingName : kFailedName).in(editor_.lang_);
        }
        if (accessibleDescription() == said) return;
        setAccessibleDescription(said);
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }

    // Fits the drawing into the widget in its own proportions, at most 1.5 times its size, and
    // centres it. An area of 400 by 200 in a widget of 1000 by 500 would fit at 2.5; cut to 1.5 it
    // becomes 600 by 300 at (200, 100). There must be a run, which the callers check first.
    QRectF target() const {
        const QRectF area = plot::structureArea(editor_.run()->route());
        const double scale = std::min(width() / area.width(), height() / area.height());
        const QSizeF size = area.size() * std::min(scale, 1.5);
        return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        tracks::StructureRun* run = editor_.run();
        if (!run) return;
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // Used while the run shows no signal: a flow with as many lines as the route has, each in
        // its default state.
        structure::Flow none;
        none.lines.resize(run->route().lines.size());
        const plot::RunMoment moment{run->route(), run->shown() ? run->flow() : none, run->shown() ? run->travel() : 0,
                                     editor_.signalWidth()};
        plot::paintStructure(p, run->structure(), run->working(), target(), plot::readingFont(14), &moment);
        if (focused_ >= 0 && std::size_t(focused_) < run->route().squares.size()) {
            // The square Tab has reached, framed as a focused control is.
            const QRectF area = plot::structureArea(run->route()), to = target();
            const QRectF r = run->route().squares[std::size_t(focused_)].rect;
            // Route coordinates become widget ones by the ratio of target to area, the same
            // mapping that playPoint() makes and mousePressEvent() undoes.
            const double sx = to.width() / area.width(), sy = to.height() / area.height();
            const QRectF shown(to.left() + (r.left() - area.left()) * sx, to.top() + (r.top() - area.top()) * sy, r.width() * sx, r.height() * sy);
            p.setPen(QPen(QColor(0, 0, 200), 2, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(shown.adjusted(-4, -4, 4, 4));
        }
    }
    // With no square reached, Tab goes to the first and Shift+Tab to the last. A step past either
    // end takes the frame away and hands the focus to the next control: with three squares, Tab
    // from index 2 gives 3, which is out of range. No run counts as no squares, so the focus moves
    // on at once.
    bool focusNextPrevChild(bool next) override {
        tracks::StructureRun* run = editor_.run();
        const int n = run ? int(run->route().squares.size()) : 0;
        const int to = focused_ < 0 ? (next ? 0 : n - 1) : focused_ + (next ? 1 : -1);
        if (to < 0 || to >= n) {
            focused_ = -1;
            update();
            say();
            return QWidget::focusNextPrevChild(next);
        }
        focused_ = to;
        update();
        say();
        return true;
    }
    void keyPressEvent(QKeyEvent* e) override {
        tracks::StructureRun* run = editor_.run();
        const bool toggle = e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        // Without a run or a reached square, Space and Enter are left to the base class like other
        // keys; it ignores them, and they go on to the parent.
        if (!run || !toggle || focused_ < 0 || std::size_t(focused_) >= run->route().squares.size()) return QWidget::keyPressEvent(e);
        run->toggle(run->route().squares[std::size_t(focused_)].element);
        say();
    }
    void mousePressEvent(QMouseEvent* e) override {
        tracks::StructureRun* run = editor_.run();
        if (!run) return;
        const QRectF area = plot::structureArea(run->route()), to = target();
        // Takes the click back from the widget to the route: the target's left edge becomes the
        // area's left edge and its width the area's width. The squares can then be tested in their
        // own coordinates; the first that holds the point has its element toggled, and a click
        // beside them does nothing.
        const QPointF at = area.topLeft() + QPointF((e->position().x() - to.left()) * area.width() / to.width(),
                                                    (e->position().y() - to.top()) * area.height() / to.height());
        for (const structure::Route::Square& q : run->route().squares)
            if (q.rect.contains(at)) {
                run->toggle(q.element);
                return;
            }
    }

private:
    StructureEditor& editor_;
    int focused_ = -1;  // the square Tab has reached, by its place in the route
};

// Makes the controls without their captions, which retranslate() fills in at the end. The controls
// must exist before setDocument(), whose rebuild() fills them, and the document before
// retranslate(), which calls rebuild() again.
StructureEditor::StructureEditor() : toolkit::Form(QString::fromUtf8(kTitle.russian), kClientSize, Border::Sizeable) {
    setObjectName(QStringLiteral("StructureEditor"));
    // One row of file commands over a column of tools and play commands, the scenes, and the
    // problems with the verdict.
    auto* layout = new QVBoxLayout(this);
    auto* commands = new QHBoxLayout();
    NewButton = new QPushButton();
    OpenButton = new QPushButton();
    SaveButton = new QPushButton();
    SaveAsButton = new QPushButton();
    RecentButton = new QPushButton();
    RecentButton->setMenu(new QMenu(RecentButton));
    UndoButton = new QPushButton();
    RedoButton = new QPushButton();
    ExamplesButton = new QPushButton();
    ExamplesButton->setMenu(new QMenu(ExamplesButton));
    PlayButton = new QPushButton();
    PlayButton->setCheckable(true);
    BuildButton = new QPushButton();
    PauseButton = new QPushButton();
    ClearButton = new QPushButton();
    for (QPushButton* b : {NewButton, OpenButton, RecentButton, ExamplesButton, SaveButton, SaveAsButton, UndoButton, RedoButton})
        commands->addWidget(b);
    AnalyseButton = new QPushButton();

    connect(AnalyseButton, &QPushButton::clicked, this, &StructureEditor::analysisRequested);
    commands->addStretch();
    layout->addLayout(commands);
    auto* body = new QHBoxLayout();
    auto* tools = new QVBoxLayout();
    for (std::size_t t = 0; t < std::size(kTools); ++t) {
        auto* b = new QPushButton();
        b->setCheckable(true);
        // Auto-exclusive buttons under one parent act as a group, so checking one clears the
        // others and setTool() has to check just its own. PlayButton is checkable but not
        // auto-exclusive and does not belong to the group.
        b->setAutoExclusive(true);
        tools->addWidget(b);
        ToolButtons.push_back(b);
        connect(b, &QPushButton::clicked, this, [this, t] { setTool(Tool(t)); });
    }
    ToolButtons.front()->setChecked(true);
    // Below the tools: the run through the structure, and the lesson's analysis.
    tools->addSpacing(16);
    for (QPushButton* b : {PlayButton, BuildButton, PauseButton, ClearButton, AnalyseButton}) tools->addWidget(b);
    tools->addStretch();
    body->addLayout(tools);
    connect(NewButton, &QPushButton::clicked, this, [this] {
        if (mayDiscard()) newLesson();
    });
    // These handlers look document_ up at each click rather than hold on to the undo stack,
    // because setDocument() replaces the document and its stack.
    connect(UndoButton, &QPushButton::clicked, this, [this] { document_->undoStack().undo(); });
    connect(RedoButton, &QPushButton::clicked, this, [this] { document_->undoStack().redo(); });
    connect(OpenButton, &QPushButton::clicked, this, [this] {
        // The question about unsaved changes comes before the file dialog. Closing the dialog
        // without a choice gives an empty path, and the present lesson stays.
        if (!mayDiscard()) return;
        const QString path = QFileDialog::getOpenFileName(this, kOpen.in(lang_), QString(), QStringLiteral("*.json"));
        QString error;
        if (!path.isEmpty() && !openFile(path, &error)) Status->setText(error);
    });
    // Save hands over the lesson's own path and Save as an empty one; an empty path makes saveTo()
    // ask, so Save asks too for a lesson that has not been given a file.
    connect(SaveButton, &QPushButton::clicked, this, [this] { saveTo(path_); });
    connect(SaveAsButton, &QPushButton::clicked, this, [this] { saveTo(QString()); });
    auto* split = new QSplitter();
    Tabs = new QTabWidget();
    playView_ = new PlayView(*this);
    playView_->hide();
    auto* left = new QWidget();
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(Tabs);
    leftLayout->addWidget(playView_);
    split->addWidget(left);
    auto* right = new QWidget();
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    Status = new QLabel();
    Status->setWordWrap(true);
    Problems = new QListWidget();
    Problems->setWordWrap(true);
    ElementLabel = new QLabel();
    NameRuEdit = new QLineEdit();
    NameEnEdit = new QLineEdit();
    rightLayout->addWidget(Status);
    rightLayout->addWidget(Problems, 1);
    rightLayout->addWidget(ElementLabel);
    rightLayout->addWidget(NameRuEdit);
    rightLayout->addWidget(NameEnEdit);
    shortcutsLabel_ = new QLabel();
    rightLayout->addWidget(shortcutsLabel_);
    auto* counts = new QHBoxLayout();
    CountSpin = new QSpinBox();
    CountSpin->setRange(1, 20);
    CountSpin->setValue(3);
    VoteSpin = new QSpinBox();
    VoteSpin->setRange(1, 20);
    VoteSpin->setValue(2);
    counts->addWidget(CountSpin);
    counts->addWidget(VoteSpin);
    rightLayout->addLayout(counts);
    // A row of new buttons under what the panel holds so far.
    const auto buttonRow = [rightLayout](std::initializer_list<QPushButton**> buttons) {
        auto* row = new QHBoxLayout();
        for (QPushButton** b : buttons) row->addWidget(*b = new QPushButton());
        rightLayout->addLayout(row);
    };
    buttonRow({&SeriesButton, &ParallelButton, &GroupButton});
    // Wraps a shortcut so that it runs when exactly two junctions are selected in a structure that
    // has a sketch; otherwise the click does nothing. The inner function is copied into the
    // returned one and so outlives the constructor. The ends come with the smaller index first,
    // whichever was picked first.
    const auto between = [this](auto add) {
        return [this, add] {
            const int s = currentStructure();
            if (const auto ends = selectedJunctions(); ends && document_->sketch(s)) add(s, ends->first, ends->second);
        };
    };
    connect(SeriesButton, &QPushButton::clicked, this,
            between([this](int s, int a, int b) { document_->addSeries(s, a, b, CountSpin->value()); }));
    connect(ParallelButton, &QPushButton::clicked, this,
            between([this](int s, int a, int b) { document_->addParallel(s, a, b, CountSpin->value()); }));
    connect(GroupButton, &QPushButton::clicked, this,
            between([this](int s, int a, int b) { document_->addGroup(s, a, b, VoteSpin->value(), CountSpin->value()); }));
    // With one group selected, k is that group's.
    connect(VoteSpin, &QSpinBox::valueChanged, this, [this](int k) {
        const int g = selectedGroup();
        // An index from 0 up is given only where the structure has a sketch, so the sketch can be
        // read here without a test. A k the group already has is not sent to the document.
        if (g >= 0 && document_->sketch(currentStructure())->groups[std::size_t(g)].k != k) document_->setGroupVote(currentStructure(), g, k);
    });
    combinationsLabel_ = new QLabel();
    combinationsLabel_->setWordWrap(true);
    rightLayout->addWidget(combinationsLabel_);
    Combinations = new QListWidget();
    Combinations->setMaximumHeight(110);
    rightLayout->addWidget(Combinations);
    buttonRow({&StoreButton, &ApplyButton, &DeleteCombinationButton});
    // A name typed over a combination's is its name in the language shown.
    connect(Combinations, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int i = Combinations->row(item);
        // The row is the combination's index, since fillCombinations() adds them in the lesson's
        // order. The combination is copied, changed and handed back whole, so its failed elements
        // and its name in the other language stay.
        structure::Combination c = document_->lesson().combinations.at(std::size_t(i));
        // The item reads as name, colon and failed elements, and the text before the first ": " is
        // the name. Typing "Pump: 1" over "C1: 3" gives the name "Pump" and leaves element 3 as
        // the failed one.
        const QString name = item->text().section(QStringLiteral(": "), 0, 0).trimmed();
        (lang_ == language::English ? c.nameEn : c.nameRu) = name;
        document_->setCombination(i, c);
    });
    connect(StoreButton, &QPushButton::clicked, this, [this] {
        if (!run_) return;
        structure::Combination c;
        // What is stored is the complement of the working set: of five elements with 1, 2 and 4
        // working, 3 and 5 are stored as failed.
        c.failed = structure::Elements::all(int(document_->lesson().elements.size())) - run_->working();
        const int n = int(document_->lesson().combinations.size()) + 1;
        c.nameRu = kCombinationName.in(language::Russian).arg(n);
        c.nameEn = kCombinationName.in(language::English).arg(n);
        document_->addCombination(c);
    });
    connect(ApplyButton, &QPushButton::clicked, this, [this] {
        const int i = Combinations->currentRow();
        if (!run_ || i < 0) return;
        // The reverse of storing: of five elements with 3 and 5 stored as failed, 1, 2 and 4 are
        // set working.
        run_->setWorking(structure::Elements::all(int(document_->lesson().elements.size())) - document_->lesson().combinations[std::size_t(i)].failed);
    });
    connect(DeleteCombinationButton, &QPushButton::clicked, this, [this] {
        if (const int i = Combinations->currentRow(); i >= 0) document_->removeCombination(i);
    });
    // A name typed is the element's in every square it stands in, as one step.
    for (QLineEdit* edit : {NameRuEdit, NameEnEdit})
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            // editingFinished also comes when the focus leaves the field. With no single square
            // selected the element is 0 and nothing is renamed. Both names are sent together, so
            // an edit in one language carries the other one along as it stands.
            if (const int e = selectedElement()) document_->renameElement(e, NameRuEdit->text().trimmed(), NameEnEdit->text().trimmed());
        });
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setSizes({kClientSize.width() * 3 / 4, kClientSize.width() / 4});
    body->addWidget(split, 1);
    layout->addLayout(body, 1);

    connect(PlayButton, &QPushButton::toggled, this, [this](bool on) { setPlaying(on); });
    connect(BuildButton, &QPushButton::clicked, this, [this] {
        if (!run_) return;
        run_->build();
        emit signalBuilt();
    });
    connect(PauseButton, &QPushButton::clicked, this, [this] {
        if (run_) run_->setPaused(!run_->paused());
    });
    connect(ClearButton, &QPushButton::clicked, this, [this] {
        if (run_) run_->clear();
    });
    connect(Tabs, &QTabWidget::currentChanged, this, [this] { fillProblems(); });
    connect(Problems, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // fillProblems() stores the square's and the group's index under these two roles, a
        // negative one where the problem is not about such an item. With both negative the click
        // changes nothing; otherwise the item named becomes the selection.
        const int square = item->data(Qt::UserRole).toInt(), group = item->data(Qt::UserRole + 1).toInt();
        QGraphicsScene* s = scene(currentStructure());
        if (!s || (square < 0 && group < 0)) return;
        s->clearSelection();
        for (QGraphicsItem* i : s->items()) {
            const QString kind = i->data(Kind).toString();
            const int index = i->data(Index).toInt();
            if ((kind == kSquareKind && index == square) || (kind == kGroupKind && index == group)) i->setSelected(true);
        }
    });
    setAcceptDrops(true);
    setDocument(std::make_unique<editor::LessonDocument>(), QString());
    retranslate(language::Russian);
}

// True when the lesson may be replaced: nothing is unsaved, or the loss was agreed to.
// ConfirmDiscard, where set, gives the answer and no message box opens. newLesson() and openFile()
// do not ask by themselves, so the handlers of their buttons call this first.
bool StructureEditor::mayDiscard() {
    if (!document_ || !document_->modified()) return true;
    if (ConfirmDiscard) return ConfirmDiscard();
    return QMessageBox::question(this, windowTitle(), kDiscard.in(lang_)) == QMessageBox::Yes;
}

QStringList StructureEditor::recentFiles() const { return QSettings().value(kRecentKey).toStringList(); }

// The absolute path gives a file one entry however it was named, and removing it before putting it
// first moves a known file up: A, B, C becomes C, A, B when C is opened again. The settings are
// written before fillRecent(), which reads the list back from them.
void StructureEditor::remember(const QString& path) {
    QStringList recent = recentFiles();
    const QString full = QFileInfo(path).absoluteFilePath();
    recent.removeAll(full);
    recent.prepend(full);
    while (recent.size() > kRecentFiles) recent.removeLast();
    QSettings().setValue(kRecentKey, recent);
    fillRecent();
}

// Builds the menu afresh from the stored list, with the folder in brackets to tell files of one
// name apart. A path that does not open stays in the list, and the reason shows in Status.
void StructureEditor::fillRecent() {
    QMenu* menu = RecentButton->menu();
    menu->clear();
    const QStringList recent = recentFiles();
    for (const QString& path : recent) {
        QAction* a = menu->addAction(QFileInfo(path).fileName() + QStringLiteral("  (") + QDir::toNativeSeparators(QFileInfo(path).path()) + QLatin1Char(')'));
        connect(a, &QAction::triggered, this, [this, path] {
            if (!mayDiscard()) return;
            QString error;
            if (!openFile(path, &error)) Status->setText(error);
        });
    }
    RecentButton->setEnabled(!recent.isEmpty());
}

// An empty path means that one has to be asked for, the dialog starting from the lesson's present
// path. If that is closed without a choice nothing is written; a failed write shows its reason in
// Status.
void StructureEditor::saveTo(const QString& known) {
    QString path = known;
    if (path.isEmpty()) path = QFileDialog::getSaveFileName(this, kSaveAs.in(lang_), path_, QStringLiteral("*.json"));
    QString error;
    if (!path.isEmpty() && !saveFile(path, &error)) Status->setText(error);
}

// One local file is taken; several files, or an address that is not a local file, leave the drag
// unaccepted. dropEvent() makes the same test again and then asks about unsaved changes before it
// opens the file.
void StructureEditor::dragEnterEvent(QDragEnterEvent* e) {
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.size() == 1 && urls.front().isLocalFile()) e->acceptProposedAction();
}

void StructureEditor::dropEvent(QDropEvent* e) {
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return;
    e->acceptProposedAction();
    if (!mayDiscard()) return;
    QString error;
    if (!openFile(urls.front().toLocalFile(), &error)) Status->setText(error);
}

StructureEditor::~StructureEditor() {
    // The scenes go with their views after this: they have nothing more to tell the editor.
    for (QGraphicsView* v : views_) v->scene()->disconnect(this);
    // This list does not own the views: they are pages of the tab widget and are deleted with it.
    views_.clear();
}

// A run is ended first, because it was made from the old lesson and ending it calls
// showSelection(), which still reads that document. The new one then takes its place, and the old
// one goes together with its connections. newDocument_ makes the next rebuild() forget the scroll
// places.
void StructureEditor::setDocument(std::unique_ptr<editor::LessonDocument> d, const QString& path) {
    setPlaying(false);
    document_ = std::move(d);
    newDocument_ = true;
    path_ = path;
    // The scenes are built again once the event that changed the document is over: a click that
    // adds an item is still being delivered to the view it would otherwise delete.
    connect(document_.get(), &editor::LessonDocument::changed, this, &StructureEditor::lessonChanged);
    connect(document_.get(), &editor::LessonDocument::changed, this, [this] {
        // Changes made within one event share a single update: deleting three squares may report
        // three changes, but one pass is queued. The flag is cleared before the work begins, so a
        // later change can queue the next pass.
        if (rebuildPending_) return;
        rebuildPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                rebuildPending_ = false;
                if (!moveItems()) rebuild();
            },
            Qt::QueuedConnection);
    });
    connect(&document_->undoStack(), &QUndoStack::cleanChanged, this, [this] { updateTitle(); });
    // The new document has not reported a change of its own, yet listeners must let go of the old
    // lesson.
    emit lessonChanged();
    connect(&document_->undoStack(), &QUndoStack::canUndoChanged, UndoButton, &QPushButton::setEnabled);
    connect(&document_->undoStack(), &QUndoStack::canRedoChanged, RedoButton, &QPushButton::setEnabled);
    // The stack's signals tell of changes and not of the state at the start, so both buttons are
    // given theirs here.
    UndoButton->setEnabled(false);
    RedoButton->setEnabled(false);
    rebuild();
}

void StructureEditor::newLesson() { setDocument(std::make_unique<editor::LessonDocument>(), QString()); }

// Opens an example from the program's resources. It gets no path, so Save asks where to put it
// rather than write to the resource. When the file is missing or does not read as a lesson the
// answer is false and the present lesson stays.
bool StructureEditor::openExample(const QString& name) {
    QFile file(kExamplesFolder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const structure::LessonRead read = structure::loadLesson(file.readAll());
    if (!read) return false;
    setDocument(std::make_unique<editor::LessonDocument>(*read.lesson), QString());
    return true;
}

// The present lesson is left alone until the file has been read and parsed; a failure returns
// false and puts the reason into error, if one was given. Drafts::Open asks for unfinished lessons
// to be let in as well, and Status then says that the lesson is a draft.
bool StructureEditor::openFile(const QString& path, QString* error) {
    const files::Read read = files::read(path, structure::kMaxLessonBytes, lang_);
    QString problem = read.problem;
    std::optional<structure::Lesson> lesson;
    if (read.bytes) {
        // The length is checked before parsing, so a file over the limit is refused with a reason
        // of its own.
        if (read.bytes->size() > structure::kMaxLessonBytes) {
            problem = kTooLarge.in(lang_);
        } else {
            const structure::LessonRead l = structure::loadLesson(*read.bytes, structure::Drafts::Open);
            if (l) lesson = *l.lesson;
            else problem = l.error;
        }
    }
    if (!lesson) {
        // Both values go into one arg() call, so a "%2" that happens to be part of the path is not
        // taken for the place of the problem.
        if (error) *error = kNotALesson.in(lang_).arg(path, problem);
        return false;
    }
    setDocument(std::make_unique<editor::LessonDocument>(*lesson), path);
    remember(path);
    // Must follow setDocument(), whose rebuild() writes the verdict on the structure into the same
    // label.
    if (lesson->draft) Status->setText(kDraftOpened.in(lang_));
    return true;
}

// The path is taken over and the document marked saved after a successful write. If writing fails
// both stay as they were, so the title still shows the unsaved changes, and the reason goes to
// error if one was given.
bool StructureEditor::saveFile(const QString& path, QString* error) {
    const structure::Lesson lesson = document_->savedLesson();
    const QString problem = files::write(path, structure::saveLesson(lesson), lang_);
    if (!problem.isEmpty()) {
        if (error) *error = kNotSaved.in(lang_).arg(path, problem);
        return false;
    }
    path_ = path;
    document_->markSaved();
    remember(path);
    // Needed besides the cleanChanged connection: a lesson without changes can be saved under
    // another name, and the title has to follow although nothing became clean.
    updateTitle();
    Status->setText((lesson.draft ? kDraftSaved : kSaved).in(lang_));
    return true;
}

// Picking a tool drops a wire that was begun but not joined. The scenes are redrawn because the
// placing cross shows with two of the tools only, and the rubber band is kept for Select, so that
// a drag with another tool does not select.
void StructureEditor::setTool(Tool t) {
    tool_ = t;
    ToolButtons[std::size_t(t)]->setChecked(true);
    pendingSquare_ = pendingGroup_ = -1;
    for (QGraphicsView* v : views_) v->scene()->update();
    for (QGraphicsView* v : views_) v->setDragMode(t == Tool::Select ? QGraphicsView::RubberBandDrag : QGraphicsView::NoDrag);
}

// The tabs stand in the order of the lesson's structures, so the tab's index is the structure's.
// Without tabs QTabWidget gives -1, which becomes 0; scene() and view() then answer null, as there
// are no views.
int StructureEditor::currentStructure() const { return std::max(Tabs->currentIndex(), 0); }

// Null for an index outside the views. The sign is tested before the cast, since -1 as a size_t
// would be a huge number.
QGraphicsScene* StructureEditor::scene(int structure) const {
    return structure >= 0 && std::size_t(structure) < views_.size() ? views_[std::size_t(structure)]->scene() : nullptr;
}

// Where only items' places changed (a drag, its undo), the items move and the wires follow; the
// scenes are not built again.
bool StructureEditor::moveItems() {
    // shown_ holds the contents the scenes were last brought in line with. The document is
    // compared with that, so it does not matter how many changes came in between.
    const editor::Contents& now = document_->contents();
    if (now.lesson != shown_.lesson || now.sketches.size() != shown_.sketches.size()) return false;
    for (std::size_t i = 0; i < now.sketches.size(); ++i) {
        const std::optional<Sketch>&a = now.sketches[i], &b = shown_.sketches[i];
        if (a.has_value() != b.has_value()) return false;
        if (!a) continue;
        Sketch placed = *b;
        placed.junctions = a->junctions;
        // For squares and groups only the places are copied, as far as the shorter list goes. One
        // added or removed, another k or another wire end still leaves the two sketches unequal,
        // and the caller then rebuilds.
        for (std::size_t q = 0; q < placed.squares.size() && q < a->squares.size(); ++q) placed.squares[q].at = a->squares[q].at;
        for (std::size_t g = 0; g < placed.groups.size() && g < a->groups.size(); ++g) placed.groups[g].at = a->groups[g].at;
        if (placed != *a) return false;
    }
    for (std::size_t i = 0; i < now.sketches.size(); ++i) {
        if (!now.sketches[i]) continue;
        const Sketch& a = *now.sketches[i];
        for (QGraphicsItem* item : views_[i]->scene()->items()) {
            // Wires and labels have no kind and match no branch. They follow on their own: the
            // wires through the moved callback that setPos() sets off, a label as the child of its
            // item.
            const QString kind = item->data(Kind).toString();
            const std::size_t index = std::size_t(item->data(Index).toInt());
            if (kind == kJunctionKind) item->setPos(a.junctions[index]);
            else if (kind == kSquareKind) item->setPos(a.squares[index].at);
            else if (kind == kGroupKind) item->setPos(a.groups[index].at);
        }
    }
    shown_ = now;
    updateTitle();
    return true;
}

// Deletes the tabs with their scenes and makes them again from the document. The selection, the
// current tab and the scroll places are read from the old views first, since nothing of them is
// left afterwards.
void StructureEditor::rebuild() {
    shown_ = document_->contents();
    // Tab's place and the items kept with Space are known by kind and index alone, and after a
    // change an index may belong to another item. Tab therefore starts afresh.
    kept_.clear();
    walked_.reset();
    // What was selected stays selected across the rebuild.
    std::set<std::pair<QString, int>> selected;
    if (QGraphicsScene* s = scene(currentStructure()))
        for (QGraphicsItem* i : s->selectedItems()) selected.insert({i->data(Kind).toString(), i->data(Index).toInt()});
    const int current = currentStructure();
    // Removing and adding tabs changes the current one again and again. Blocked, this does not
    // reach fillProblems() half way through; it is called once at the end.
    const QSignalBlocker block(Tabs);
    // First: a scene going away still says its selection changed.
    // The views' places are kept, but for a lesson just opened, which starts at the top left.
    std::vector<std::optional<QPoint>> scrolled;
    for (QGraphicsView* v : views_) {
        v->scene()->disconnect(this);
        // The views in this list are made below as View, which is what makes the cast hold.
        scrolled.push_back(static_cast<View*>(v)->scrolled());
    }
    // Reads the flag and clears it in one step: the first rebuild() after setDocument() starts at
    // the top left, and later ones keep their places.
    if (std::exchange(newDocument_, false)) scrolled.clear();
    views_.clear();
    while (Tabs->count() > 0) {
        // removeTab() takes the page out but does not delete it, so that is done by hand. The
        // scene goes too, having been made a child of its view.
        QWidget* w = Tabs->widget(0);
        Tabs->removeTab(0);
        delete w;
    }
    const editor::LessonDocument& d = *document_;
    for (int s = 0; s < d.structureCount(); ++s) {
        auto* scene = new Scene(*this);
        auto* view = new View(scene, *this, std::size_t(s) < scrolled.size() ? scrolled[std::size_t(s)] : std::nullopt);
        view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        connect(scene, &QGraphicsScene::selectionChanged, this, [this] { showSelection(); });
        scene->setParent(view);
        view->setRenderHint(QPainter::Antialiasing);
        view->setDragMode(tool_ == Tool::Select ? QGraphicsView::RubberBandDrag : QGraphicsView::NoDrag);
        views_.push_back(view);
        const structure::Structure& st = d.lesson().structures[std::size_t(s)];
        const QString name = lang_ == language::English ? st.nameEn : st.nameRu;
        // A structure without a name in the language shown goes by its id.
        Tabs->addTab(view, name.isEmpty() ? st.id : name);
        const std::optional<Sketch>& sketch = d.sketch(s);
        // A structure without a sketch gets a line of text in place of items. Its view is already
        // in views_ and in the tabs, so the indices of the two still agree for the structures
        // after it.
        if (!sketch) {
            scene->addText(kBlockTree.in(lang_));
            continue;
        }
        std::vector<QGraphicsItem*> junctions, squares, groups;
        for (std::size_t j = 0; j < sketch->junctions.size(); ++j) {
            // The disc is drawn around (0, 0), so pos() is the junction's own point, to which the
            // wires run. Squares and groups are drawn from (0, 0) on, so their pos() is the top
            // left corner.
            auto* item = new Movable<QGraphicsEllipseItem>(-kJunctionRadius, -kJunctionRadius, 2 * kJunctionRadius, 2 * kJunctionRadius);
            const bool terminal = int(j) == sketch->input || int(j) == sketch->output;
            // The input is tested first: a junction that was both input and output would show as
            // the input, in colour and in label.
            item->setBrush(int(j) == sketch->input ? kInput : terminal ? QColor(kLine) : QColor(Qt::white));
            item->setPen(QPen(kLine, 1.5));
            if (terminal) {
                auto* label = new QGraphicsSimpleTextItem((int(j) == sketch->input ? kInputLabel : kOutputLabel).in(lang_), item);
                label->setPos(-12, 8);
            }
            junctions.push_back(item);
        }
        for (std::size_t q = 0; q < sketch->squares.size(); ++q) {
            auto* item = new Movable<QGraphicsRectItem>(0, 0, kSquare, kSquare);
            item->setBrush(kWorking);
            item->setPen(QPen(kLine, 1));
            auto* number = new QGraphicsSimpleTextItem(QString::number(sketch->squares[q].element), item);
            number->setFont(plot::readingFont(20));
            number->setPos((kSquare - number->boundingRect().width()) / 2, (kSquare - number->boundingRect().height()) / 2);
            squares.push_back(item);
        }
        for (const Sketch::Group& g : sketch->groups) {
            const QSizeF size = editor::LessonDocument::groupSize(g);
            auto* item = new Movable<QGraphicsRectItem>(0, 0, size.width(), size.height());
            item->setBrush(kWorking);
            item->setPen(QPen(kLine, 1));
            // The upper line is k over the number of members, "2/3" for two out of three, and the
            // members' own numbers stand below it.
            auto* vote = new QGraphicsSimpleTextItem(QStringLiteral("%1/%2").arg(g.k).arg(g.elements.size()), item);
            vote->setFont(plot::readingFont(12));
            vote->setPos((size.width() - vote->boundingRect().width()) / 2, 2);
            QStringList members;
            for (int e : g.elements) members << QString::number(e);
            auto* numbers = new QGraphicsSimpleTextItem(members.join(QLatin1Char(' ')), item);
            numbers->setFont(plot::readingFont(14));
            numbers->setPos((size.width() - numbers->boundingRect().width()) / 2, size.height() - numbers->boundingRect().height() - 3);
            groups.push_back(item);
        }
        // Gives the items of one kind their keys, flags and places. The index must be the item's
        // position in the sketch's list, because moveItems(), clicked() and released() look it up
        // there. The selection is put back on the tab that was current and nowhere else, as the
        // same kinds and indices occur on other tabs too.
        auto place = [&](std::vector<QGraphicsItem*>& items, const QString& kind, auto at) {
            for (std::size_t i = 0; i < items.size(); ++i) {
                QGraphicsItem* item = items[i];
                item->setData(Index, int(i));
                item->setData(Kind, kind);
                item->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable |
                               QGraphicsItem::ItemSendsGeometryChanges);
                item->setPos(at(i));
                item->setToolTip(accessibleNameOf(s, kind, int(i)));
                scene->addItem(item);
                if (selected.count({kind, int(i)}) && s == current) item->setSelected(true);
            }
        };
        place(junctions, kJunctionKind, [&](std::size_t i) { return sketch->junctions[i]; });
        place(squares, kSquareKind, [&](std::size_t i) { return sketch->squares[i].at; });
        place(groups, kGroupKind, [&](std::size_t i) { return sketch->groups[i].at; });
        std::vector<Wires::Part> parts;
        for (std::size_t i = 0; i < squares.size(); ++i)
            parts.push_back({static_cast<QGraphicsRectItem*>(squares[i]), sketch->squares[i].from, sketch->squares[i].to});
        for (std::size_t i = 0; i < groups.size(); ++i)
            parts.push_back({static_cast<QGraphicsRectItem*>(groups[i]), sketch->groups[i].from, sketch->groups[i].to});
        // Measures the items as it is made, so junctions, squares and groups must have been placed
        // before this.
        auto* wires = new Wires(junctions, std::move(parts));
        scene->addItem(wires);
        // The wires follow the items while they are dragged.
        for (QGraphicsItem* i : junctions) static_cast<Movable<QGraphicsEllipseItem>*>(i)->moved = [wires] { wires->follow(); };
        for (QGraphicsItem* i : squares) static_cast<Movable<QGraphicsRectItem>*>(i)->moved = [wires] { wires->follow(); };
        for (QGraphicsItem* i : groups) static_cast<Movable<QGraphicsRectItem>*>(i)->moved = [wires] { wires->follow(); };
        // Room around the drawing to place more, most of a view's width to the right and below, so
        // a drawing larger than the view still scrolls to free space; fixed, so the view does not
        // jump while dragging. A scene that fits the view stands at its top left.
        scene->setSceneRect(wires->boundingRect().adjusted(-kSquare, -kSquare, kRoom.width(), kRoom.height()));
    }
    // When the lesson has fewer structures than before, the last one is shown. The tabs' signals
    // are still blocked here, so the panels on the right are filled by hand below.
    Tabs->setCurrentIndex(std::min(current, Tabs->count() - 1));
    fillProblems();
    fillCombinations();
    showSelection();
    updateTitle();
}

QGraphicsView* StructureEditor::view(int structure) const {
    return structure >= 0 && std::size_t(structure) < views_.size() ? views_[std::size_t(structure)] : nullptr;
}

// Words an item for the tool tip and for the screen reader: a junction by its index, a square by
// its element, state and wires, a group by its k, members and wires. The text is empty without a
// sketch, for an unknown kind and for an index outside the list.
QString StructureEditor::accessibleNameOf(int structure, const QString& kind, int index) const {
    const std::optional<Sketch>& sketch = document_->sketch(structure);
    if (!sketch || index < 0) return {};
    const auto end = [&](int j, bool from) {
        if (j == sketch->input) return (from ? kInputFrom : kInputTo).in(lang_);
        if (j == sketch->output) return (from ? kOutputFrom : kOutputTo).in(lang_);
        return (from ? kJunctionFrom : kJunctionTo).in(lang_).arg(j);
    };
    const auto wire = [&](int from, int to) {
        if (from < 0 && to < 0) return kWireNone.in(lang_);
        // One end is negative, so the larger of the two is the one joined: from -1 and to 4 gives
        // "wire from junction 4 ends in the air", if 4 is neither input nor output.
        if (from < 0 || to < 0) return kWireOne.in(lang_).arg(end(std::max(from, to), true));
        return kWireBoth.in(lang_).arg(end(from, true), end(to, false));
    };
    // Without a run an element counts as working, in line with the colour the editor draws it in.
    const auto working = [&](int e) {
        return (run_ && !run_->working().contains(e) ? kFailedName : kWorkingName).in(lang_);
    };
    if (kind == kJunctionKind && std::size_t(index) < sketch->junctions.size()) {
        if (index == sketch->input) return kInputName.in(lang_).arg(index);
        if (index == sketch->output) return kOutputName.in(lang_).arg(index);
        return kJunctionName.in(lang_).arg(index);
    }
    if (kind == kSquareKind && std::size_t(index) < sketch->squares.size()) {
        const Sketch::Square& q = sketch->squares[std::size_t(index)];
        QString element = kElementName.in(lang_).arg(q.element);
        // Elements are numbered from 1, so element 3 is entry 2 of the list. A number outside the
        // list is told without a name.
        if (q.element >= 1 && std::size_t(q.element) <= document_->lesson().elements.size()) {
            const structure::Element& el = document_->lesson().elements[std::size_t(q.element - 1)];
            const QString& name = lang_ == language::English ? el.nameEn : el.nameRu;
            if (!name.isEmpty()) element += QStringLiteral(" (%1)").arg(name);
        }
        return element + QStringLiteral(", ") + working(q.element) + QStringLiteral("; ") + wire(q.from, q.to);
    }
    if (kind == kGroupKind && std::size_t(index) < sketch->groups.size()) {
        const Sketch::Group& g = sketch->groups[std::size_t(index)];
        QStringList members;
        for (int e : g.elements) members << QString::number(e);
        return kGroupName.in(lang_).arg(g.k).arg(g.elements.size()).arg(members.join(QStringLiteral(", "))) + QStringLiteral("; ") +
               wire(g.from, g.to);
    }
    return {};
}

// Moves one item on or back and selects it. At either end it forgets its place and returns false,
// which lets the view pass the focus to the next control. With four items, Tab from the third
// reaches the fourth, the next Tab leaves, and a later one begins at the first.
bool StructureEditor::walk(bool forward) {
    QGraphicsScene* sc = scene(currentStructure());
    if (!sc) return false;
    // Junctions, squares, then groups, each by its index.
    std::vector<QGraphicsItem*> items;
    for (QGraphicsItem* i : sc->items())
        if (!i->data(Kind).toString().isEmpty()) items.push_back(i);
    const auto rank = [](QGraphicsItem* i) {
        const QString kind = i->data(Kind).toString();
        return std::pair{kind == kJunctionKind ? 0 : kind == kSquareKind ? 1 : 2, i->data(Index).toInt()};
    };
    // The scene lists its items by how they are stacked, so they are sorted into an order that
    // stays the same from one key press to the next.
    std::sort(items.begin(), items.end(), [&](QGraphicsItem* a, QGraphicsItem* b) { return rank(a) < rank(b); });
    auto at = std::find_if(items.begin(), items.end(), [&](QGraphicsItem* i) {
        return walked_ && i->data(Kind).toString() == walked_->first && i->data(Index).toInt() == walked_->second;
    });
    std::ptrdiff_t next;
    // Nothing is found before the first step, so Tab begins at the first item and Shift+Tab at the
    // last. Without items both results are out of range below.
    if (at == items.end()) next = forward ? 0 : std::ptrdiff_t(items.size()) - 1;
    else next = (at - items.begin()) + (forward ? 1 : -1);
    if (next < 0 || next >= std::ptrdiff_t(items.size())) {
        walked_.reset();
        return false;
    }
    QGraphicsItem* now = items[std::size_t(next)];
    walked_ = std::pair{now->data(Kind).toString(), now->data(Index).toInt()};
    // Selecting and clearing one by one would call showSelection() for each half-way state. It is
    // called once below instead, when the selection is complete.
    const QSignalBlocker block(sc);
    for (QGraphicsItem* i : sc->selectedItems())
        if (!kept_.count({i->data(Kind).toString(), i->data(Index).toInt()})) i->setSelected(false);
    now->setSelected(true);
    now->ensureVisible();
    showSelection();
    return true;
}

// The two junctions selected, the smaller index first, or nothing when a square or group is
// selected too or there are not exactly two. The scene promises no order for its selected items;
// sorting makes the answer independent of how they were picked.
std::optional<std::pair<int, int>> StructureEditor::selectedJunctions() const {
    const QGraphicsScene* s = scene(currentStructure());
    if (!s) return std::nullopt;
    std::vector<int> junctions;
    for (QGraphicsItem* i : s->selectedItems())
        if (i->data(Kind).toString() == kJunctionKind) junctions.push_back(i->data(Index).toInt());
        else return std::nullopt;
    if (junctions.size() != 2) return std::nullopt;
    std::sort(junctions.begin(), junctions.end());
    return std::pair{junctions[0], junctions[1]};
}

// The index of the one item selected if that is a group, otherwise -1, because 0 is already the
// first group. An answer from 0 up also means that the structure has a sketch, on which the
// callers rely.
int StructureEditor::selectedGroup() const {
    const QGraphicsScene* s = scene(currentStructure());
    if (!s || !document_->sketch(currentStructure())) return -1;
    const QList<QGraphicsItem*> selected = s->selectedItems();
    if (selected.size() != 1 || selected[0]->data(Kind).toString() != kGroupKind) return -1;
    return selected[0]->data(Index).toInt();
}

void StructureEditor::fillCombinations() {
    const QSignalBlocker block(Combinations);
    // The row survives the refill, cut to the last one if the list became shorter; -1 for no row
    // stays -1.
    const int row = Combinations->currentRow();
    Combinations->clear();
    for (const structure::Combination& c : document_->lesson().combinations) {
        const QString& name = lang_ == language::English ? c.nameEn : c.nameRu;
        QStringList failed;
        for (int e : c.failed.members()) failed << QString::number(e);
        // The itemChanged handler splits this text at the first ": " to get the name back, so the
        // two must be changed together.
        auto* item = new QListWidgetItem(name + QStringLiteral(": ") + (failed.isEmpty() ? kNoneFailed.in(lang_) : failed.join(QStringLiteral(", "))));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        Combinations->addItem(item);
    }
    Combinations->setCurrentRow(std::min(row, Combinations->count() - 1));
}

// The element number of the one square selected, or 0 when the selection is anything else.
// Elements are numbered from 1, which leaves 0 free to mean none; several squares may give the
// same number.
int StructureEditor::selectedElement() const {
    const QGraphicsScene* s = scene(currentStructure());
    if (!s || !document_->sketch(currentStructure())) return 0;
    const QList<QGraphicsItem*> selected = s->selectedItems();
    if (selected.size() != 1 || selected[0]->data(Kind).toString() != kSquareKind) return 0;
    return document_->sketch(currentStructure())->squares[std::size_t(selected[0]->data(Index).toInt())].element;
}

void StructureEditor::showSelection() {
    // A screen reader hears the item selected as the view's description.
    if (QGraphicsView* v = view(currentStructure())) {
        const QList<QGraphicsItem*> selected = v->scene()->selectedItems();
        // With none or several selected there is no one item to name, and the description is left
        // empty.
        const QString said = selected.size() == 1
                                 ? accessibleNameOf(currentStructure(), selected[0]->data(Kind).toString(), selected[0]->data(Index).toInt())
                                 : QString();
        if (v->accessibleDescription() != said) {
            v->setAccessibleDescription(said);
            QAccessibleEvent event(v, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
    if (const int g = selectedGroup(); g >= 0) {
        // Showing a group's k is not an edit: with the box's signals blocked nothing is written
        // back to the document.
        const QSignalBlocker block(VoteSpin);
        VoteSpin->setValue(document_->sketch(currentStructure())->groups[std::size_t(g)].k);
    }
    // A shortcut needs its two ends, and the drawing must not change during a run. The keys L, P
    // and K go by the state of these buttons too.
    const bool two = selectedJunctions().has_value() && !playing();
    for (QPushButton* b : {SeriesButton, ParallelButton, GroupButton}) b->setEnabled(two);
    shortcutsLabel_->setText((selectedGroup() >= 0 ? kGroupSelected : kShortcuts).in(lang_));
    const int e = selectedElement();
    ElementLabel->setText(e ? kElementOf.in(lang_).arg(e) : kNoElement.in(lang_));
    for (QLineEdit* edit : {NameRuEdit, NameEnEdit}) edit->setEnabled(e != 0 && !playing());
    const structure::Element* el = e ? &document_->lesson().elements[std::size_t(e - 1)] : nullptr;
    // setText() does not emit editingFinished, so filling the fields on a new selection renames
    // nothing.
    NameRuEdit->setText(el ? el->nameRu : QString());
    NameEnEdit->setText(el ? el->nameEn : QString());
}

void StructureEditor::fillProblems() {
    Problems->clear();
    const int s = currentStructure();
    if (s >= document_->structureCount()) return;
    const std::vector<structure::SketchProblem> problems = document_->problems(s);
    for (const structure::SketchProblem& p : problems) {
        auto* item = new QListWidgetItem(structure::describe(p, *document_->sketch(s), document_->lesson(), lang_));
        item->setData(Qt::UserRole, p.square);
        item->setData(Qt::UserRole + 1, p.group);
        Problems->addItem(item);
    }
    Status->setText((problems.empty() ? kFinished : kFinishFirst).in(lang_));
    // The list and the verdict speak of the structure shown, whereas the analysis depends on the
    // document as a whole: a finished tab may stand beside a disabled button.
    AnalyseButton->setEnabled(document_->finished());
}

// The star marks unsaved changes: lesson.json after an edit reads "Structure editor —
// lesson.json*". A lesson without a path shows the title alone.
void StructureEditor::updateTitle() {
    QString title = kTitle.in(lang_);
    if (!path_.isEmpty()) title += QStringLiteral(" — ") + QFileInfo(path_).fileName();
    if (document_ && document_->modified()) title += QLatin1Char('*');
    setWindowTitle(title);
}

// Does what the tool in hand does at a scene point, for a mouse press as for Enter. The item hit
// is the topmost one that has a kind; labels are passed over, so a click on the number in a square
// finds the square.
void StructureEditor::clicked(QPointF at, Qt::KeyboardModifiers mods) {
    const int s = currentStructure();
    QGraphicsScene* sc = scene(s);
    QGraphicsItem* hit = nullptr;
    for (QGraphicsItem* i : sc->items(at))
        if (!i->data(Kind).toString().isEmpty()) {
            hit = i;
            break;
        }
    const QString kind = hit ? hit->data(Kind).toString() : QString();
    const int index = hit ? hit->data(Index).toInt() : -1;
    switch (tool_) {
    case Tool::Select: break;
    case Tool::Junction:
        if (!hit) document_->addJunction(s, snap(at));
        break;
    case Tool::Element: {
        if (hit) break;
        // Shift places one more square of the selected square's element.
        int element = 0;
        if (mods & Qt::ShiftModifier)
            for (QGraphicsItem* i : sc->selectedItems())
                if (i->data(Kind).toString() == kSquareKind) element = document_->sketch(s)->squares[std::size_t(i->data(Index).toInt())].element;
        // A square's place is its top left corner, so half a side is taken off to centre it on the
        // click before it is snapped. Were the side 40 and the grid 10, a click at (103, 58) would
        // give (83, 38) and then (80, 40).
        document_->addSquare(s, snap(at - QPointF(kSquare / 2, kSquare / 2)), element);
        break;
    }
    case Tool::Wire:
        // A wire takes two clicks, first the square or group and then the junction. Picking one
        // kind clears the other, so at most one waits; a junction clicked with nothing waiting
        // does nothing.
        if (kind == kSquareKind || kind == kGroupKind) {
            pendingSquare_ = kind == kSquareKind ? index : -1;
            pendingGroup_ = kind == kGroupKind ? index : -1;
        } else if (kind == kJunctionKind && pendingSquare_ >= 0) {
            const Sketch::Square& q = document_->sketch(s)->squares[std::size_t(pendingSquare_)];
            // The From side is taken while it is free, otherwise To. This is settled before join()
            // is called, because q refers into the sketch that join() changes.
            const auto side = q.from == Sketch::kNone ? editor::LessonDocument::Side::From : editor::LessonDocument::Side::To;
            // The pick is emptied as it is handed over, so the next wire begins with a new click
            // on a square or group.
            document_->join(s, std::exchange(pendingSquare_, -1), side, index);
        } else if (kind == kJunctionKind && pendingGroup_ >= 0) {
            const Sketch::Group& g = document_->sketch(s)->groups[std::size_t(pendingGroup_)];
            const auto side = g.from == Sketch::kNone ? editor::LessonDocument::Side::From : editor::LessonDocument::Side::To;
            document_->joinGroup(s, std::exchange(pendingGroup_, -1), side, index);
        }
        break;
    case Tool::Input:
        if (kind == kJunctionKind) document_->setInput(s, index);
        break;
    case Tool::Output:
        if (kind == kJunctionKind) document_->setOutput(s, index);
        break;
    }
}

void StructureEditor::released() {
    // Items dragged to a new place: one step each, merged with the moves before it.
    const int s = currentStructure();
    QGraphicsScene* sc = scene(s);
    if (!sc || !document_->sketch(s)) return;
    const Sketch sketch = *document_->sketch(s);
    // The moves are gathered first and made afterwards, since each one changes the document. An
    // item that stands where the sketch has it is left out, so a plain click makes no move.
    std::vector<std::pair<QString, std::pair<int, QPointF>>> moves;
    for (QGraphicsItem* i : sc->items()) {
        const QString kind = i->data(Kind).toString();
        const int index = i->data(Index).toInt();
        if (kind == kJunctionKind && i->pos() != sketch.junctions[std::size_t(index)]) moves.push_back({kind, {index, i->pos()}});
        if (kind == kSquareKind && i->pos() != sketch.squares[std::size_t(index)].at) moves.push_back({kind, {index, i->pos()}});
        if (kind == kGroupKind && i->pos() != sketch.groups[std::size_t(index)].at) moves.push_back({kind, {index, i->pos()}});
    }
    for (const auto& [kind, move] : moves) {
        if (kind == kJunctionKind) document_->moveJunction(s, move.first, move.second);
        else if (kind == kGroupKind) document_->moveGroup(s, move.first, move.second);
        else document_->moveSquare(s, move.first, move.second);
    }
}

void StructureEditor::keyPressEvent(QKeyEvent* e) {
    // Handled unless it goes on to the window's own keys below.
    e->accept();
    const int s = currentStructure();
    QGraphicsScene* sc = scene(s);
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // Undo and redo come before the test for a sketch, so they also work on a tab that shows a
    // block structure.
    if (ctrl && e->key() == Qt::Key_Z) {
        if (e->modifiers() & Qt::ShiftModifier) document_->undoStack().redo();
        else document_->undoStack().undo();
        return;
    }
    if (ctrl && e->key() == Qt::Key_Y) {
        document_->undoStack().redo();
        return;
    }
    static const std::pair<int, Tool> tools[] = {{Qt::Key_S, Tool::Select}, {Qt::Key_J, Tool::Junction}, {Qt::Key_E, Tool::Element},
                                                 {Qt::Key_W, Tool::Wire},   {Qt::Key_I, Tool::Input},    {Qt::Key_O, Tool::Output}};
    // The letters count without Ctrl only, so Ctrl+S is not taken for the Select tool.
    if (!ctrl)
        for (auto [key, tool] : tools)
            if (e->key() == key) {
                e->accept();
                return setTool(tool);
            }
    if (!ctrl)
        for (auto [key, button] : {std::pair{Qt::Key_L, SeriesButton}, std::pair{Qt::Key_P, ParallelButton}, std::pair{Qt::Key_K, GroupButton}})
            if (e->key() == key) {
                e->accept();
                // The key goes by its button's state and thus by the same conditions: two
                // junctions selected and no run. It is used up even when the button is disabled.
                if (button->isEnabled()) button->click();
                return;
            }
    // What follows works on the items of a sketch; without one the key goes on to the form.
    if (!sc || !document_->sketch(s)) return toolkit::Form::keyPressEvent(e);
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && tool_ != Tool::Select) {
        // Enter does what a click does: where the cursor stands for the placing tools, on the
        // item selected for the others.
        const QList<QGraphicsItem*> selected = sc->selectedItems();
        // For the joining tools the click falls on the middle of the one item selected, where the
        // hit test finds an item. A wire is thus made by Enter on a square and then Enter on a
        // junction.
        if (tool_ == Tool::Junction || tool_ == Tool::Element) clicked(cursor_, e->modifiers());
        else if (selected.size() == 1) clicked(selected[0]->sceneBoundingRect().center(), e->modifiers());
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Space && walked_) {
        // Space keeps the item Tab has reached selected while Tab walks on, or lets it go.
        const std::pair<QString, int> item = *walked_;
        // walk() clears the items that are not in kept_. Tab to a junction, Space, then Tab to
        // another leaves both selected and the shortcuts between them ready.
        if (kept_.count(item)) kept_.erase(item);
        else kept_.insert(item);
        return;
    }
    if ((e->key() == Qt::Key_Plus || e->key() == Qt::Key_Minus) && selectedGroup() >= 0) {
        // Goes through the box, so its range of 1 to 20 holds and its handler takes the new k to
        // the group, just as when it is typed.
        VoteSpin->setValue(VoteSpin->value() + (e->key() == Qt::Key_Plus ? 1 : -1));
        e->accept();
        return;
    }
    QPointF step;
    switch (e->key()) {
    case Qt::Key_Left: step = {-kGrid, 0}; break;
    case Qt::Key_Right: step = {kGrid, 0}; break;
    case Qt::Key_Up: step = {0, -kGrid}; break;
    case Qt::Key_Down: step = {0, kGrid}; break;
    case Qt::Key_Delete: {
        // Squares and groups first, from the last, then junctions likewise: indices stay right as
        // they go.
        std::vector<int> squares, groups, junctions;
        for (QGraphicsItem* i : sc->selectedItems()) {
            const QString kind = i->data(Kind).toString();
            (kind == kSquareKind ? squares : kind == kGroupKind ? groups : junctions).push_back(i->data(Index).toInt());
        }
        // Sorted from the highest index down. With squares 2 and 5 selected, 5 goes first; the
        // other way round it would have become 4 by the time its turn came.
        for (auto* list : {&squares, &groups, &junctions}) std::sort(list->rbegin(), list->rend());
        for (int q : squares) document_->removeSquare(s, q);
        for (int g : groups) document_->removeGroup(s, g);
        for (int j : junctions) document_->removeJunction(s, j);
        e->accept();
        return;
    }
    default: return toolkit::Form::keyPressEvent(e);
    }
    e->accept();
    // Shift makes the step ten grid squares long, for the items and for the placing cross alike.
    if (e->modifiers() & Qt::ShiftModifier) step *= 10;
    if (tool_ == Tool::Junction || tool_ == Tool::Element) {
        // The placing cursor, a cross on the scene.
        cursor_ = snap(cursor_ + step);
        sc->update();
        return;
    }
    // Without a mouse drag nothing snaps here, so an item that stands off the grid keeps its
    // offset as it moves. released() then takes the new places to the document, as it does after a
    // drag.
    for (QGraphicsItem* i : sc->selectedItems()) i->setPos(i->pos() + step);
    released();
}

// Starts or ends a run through the structure shown and switches the window between drawing and
// playing. A call for the state already in force returns at once, which is what happens when the
// first document is set.
void StructureEditor::setPlaying(bool on) {
    if (on == playing()) return;
    if (on) {
        const int s = currentStructure();
        const std::optional<Sketch>& sketch = document_->sketch(s);
        // A sketch is first turned into a structure, and that gives nothing while it is
        // unfinished. A block structure from the file has no sketch and is taken from the lesson
        // as it stands.
        std::optional<structure::Structure> st = sketch ? structure::structureOf(*sketch, int(document_->lesson().elements.size()))
                                                        : std::optional<structure::Structure>(document_->lesson().structures[std::size_t(s)]);
        if (!st) {
            Status->setText(kFinishFirst.in(lang_));
            // The click has already checked the button; it is cleared with its signals blocked, so
            // that setPlaying() is not entered a second time.
            const QSignalBlocker b(PlayButton);
            PlayButton->setChecked(false);
            return;
        }
        run_ = std::make_unique<tracks::StructureRun>(*st, structure::Elements::all(int(document_->lesson().elements.size())));
        run_->setInterval(interval_);
        // Every tick repaints; only a change of the elements is told and read aloud.
        run_->OnChange = [this] {
            playView_->update();
            if (run_->working() == announced_) return;
            // announced_ is brought up to date before the signal goes out, so a change that a
            // listener makes in answer is compared with the set just told.
            emit workingChanged(announced_ = run_->working());
            playView_->say();
        };
        announced_ = run_->working();
        // The starting set is told by hand, since OnChange speaks up only when the elements differ
        // from those last announced.
        emit workingChanged(announced_);
        playView_->restart();
    } else {
        run_.reset();
    }
    Tabs->setVisible(!on);
    playView_->setVisible(on);
    for (QPushButton* b : {BuildButton, PauseButton, ClearButton, StoreButton, ApplyButton}) b->setEnabled(on);
    // Drawing waits while the signal runs.
    for (QPushButton* b : ToolButtons) b->setEnabled(!on);
    for (QWidget* w : std::initializer_list<QWidget*>{CountSpin, VoteSpin, NameRuEdit, NameEnEdit}) w->setEnabled(!on);
    // Must follow the enabling above, which it narrows: the name fields need a selected square,
    // and the shortcut buttons two junctions.
    showSelection();
    const QSignalBlocker b(PlayButton);
    // Brings the button in line when the run was ended by setDocument() and not by a click.
    PlayButton->setChecked(on);
}

QWidget* StructureEditor::playView() const { return playView_; }

// Takes over a set of working elements from outside. One equal to the run's is dropped, so two
// windows that tell each other of changes do not go round in circles. Elements the lesson lacks
// are cut off: in a lesson of three, 2 and 5 leave 2.
void StructureEditor::showWorking(const structure::Elements& working) {
    if (!run_ || working == run_->working()) return;
    run_->setWorking(working & structure::Elements::all(int(document_->lesson().elements.size())));
}

// The width grows in proportion: px equal to kStartPenPx gives kSignalWidth, and twice that gives
// double.
void StructureEditor::setLineWidth(int px) {
    // The main window's width at its start draws the signal as wide as every other picture does.
    signalWidth_ = plot::kSignalWidth * px / tracks::kStartPenPx;
    playView_->update();
}

// Where a point of the route is seen in the play view. With an area 400 wide from x = 0 and a
// target 600 wide from x = 200, x = 100 lands at 200 + 100 * 600 / 400 = 350. Without a run it is
// (0, 0).
QPointF StructureEditor::playPoint(QPointF p) const {
    if (!run_) return {};
    const QRectF area = plot::structureArea(run_->route()), to = playView_->target();
    return {to.left() + (p.x() - area.left()) * to.width() / area.width(), to.top() + (p.y() - area.top()) * to.height() / area.height()};
}

void StructureEditor::setInterval(int ms) {
    // Kept for later runs as well, since each start of play makes a new one and hands it this
    // interval.
    interval_ = ms;
    if (run_) run_->setInterval(ms);
}

// lang_ is set first because rebuild() at the end reads it: that words the tabs, tool tips,
// problems, combinations and title anew. The captions set here belong to controls that outlive a
// rebuild.
void StructureEditor::retranslate(language::Language lang) {
    lang_ = lang;
    for (std::size_t t = 0; t < ToolButtons.size(); ++t) ToolButtons[t]->setText(kTools[t].in(lang));
    const std::pair<QPushButton*, const language::Bilingual*> captions[] = {
        {PlayButton, &kPlay},         {NewButton, &kNew},           {OpenButton, &kOpen},
        {SaveButton, &kSave},         {SaveAsButton, &kSaveAs},     {RecentButton, &kRecent},
        {SeriesButton, &kShortcutKeys[0]}, {ParallelButton, &kShortcutKeys[1]}, {GroupButton, &kShortcutKeys[2]},
        {StoreButton, &kStore},       {ApplyButton, &kApply},       {DeleteCombinationButton, &kDelete},
        {UndoButton, &kUndo},         {RedoButton, &kRedo},         {ExamplesButton, &kExamples},
        {BuildButton, &kBuild},       {PauseButton, &kPause},       {ClearButton, &kClear},
        {AnalyseButton, &kAnalyse}};
    for (const auto& [button, caption] : captions) button->setText(caption->in(lang));
    CountSpin->setPrefix(kCount.in(lang));
    VoteSpin->setPrefix(kVote.in(lang));
    combinationsLabel_->setText(kCombinations.in(lang));
    fillRecent();
    NameRuEdit->setPlaceholderText(kNameRu.in(lang));
    NameEnEdit->setPlaceholderText(kNameEn.in(lang));
    NameRuEdit->setAccessibleName(kNameRu.in(lang));
    NameEnEdit->setAccessibleName(kNameEn.in(lang));
    // The examples by their titles, in the language's order of file names.
    QMenu* examples = ExamplesButton->menu();
    examples->clear();
    for (const QFileInfo& f : QDir(kExamplesFolder).entryInfoList({QStringLiteral("*.json")})) {
        // Each example is read in full for its title, and one that does not open or parse gets no
        // entry. The action carries the file name, by which openExample() finds the file again.
        QFile file(f.filePath());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const structure::LessonRead read = structure::loadLesson(file.readAll());
        if (!read) continue;
        QAction* a = examples->addAction(read.lesson->title);
        a->setObjectName(f.fileName());
        connect(a, &QAction::triggered, this, [this, name = f.fileName()] { openExample(name); });
    }
    // At the start setPlaying(false) returns before it reaches these buttons, so they are first
    // disabled here.
    for (QPushButton* b : {BuildButton, PauseButton, ClearButton, StoreButton, ApplyButton}) b->setEnabled(playing());
    rebuild();
}
