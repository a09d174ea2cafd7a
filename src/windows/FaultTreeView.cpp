/*
 * Shows a fault tree as a widget and lays the drawing out lazily. setTree and a resize only mark
 * it stale; the next paint, or a caller of drawing(), rebuilds it from the stored tree, state,
 * language and size.
 */
#include "windows/FaultTreeView.h"

#include <QPainter>

namespace windows::fault_view {

FaultTreeView::FaultTreeView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);  // its context menu is reached from the keyboard too
}

void FaultTreeView::setTree(const analysis::FaultTree& tree, const analysis::FaultState& state, language::Language lang) {
    // set_ lets the first call through even when its arguments equal the members' defaults.
    if (set_ && tree.gates == tree_.gates && state.failed == state_.failed && state.firing == state_.firing &&
        state.top == state_.top && lang == lang_)
        return;
    set_ = true;
    tree_ = tree;
    state_ = state;
    lang_ = lang;
    drawn_ = false;
    update();
}

const plot::FaultTreeDrawing& FaultTreeView::drawing() const {
    if (!drawn_) {
        drawing_ = plot::drawingOf(tree_, state_, lang_, QSizeF(size()));
        drawn_ = true;
    }
    return drawing_;
}

QSize FaultTreeView::minimumSizeHint() const { return {480, 240}; }

void FaultTreeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    plot::paint(painter, drawing());
}

void FaultTreeView::resizeEvent(QResizeEvent* e) {
    // No update() is needed here, since Qt follows a resize with a paint event.
    drawn_ = false;
    QWidget::resizeEvent(e);
}

}  // namespace windows::fault_view
