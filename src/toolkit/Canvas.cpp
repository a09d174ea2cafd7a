#include "toolkit/Canvas.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace toolkit {

void Canvas::resize(QSize logical, qreal dpr) {
    logical_ = logical;
    QImage img(logical * dpr, QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    img.fill(BrushColor);
    if (!image_.isNull()) {
        QPainter p(&img);
        p.drawImage(0, 0, image_);
    }
    image_ = std::move(img);
}

QColor Canvas::pixel(int x, int y) const {
    const qreal dpr = image_.devicePixelRatio();
    const int px = int((x + 0.5) * dpr), py = int((y + 0.5) * dpr);
    if (px < 0 || py < 0 || px >= image_.width() || py >= image_.height()) return QColor();
    return QColor(image_.pixel(px, py));
}

namespace {

// The classic pen's round cap shows only from three pixels on: a one- or two-pixel line covers
// exactly the pixels between its end points (a cap of one pixel's radius around a point between
// pixels would reach a whole pixel too far).
constexpr int kWidestCaplessPen = 2;

// Rasterises a solid, aliased line that runs along an axis straight into the image's pixels:
// every pixel whose centre lies within half the pen width of the segment, or, without caps,
// within the band between its ends. Qt's stroker gives the same shape but costs several times
// more, and tracks redraw whole segments at every tick.
void fillAxisLine(QImage& img, QPointF a, QPointF b, qreal width, bool roundCaps, QRgb colour, const QRect& clip) {
    const qreal r = width / 2;
    const qreal cap = roundCaps ? r : 0;  // how far the line reaches beyond its ends
    // Odd device widths centre on the pixel, even ones on the grid line, as the classic pen does.
    const qreal bias = (qRound(width) % 2) ? 0.5 : 0.0;
    a += QPointF(bias, bias);
    b += QPointF(bias, bias);
    if (a.y() > b.y() || (a.y() == b.y() && a.x() > b.x())) std::swap(a, b);
    const bool vertical = a.x() == b.x() && a.y() != b.y();
    const qreal reachY = vertical ? cap : r;
    const int yFirst = std::max(clip.top(), int(std::ceil(a.y() - reachY - 0.5)));
    const int yLast = std::min(clip.bottom(), int(std::floor(b.y() + reachY - 0.5)));
    for (int py = yFirst; py <= yLast; ++py) {
        const qreal cy = py + 0.5;
        qreal left, right;
        if (vertical) {
            const qreal dy = cy < a.y() ? a.y() - cy : cy > b.y() ? cy - b.y() : 0;
            if (dy > cap) continue;
            const qreal half = roundCaps ? std::sqrt(r * r - dy * dy) : r;
            left = a.x() - half;
            right = a.x() + half;
        } else {
            const qreal dy = std::abs(cy - a.y());
            if (dy > r) continue;
            const qreal half = roundCaps ? std::sqrt(r * r - dy * dy) : 0;
            left = std::min(a.x(), b.x()) - half;
            right = std::max(a.x(), b.x()) + half;
        }
        const int x0 = std::max(clip.left(), int(std::ceil(left - 0.5)));
        const int x1 = std::min(clip.right(), int(std::floor(right - 0.5)));
        if (x0 > x1) continue;
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(py));
        std::fill(line + x0, line + x1 + 1, colour);
    }
}

}  // namespace

void Canvas::LineTo(int x, int y) {
    const QPoint from = pos_, to(x, y);
    pos_ = to;
    if (recorder_) recorder_->push_back({CanvasOp::Line, from, to, Pen.Color, Pen.Width});
    if (image_.isNull()) return;
    const int m = Pen.Width / 2 + 2;
    const bool roundCaps = Pen.Width > kWidestCaplessPen;
    if (from.x() == to.x() || from.y() == to.y()) {
        const qreal dpr = image_.devicePixelRatio();
        QRect clip = image_.rect();
        if (clip_.isValid()) {
            const QRectF c(clip_.x() * dpr, clip_.y() * dpr, clip_.width() * dpr, clip_.height() * dpr);
            clip = clip.intersected(c.toAlignedRect());
        }
        fillAxisLine(image_, QPointF(from) * dpr, QPointF(to) * dpr, std::max(1, Pen.Width) * dpr, roundCaps,
                     Pen.Color.rgb(), clip);
    } else {
        QPainter p(&image_);
        if (clip_.isValid()) p.setClipRect(clip_);
        // Solid, round joins, no antialiasing: the look of the classic desktop pen.
        p.setPen(QPen(Pen.Color, Pen.Width, Qt::SolidLine, roundCaps ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin));
        p.drawLine(from, to);
    }
    touched(QRect(from, to).normalized().adjusted(-m, -m, m, m));
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (recorder_) recorder_->push_back({CanvasOp::Rectangle, {x1, y1}, {x2, y2}, Pen.Color, Pen.Width});
    if (image_.isNull()) return;
    const QRect r(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
    QPainter p(&image_);
    if (clip_.isValid()) p.setClipRect(clip_);
    p.fillRect(r, BrushColor);
    QPen pen(Pen.Color, Pen.Width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const int inset = Pen.Width / 2;
    p.drawRect(r.adjusted(inset, inset, -inset, -inset));
    touched(r.adjusted(-1, -1, 1, 1));
}

void Canvas::fill(const QRect& r, const QColor& c) {
    if (image_.isNull()) return;
    QPainter p(&image_);
    p.fillRect(r, c);
    touched(r);
}

void Canvas::touched(const QRect& r) {
    const QRect bounded = r.intersected(QRect(QPoint(0, 0), logical_));
    if (damage_ && !bounded.isEmpty()) damage_(bounded);
}

}  // namespace toolkit
