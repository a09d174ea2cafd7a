/*
 * Provides a drawing surface that retains its picture, a clickable panel that assistive tools can
 * press, a button that code can trigger and a helper that widens labels. Surface draws into its
 * canvas; damage reported by the canvas collects in pending_ until a short timer passes it to
 * update(), and paintEvent then copies those parts of the image. Panel sends mouse, keyboard and
 * assistive presses through click(), which checks that it is enabled, while Button::performClick
 * skips that check.
 */
#include "toolkit/Widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace toolkit {

namespace {
// Repaints of the shown image are coalesced to about one display frame.
constexpr int kFrameMs = 16;
}

Surface::Surface(QWidget* parent, QColor background) : QWidget(parent), background_(background) {
    // Tells Qt that paintEvent covers the exposed area itself, so the background is not erased
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    canvas_.BrushColor = Qt::white;
    canvas_.setDamageSink([this](const QRect& r) { damaged(r); });
    flush_.setSingleShot(true);
    flush_.setInterval(kFrameMs);
    connect(&flush_, &QTimer::timeout, this, [this] {
        update(pending_);
        pending_ = QRegion();
    });
}

void Surface::syncSize() {
    const qreal dpr = devicePixelRatioF();
    // The pixel ratio is compared too, because moving to a screen with another scale can change it
    // while the logical size stays the same.
    if (canvas_.size() != size() || canvas_.image().devicePixelRatio() != dpr) canvas_.resize(size(), dpr);
}

void Surface::resizeEvent(QResizeEvent*) { syncSize(); }

bool Surface::event(QEvent* e) {
    if (e->type() == QEvent::ScreenChangeInternal) {
        syncSize();
        Repaint();
    }
    return QWidget::event(e);
}

void Surface::showEvent(QShowEvent*) {
    syncSize();
    // Only the first show runs the paint handler; later ones reuse the retained image.
    if (!shownOnce_) {
        shownOnce_ = true;
        Repaint();
    }
}

void Surface::Repaint(const QRect& r) {
    syncSize();
    const QRect area = r.isValid() ? r : rect();
    ++repaints_;
    canvas_.fill(area, background_);
    canvas_.setClip(area);
    if (OnPaint) OnPaint();
    canvas_.clearClip();
}

void Surface::damaged(const QRect& r) {
    pending_ += r;
    // A running timer is not restarted, otherwise steady drawing would keep postponing the update.
    if (!flush_.isActive()) flush_.start();
}

void Surface::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // The target is in logical pixels but the source is in image pixels. At a ratio of 1.5, a
    // 40x30 area at (10, 20) is read from (15, 30) with size 60x45.
    for (const QRect& r : e->region()) p.drawImage(r, canvas_.image(), QRectF(r.topLeft() * canvas_.image().devicePixelRatio(), r.size() * canvas_.image().devicePixelRatio()));
}

// ---- clicks ----

void ClickTracker::press(const QMouseEvent* e) { pressed_ = e->button() == Qt::LeftButton; }

void ClickTracker::doubleClick(const QMouseEvent*) { pressed_ = false; }

bool ClickTracker::release(const QMouseEvent* e, const QRect& area) {
    const bool click = pressed_ && e->button() == Qt::LeftButton && area.contains(e->position().toPoint());
    // A left release ends the press even outside the area, while releasing another button leaves
    // it pending.
    if (e->button() == Qt::LeftButton) pressed_ = false;
    return click;
}

// ---- Panel ----

namespace {

// What assistive tools see of a panel: a button they can press when it has a click handler.
class PanelAccessible final : public QAccessibleWidget {
public:
    explicit PanelAccessible(Panel* p) : QAccessibleWidget(p) {}
    // Worked out on each query, so setting or clearing OnClick later changes the role and the
    // offered action.
    QAccessible::Role role() const override { return pressable() ? QAccessible::Button : QAccessible::Pane; }
    QString text(QAccessible::Text t) const override {
        const QString own = QAccessibleWidget::text(t);
        // The caption stands in only when the widget has no accessible name of its own.
        return t == QAccessible::Name && own.isEmpty() ? panel()->Caption() : own;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (pressable()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && pressable())
            panel()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    Panel* panel() const { return static_cast<Panel*>(widget()); }
    bool pressable() const { return bool(panel()->OnClick); }
};

// Qt tries the class names up the inheritance chain, so subclasses of Panel reach this match as
// well; nullptr lets the search go on.
QAccessibleInterface* panelAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(Panel::staticMetaObject.className()))
        if (auto* p = qobject_cast<Panel*>(object)) return new PanelAccessible(p);
    return nullptr;
}

}  // namespace

Panel::Panel(QWidget* parent, const QString& caption) : QWidget(parent), caption_(caption) {
    // The function-local static installs the factory once, when the first panel is created.
    static const bool accessible = (QAccessible::installFactory(panelAccessible), true);
    Q_UNUSED(accessible);
    color_ = palette().color(QPalette::Window);
}

void Panel::setColor(const QColor& c) {
    if (c == color_) return;
    color_ = c;
    update();
}

void Panel::setCaption(const QString& c) {
    caption_ = c;
    update();
}

void Panel::click() {
    if (isEnabled() && OnClick) OnClick();
}

void Panel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, color_);
    // Raised one-pixel bevel: light on the top and left, shadow on the bottom and right. Filled
    // rectangles, so the edge stays a whole logical pixel on scaled screens.
    const QColor light(255, 255, 255), shadow(160, 160, 160);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), light);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), light);
    // Shadow is drawn after light, so it owns the bottom-left and top-right corners. bottom() and
    // right() are the last pixels inside: 29 and 99 for a 100x30 panel.
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), shadow);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), shadow);
    if (!caption_.isEmpty()) {
        p.setFont(font());
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter, caption_);
    }
}

void Panel::mousePressEvent(QMouseEvent* e) {
    clicks_.press(e);
    // Accepting keeps the press from passing to the parent, and Qt then delivers the release here
    // even if the pointer has left the panel.
    e->accept();
}

void Panel::mouseDoubleClickEvent(QMouseEvent* e) {
    clicks_.doubleClick(e);
    e->accept();
}

void Panel::mouseReleaseEvent(QMouseEvent* e) {
    if (clicks_.release(e, rect())) click();
}

void Panel::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        click();
    else
        QWidget::keyPressEvent(e);
}

// ---- Button ----

Button::Button(QWidget* parent, const QString& caption) : QPushButton(caption, parent) {
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick) OnClick();
    });
}

void Button::performClick() {
    // Calls the handler directly without emitting clicked, so other slots connected to that signal
    // do not run.
    if (OnClick) OnClick();
}

}  // namespace toolkit

namespace toolkit {
void fitLabel(QLabel* label) {
    // One spare pixel is added to the text width: 80 pixels of text in a 78-pixel label widen it
    // to 81. A label that is already wide enough is left alone.
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 1;
    if (needed > label->width()) label->resize(needed, label->height());
}
}  // namespace toolkit
