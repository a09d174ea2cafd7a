#pragma once
// An immediate drawing surface with the classic pen model: MoveTo/LineTo/Rectangle into a
// retained image. Each operation reports the rectangle it touched, so the widget showing the
// image repaints only that.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>
#include <vector>

namespace toolkit {

// What a canvas drew, for tests and tools that check the drawing itself rather than pixels.
struct CanvasOp {
    enum Kind { Line, Rectangle } kind;
    QPoint from;  // line start or rectangle top-left
    QPoint to;    // line end or rectangle bottom-right (exclusive, as given)
    QColor color;
    int width;
    bool operator==(const CanvasOp&) const = default;
};

class Canvas {
public:
    struct PenT {
        QColor Color = Qt::black;
        int Width = 1;
    };
    PenT Pen;
    QColor BrushColor = Qt::white;

    Canvas() = default;
    // Logical size in pixels and the device pixel ratio of the screen it is shown on.
    void resize(QSize logical, qreal dpr = 1.0);
    QSize size() const { return logical_; }
    const QImage& image() const { return image_; }
    // The logical-pixel colour at (x, y) (sampled at the pixel's centre on high-DPI images).
    QColor pixel(int x, int y) const;

    void MoveTo(int x, int y) { pos_ = QPoint(x, y); }
    void LineTo(int x, int y);
    // Filled with the brush and outlined with the pen; (x2, y2) is exclusive, as on the classic canvas.
    void Rectangle(int x1, int y1, int x2, int y2);

    // Fills a logical rectangle with a colour, outside the pen model: used by window-system repaints.
    void fill(const QRect& r, const QColor& c);
    // Drawing is confined to this rectangle while set (a repaint of part of a surface).
    void setClip(const QRect& r) { clip_ = r; }
    void clearClip() { clip_ = QRect(); }

    void setDamageSink(std::function<void(const QRect&)> sink) { damage_ = std::move(sink); }
    void setRecorder(std::vector<CanvasOp>* rec) { recorder_ = rec; }

private:
    void touched(const QRect& r);
    QSize logical_;
    QImage image_;
    QPoint pos_;
    QRect clip_;
    std::function<void(const QRect&)> damage_;
    std::vector<CanvasOp>* recorder_ = nullptr;
};

}  // namespace toolkit
