#include "windows/StructureEditor.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSplitter>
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
const QColor kWorking(0, 200, 0), kInput(0, 128, 0), kLine(Qt::black);

enum Data { Index = 0, Kind = 1 };
const QString kJunctionKind = QStringLiteral("junction"), kSquareKind = QStringLiteral("square");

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
constexpr language::Bilingual kNew{"Новый", "New"}, kOpen{"Открыть…", "Open…"}, kSave{"Сохранить как…", "Save as…"},
    kUndo{"Отменить", "Undo"}, kRedo{"Повторить", "Redo"};
constexpr language::Bilingual kPlay{"Проверка", "Play"}, kBuild{"Построить", "Build"}, kPause{"Пауза", "Pause"},
    kClear{"Очистить", "Clear"};
constexpr language::Bilingual kInputLabel{"вход", "input"}, kOutputLabel{"выход", "output"};
constexpr language::Bilingual kFinishFirst{"Схема не закончена: исправьте то, что перечислено справа.",
                                           "The structure is not finished: mend what the list on the right names."};
constexpr language::Bilingual kFinished{"Схема закончена.", "The structure is finished."};
constexpr language::Bilingual kNotALesson{"Файл %1 не открыт: %2", "The file %1 was not opened: %2"};
constexpr language::Bilingual kNotSaved{"Урок не сохранён в %1: %2", "The lesson was not saved to %1: %2"};
constexpr language::Bilingual kTooLarge{"он больше 8 МиБ.", "it is larger than 8 MiB."};

QPointF snap(QPointF p) {
    return {std::round(p.x() / StructureEditor::kGrid) * StructureEditor::kGrid,
            std::round(p.y() / StructureEditor::kGrid) * StructureEditor::kGrid};
}

// Where a square's wire meets it, seen from a junction: the side facing it, as the drawing of the
// finished structure puts it.
QPointF sideFacing(const QRectF& r, QPointF junction) {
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
    std::function<void()> moved;

protected:
    QVariant itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant& value) override {
        if (change == QGraphicsItem::ItemPositionChange) return snap(value.toPointF());
        if (change == QGraphicsItem::ItemPositionHasChanged && moved) moved();
        return Base::itemChange(change, value);
    }
};

// The wires of a sketch, from each junction to the side of the square it is joined to, read from
// the items where they stand now.
class Wires : public QGraphicsItem {
public:
    Wires(const Sketch& s, std::vector<QGraphicsItem*> junctions, std::vector<QGraphicsItem*> squares)
        : sketch_(s), junctions_(std::move(junctions)), squares_(std::move(squares)) {
        setZValue(-1);
        measure();
    }
    QRectF boundingRect() const override { return bounds_; }
    // An item has moved: the wires are drawn again where it stands now.
    void follow() {
        prepareGeometryChange();
        measure();
        update();
    }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        p->setPen(QPen(kLine, 2));
        for (std::size_t i = 0; i < sketch_.squares.size(); ++i) {
            const QRectF r(squares_[i]->pos(), QSizeF(kSquare, kSquare));
            for (int j : {sketch_.squares[i].from, sketch_.squares[i].to})
                if (j >= 0 && std::size_t(j) < junctions_.size()) p->drawLine(junctions_[std::size_t(j)]->pos(), sideFacing(r, junctions_[std::size_t(j)]->pos()));
        }
    }

private:
    void measure() {
        QRectF r;
        for (QGraphicsItem* j : junctions_) r |= QRectF(j->pos(), QSizeF(1, 1));
        for (QGraphicsItem* q : squares_) r |= QRectF(q->pos(), QSizeF(kSquare, kSquare));
        bounds_ = r.adjusted(-4, -4, 4, 4);
    }
    Sketch sketch_;
    std::vector<QGraphicsItem*> junctions_, squares_;
    QRectF bounds_;
};

}  // namespace

// Clicks with a placing tool, and the end of a drag, go to the editor.
class StructureEditor::Scene : public QGraphicsScene {
public:
    explicit Scene(StructureEditor& e) : editor_(e) {}

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override {
        if (editor_.tool() != Tool::Select && e->button() == Qt::LeftButton) {
            editor_.clicked(e->scenePos(), e->modifiers());
            return;
        }
        QGraphicsScene::mousePressEvent(e);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override {
        QGraphicsScene::mouseReleaseEvent(e);
        editor_.released();
    }

private:
    StructureEditor& editor_;
};

// The finished structure with the signal of its run; a click on a square fails or repairs it.
class StructureEditor::PlayView : public QWidget {
public:
    explicit PlayView(StructureEditor& e) : editor_(e) {
        setAutoFillBackground(true);
        setObjectName(QStringLiteral("PlayView"));
    }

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
        structure::Flow none;
        none.lines.resize(run->route().lines.size());
        const plot::RunMoment moment{run->route(), run->shown() ? run->flow() : none, run->shown() ? run->travel() : 0,
                                     editor_.signalWidth()};
        plot::paintStructure(p, run->structure(), run->working(), target(), plot::readingFont(14), &moment);
    }
    void mousePressEvent(QMouseEvent* e) override {
        tracks::StructureRun* run = editor_.run();
        if (!run) return;
        const QRectF area = plot::structureArea(run->route()), to = target();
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
};

StructureEditor::StructureEditor() : toolkit::Form(QString::fromUtf8(kTitle.russian), kClientSize, Border::Sizeable) {
    setObjectName(QStringLiteral("StructureEditor"));
    // One row of commands over a column of tools, the scenes, and the problems with the verdict.
    auto* layout = new QVBoxLayout(this);
    auto* commands = new QHBoxLayout();
    NewButton = new QPushButton();
    OpenButton = new QPushButton();
    SaveButton = new QPushButton();
    UndoButton = new QPushButton();
    RedoButton = new QPushButton();
    ExamplesButton = new QPushButton();
    ExamplesButton->setMenu(new QMenu(ExamplesButton));
    PlayButton = new QPushButton();
    PlayButton->setCheckable(true);
    BuildButton = new QPushButton();
    PauseButton = new QPushButton();
    ClearButton = new QPushButton();
    for (QPushButton* b : {NewButton, OpenButton, ExamplesButton, SaveButton, UndoButton, RedoButton}) commands->addWidget(b);
    commands->addSpacing(16);
    for (QPushButton* b : {PlayButton, BuildButton, PauseButton, ClearButton}) commands->addWidget(b);
    commands->addStretch();
    layout->addLayout(commands);
    auto* body = new QHBoxLayout();
    auto* tools = new QVBoxLayout();
    for (std::size_t t = 0; t < std::size(kTools); ++t) {
        auto* b = new QPushButton();
        b->setCheckable(true);
        b->setAutoExclusive(true);
        tools->addWidget(b);
        ToolButtons.push_back(b);
        connect(b, &QPushButton::clicked, this, [this, t] { setTool(Tool(t)); });
    }
    ToolButtons.front()->setChecked(true);
    tools->addStretch();
    body->addLayout(tools);
    connect(NewButton, &QPushButton::clicked, this, [this] { newLesson(); });
    connect(UndoButton, &QPushButton::clicked, this, [this] { document_->undoStack().undo(); });
    connect(RedoButton, &QPushButton::clicked, this, [this] { document_->undoStack().redo(); });
    connect(OpenButton, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, kOpen.in(lang_), QString(), QStringLiteral("*.json"));
        QString error;
        if (!path.isEmpty() && !openFile(path, &error)) Status->setText(error);
    });
    connect(SaveButton, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, kSave.in(lang_), path_, QStringLiteral("*.json"));
        QString error;
        if (!path.isEmpty() && !saveFile(path, &error)) Status->setText(error);
    });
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
    // A name typed is the element's in every square it stands in, as one step.
    for (QLineEdit* edit : {NameRuEdit, NameEnEdit})
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            if (const int e = selectedElement()) document_->renameElement(e, NameRuEdit->text().trimmed(), NameEnEdit->text().trimmed());
        });
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setSizes({kClientSize.width() * 3 / 4, kClientSize.width() / 4});
    body->addWidget(split, 1);
    layout->addLayout(body, 1);

    connect(PlayButton, &QPushButton::toggled, this, [this](bool on) { setPlaying(on); });
    connect(BuildButton, &QPushButton::clicked, this, [this] {
        if (run_) run_->build();
    });
    connect(PauseButton, &QPushButton::clicked, this, [this] {
        if (run_) run_->setPaused(!run_->paused());
    });
    connect(ClearButton, &QPushButton::clicked, this, [this] {
        if (run_) run_->clear();
    });
    connect(Tabs, &QTabWidget::currentChanged, this, [this] { fillProblems(); });
    connect(Problems, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int square = item->data(Qt::UserRole).toInt();
        QGraphicsScene* s = scene(currentStructure());
        if (!s || square < 0) return;
        s->clearSelection();
        for (QGraphicsItem* i : s->items())
            if (i->data(Kind).toString() == kSquareKind && i->data(Index).toInt() == square) i->setSelected(true);
    });
    setDocument(std::make_unique<editor::LessonDocument>(), QString());
    retranslate(language::Russian);
}

StructureEditor::~StructureEditor() {
    // The scenes go with their views after this: they have nothing more to tell the editor.
    for (QGraphicsView* v : views_) v->scene()->disconnect(this);
    views_.clear();
}

void StructureEditor::setDocument(std::unique_ptr<editor::LessonDocument> d, const QString& path) {
    setPlaying(false);
    document_ = std::move(d);
    path_ = path;
    // The scenes are built again once the event that changed the document is over: a click that
    // adds an item is still being delivered to the view it would otherwise delete.
    connect(document_.get(), &editor::LessonDocument::changed, this, [this] {
        if (rebuildPending_) return;
        rebuildPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                rebuildPending_ = false;
                rebuild();
            },
            Qt::QueuedConnection);
    });
    connect(&document_->undoStack(), &QUndoStack::cleanChanged, this, [this] { updateTitle(); });
    rebuild();
}

void StructureEditor::newLesson() { setDocument(std::make_unique<editor::LessonDocument>(), QString()); }

bool StructureEditor::openExample(const QString& name) {
    QFile file(kExamplesFolder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const structure::LessonRead read = structure::loadLesson(file.readAll());
    if (!read) return false;
    setDocument(std::make_unique<editor::LessonDocument>(*read.lesson), QString());
    return true;
}

bool StructureEditor::openFile(const QString& path, QString* error) {
    const files::Read read = files::read(path, structure::kMaxLessonBytes, lang_);
    QString problem = read.problem;
    std::optional<structure::Lesson> lesson;
    if (read.bytes) {
        if (read.bytes->size() > structure::kMaxLessonBytes) {
            problem = kTooLarge.in(lang_);
        } else {
            const structure::LessonRead l = structure::loadLesson(*read.bytes);
            if (l) lesson = *l.lesson;
            else problem = l.error;
        }
    }
    if (!lesson) {
        if (error) *error = kNotALesson.in(lang_).arg(path, problem);
        return false;
    }
    setDocument(std::make_unique<editor::LessonDocument>(*lesson), path);
    return true;
}

bool StructureEditor::saveFile(const QString& path, QString* error) {
    const std::optional<structure::Lesson> lesson = document_->finishedLesson();
    QString problem = lesson ? files::write(path, structure::saveLesson(*lesson), lang_) : kFinishFirst.in(lang_);
    if (!problem.isEmpty()) {
        if (error) *error = kNotSaved.in(lang_).arg(path, problem);
        return false;
    }
    path_ = path;
    document_->markSaved();
    updateTitle();
    return true;
}

void StructureEditor::setTool(Tool t) {
    tool_ = t;
    ToolButtons[std::size_t(t)]->setChecked(true);
    pendingSquare_ = -1;
    for (QGraphicsView* v : views_) v->setDragMode(t == Tool::Select ? QGraphicsView::RubberBandDrag : QGraphicsView::NoDrag);
}

int StructureEditor::currentStructure() const { return std::max(Tabs->currentIndex(), 0); }

QGraphicsScene* StructureEditor::scene(int structure) const {
    return structure >= 0 && std::size_t(structure) < views_.size() ? views_[std::size_t(structure)]->scene() : nullptr;
}

void StructureEditor::rebuild() {
    // What was selected stays selected across the rebuild.
    std::set<std::pair<QString, int>> selected;
    if (QGraphicsScene* s = scene(currentStructure()))
        for (QGraphicsItem* i : s->selectedItems()) selected.insert({i->data(Kind).toString(), i->data(Index).toInt()});
    const int current = currentStructure();
    const QSignalBlocker block(Tabs);
    // First: a scene going away still says its selection changed.
    for (QGraphicsView* v : views_) v->scene()->disconnect(this);
    views_.clear();
    while (Tabs->count() > 0) {
        QWidget* w = Tabs->widget(0);
        Tabs->removeTab(0);
        delete w;
    }
    const editor::LessonDocument& d = *document_;
    for (int s = 0; s < d.structureCount(); ++s) {
        auto* scene = new Scene(*this);
        auto* view = new QGraphicsView(scene);
        view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        connect(scene, &QGraphicsScene::selectionChanged, this, [this] { showSelection(); });
        scene->setParent(view);
        view->setRenderHint(QPainter::Antialiasing);
        view->setDragMode(tool_ == Tool::Select ? QGraphicsView::RubberBandDrag : QGraphicsView::NoDrag);
        views_.push_back(view);
        const structure::Structure& st = d.lesson().structures[std::size_t(s)];
        const QString name = lang_ == language::English ? st.nameEn : st.nameRu;
        Tabs->addTab(view, name.isEmpty() ? st.id : name);
        const std::optional<Sketch>& sketch = d.sketch(s);
        if (!sketch) {
            scene->addText(kBlockTree.in(lang_));
            continue;
        }
        std::vector<QGraphicsItem*> junctions, squares;
        for (std::size_t j = 0; j < sketch->junctions.size(); ++j) {
            auto* item = new Movable<QGraphicsEllipseItem>(-kJunctionRadius, -kJunctionRadius, 2 * kJunctionRadius, 2 * kJunctionRadius);
            const bool terminal = int(j) == sketch->input || int(j) == sketch->output;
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
        auto place = [&](std::vector<QGraphicsItem*>& items, const QString& kind, auto at) {
            for (std::size_t i = 0; i < items.size(); ++i) {
                QGraphicsItem* item = items[i];
                item->setData(Index, int(i));
                item->setData(Kind, kind);
                item->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable |
                               QGraphicsItem::ItemSendsGeometryChanges);
                item->setPos(at(i));
                scene->addItem(item);
                if (selected.count({kind, int(i)}) && s == current) item->setSelected(true);
            }
        };
        place(junctions, kJunctionKind, [&](std::size_t i) { return sketch->junctions[i]; });
        place(squares, kSquareKind, [&](std::size_t i) { return sketch->squares[i].at; });
        auto* wires = new Wires(*sketch, junctions, squares);
        scene->addItem(wires);
        // The wires follow the items while they are dragged.
        for (QGraphicsItem* i : junctions) static_cast<Movable<QGraphicsEllipseItem>*>(i)->moved = [wires] { wires->follow(); };
        for (QGraphicsItem* i : squares) static_cast<Movable<QGraphicsRectItem>*>(i)->moved = [wires] { wires->follow(); };
        // Room around the drawing to place more; fixed, so the view does not jump while dragging.
        // A little room around the drawing; a scene that fits the view stands at its top left.
        scene->setSceneRect(wires->boundingRect().adjusted(-kSquare, -kSquare, kSquare, kSquare));
    }
    Tabs->setCurrentIndex(std::min(current, Tabs->count() - 1));
    fillProblems();
    showSelection();
    updateTitle();
}

int StructureEditor::selectedElement() const {
    const QGraphicsScene* s = scene(currentStructure());
    if (!s || !document_->sketch(currentStructure())) return 0;
    const QList<QGraphicsItem*> selected = s->selectedItems();
    if (selected.size() != 1 || selected[0]->data(Kind).toString() != kSquareKind) return 0;
    return document_->sketch(currentStructure())->squares[std::size_t(selected[0]->data(Index).toInt())].element;
}

void StructureEditor::showSelection() {
    const int e = selectedElement();
    ElementLabel->setText(e ? kElementOf.in(lang_).arg(e) : kNoElement.in(lang_));
    for (QLineEdit* edit : {NameRuEdit, NameEnEdit}) edit->setEnabled(e != 0);
    const structure::Element* el = e ? &document_->lesson().elements[std::size_t(e - 1)] : nullptr;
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
        Problems->addItem(item);
    }
    Status->setText((problems.empty() ? kFinished : kFinishFirst).in(lang_));
}

void StructureEditor::updateTitle() {
    QString title = kTitle.in(lang_);
    if (!path_.isEmpty()) title += QStringLiteral(" — ") + QFileInfo(path_).fileName();
    if (document_ && document_->modified()) title += QLatin1Char('*');
    setWindowTitle(title);
}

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
        document_->addSquare(s, snap(at - QPointF(kSquare / 2, kSquare / 2)), element);
        break;
    }
    case Tool::Wire:
        if (kind == kSquareKind) {
            pendingSquare_ = index;
        } else if (kind == kJunctionKind && pendingSquare_ >= 0) {
            const Sketch::Square& q = document_->sketch(s)->squares[std::size_t(pendingSquare_)];
            const auto side = q.from == Sketch::kNone ? editor::LessonDocument::Side::From : editor::LessonDocument::Side::To;
            document_->join(s, pendingSquare_, side, index);
            pendingSquare_ = -1;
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
    std::vector<std::pair<QString, std::pair<int, QPointF>>> moves;
    for (QGraphicsItem* i : sc->items()) {
        const QString kind = i->data(Kind).toString();
        const int index = i->data(Index).toInt();
        if (kind == kJunctionKind && i->pos() != sketch.junctions[std::size_t(index)]) moves.push_back({kind, {index, i->pos()}});
        if (kind == kSquareKind && i->pos() != sketch.squares[std::size_t(index)].at) moves.push_back({kind, {index, i->pos()}});
    }
    for (const auto& [kind, move] : moves) {
        if (kind == kJunctionKind) document_->moveJunction(s, move.first, move.second);
        else document_->moveSquare(s, move.first, move.second);
    }
}

void StructureEditor::keyPressEvent(QKeyEvent* e) {
    const int s = currentStructure();
    QGraphicsScene* sc = scene(s);
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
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
    if (!ctrl)
        for (auto [key, tool] : tools)
            if (e->key() == key) return setTool(tool);
    if (!sc || !document_->sketch(s)) return toolkit::Form::keyPressEvent(e);
    QPointF step;
    switch (e->key()) {
    case Qt::Key_Left: step = {-kGrid, 0}; break;
    case Qt::Key_Right: step = {kGrid, 0}; break;
    case Qt::Key_Up: step = {0, -kGrid}; break;
    case Qt::Key_Down: step = {0, kGrid}; break;
    case Qt::Key_Delete: {
        // Squares first, from the last, then junctions likewise: indices stay right as they go.
        std::vector<int> squares, junctions;
        for (QGraphicsItem* i : sc->selectedItems())
            (i->data(Kind).toString() == kSquareKind ? squares : junctions).push_back(i->data(Index).toInt());
        std::sort(squares.rbegin(), squares.rend());
        std::sort(junctions.rbegin(), junctions.rend());
        for (int q : squares) document_->removeSquare(s, q);
        for (int j : junctions) document_->removeJunction(s, j);
        return;
    }
    default: return toolkit::Form::keyPressEvent(e);
    }
    for (QGraphicsItem* i : sc->selectedItems()) i->setPos(i->pos() + step);
    released();
}

void StructureEditor::setPlaying(bool on) {
    if (on == playing()) return;
    if (on) {
        const int s = currentStructure();
        const std::optional<Sketch>& sketch = document_->sketch(s);
        std::optional<structure::Structure> st = sketch ? structure::structureOf(*sketch, int(document_->lesson().elements.size()))
                                                        : std::optional<structure::Structure>(document_->lesson().structures[std::size_t(s)]);
        if (!st) {
            Status->setText(kFinishFirst.in(lang_));
            const QSignalBlocker b(PlayButton);
            PlayButton->setChecked(false);
            return;
        }
        run_ = std::make_unique<tracks::StructureRun>(*st, structure::Elements::all(int(document_->lesson().elements.size())));
        run_->setInterval(interval_);
        run_->OnChange = [this] { playView_->update(); };
    } else {
        run_.reset();
    }
    Tabs->setVisible(!on);
    playView_->setVisible(on);
    for (QPushButton* b : {BuildButton, PauseButton, ClearButton}) b->setEnabled(on);
    const QSignalBlocker b(PlayButton);
    PlayButton->setChecked(on);
}

QWidget* StructureEditor::playView() const { return playView_; }

void StructureEditor::setLineWidth(int px) {
    // The main window's width at its start draws the signal as wide as every other picture does.
    signalWidth_ = plot::kSignalWidth * px / tracks::kStartPenPx;
    playView_->update();
}

QPointF StructureEditor::playPoint(QPointF p) const {
    if (!run_) return {};
    const QRectF area = plot::structureArea(run_->route()), to = playView_->target();
    return {to.left() + (p.x() - area.left()) * to.width() / area.width(), to.top() + (p.y() - area.top()) * to.height() / area.height()};
}

void StructureEditor::setInterval(int ms) {
    interval_ = ms;
    if (run_) run_->setInterval(ms);
}

void StructureEditor::retranslate(language::Language lang) {
    lang_ = lang;
    PlayButton->setText(kPlay.in(lang));
    for (std::size_t t = 0; t < ToolButtons.size(); ++t) ToolButtons[t]->setText(kTools[t].in(lang));
    NewButton->setText(kNew.in(lang));
    OpenButton->setText(kOpen.in(lang));
    SaveButton->setText(kSave.in(lang));
    UndoButton->setText(kUndo.in(lang));
    RedoButton->setText(kRedo.in(lang));
    NameRuEdit->setPlaceholderText(kNameRu.in(lang));
    NameEnEdit->setPlaceholderText(kNameEn.in(lang));
    NameRuEdit->setAccessibleName(kNameRu.in(lang));
    NameEnEdit->setAccessibleName(kNameEn.in(lang));
    ExamplesButton->setText(kExamples.in(lang));
    // The examples by their titles, in the language's order of file names.
    QMenu* examples = ExamplesButton->menu();
    examples->clear();
    for (const QFileInfo& f : QDir(kExamplesFolder).entryInfoList({QStringLiteral("*.json")})) {
        QFile file(f.filePath());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const structure::LessonRead read = structure::loadLesson(file.readAll());
        if (!read) continue;
        QAction* a = examples->addAction(read.lesson->title);
        a->setObjectName(f.fileName());
        connect(a, &QAction::triggered, this, [this, name = f.fileName()] { openExample(name); });
    }
    BuildButton->setText(kBuild.in(lang));
    PauseButton->setText(kPause.in(lang));
    ClearButton->setText(kClear.in(lang));
    for (QPushButton* b : {BuildButton, PauseButton, ClearButton}) b->setEnabled(playing());
    rebuild();
}
