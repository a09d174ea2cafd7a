#pragma once
// The few controls whose behaviour Qt does not give as such: a drawing surface with a retained
// canvas and an explicit repaint, a coloured panel with a click, a button whose click the
// program can perform even while it is disabled.
#include <QLabel>
#include <QPushButton>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "toolkit/Canvas.h"

namespace toolkit {

// A widget that shows a Canvas. Repaint() is what the window system's repaint means here:
// fill the background, then run the paint handler. Expose events only blit the retained image.
class Surface : public QWidget {
    Q_OBJECT
public:
    explicit Surface(QWidget* parent, QColor background = Qt::white);
    Canvas& canvas() { return canvas_; }
    std::function<void()> OnPaint;

    // Fills r (the whole surface by default) with the background and runs OnPaint clipped to r.
    void Repaint(const QRect& r = QRect());
    // Number of Repaint() calls so far (tests use it to see a repaint happened).
    int repaintCount() const { return repaints_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    bool event(QEvent*) override;

private:
    void damaged(const QRect& r);
    void syncSize();
    Canvas canvas_;
    QColor background_;
    QRegion pending_;
    QTimer flush_;
    bool shownOnce_ = false;
    int repaints_ = 0;
};

// The classic click: a left press and release inside the control. Qt delivers a double-click as
// press, release, double-click, release; the classic toolkit as a click and then a double-click,
// so the second press and its release make no click.
class ClickTracker {
public:
    void press(const QMouseEvent* e);
    void doubleClick(const QMouseEvent* e);
    // Whether this release ends a click inside area.
    bool release(const QMouseEvent* e, const QRect& area);

private:
    bool pressed_ = false;
};

// A panel: background colour, optional centred caption, the toolkit's default raised frame.
// Screen readers can press a panel that has a click handler, though it takes no focus.
class Panel : public QWidget {
    Q_OBJECT
public:
    explicit Panel(QWidget* parent, const QString& caption = {});
    QColor Color() const { return color_; }
    void setColor(const QColor& c);
    QString Caption() const { return caption_; }
    void setCaption(const QString& c);
    std::function<void()> OnClick;
    // Runs OnClick as a click would; only for enabled panels (disabled ones get no clicks).
    void click();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QColor color_;
    QString caption_;
    ClickTracker clicks_;
};

// Labels size themselves to their text, as the classic label does: never narrower than laid out,
// wider when this machine's font needs a pixel or two more.
void fitLabel(QLabel* label);

class Button : public QPushButton {
    Q_OBJECT
public:
    Button(QWidget* parent, const QString& caption);
    std::function<void()> OnClick;
    // A click performed by the program: runs the handler synchronously, even when disabled
    // (Qt's click() does nothing on a disabled button).
    void performClick();
};

}  // namespace toolkit
