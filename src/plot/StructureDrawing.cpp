/*
 * Paints a structure in layers over one transform from drawing units to the target: black wiring,
 * then the signal over it, the terminal dots, the vote and negation marks, and last the element
 * squares. Without a moment, light() says which lines and whether the output are lit; with one,
 * the flow is cut off at the distance travelled. structurePicture wraps this in a Picture that
 * works out its route anew at every painting.
 */
#include "plot/StructureDrawing.h"

#include "plot/ReadingFace.h"
#include "plot/SchemeDrawing.h"
#include "schemes/Wiring.h"
#include "structure/Routes.h"
#include "tracks/Tracks.h"

namespace plot {

namespace {

constexpr double kTerminalPx = 5;   // radius of the input's and output's dots
constexpr int kMarkTextPx = 14;


// The width counts for the signal alone; wiring takes kWiringPenPx whatever is passed.
void pen(QPainter& p, bool signal, double width = kSignalWidth) {
    QPen pen(signal ? tracks::kTrackColour : QColor(Qt::black), signal ? width : schemes::kWiringPenPx);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
}

}  // namespace

// Bounds of 100 by 50 become 124 by 88: 12 on each side, and 14 more at the top for the marks'
// text.
QRectF structureArea(const structure::Route& r) {
    return r.bounds.adjusted(-kStructureMargin, -kStructureMargin - kMarkTextPx, kStructureMargin, kStructureMargin);
}

void paintStructure(QPainter& p, const structure::Structure& s, const structure::Elements& working, const QRectF& target,
                    const QFont& face, const RunMoment* moment) {
    const structure::Route r = moment ? moment->route : structure::routeOf(s);
    // Left empty when a moment is given, so lit.lines may be indexed only in the branch without
    // one.
    const structure::Lit lit = moment ? structure::Lit{} : structure::light(s, working);
    const bool out = moment ? moment->travel >= moment->flow.output : lit.output;
    const QRectF from = structureArea(r);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(target.topLeft());
    // The two factors are independent, so a target with other proportions than the area stretches
    // the drawing.
    if (from.width() > 0 && from.height() > 0) p.scale(target.width() / from.width(), target.height() / from.height());
    p.translate(-from.topLeft());
    pen(p, false);
    // The whole wiring goes down first, so that the signal covers it and unreached lines stay
    // black.
    for (const QLineF& l : r.lines) p.drawLine(l);
    pen(p, true, moment ? moment->signalWidth : kSignalWidth);
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
        if (!moment) {
            if (lit.lines[i]) p.drawLine(r.lines[i]);
            continue;
        }
        // A line the signal is still crossing is drawn just as far as the travel has come.
        for (const QLineF& piece : moment->flow.reached(r, i, moment->travel)) p.drawLine(piece);
    }
    p.setPen(Qt::NoPen);
    // The input counts as reached even when nothing conducts; the output's colour depends on the
    // outcome.
    for (const auto& [at, reached] : {std::pair{r.input, true}, std::pair{r.output, out}}) {
        p.setBrush(reached ? tracks::kTrackColour : QColor(Qt::black));
        p.drawEllipse(at, kTerminalPx, kTerminalPx);
    }
    // Vote counts above their rail's point, negations as a ring on it.
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::black, 1.5));
    for (const structure::Route::Mark& m : r.marks) {
        // A k of 0 marks a negation; otherwise k 2 and n 3 are written as 2/3.
        if (m.k == 0) {
            p.drawEllipse(m.at, kTerminalPx + 1, kTerminalPx + 1);
            continue;
        }
        // For a mark at y 100 the text's box runs from 80 to 98, just clear of the point.
        p.setFont(readingFont(kMarkTextPx));
        // Right of the rail, above the line that leaves it.
        const QRectF box(m.at.x() + 3, m.at.y() - kMarkTextPx - 6, 80, kMarkTextPx + 4);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1/%2").arg(m.k).arg(m.n));
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    // Squares come last, over the lines that run to them, with their corners rounded to whole
    // units.
    for (const structure::Route::Square& q : r.squares)
        paintSquare(p, q.rect.toRect(), q.element, working.contains(q.element), face);
    p.restore();
}

// The closure holds copies of the structure and the working set, so the picture can outlive the
// arguments. The moment holds references to the route and flow beside it, which live until
// paintStructure returns. A structure without a name in the chosen language goes by its id.
Picture structurePicture(const structure::Structure& s, const structure::Elements& working, language::Language lang,
                         double travel) {
    const QRectF a = structureArea(structure::routeOf(s));
    const QString name = lang == language::English ? s.nameEn : s.nameRu;
    return Picture{[s, working, travel](QPainter& p, const QRectF& target) {
                       if (travel == structure::kNever) return paintStructure(p, s, working, target, readingFont(12));
                       const structure::Route route = structure::routeOf(s);
                       const structure::Flow flow = structure::flowOf(s, route, working);
                       const RunMoment moment{route, flow, travel};
                       paintStructure(p, s, working, target, readingFont(12), &moment);
                   },
                   a.size(), name.isEmpty() ? s.id : name, s.id};
}

}  // namespace plot
