#include "toolkit/Canvas.h"

#include <QPainter>
#include <algorithm>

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

void Canvas::LineTo(int x, int y) {
    const QPoint from = pos_, to(x, y);
    pos_ = to;
    if (recorder_) recorder_->push_back({CanvasOp::Line, from, to, Pen.Color, Pen.Width});
    if (image_.isNull()) return;
    QPainter p(&image_);
    if (clip_.isValid()) p.setClipRect(clip_);
    // Solid, round caps and joins, no antialiasing: the look of the classic desktop pen.
    p.setPen(QPen(Pen.Color, Pen.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    const int m = Pen.Width / 2 + 2;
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
    p.drawRect(r.adjusted(inset, inset, -inset - (Pen.Width > 1 ? 0 : 0), -inset));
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
