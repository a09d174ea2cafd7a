#include "plot/StructureDrawing.h"

#include "plot/ReadingFace.h"
#include "plot/SchemeDrawing.h"
#include "schemes/Wiring.h"
#include "structure/Routes.h"
#include "tracks/Tracks.h"

namespace plot {

namespace {

constexpr double kSignalPx = 5;     // the signal's line, wider than the wiring it runs along
constexpr double kTerminalPx = 5;   // radius of the input's and output's dots
constexpr int kMarkTextPx = 14;

QRectF area(const structure::Route& r) {
    return r.bounds.adjusted(-kStructureMargin, -kStructureMargin - kMarkTextPx, kStructureMargin, kStructureMargin);
}

void drawLines(QPainter& p, const structure::Route& r, const std::vector<bool>& lit, bool signal) {
    QPen pen(signal ? tracks::kTrackColour : QColor(Qt::black), signal ? kSignalPx : schemes::kWiringPenPx);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    for (std::size_t i = 0; i < r.lines.size(); ++i)
        if (!signal || lit[i]) p.drawLine(r.lines[i]);
}

}  // namespace

void paintStructure(QPainter& p, const structure::Structure& s, const structure::Elements& working, const QRectF& target,
                    const QFont& face) {
    const structure::Route r = structure::routeOf(s);
    const structure::Lit lit = structure::light(s, working);
    const QRectF from = area(r);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(target.topLeft());
    if (from.width() > 0 && from.height() > 0) p.scale(target.width() / from.width(), target.height() / from.height());
    p.translate(-from.topLeft());
    drawLines(p, r, lit.lines, false);
    drawLines(p, r, lit.lines, true);
    p.setPen(Qt::NoPen);
    for (const auto& [at, reached] : {std::pair{r.input, true}, std::pair{r.output, lit.output}}) {
        p.setBrush(reached ? tracks::kTrackColour : QColor(Qt::black));
        p.drawEllipse(at, kTerminalPx, kTerminalPx);
    }
    // Vote counts above their rail's point, negations as a ring on it.
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::black, 1.5));
    for (const structure::Route::Mark& m : r.marks) {
        if (m.k == 0) {
            p.drawEllipse(m.at, kTerminalPx + 1, kTerminalPx + 1);
            continue;
        }
        p.setFont(readingFont(kMarkTextPx));
        // Right of the rail, above the line that leaves it.
        const QRectF box(m.at.x() + 3, m.at.y() - kMarkTextPx - 6, 80, kMarkTextPx + 4);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1/%2").arg(m.k).arg(m.n));
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const structure::Route::Square& q : r.squares)
        paintSquare(p, q.rect.toRect(), q.element, working.contains(q.element), face);
    p.restore();
}

Picture structurePicture(const structure::Structure& s, const structure::Elements& working, language::Language lang) {
    const QRectF a = area(structure::routeOf(s));
    const QString name = lang == language::English ? s.nameEn : s.nameRu;
    return Picture{[s, working](QPainter& p, const QRectF& target) { paintStructure(p, s, working, target, readingFont(12)); },
                   a.size(), name.isEmpty() ? s.id : name, s.id};
}

}  // namespace plot
