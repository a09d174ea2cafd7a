/*
 * Shows one structure's forms and its fault tree, lit by the session's working elements. choose()
 * derives the forms and the tree, and relight() combines tree, folding and state into drawing_,
 * which TreeCanvas paints through a borrowed pointer. A click travels back in the tree's
 * coordinates to unfold(), which replaces the folding and relights. Concealing empties the light
 * and the drawing but keeps the tree, the folding and the choice, so refresh() can restore the
 * view. The tree is refitted on each resize and relight until the user zooms.
 */
#include "windows/LessonLogic.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "analysis/AnalysisTexts.h"
#include "plot/ReadingFace.h"

namespace lc = analysis::lesson_curves;
namespace draw = plot::lesson_charts;

namespace windows::lesson_view {

namespace {
// A press that moves less than this is a click, not a drag.
constexpr int kDragPx = 4;
}  // namespace

TreeCanvas::TreeCanvas(QScrollArea* area) : QWidget(area), area_(area) { setCursor(Qt::OpenHandCursor); }

void TreeCanvas::setDrawing(const draw::TreeDrawing* d) {
    // The drawing is borrowed: it must outlive its use here, and setDrawing() must be called again
    // after it changes, since the widget's size is taken from it. Null leaves the size as it was
    // and paints plain white.
    drawing_ = d;
    resizeToTree();
    update();
}

void TreeCanvas::setZoom(double zoom) {
    zoom_ = zoom;
    resizeToTree();
    update();
}

void TreeCanvas::resizeToTree() {
    // An 800 by 600 tree at zoom 0.5 makes a 400 by 300 widget; the scroll area derives its scroll
    // ranges from that size.
    if (drawing_) resize(qRound(drawing_->size.width() * zoom_), qRound(drawing_->size.height() * zoom_));
}

void TreeCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!drawing_) return;
    painter.scale(zoom_, zoom_);
    draw::paint(painter, *drawing_);
}

void TreeCanvas::mousePressEvent(QMouseEvent* e) {
    // Global coordinates, because scrolling moves this widget under the pointer and local
    // positions would shift with it.
    pressed_ = e->globalPosition().toPoint();
    scrollAtPress_ = {area_->horizontalScrollBar()->value(), area_->verticalScrollBar()->value()};
    dragged_ = false;
    setCursor(Qt::ClosedHandCursor);
}

void TreeCanvas::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton)) return;
    const QPoint moved = e->globalPosition().toPoint() - pressed_;
    // A move of (2, 1) counts 3 and is still a click; (2, 2) counts 4 and is a drag. The flag
    // holds until the next press, so coming back to the start does not make a click of it.
    if (moved.manhattanLength() >= kDragPx) dragged_ = true;
    if (!dragged_) return;
    // Subtracted so that the tree follows the pointer: 30 pixels to the right lower the scroll
    // value by 30. Measuring from the press, not from the last move, keeps errors from adding up
    // at the ends of the range.
    area_->horizontalScrollBar()->setValue(scrollAtPress_.x() - moved.x());
    area_->verticalScrollBar()->setValue(scrollAtPress_.y() - moved.y());
}

void TreeCanvas::mouseReleaseEvent(QMouseEvent* e) {
    setCursor(Qt::OpenHandCursor);
    // Dividing undoes the painter's scale: a click at (200, 100) with zoom 0.5 is the tree's point
    // (400, 200).
    if (!dragged_ && e->button() == Qt::LeftButton) emit clickedAt(e->position() / zoom_);
}

}  // namespace windows::lesson_view

using windows::lesson_view::TreeCanvas;

namespace {

constexpr language::Bilingual kStructure{"Схема:", "Structure:"}, kFit{"Вместить", "Fit"},
    kFoldBack{"Свернуть всё", "Fold back"},
    kTooLarge{"Минимальных путей и сечений этой схемы слишком много, чтобы выписать формулы и нарисовать дерево отказов.",
              "This structure has too many minimal path and cut sets to write its forms or draw its fault tree."},
    kHint{"Щелчок по свёрнутому прямоугольнику разворачивает его; Ctrl+колесо — масштаб, перетаскивание — сдвиг.",
          "A click on a folded box unfolds it; Ctrl+wheel zooms, a drag moves the tree."};

}  // namespace

LessonLogic::LessonLogic(session::Session& s, const structure::Lesson& lesson, language::Language lang, QWidget* parent)
    : QWidget(parent), session_(s), lang_(lang), curves_(std::make_unique<lc::LessonCurves>(lesson)) {
    setObjectName(QStringLiteral("LessonLogic"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Content = new QWidget(this);
    outer->addWidget(Content, 1);
    Concealed = new QLabel(this);
    QFont bold = plot::readingFont(13);
    bold.setBold(true);
    Concealed->setFont(bold);
    Concealed->setWordWrap(true);
    Concealed->setMargin(8);
    Concealed->hide();
    outer->addWidget(Concealed, 1, Qt::AlignTop);
    auto* layout = new QVBoxLayout(Content);
    auto* top = new QHBoxLayout();
    top->addWidget(new QLabel(kStructure.in(lang), Content));
    Structure = new QComboBox(Content);
    for (const structure::Structure& st : lesson.structures) Structure->addItem(lc::structureName(st, lang));
    top->addWidget(Structure, 1);
    ZoomOut = new QPushButton(QStringLiteral("−"), Content);
    ZoomIn = new QPushButton(QStringLiteral("+"), Content);
    Fit = new QPushButton(kFit.in(lang), Content);
    FoldBack = new QPushButton(kFoldBack.in(lang), Content);
    for (QPushButton* b : {ZoomOut, ZoomIn}) b->setFixedWidth(32);
    for (QPushButton* b : {ZoomOut, ZoomIn, Fit, FoldBack}) top->addWidget(b);
    layout->addLayout(top);
    Forms = new QLabel(Content);
    Forms->setWordWrap(true);
    Forms->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Forms->setFont(plot::readingFont(13));
    layout->addWidget(Forms);
    TreeArea = new QScrollArea(Content);
    TreeArea->setAlignment(Qt::AlignCenter);
    TreeArea->setBackgroundRole(QPalette::Base);
    Tree = new TreeCanvas(TreeArea);
    TreeArea->setWidget(Tree);
    // The canvas does not handle the wheel, so the event passes on to the viewport, where one
    // filter sees both wheel and resize.
    TreeArea->viewport()->installEventFilter(this);
    layout->addWidget(TreeArea, 1);
    auto* hint = new QLabel(kHint.in(lang), Content);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    // Connected after the items are added, so filling the box computes nothing; the first choice
    // is left to refresh(). An index of -1 means no item.
    connect(Structure, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) choose(std::size_t(i));
    });
    connect(ZoomIn, &QPushButton::clicked, this, [this] { zoomBy(kZoomStep); });
    connect(ZoomOut, &QPushButton::clicked, this, [this] { zoomBy(1 / kZoomStep); });
    connect(Fit, &QPushButton::clicked, this, [this] { fit(); });
    connect(FoldBack, &QPushButton::clicked, this, [this] {
        folding_ = lc::Folding{};
        relight();
    });
    connect(Tree, &TreeCanvas::clickedAt, this, [this](QPointF at) { unfold(at); });
}

LessonLogic::~LessonLogic() = default;

void LessonLogic::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    refresh();
}

bool LessonLogic::eventFilter(QObject* watched, QEvent* e) {
    // The resize is not consumed: the viewport still handles it after the fit.
    if (watched == TreeArea->viewport() && e->type() == QEvent::Resize && autoFit_) fit();
    if (watched == TreeArea->viewport() && e->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(e);
        if (wheel->modifiers() & Qt::ControlModifier) {
            zoomBy(wheel->angleDelta().y() > 0 ? kZoomStep : 1 / kZoomStep);
            // Swallowed, or the area would scroll as well as zoom.
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void LessonLogic::setConcealed(bool concealed) {
    if (concealed == concealed_) return;
    concealed_ = concealed;
    Content->setVisible(!concealed);
    Concealed->setVisible(concealed);
    Concealed->setText(concealed ? analysis::texts::text(analysis::texts::T::Concealed, lang_) : QString());
    // Must follow the change of concealed_, which showForms() and relight() read.
    showForms();
    // Concealing empties the tree at once, even in a hidden widget. Revealing goes through
    // refresh(), which finds litFor_ empty and relights, or leaves that to the next show event.
    if (concealed) relight();
    else refresh();
}

void LessonLogic::refresh() {
    if (!isVisible() || curves_->structures() == 0 || concealed_) return;
    // choose() ends by relighting and setting litFor_, so the next line does not do the work
    // twice.
    if (!chosen_) choose(std::size_t(std::max(0, Structure->currentIndex())));
    if (!litFor_ || *litFor_ != session_.ownWorking()) relight();
}

void LessonLogic::choose(std::size_t s) {
    shown_ = s;
    chosen_ = true;
    forms_ = curves_->forms(s, lang_);
    tree_ = curves_->tree(s);
    // A folding belongs to one tree, so a new structure starts from the default one.
    folding_ = lc::Folding{};
    showForms();
    TreeArea->setVisible(!tree_.tooLarge);
    // Set before relight(), which fits the new tree only while this flag is true.
    autoFit_ = true;
    relight();
}

void LessonLogic::showForms() {
    // Emptied while concealed: a hidden label's text still reaches a screen reader.
    if (concealed_ || !chosen_) Forms->clear();
    else Forms->setText(forms_.tooLarge ? kTooLarge.in(lang_) : QStringList{forms_.paths, forms_.cuts, forms_.failure}.join(QLatin1Char('\n')));
}

void LessonLogic::relight() {
    if (concealed_) {
        // Lit again from the state of the moment once no series is open.
        litFor_.reset();
        light_ = {};
        drawing_ = {};
        Tree->setDrawing(nullptr);
        return;
    }
    litFor_ = session_.ownWorking();
    light_ = lc::light(curves_->engine(shown_), tree_, *litFor_, folding_);
    // Rebuilt in place, so the canvas may already point at it; setDrawing() is still needed to
    // resize and repaint.
    drawing_ = draw::treeDrawing(tree_, folding_, light_, lang_);
    Tree->setDrawing(&drawing_);
    if (autoFit_) fit();  // an unfolded tree stays in view
}

void LessonLogic::unfold(QPointF at) {
    const std::optional<lc::Folding> f = draw::clicked(drawing_, tree_, folding_, at);
    if (!f) return;
    folding_ = *f;
    relight();
}

void LessonLogic::zoomBy(double factor) {
    // From here on resizes and relights keep the user's zoom, until fit() or another structure
    // turns fitting on again.
    autoFit_ = false;
    Tree->setZoom(std::clamp(Tree->zoom() * factor, kMinZoom, kMaxZoom));
}

void LessonLogic::fit() {
    // Set before the early return, so that a fit asked for without a drawing or room happens at
    // the next relight or resize.
    autoFit_ = true;
    const QSize room = TreeArea->viewport()->size();
    if (drawing_.size.isEmpty() || room.isEmpty()) return;
    // The smaller ratio lets both sides fit: a 1200 by 400 tree in a 600 by 400 viewport gets
    // min(0.5, 1) = 0.5. The clamp can leave a huge tree larger than the view, which then scrolls.
    const double zoom = std::min(double(room.width()) / drawing_.size.width(), double(room.height()) / drawing_.size.height());
    Tree->setZoom(std::clamp(zoom, kMinZoom, kMaxZoom));
}
