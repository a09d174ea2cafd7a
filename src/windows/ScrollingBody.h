#pragma once
// The layout of the windows that may be made smaller than their contents: everything but the
// buttons scrolls, so every control stays within reach on a small screen, and the buttons stay in
// view below.
#include <QBoxLayout>
#include <QFrame>
#include <QScrollArea>

struct ScrollingBody {
    QScrollArea* scroll;  // the part that scrolls, named "Scroll"
    QVBoxLayout* body;    // its contents, top to bottom
    QVBoxLayout* outer;   // the window's: the scrolling part, then whatever is added below it
};

inline ScrollingBody scrollingBody(QWidget* window, int top, int spacing) {
    constexpr int kSide = 12, kBottom = 10;
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, kBottom);
    outer->setSpacing(spacing);
    auto* scroll = new QScrollArea(window);
    scroll->setObjectName(QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* contents = new QWidget(scroll);
    auto* body = new QVBoxLayout(contents);
    body->setContentsMargins(kSide, top, kSide, 0);
    body->setSpacing(spacing);
    scroll->setWidget(contents);
    outer->addWidget(scroll, 1);
    return {scroll, body, outer};
}
