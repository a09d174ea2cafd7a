// The lesson's charts and fault tree: each decided as a plan of boxes first, then painted.
#include "plot/LessonChartDrawing.h"

#include "plot/FaultTreeDrawing.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "analysis/ChartTexts.h"
#include "analysis/Palette.h"
#include "analysis/TagLayout.h"
#include "plot/ReadingFace.h"

namespace plot::lesson_charts {

using analysis::chart_texts::C;
namespace tl = analysis::tag_layout;

namespace {

// These sizes are shared by the step that plans the boxes and the step that paints into them, so a
// band and the text drawn in it change together. kBottomAxisPx, for one, must hold both the row of
// tick labels and the axis title below it.
constexpr int kTitlePx = 14;
constexpr int kAxisPx = 11;
constexpr int kLegendPx = 12;
constexpr int kTagPx = 11;
constexpr double kPadPx = 6;
constexpr double kTitleBandPx = 24;
constexpr double kLeftAxisPx = 46;
constexpr double kBottomAxisPx = 42;
constexpr double kLegendSamplePx = 34;
constexpr double kLegendRowPx = 19;
constexpr double kLegendShare = 0.4;  // of the width, at most
constexpr double kCurvePenPx = 2.4;
constexpr double kElementPenPx = 1.8;
constexpr double kGuidePenPx = 1.2;
constexpr double kMarkPx = 4.5;     // a value mark's radius
constexpr double kMeetingPx = 5;    // a meeting's radius
constexpr std::size_t kMostTags = 12;  // meetings tagged on the chart; every one is listed beside it
constexpr double kAxisPad = 0.04;
constexpr double kBarRowPx = 20;
constexpr double kBarLabelPx = 120;
constexpr double kBarValuePx = 62;
const QColor kGuideColour(0x55, 0x55, 0x55);
const QColor kGridColour(0xE4, 0xE4, 0xE4);
const QColor kTagBorder(0x88, 0x88, 0x88);

// The two languages of a text need the same placeholders, because a single arg() call fills
// whichever one is chosen.
constexpr language::Bilingual kImportanceTitle{"Значимость элементов по Бирнбауму: %1", "Birnbaum importance of the elements: %1"},
    kOneElement{"один элемент", "one element"}, kAtP{"R = %1", "R = %1"},
    kAtMission{"R = %1, T = %2", "R = %1, T = %2"}, kUnknownLife{"—", "—"},
    kMeeting{"%1 и %2: p = %3", "%1 and %2: p = %3"}, kMoreMeetings{"… и ещё %1", "… and %1 more"},
    kNoMeetings{"Кривые не пересекаются внутри (0, 1).", "No curves cross inside (0, 1)."},
    kSampled{"(пересечения кривых высокой степени найдены делением отрезка пополам с точностью 1e-12)",
              "(the meetings of curves of high degree were found by bisection to 1e-12)"},
    kGuideP{"p = %1", "p = %1"}, kGuideT{"t = %1", "t = %1"};
constexpr language::Bilingual kMoreCuts{"ещё %1 разрезов", "%1 more cut sets"},
    kShowMore{"щелчок — показать", "click to show"}, kNotDrawn{"слишком много, чтобы рисовать", "too many to draw"},
    kSomeFire{"✘ есть сработавшие", "✘ some fire"}, kNoneFire{"✔ ни один не сработал", "✔ none fires"},
    kFoldedElements{"%1 элементов", "%1 elements"}, kFailedOf{"отказали %1 из %2", "%1 of %2 failed"},
    kCutOf{"разрез из %1 элементов", "cut of %1 elements"};

// Colours told apart by colour-blind readers after the built-in schemes' three; dashes and
// marker shapes tell them apart again.
const QColor kMoreColours[] = {QColor(0xCC, 0x79, 0xA7), QColor(0x56, 0xB4, 0xE9), QColor(0xE6, 0x9F, 0x00),
                               QColor(0x88, 0x22, 0x55), QColor(0x44, 0xAA, 0x99), QColor(0x99, 0x99, 0x33),
                               QColor(0x33, 0x22, 0x88), QColor(0xAA, 0x44, 0x99), QColor(0x11, 0x77, 0x33)};
// Qt measures dash patterns in pen widths, not pixels: {5, 2.5} under the 2.4 px structure pen
// gives 12 px dashes and 6 px gaps. The empty first entry stands for a solid line.
const QList<qreal> kDashes[] = {{}, {5, 2.5}, {0.8, 1.6}, {6, 2, 1, 2}, {2.5, 2.5}};
const QScatterSeries::MarkerShape kShapes[] = {QScatterSeries::MarkerShapeCircle, QScatterSeries::MarkerShapeRectangle,
                                               QScatterSeries::MarkerShapeTriangle,
                                               QScatterSeries::MarkerShapeRotatedRectangle};

// Layout code measures words with this face and the paint functions draw with it. Size and weight
// must match on both sides, or text outgrows the box measured for it.
QFont face(int px, bool bold = false) {
    QFont f = readingFont(px);
    f.setBold(bold);
    return f;
}

// Plot coordinates from figures.
struct Mapping {
    // The y axis is turned over here, because figures grow upwards and painter coordinates
    // downwards: y0 lands on plot.bottom() and y1 on plot.top(). Both ranges must be non-empty,
    // since each is a divisor.
    QRectF plot;
    double x0, x1, y0, y1;
    QPointF operator()(double x, double y) const {
        return {plot.left() + (x - x0) / (x1 - x0) * plot.width(), plot.bottom() - (y - y0) / (y1 - y0) * plot.height()};
    }
};

// Leaves 4% of the range free on each side, so curves and marks at 0 or 1 do not lie on the frame.
// With xEnd = 1 the axis runs from -0.04 to 1.04, and on a plot 540 px wide x = 0 falls 20 px from
// the left edge. Planning and painting must use the same xEnd, or the tags part from their
// meetings.
Mapping mapping(const QRectF& plot, double xEnd) {
    const double px = xEnd * kAxisPad, py = kAxisPad;
    return {plot, -px, xEnd + px, -py, 1 + py};
}

// A tick step of 1, 2 or 5 times a power of ten, about `count` steps over the range.
double niceStep(double range, int count) {
    // The range must be positive for the logarithm. For 1000 over 6 steps raw is 166.7 and power
    // 100; 1 x 100 is too small, 2 x 100 is enough, so the step is 200.
    const double raw = range / count, power = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * power) return m * power;
    // Reached when raw lies above five powers: a range of 4200 over 6 steps gives raw 700, more
    // than 500, so the step becomes 1000.
    return 10 * power;
}

// Here r is a nominal radius, not an exact bound. The diamond reaches 1.3 r from its centre, which
// gives it an area of 3.38 r², near the circle's 3.14 r², so the two look about equally heavy.
QPainterPath markerPath(QScatterSeries::MarkerShape shape, QPointF at, double r) {
    QPainterPath p;
    switch (shape) {
    case QScatterSeries::MarkerShapeRectangle: p.addRect(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r)); break;
    case QScatterSeries::MarkerShapeTriangle:
        p.moveTo(at.x(), at.y() - r * 1.2);
        p.lineTo(at.x() + r * 1.1, at.y() + r * 0.8);
        p.lineTo(at.x() - r * 1.1, at.y() + r * 0.8);
        p.closeSubpath();
        break;
    case QScatterSeries::MarkerShapeRotatedRectangle:
        p.moveTo(at.x(), at.y() - r * 1.3);
        p.lineTo(at.x() + r * 1.3, at.y());
        p.lineTo(at.x(), at.y() + r * 1.3);
        p.lineTo(at.x() - r * 1.3, at.y());
        p.closeSubpath();
        break;
    default: p.addEllipse(at, r, r);
    }
    return p;
}

// An empty pattern leaves the pen solid. The flat cap keeps dashes at their stated length; a
// square or round cap would lengthen each one and eat into the short gaps.
QPen curvePen(const CurveLook& look, bool element) {
    QPen pen(look.colour, element ? kElementPenPx : kCurvePenPx);
    if (!look.dashes.isEmpty()) pen.setDashPattern(look.dashes);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The parts of a curve chart: the title band, the legend at the right, the plot in the rest.
CurvePlan frame(const QRectF& target, const lc::LessonCurves& c, const std::vector<QString>& figures,
                language::Language lang) {
    CurvePlan plan;
    plan.title = QRectF(target.left(), target.top(), target.width(), kTitleBandPx);
    const QFontMetricsF m(face(kLegendPx));
    double widest = 0;
    std::vector<QString> words;
    // The legend is measured before anything is placed, because its width decides what is left for
    // the plot. figures must hold one entry per curve, in curve order.
    for (int curve = 0; curve < c.curves(); ++curve) {
        words.push_back(curveName(c, curve, lang) + QStringLiteral(": ") + figures[std::size_t(curve)]);
        widest = std::max(widest, m.horizontalAdvance(words.back()));
    }
    // The three pads stand before the sample line, between line and words, and after the words.
    // Below the cap the text box therefore comes out exactly as wide as the widest entry; above
    // it, at 40% of the target, names are shortened further down.
    const double legendWidth = std::min(target.width() * kLegendShare, widest + kLegendSamplePx + 3 * kPadPx);
    const double top = plan.title.bottom() + kPadPx;
    plan.legend = QRectF(target.right() - legendWidth, top, legendWidth, target.bottom() - top);
    plan.plot = QRectF(target.left() + kLeftAxisPx, top + kPadPx, plan.legend.left() - target.left() - kLeftAxisPx - 2 * kPadPx,
                       target.bottom() - top - kPadPx - kBottomAxisPx);
    // As many rows as the height holds; a long name is cut short, never its figure.
    for (int curve = 0; curve < c.curves(); ++curve) {
        // Entries are made for all curves, even those whose row falls below the legend;
        // paintLegend stops at the first row that does not fit.
        const double y = top + kPadPx + curve * kLegendRowPx;
        CurvePlan::Entry e;
        e.curve = curve;
        e.line = QRectF(plan.legend.left() + kPadPx, y, kLegendSamplePx, kLegendRowPx);
        e.text = QRectF(e.line.right() + kPadPx, y, plan.legend.right() - e.line.right() - 2 * kPadPx, kLegendRowPx);
        const QString figure = QStringLiteral(": ") + figures[std::size_t(curve)];
        // The figure's width is taken off first and only the name is elided into the remainder, so
        // a narrow legend still shows the number in full.
        e.words = m.elidedText(curveName(c, curve, lang), Qt::ElideRight, e.text.width() - m.horizontalAdvance(figure)) + figure;
        plan.entries.push_back(e);
    }
    return plan;
}

// Tags for the meetings where they collide with no other tag and no marker.
void tagMeetings(CurvePlan& plan, const Mapping& map, const std::vector<lc::Meeting>& meetings,
                 const std::vector<QPointF>& valueMarks) {
    // The markers are obstacles as well as anchors. The value marks on the guide line come first
    // and get no tag, but tags must keep off them; the extra pixel on each radius leaves a small
    // gap.
    std::vector<tl::Marker> markers;
    for (QPointF v : valueMarks) markers.push_back({v, kMarkPx + 1, QString(), -1});
    // Meeting markers start at this index, so the marker of the i-th tagged meeting is
    // markers[first + i]. Nothing else may be pushed in between.
    const std::size_t first = markers.size();
    std::vector<tl::Wanted> wanted;
    const QFontMetricsF m(face(kTagPx));
    std::vector<std::size_t> tagged;  // meetings with a marker of their own: one per point
    for (std::size_t i = 0; i < meetings.size() && tagged.size() < kMostTags; ++i) {
        // When three curves pass through one point, each pair can report its own meeting there.
        // Those within 1e-9 in both p and r share one marker and one tag, so kMostTags limits
        // points, not pairs.
        const bool samePoint = std::any_of(tagged.begin(), tagged.end(), [&](std::size_t j) {
            return std::abs(meetings[j].p - meetings[i].p) < 1e-9 && std::abs(meetings[j].r - meetings[i].r) < 1e-9;
        });
        if (samePoint) continue;
        tagged.push_back(i);
        markers.push_back({map(meetings[i].p, meetings[i].r), kMeetingPx + 1, analysis::chart_texts::meetingP(meetings[i].p), -1});
        const QString words = QStringLiteral("p = ") + analysis::chart_texts::meetingP(meetings[i].p);
        wanted.push_back({int(markers.size() - 1), QSizeF(m.horizontalAdvance(words) + 6, m.height() + 2)});
    }
    // placed, wanted and tagged are read in parallel below, so the result has to keep the order of
    // wanted.
    const std::vector<tl::Placed> placed = tl::place(markers, wanted, plan.plot);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const QRectF box = placed[i].box;
        const bool clear = plan.plot.contains(box) &&
                           std::none_of(plan.tags.begin(), plan.tags.end(), [&](const CurvePlan::MeetingTag& t) { return t.box.intersects(box); }) &&
                           std::none_of(markers.begin(), markers.end(), [&](const tl::Marker& mk) {
                               // dx and dy are the distances from the marker's centre to the
                               // nearest point of the box, zero where the centre lies within its
                               // span. A box 3 px to the right and 4 px below is 5 px away, which
                               // is too close for a radius of 6.
                               const double dx = std::max({box.left() - mk.at.x(), 0.0, mk.at.x() - box.right()});
                               const double dy = std::max({box.top() - mk.at.y(), 0.0, mk.at.y() - box.bottom()});
                               return std::hypot(dx, dy) < mk.radius;
                           });
        // A tag that would overlap something, leave the plot or need a leader line is dropped
        // rather than drawn badly. Its meeting keeps its ring, which paintMeetings draws from the
        // full list.
        if (!clear || placed[i].leader) continue;
        const tl::Marker& mk = markers[first + i];
        plan.tags.push_back({tagged[i], mk.at, box, QStringLiteral("p = ") + mk.value});
    }
}

void paintAxes(QPainter& painter, const CurvePlan& plan, const Mapping& map, double xEnd, double xStep, const QString& xTitle,
               language::Language lang, bool hours) {
    painter.setFont(face(kAxisPx));
    const QFontMetricsF m(painter.font());
    for (int i = 0; i <= 10; ++i) {
        const double y = i / 10.0;
        const QPointF a = map(map.x0, y), b = map(map.x1, y);
        painter.setPen(QPen(kGridColour, 1));
        painter.drawLine(a, b);
        // Grid lines come at every tenth, labels at every second one: 0.0, 0.2 and so on up to
        // 1.0.
        if (i % 2 == 0) {
            painter.setPen(Qt::black);
            painter.drawText(QRectF(plan.plot.left() - kLeftAxisPx, a.y() - m.height() / 2, kLeftAxisPx - 4, m.height()),
                             Qt::AlignRight | Qt::AlignVCenter, QString::number(y, 'f', 1));
        }
    }
    // The small addend keeps the last tick when the quotient lands just under a whole number: 0.6
    // / 0.2 comes out as 2.9999999999999996, which floor alone would turn into 2 instead of 3.
    const int ticks = int(std::floor(xEnd / xStep + 1e-9));
    for (int i = 0; i <= ticks; ++i) {
        // Each tick is multiplied out from its index, so rounding errors do not add up along the
        // axis.
        const double x = i * xStep;
        const QPointF a = map(x, map.y0), b = map(x, map.y1);
        painter.setPen(QPen(kGridColour, 1));
        painter.drawLine(a, b);
        painter.setPen(Qt::black);
        const QString label = hours ? QString::number(x, 'g', 6) : QString::number(x, 'f', 1);
        painter.drawText(QRectF(a.x() - 40, plan.plot.bottom() + 2, 80, m.height()), Qt::AlignHCenter | Qt::AlignTop, label);
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plan.plot);
    painter.drawText(QRectF(plan.plot.left(), plan.plot.bottom() + m.height() + 4, plan.plot.width(), m.height() + 4),
                     Qt::AlignHCenter | Qt::AlignTop, xTitle);
    painter.save();
    // After the quarter turn, local x runs up the page and local y to the right. The text
    // rectangle is therefore as wide as the plot is high and is centred on the translated origin.
    painter.translate(plan.plot.left() - kLeftAxisPx + 2, plan.plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plan.plot.height() / 2, 0, plan.plot.height(), m.height()), Qt::AlignCenter,
                     analysis::chart_texts::text(C::RAxis, lang));
    painter.restore();
}

void paintLegend(QPainter& painter, const CurvePlan& plan, int curves) {
    painter.setFont(face(kLegendPx));
    for (const CurvePlan::Entry& e : plan.entries) {
        // Rows go downwards, so once one crosses the bottom edge all later ones would too, and the
        // loop can stop.
        if (e.line.bottom() > plan.legend.bottom()) break;
        const CurveLook look = lookOfCurve(e.curve, curves);
        // By convention the last curve index is the single element; it gets the thinner pen here
        // just as in paintCurves, so the sample matches the curve.
        const bool element = e.curve == curves - 1;
        painter.setPen(curvePen(look, element));
        const double y = e.line.center().y();
        painter.drawLine(QPointF(e.line.left(), y), QPointF(e.line.right(), y));
        painter.setPen(QPen(look.colour, 1.2));
        painter.setBrush(Qt::white);
        painter.drawPath(markerPath(look.marker, e.line.center(), kMarkPx));
        painter.setPen(Qt::black);
        painter.drawText(e.text, Qt::AlignLeft | Qt::AlignVCenter, e.words);
    }
}

// The curves as polylines through their samples, clipped to the plot.
void paintCurves(QPainter& painter, const CurvePlan& plan, const Mapping& map, const std::vector<double>& xs,
                 const std::vector<std::vector<double>>& rs) {
    painter.save();
    // The clip keeps thick strokes and any sample outside the axis range off the labels. The
    // surrounding save and restore take it away again for what is painted next.
    painter.setClipRect(plan.plot);
    const int curves = int(rs.size());
    // One element under the structures, the first structure on top.
    for (int curve = curves - 1; curve >= 0; --curve) {
        QPolygonF line;
        for (std::size_t i = 0; i < xs.size(); ++i) line << map(xs[i], rs[std::size_t(curve)][i]);
        painter.setPen(curvePen(lookOfCurve(curve, curves), curve == curves - 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(line);
    }
    painter.restore();
}

// Here x is a figure, not a pixel, and values holds one reliability per curve in curve order. The
// line spans 0 to 1 only, not the padded margin, and the marks sit on top of it.
void paintGuide(QPainter& painter, const Mapping& map, double x, const std::vector<double>& values, const QString& words) {
    const int curves = int(values.size());
    painter.setPen(QPen(kGuideColour, kGuidePenPx, Qt::DashLine));
    const QPointF top = map(x, 1), bottom = map(x, 0);
    painter.drawLine(bottom, top);
    painter.setFont(face(kTagPx));
    painter.setPen(kGuideColour);
    painter.drawText(QRectF(top.x() + 3, map.plot.top() + 1, 120, 16), Qt::AlignLeft | Qt::AlignTop, words);
    for (int curve = 0; curve < curves; ++curve) {
        const CurveLook look = lookOfCurve(curve, curves);
        painter.setPen(QPen(look.colour, 1.5));
        painter.setBrush(Qt::white);
        painter.drawPath(markerPath(look.marker, map(x, values[std::size_t(curve)]), kMarkPx));
    }
}

void paintMeetings(QPainter& painter, const CurvePlan& plan, const Mapping& map, const std::vector<lc::Meeting>& meetings) {
    painter.setPen(QPen(Qt::black, 1.2));
    painter.setBrush(QColor(0xFF, 0xFF, 0xFF, 200));
    // Every meeting gets a ring, tagged or not. The tags come after all rings, so no ring is
    // painted over a tag's words.
    for (const lc::Meeting& x : meetings) painter.drawEllipse(map(x.p, x.r), kMeetingPx, kMeetingPx);
    painter.setFont(face(kTagPx));
    for (const CurvePlan::MeetingTag& t : plan.tags) {
        painter.setPen(QPen(kTagBorder, 1));
        painter.setBrush(QColor(0xFF, 0xFF, 0xFF, 235));
        painter.drawRect(t.box);
        painter.setPen(Qt::black);
        painter.drawText(t.box, Qt::AlignCenter, t.words);
    }
}

void paintTitle(QPainter& painter, const CurvePlan& plan, const QString& title) {
    painter.setFont(face(kTitlePx, true));
    painter.setPen(Qt::black);
    painter.drawText(plan.title, Qt::AlignHCenter | Qt::AlignVCenter, QFontMetricsF(painter.font()).elidedText(title, Qt::ElideRight, plan.title.width()));
}

// The plan and the painter both take their values from here, so the legend's figures, the marks on
// the guide line and the places kept free of tags agree for the same p.
std::vector<double> atGuide(const lc::LessonCurves& c, const lc::AgainstP& a, double p) {
    std::vector<double> v;
    for (int curve = 0; curve < c.curves(); ++curve) v.push_back(a.at(curve, p));
    return v;
}

}  // namespace

CurveLook lookOfCurve(int curve, int curves) {
    // The test for the last curve must come first: with one structure and the element, curves is
    // 2, and index 1 would otherwise be taken for a built-in scheme.
    if (curve == curves - 1) return lookOf(analysis::kElementCurve);
    if (curve < analysis::kSchemeCount) return lookOf(curve);
    const int more = curve - analysis::kSchemeCount;
    constexpr int colours = int(std::size(kMoreColours));
    // Nine colours, five dashes and four shapes cycle independently, so a full combination returns
    // only after 180 curves. The first extra curve takes dash 1, not the solid line; the tenth has
    // the first colour again, but with dash 0 and shape 1.
    return {kMoreColours[more % colours], kDashes[(more + 1) % int(std::size(kDashes))], kShapes[more % int(std::size(kShapes))],
            Qt::SolidPattern};
}

QString curveName(const lc::LessonCurves& c, int curve, language::Language lang) {
    // Indices below structures() are the lesson's structures in order; the one after them is the
    // single element, which has no entry in the lesson to take a name from.
    if (std::size_t(curve) >= c.structures()) return kOneElement.in(lang);
    return lc::structureName(c.lesson().structures[std::size_t(curve)], lang);
}

CurvePlan againstPPlan(const QRectF& target, const lc::LessonCurves& c, const lc::AgainstP& a, double p, language::Language lang) {
    std::vector<QString> figures;
    const std::vector<double> values = atGuide(c, a, p);
    for (double v : values) figures.push_back(kAtP.in(lang).arg(analysis::chart_texts::reliability(v)));
    // The frame has to be settled before the mapping, because the legend's width decides where the
    // plot lies, and tags can only be placed once points have pixel positions.
    CurvePlan plan = frame(target, c, figures, lang);
    const Mapping map = mapping(plan.plot, 1);
    std::vector<QPointF> marks;
    for (double v : values) marks.push_back(map(p, v));
    tagMeetings(plan, map, a.meetings, marks);
    return plan;
}

CurvePlan overTimePlan(const QRectF& target, const lc::LessonCurves& c, const lc::OverTime& o, language::Language lang) {
    std::vector<QString> figures;
    for (std::size_t curve = 0; curve < o.atMission.size(); ++curve) {
        // Three cases: a mean life that is not known shows a dash, a known one without a value
        // shows the infinity sign, and the rest are written as hours. The known flag is tested
        // first, so a missing result is not shown as infinite.
        const QString life = !o.mttfKnown[curve] ? kUnknownLife.in(lang)
                             : o.mttf[curve]     ? analysis::chart_texts::hours(*o.mttf[curve], lang)
                                                 : QStringLiteral("∞");
        figures.push_back(kAtMission.in(lang).arg(analysis::chart_texts::reliability(o.atMission[curve]), life));
    }
    // frame reads one figure for every curve of c, so o.atMission must cover them all, the single
    // element included. No tags are planned for this chart.
    return frame(target, c, figures, lang);
}

void paintAgainstP(QPainter& painter, const QRectF& target, const lc::LessonCurves& c, const lc::AgainstP& a, double p,
                   language::Language lang) {
    // The plan is made anew from the same arguments on each call and nothing is kept between
    // paints, so a resized target or a moved p needs no invalidation.
    const CurvePlan plan = againstPPlan(target, c, a, p, lang);
    const Mapping map = mapping(plan.plot, 1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(target, Qt::white);
    paintTitle(painter, plan, analysis::chart_texts::text(C::PTitle, lang));
    paintAxes(painter, plan, map, 1, 0.1, analysis::chart_texts::text(C::PAxis, lang), lang, false);
    std::vector<double> xs;
    // These are evenly spaced sample points from 0 to 1 with both ends, kPSegments + 1 in all;
    // every row of a.r must have as many values, as paintCurves indexes them together. The cast
    // avoids integer division.
    for (int i = 0; i <= lc::kPSegments; ++i) xs.push_back(double(i) / lc::kPSegments);
    paintCurves(painter, plan, map, xs, a.r);
    paintGuide(painter, map, p, atGuide(c, a, p), kGuideP.in(lang).arg(analysis::chart_texts::settingP(p)));
    // Painted after the curves and the guide so that rings and tags stay readable where lines
    // cross beneath them.
    paintMeetings(painter, plan, map, a.meetings);
    paintLegend(painter, plan, c.curves());
    painter.restore();
}

void paintOverTime(QPainter& painter, const QRectF& target, const lc::LessonCurves& c, const lc::OverTime& o,
                   language::Language lang) {
    const CurvePlan plan = overTimePlan(target, c, o, lang);
    const Mapping map = mapping(plan.plot, o.end);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(target, Qt::white);
    paintTitle(painter, plan, analysis::chart_texts::text(C::TTitle, lang));
    // o.end must be above zero, as it goes through a logarithm in niceStep and is a divisor in the
    // mapping.
    paintAxes(painter, plan, map, o.end, niceStep(o.end, 6), analysis::chart_texts::text(C::TAxis, lang), lang, true);
    paintCurves(painter, plan, map, o.t, o.r);
    paintGuide(painter, map, o.mission, o.atMission, kGuideT.in(lang).arg(analysis::chart_texts::hours(o.mission, lang)));
    paintLegend(painter, plan, c.curves());
    painter.restore();
}

QStringList meetingLines(const lc::LessonCurves& c, const lc::AgainstP& a, language::Language lang, std::size_t most) {
    QStringList out;
    for (std::size_t i = 0; i < a.meetings.size() && i < most; ++i) {
        const lc::Meeting& x = a.meetings[i];
        // The three-argument form of arg() replaces all placeholders in one pass, so a structure
        // name that itself contains something like %2 is left as it is.
        out << kMeeting.in(lang).arg(curveName(c, x.a, lang), curveName(c, x.b, lang), analysis::chart_texts::meetingP(x.p));
    }
    // With 15 meetings and most = 12 the result is 12 lines and then one saying 3 more. The note
    // on bisection below is added independently, even when no meeting was found.
    if (a.meetings.size() > most) out << kMoreMeetings.in(lang).arg(a.meetings.size() - most);
    if (a.meetings.empty()) out << kNoMeetings.in(lang);
    if (!a.meetingsExact) out << kSampled.in(lang);
    return out;
}

Bars barsOf(const lc::LessonCurves& c, const lc::Importance& imp, std::size_t s) {
    Bars b;
    const std::vector<int> used = structure::elementsOf(c.lesson().structures[s].logic).members();
    // Elements are numbered from 1 and the importance values are indexed from 0, hence the e - 1
    // here and in paintImportance.
    const std::vector<double>& v = imp.birnbaum[s];
    // Up to kMostBars the bars stay in element order and listed remains empty; only a longer set
    // is sorted by importance and split into shown and listed.
    if (used.size() <= kMostBars) {
        b.shown = used;
        return b;
    }
    std::vector<int> order = used;
    // Most important first; ties in element order.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return v[std::size_t(x - 1)] > v[std::size_t(y - 1)]; });
    b.shown.assign(order.begin(), order.begin() + std::ptrdiff_t(kMostBars));
    b.listed.assign(order.begin() + std::ptrdiff_t(kMostBars), order.end());
    return b;
}

// Must follow the layout in paintImportance. Five bars need 24 + 12 + 100 + 42 = 178 px: the plot
// there starts 30 px down, ends at 130 and leaves 48 for the axis.
double importanceHeight(std::size_t bars) { return kTitleBandPx + 2 * kPadPx + double(bars) * kBarRowPx + kBottomAxisPx; }

void paintImportance(QPainter& painter, const QRectF& target, const lc::LessonCurves& c, const lc::Importance& imp,
                     std::size_t s, language::Language lang) {
    const Bars bars = barsOf(c, imp, s);
    const std::vector<double>& v = imp.birnbaum[s];
    double most = 0;
    for (int e : bars.shown) most = std::max(most, v[std::size_t(e - 1)]);
    // The axis ends 10% beyond the longest bar. If every importance is zero it ends at 1 instead,
    // which avoids dividing by zero and draws bars of no length.
    const double axisEnd = most > 0 ? most * 1.1 : 1;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(target, Qt::white);
    CurvePlan plan;
    plan.title = QRectF(target.left(), target.top(), target.width(), kTitleBandPx);
    paintTitle(painter, plan, kImportanceTitle.in(lang).arg(lc::structureName(c.lesson().structures[s], lang)));
    const QRectF plot(target.left() + kBarLabelPx, plan.title.bottom() + kPadPx, target.width() - kBarLabelPx - kBarValuePx,
                      double(bars.shown.size()) * kBarRowPx);
    const CurveLook look = lookOfCurve(int(s), c.curves());
    painter.setFont(face(kAxisPx));
    const QFontMetricsF m(painter.font());
    const double step = niceStep(axisEnd, 5);
    // For a largest value of 0.4 the axis ends at 0.44 and the step is 0.1, giving ticks from 0 to
    // 0.4. The tolerance keeps a tick that falls right on the end of the axis.
    for (int i = 0; i * step <= axisEnd + 1e-12; ++i) {
        const double x = plot.left() + i * step / axisEnd * plot.width();
        painter.setPen(QPen(kGridColour, 1));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x - 40, plot.bottom() + 2, 80, m.height()), Qt::AlignHCenter | Qt::AlignTop,
                         QString::number(i * step, 'g', 4));
    }
    for (std::size_t row = 0; row < bars.shown.size(); ++row) {
        const int e = bars.shown[row];
        const double value = v[std::size_t(e - 1)];
        const QRectF band(plot.left(), plot.top() + double(row) * kBarRowPx, plot.width(), kBarRowPx);
        // An element number beyond the stored list gets a default Element instead of an access out
        // of range. The conditional yields a temporary, whose life the const reference extends to
        // the end of this pass of the loop.
        const structure::Element& el = c.lesson().elements.size() >= std::size_t(e) ? c.lesson().elements[std::size_t(e - 1)] : structure::Element{};
        // The chosen language comes first and the other one is the fallback; if both names are
        // empty the label is the bare number.
        const QString name = lang == language::English && !el.nameEn.isEmpty() ? el.nameEn : !el.nameRu.isEmpty() ? el.nameRu : el.nameEn;
        // The name is filled in last, so a percent sign followed by a digit inside it is not taken
        // for a placeholder.
        const QString label = name.isEmpty() ? QString::number(e) : QStringLiteral("%1 %2").arg(e).arg(name);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(target.left() + 2, band.top(), kBarLabelPx - 6, kBarRowPx), Qt::AlignRight | Qt::AlignVCenter,
                         m.elidedText(label, Qt::ElideRight, kBarLabelPx - 8));
        const QRectF bar(band.left(), band.top() + 3, value / axisEnd * plot.width(), kBarRowPx - 6);
        painter.setPen(QPen(look.colour.darker(130), 1));
        painter.setBrush(look.colour);
        painter.drawRect(bar);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(bar.right() + 4, band.top(), kBarValuePx + plot.width() - bar.width(), kBarRowPx),
                         Qt::AlignLeft | Qt::AlignVCenter, analysis::chart_texts::importance(value));
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    painter.drawText(QRectF(plot.left(), plot.bottom() + m.height() + 4, plot.width(), m.height() + 4), Qt::AlignHCenter | Qt::AlignTop,
                     analysis::chart_texts::text(C::ImportanceAxis, lang));
    painter.restore();
}

// ---- the fault tree ----

namespace {

constexpr double kTreeFontPx = 12;
constexpr double kLineSpacing = 1.3;
constexpr double kBoxPadPx = 6;
constexpr double kRowGapPx = 18;
constexpr double kOrHeightPx = 34, kOrWidthPx = 44;
constexpr double kAndHeightPx = 28, kAndWidthPx = 32;
constexpr double kCellPx = 34;
constexpr double kCirclePx = 24;
constexpr double kColumnGapPx = 14;
constexpr double kMarginPx = 10;
constexpr double kLitPenPx = 2.5, kQuietPenPx = 1.2;
const QColor kQuietInk(0x77, 0x77, 0x77);

QString braced(const structure::Elements& s) {
    QStringList l;
    for (int e : s.members()) l << QString::number(e);
    return QLatin1Char('{') + l.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// The name is measured in the regular face and the state in the bold one, because paint() draws
// them that way. It measures single lines, so callers pass a two-line state in parts.
double boxWidth(const QString& name, const QString& state) {
    const double w = std::max(QFontMetricsF(face(int(kTreeFontPx))).horizontalAdvance(name),
                              QFontMetricsF(face(int(kTreeFontPx), true)).horizontalAdvance(state));
    return w + 2 * kBoxPadPx;
}
// Room for one line of name and one of state: 2 x 12 x 1.3 + 12 = 43.2 px.
double boxHeight() { return 2 * kTreeFontPx * kLineSpacing + 2 * kBoxPadPx; }

// Sets the pen for outlines, so paint() has to choose a text colour again after each shape.
void look(QPainter& painter, bool lit) {
    painter.setPen(QPen(lit ? analysis::palette::kBadInk : kQuietInk, lit ? kLitPenPx : kQuietPenPx));
    painter.setBrush(lit ? analysis::palette::kBadFill : analysis::palette::kGoodFill);
}

}  // namespace

TreeDrawing treeDrawing(const lc::Tree& tree, const lc::Folding& folding, const lc::Light& light, language::Language lang) {
    TreeDrawing d;
    d.fontPx = kTreeFontPx;
    const double bh = boxHeight();
    // The rows are fixed from top to bottom, whatever the tree holds: with a box height of 43.2
    // they start at 10, 71.2, 123.2, 184.4 and 230.4. Only the columns depend on the cuts.
    const double yTop = kMarginPx, yOr = yTop + bh + kRowGapPx, yCut = yOr + kOrHeightPx + kRowGapPx,
                 yAnd = yCut + bh + kRowGapPx, yLeaf = yAnd + kAndHeightPx + kRowGapPx;
    const double leafHeight = kCirclePx + kTreeFontPx * kLineSpacing + 4;
    const QString fires = analysis::chart_texts::text(C::Fires, lang), quiet = analysis::chart_texts::text(C::Quiet, lang);
    const QString failedSign = analysis::palette::kFails, workingSign = analysis::palette::kWorks;

    // The columns: each drawn cut, then the folded rest.
    const std::size_t drawn = lc::drawnCuts(tree, folding);
    double x = kMarginPx;
    std::vector<double> centres;
    std::vector<TreeDrawing::Box> cutBoxes;
    std::vector<std::vector<TreeDrawing::Box>> leaves(drawn);
    for (std::size_t i = 0; i < drawn; ++i) {
        const structure::Elements& cut = tree.cuts[i];
        const bool folded = lc::cutFolded(tree, folding, i);
        // light.firing is indexed like tree.cuts and must reach at least as far as the drawn cuts.
        const bool lit = light.firing[i];
        const QString name = folded ? kCutOf.in(lang).arg(cut.count())
                                    : analysis::chart_texts::text(C::Cut, lang).arg(braced(cut));
        double width = boxWidth(name, lit ? fires : quiet);
        QString leafName, leafState;
        if (folded) {
            int failed = 0;
            for (int e : cut.members()) failed += light.failed.contains(e) ? 1 : 0;
            leafName = kFoldedElements.in(lang).arg(cut.count());
            leafState = kFailedOf.in(lang).arg(failed).arg(cut.count());
            width = std::max(width, boxWidth(leafName, leafState));
        } else {
            // An open cut's column is as wide as the larger of its box and its row of circles:
            // five elements need 170 px, even under a narrower box.
            width = std::max(width, double(cut.count()) * kCellPx);
        }
        const double centre = x + width / 2;
        centres.push_back(centre);
        const double cw = boxWidth(name, lit ? fires : quiet);
        cutBoxes.push_back({QRectF(centre - cw / 2, yCut, cw, bh), name, lit ? fires : quiet, lit, false});
        if (folded) {
            const double lw = boxWidth(leafName, leafState);
            // The folded box is lit by the cut's own firing flag. The number of failed elements
            // appears in its words only, so a partly failed cut is counted but not highlighted.
            leaves[i].push_back({QRectF(centre - lw / 2, yLeaf, lw, bh), leafName, leafState, lit, false});
            d.hits.push_back({TreeDrawing::Hit::OpenCut, i, leaves[i].back().shape});
        } else {
            const std::vector<int> members = cut.members();
            // The circles are centred under the cut: three members around centre 100 start at 49
            // and have their centres at 66, 100 and 134.
            const double left = centre - double(members.size()) * kCellPx / 2;
            for (std::size_t k = 0; k < members.size(); ++k) {
                const bool failed = light.failed.contains(members[k]);
                const double cx = left + (double(k) + 0.5) * kCellPx;
                leaves[i].push_back({QRectF(cx - kCirclePx / 2, yLeaf, kCirclePx, kCirclePx), QString::number(members[k]),
                                     failed ? failedSign : workingSign, failed, true});
            }
            // A large cut that is open closes by a click on its own box, while a folded one opens
            // by its leaf box. A cut of kFoldedElements or fewer gets no hit area here.
            if (cut.count() > lc::kFoldedElements) d.hits.push_back({TreeDrawing::Hit::CloseCut, i, cutBoxes.back().shape});
        }
        x += width + kColumnGapPx;
    }
    std::optional<TreeDrawing::Box> rest;
    if (lc::restFolded(tree, folding)) {
        // The total is a big integer and may exceed the number of cuts held in tree.cuts, so the
        // remainder is worked out in mpz_class. The cast picks a type that class can be built from
        // on platforms where size_t is unsigned long long.
        const mpz_class more = tree.cutCount - mpz_class(static_cast<unsigned long>(drawn));
        const QString name = kMoreCuts.in(lang).arg(QString::fromStdString(more.get_str()));
        // More can be unfolded only while tree.cuts holds cuts not yet drawn. Otherwise the box
        // says there are too many to draw and gets no hit area.
        const bool canUnfold = drawn < tree.cuts.size();
        const QString state = (light.restFiring ? kSomeFire : kNoneFire).in(lang);
        const QString hint = (canUnfold ? kShowMore : kNotDrawn).in(lang);
        const double w = std::max(boxWidth(name, state), boxWidth(hint, QString()));
        const double centre = x + w / 2;
        centres.push_back(centre);
        // One text line taller than the other boxes, because its state carries the hint as a
        // second line, which paint() splits at the newline.
        rest = TreeDrawing::Box{QRectF(centre - w / 2, yCut, w, bh + kTreeFontPx * kLineSpacing), name, state + QLatin1Char('\n') + hint,
                                light.restFiring, false};
        // The cut index is a placeholder here; clicked() does not read it for MoreCuts.
        if (canUnfold) d.hits.push_back({TreeDrawing::Hit::MoreCuts, 0, rest->shape});
        x += w + kColumnGapPx;
    }
    // x already counts the left margin and one gap too many after the last column. Columns of 100
    // and 60 leave x at 198, so the width is 198 - 14 + 10 = 194. The second term keeps the top
    // event's name inside when the columns are narrow or absent.
    const double width = std::max(x - kColumnGapPx + kMarginPx, 2 * kMarginPx + boxWidth(analysis::chart_texts::text(C::TopEvent, lang), QString()));
    // The top event stands midway between the first and last column centres, not in the middle of
    // the drawing: centres 60 and 154 put it at 107. Without columns there are no centres to read,
    // hence the fallback.
    const double middle = centres.empty() ? width / 2 : (centres.front() + centres.back()) / 2;
    const QString topName = analysis::chart_texts::text(C::TopEvent, lang);
    const QString topState = analysis::chart_texts::text(light.top ? C::Happens : C::NotHappens, lang);
    const double tw = boxWidth(topName, topState);
    d.boxes.push_back({QRectF(middle - tw / 2, yTop, tw, bh), topName, topState, light.top, false});
    const QRectF orBody(middle - kOrWidthPx / 2, yOr, kOrWidthPx, kOrHeightPx);
    d.gates.push_back({orBody, true, light.top, analysis::chart_texts::text(C::OrGate, lang)});
    d.wires.push_back({orBody.topLeft() + QPointF(kOrWidthPx / 2, 0), QPointF(middle, yTop + bh), light.top});
    for (std::size_t i = 0; i < drawn; ++i) {
        const TreeDrawing::Box& cb = cutBoxes[i];
        d.boxes.push_back(cb);
        // The wire ends at 80% of the gate's height, above its lower edge, so that it meets the
        // concave base without a gap. paint() draws gates after wires, and the gate's fill covers
        // any excess.
        d.wires.push_back({QPointF(centres[i], yCut), QPointF(middle, yOr + kOrHeightPx * 0.8), cb.lit});
        // A one-element cut has nothing to combine, so its leaf is wired straight to the cut's
        // box. A folded cut keeps its gate although only one box stands below it.
        const bool gate = lc::cutFolded(tree, folding, i) || tree.cuts[i].count() > 1;
        const QRectF andBody(centres[i] - kAndWidthPx / 2, yAnd, kAndWidthPx, kAndHeightPx);
        if (gate) {
            d.gates.push_back({andBody, false, cb.lit, analysis::chart_texts::text(C::AndGate, lang)});
            d.wires.push_back({QPointF(centres[i], yAnd), QPointF(centres[i], yCut + bh), cb.lit});
        }
        for (const TreeDrawing::Box& leaf : leaves[i]) {
            d.boxes.push_back(leaf);
            const QPointF upper = gate ? QPointF(centres[i], yAnd + kAndHeightPx) : QPointF(centres[i], yCut + bh);
            d.wires.push_back({QPointF(leaf.shape.center().x(), leaf.shape.top()), upper, leaf.lit});
        }
    }
    if (rest) {
        d.boxes.push_back(*rest);
        d.wires.push_back({QPointF(rest->shape.center().x(), yCut), QPointF(middle, yOr + kOrHeightPx * 0.8), rest->lit});
    }
    // The last row is as high as the taller of a circle with its sign, 43.6 px, and a folded box,
    // 43.2 px, so the height does not change when a cut is opened or folded.
    d.size = QSizeF(width, yLeaf + std::max(leafHeight, bh) + kMarginPx);
    return d;
}

void paint(QPainter& painter, const TreeDrawing& d) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Wires go first, so the filled gates and boxes painted afterwards cover their ends.
    for (const TreeDrawing::Wire& w : d.wires) {
        painter.setPen(QPen(w.live ? analysis::palette::kBadInk : kQuietInk, w.live ? kLitPenPx : kQuietPenPx));
        painter.drawLine(w.from, w.to);
    }
    for (const TreeDrawing::Gate& g : d.gates) {
        look(painter, g.lit);
        painter.drawPath(g.orGate ? orShape(g.body) : andShape(g.body));
        painter.setFont(face(int(d.fontPx) - 2, true));
        painter.setPen(Qt::black);
        // Dropping the top edge by a quarter moves the word down into the wider part of the shape:
        // in a 28 px gate its centre lies at 17.5 px instead of 14.
        painter.drawText(g.body.adjusted(0, g.body.height() * 0.25, 0, 0), Qt::AlignCenter, g.word);
    }
    const double line = d.fontPx * kLineSpacing;
    for (const TreeDrawing::Box& b : d.boxes) {
        look(painter, b.lit);
        if (b.circle) {
            const QRectF circle = b.shape;
            painter.drawEllipse(circle);
            painter.setFont(face(int(d.fontPx), true));
            painter.setPen(Qt::black);
            painter.drawText(circle, Qt::AlignCenter, b.name);
            painter.setPen(b.lit ? analysis::palette::kBadInk : analysis::palette::kGoodInk);
            // The sign stands below the circle in a strip 12 px wider than it. treeDrawing's
            // leafHeight reserves the room for this, so the two change together.
            painter.drawText(QRectF(circle.left() - 6, circle.bottom() + 2, circle.width() + 12, line), Qt::AlignCenter, b.state);
            continue;
        }
        painter.drawRect(b.shape);
        const QStringList states = b.state.split(QLatin1Char('\n'));
        // Centres the name and all state lines as one block. The box for the remaining cuts has
        // three lines, 46.8 px in a height of 58.8, which leaves the usual 6 px above and below.
        const double top = b.shape.center().y() - line * double(1 + states.size()) / 2;
        painter.setFont(face(int(d.fontPx)));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(b.shape.left(), top, b.shape.width(), line), Qt::AlignCenter, b.name);
        painter.setFont(face(int(d.fontPx), true));
        painter.setPen(b.lit ? analysis::palette::kBadInk : analysis::palette::kGoodInk);
        for (int i = 0; i < states.size(); ++i)
            painter.drawText(QRectF(b.shape.left(), top + line * (i + 1), b.shape.width(), line), Qt::AlignCenter, states[i]);
    }
    painter.restore();
}

void paintFitted(QPainter& painter, const QRectF& target, const TreeDrawing& d) {
    // An empty size would be a divisor of zero in the scale below.
    if (d.size.isEmpty()) return;
    // The smaller ratio keeps the proportions and fits both ways; it may also enlarge. A drawing
    // of 800 x 284 in 400 x 300 gets scale 0.5 and is 142 px high, with 79 px free above and
    // below.
    const double scale = std::min(target.width() / d.size.width(), target.height() / d.size.height());
    painter.save();
    painter.translate(target.center().x() - d.size.width() * scale / 2, target.center().y() - d.size.height() * scale / 2);
    painter.scale(scale, scale);
    paint(painter, d);
    painter.restore();
}

// The point must be in the drawing's own coordinates, so a caller that used paintFitted has to
// undo its shift and scale first. The result is a changed copy of now, or nothing when no hit area
// contains the point; the caller then builds a new drawing from it.
std::optional<lc::Folding> clicked(const TreeDrawing& d, const lc::Tree& tree, const lc::Folding& now, QPointF at) {
    for (const TreeDrawing::Hit& h : d.hits) {
        if (!h.box.contains(at)) continue;
        lc::Folding f = now;
        switch (h.kind) {
        // Counts on from the cuts actually drawn, not from the stored shownCuts, so that a click
        // adds to what the reader sees, and stops at the cuts the tree holds.
        case TreeDrawing::Hit::MoreCuts: f.shownCuts = std::min(tree.cuts.size(), lc::drawnCuts(tree, now) + lc::kUnfoldStep); break;
        case TreeDrawing::Hit::OpenCut: f.openCuts.insert(h.cut); break;
        case TreeDrawing::Hit::CloseCut: f.openCuts.erase(h.cut); break;
        }
        return f;
    }
    return std::nullopt;
}

}  // namespace plot::lesson_charts
