// Paints a scheme's wiring, signal and squares; lines are cut at the surface's edge as shapes.
#include "plot/SchemeDrawing.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>

#include "analysis/Palette.h"
#include "schemes/Wiring.h"

namespace plot {

namespace {

constexpr int kDigitPx = 26;     // the element number in its square
constexpr int kMarkPx = 14;      // the state mark in a square's corner: 8 pt on the page
constexpr int kMarkInsetPx = 3;
const QColor kBevelLight(Qt::white);
const QColor kBevelDark(0x80, 0x80, 0x80);

QFont pixelFace(const QFont& face, int px, bool bold = false) {
    QFont f = face;
    f.setBold(bold);
    f.setPixelSize(px);
    return f;
}

// A line with the window's round pen, cut off at the edge of its surface. Cut as a shape rather
// than through the painter's clip, which SVG leaves out.
void drawLine(QPainter& p, const QLine& l, int width, const QColor& colour, const QRect& clip) {
    QPainterPath shape;
    if (l.p1() == l.p2()) {
        shape.addEllipse(QPointF(l.p1()), width / 2.0, width / 2.0);  // a segment's first tick: a dot
    } else {
        QPainterPath centre(l.p1());
        centre.lineTo(l.p2());
        QPainterPathStroker stroker;
        stroker.setWidth(width);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        shape = stroker.createStroke(centre);
    }
    QPainterPath bounds;
    bounds.addRect(clip);
    p.fillPath(shape.intersected(bounds), colour);
}

}  // namespace

void paintSquare(QPainter& p, const QRect& r, int element, bool works, const QFont& face) {
    p.fillRect(r, works ? schemes::kWorkingColour : schemes::kFailedColour);
    // The raised frame of the window's panels.
    p.setPen(QPen(kBevelLight, 1));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QPen(kBevelDark, 1));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(Qt::black);
    if (element) {
        p.setFont(pixelFace(face, kDigitPx));
        p.drawText(r, Qt::AlignCenter, QString::number(element));
    }
    // The state a second time, for black-and-white copies.
    p.setFont(pixelFace(face, kMarkPx, true));
    const QRect corner = r.adjusted(kMarkInsetPx, kMarkInsetPx - 1, -kMarkInsetPx, -kMarkInsetPx);
    p.drawText(corner, Qt::AlignTop | Qt::AlignRight, works ? analysis::palette::kWorks : analysis::palette::kFails);
}

void paintScheme(QPainter& p, schemes::Scheme scheme, schemes::ElementSet working,
                 const std::vector<tracks::DrawnLine>& signal, const QRect& clip, const QFont& face) {
    const schemes::SquareRects sq = schemes::rectsOf(scheme);
    for (const QLine& l : schemes::wiringLines(scheme, sq)) drawLine(p, l, schemes::kWiringPenPx, Qt::black, clip);
    for (const tracks::DrawnLine& d : signal)
        if (d.scheme == scheme) drawLine(p, d.line, std::max(1, d.width), tracks::kTrackColour, clip);
    // The squares lie above what passes under them, as on the screen.
    for (int e = 1; e <= schemes::kElements; ++e) paintSquare(p, sq[e], e, schemes::contains(working, e), face);
}

}  // namespace plot
