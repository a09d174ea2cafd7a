// The charts' looks, tags and axes, and their pictures drawn offscreen at any size.
#include "plot/ChartPictures.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QFontMetricsF>
#include <QLineF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include "analysis/Explain.h"
#include "analysis/ChartTexts.h"
#include "plot/ReadingFace.h"

namespace plot {

using analysis::kCurves;
using analysis::kElementCurve;
using analysis::kElements;
using analysis::kSchemeCount;
using analysis::shows;
using analysis::chart_texts::C;

namespace {

constexpr int kTitlePx = 14;
constexpr int kAxisTitlePx = 12;
constexpr int kAxisLabelPx = 11;
constexpr int kLegendPx = 12;
constexpr int kTagPx = 11;
// Segments per curve. A curve of degree five over (0, 1) departs from its chords by under a
// thousandth of the axis with 100 of them (a tenth of a pixel on a chart 350 pixels high), and the
// exponentials of a time axis up to ten mean lives by under half a pixel; every point more costs
// its share of each repaint.
constexpr int kSamples = 100;
constexpr double kCurvePenPx = 2.5;
constexpr double kElementPenPx = 1.8;
constexpr double kGuidePenPx = 1.2;
constexpr double kMarkPx = 11;
constexpr double kMeetingPx = 12;
// How far a marker's drawing reaches from its point: a square's corner, and its border.
constexpr double kMarkReachPx = kMarkPx * 0.71 + 1;
constexpr double kMeetingReachPx = kMeetingPx / 2 + 1.5;
constexpr double kTagPadPx = 3;
constexpr double kTagLineGapPx = 1;
// Of an axis's range, beyond each end: a marker's reach on a plot of 200 pixels and more. A range
// fitted to the plot's pixels instead would change the axis's labels, which change the plot.
constexpr double kAxisPad = 0.05;
// A shared tag writes its curves' names on one line while that stays this narrow, of the plot's width.
constexpr double kNamesLineShare = 0.45;
constexpr double kBarRoomFactor = 1.15;  // the value axis reaches past the longest bar, for its figure
constexpr int kBarLabelRoomPx = 48;
constexpr double kBarTicks = 8;  // about as many steps on the value axis
constexpr double kPTick = 0.1;
const QColor kGuideColour(0x55, 0x55, 0x55);
const QColor kTagBorder(0x88, 0x88, 0x88);

// Okabe and Ito's colours, told apart by colour-blind readers too; line styles and markers tell
// them apart again for everyone else.
const CurveLook kLooks[kCurves] = {
    {QColor(0x00, 0x72, 0xB2), {}, QScatterSeries::MarkerShapeCircle, Qt::SolidPattern},
    {QColor(0xD5, 0x5E, 0x00), {5, 2.5}, QScatterSeries::MarkerShapeRectangle, Qt::BDiagPattern},
    {QColor(0x00, 0x9E, 0x73), {0.8, 1.6}, QScatterSeries::MarkerShapeTriangle, Qt::CrossPattern},
    {QColor(0x22, 0x22, 0x22), {4, 2, 1, 2}, QScatterSeries::MarkerShapeRotatedRectangle, Qt::NoBrush},
};

QFont face(int px, bool bold = false) {
    QFont f = readingFont(px);
    f.setBold(bold);
    return f;
}

QPen curvePen(int curve) {
    const CurveLook& look = kLooks[curve];
    QPen pen(look.colour, curve == kElementCurve ? kElementPenPx : kCurvePenPx);
    pen.setCapStyle(look.dashes.isEmpty() ? Qt::SquareCap : Qt::RoundCap);
    if (!look.dashes.isEmpty()) pen.setDashPattern(look.dashes);
    return pen;
}

QLineSeries* addCurve(QChart* chart, int curve, QValueAxis* x, QValueAxis* y) {
    auto* s = new QLineSeries(chart);
    chart->addSeries(s);
    s->attachAxis(x);
    s->attachAxis(y);
    s->setPen(curvePen(curve));
    return s;
}

QScatterSeries* addMark(QChart* chart, int curve, QValueAxis* x, QValueAxis* y) {
    auto* s = new QScatterSeries(chart);
    chart->addSeries(s);
    s->attachAxis(x);
    s->attachAxis(y);
    s->setMarkerShape(kLooks[curve].marker);
    s->setMarkerSize(kMarkPx);
    s->setColor(kLooks[curve].colour);
    s->setBorderColor(Qt::black);
    return s;
}

QLineSeries* addGuide(QChart* chart, QValueAxis* x, QValueAxis* y) {
    auto* s = new QLineSeries(chart);
    chart->addSeries(s);
    s->attachAxis(x);
    s->attachAxis(y);
    QPen pen(kGuideColour, kGuidePenPx, Qt::DashLine);
    s->setPen(pen);
    return s;
}

// A step of 1, 2 or 5 times a power of ten near the wanted one.
double niceStep(double wanted) {
    if (!(wanted > 0)) return 1;
    const double power = std::pow(10.0, std::floor(std::log10(wanted)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= wanted) return m * power;
    return 10 * power;
}

QByteArray tickFormat(double step) {
    const int decimals = std::max(0, int(-std::floor(std::log10(step) + 1e-9)));
    return QByteArray("%.") + QByteArray::number(decimals) + "f";
}

// An axis with a tick every step from 0.
void setTicks(QValueAxis* axis, double step) {
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setLabelFormat(QString::fromLatin1(tickFormat(step)));
}

// Maps figures to the plot's pixels as the chart's padded axes do.
struct Mapping {
    QRectF plot;
    Range x, y;
    QPointF operator()(double vx, double vy) const {
        return {plot.left() + (vx - x.from) / (x.to - x.from) * plot.width(),
                plot.bottom() - (vy - y.from) / (y.to - y.from) * plot.height()};
    }
};

TagText plainTag(const QString& words) { return {{{{words, Qt::black}}}, kTagBorder}; }

// One curve's figure in its colour; a figure several curves share, then every curve's name in its
// colour, on one line while that stays narrow, else one name to a line.
TagText valueTag(const QString& value, const std::vector<int>& curves, double plotWidth, language::Language lang) {
    if (curves.size() == 1) {
        const QColor colour = lookOf(curves.front()).colour;
        return {{{{value, colour}}}, colour};
    }
    TagText stacked = plainTag(value), oneLine = stacked;
    TagLine names;
    for (int curve : curves) {
        const Run name{analysis::chart_texts::curveName(curve, lang), lookOf(curve).colour};
        if (!names.empty()) names.push_back({QStringLiteral(", "), Qt::black});
        names.push_back(name);
        stacked.lines.push_back({name});
    }
    oneLine.lines.push_back(names);
    return tagSize(oneLine).width() <= plotWidth * kNamesLineShare ? oneLine : stacked;
}

// The tags of a guide line and of the curves' values on it, then of the meetings on the x axis.
// Markers first, tags after: every tag keeps clear of every marker, those placed later included.
TagPlan curveTags(const Mapping& map, double guideAt, const QString& guideWords, const std::array<double, kCurves>& values,
                  analysis::SchemeSet shown, const std::vector<analysis::Crossing>& crossings, double end,
                  const std::function<QString(const analysis::Crossing&)>& meetingWords, language::Language lang) {
    TagPlan plan;
    for (int c = 0; c < kCurves; ++c)
        if (shows(shown, c)) plan.markers.push_back({map(guideAt, values[c]), kMarkReachPx, analysis::chart_texts::reliability(values[c]), c});
    const int valueMarks = int(plan.markers.size());
    std::vector<const analysis::Crossing*> met;
    for (const analysis::Crossing& x : crossings)
        if (shows(shown, x.a) && shows(shown, x.b) && x.at <= end) {
            plan.markers.push_back({map(x.at, x.r), kMeetingReachPx, QString(), -1});
            met.push_back(&x);
        }
    // The guide's tag names the top of the line, where nothing is drawn.
    const int top = int(plan.markers.size());
    plan.markers.push_back({QPointF(map(guideAt, 0).x(), map.plot.top()), 0, QString(), -1});

    plan.tags.push_back({plainTag(guideWords), top, {}});
    // Values from the top of the plot down, so that neighbours take their places in turn.
    std::vector<std::vector<int>> groups =
        analysis::tag_layout::shared(std::vector<analysis::tag_layout::Marker>(plan.markers.begin(), plan.markers.begin() + valueMarks));
    std::stable_sort(groups.begin(), groups.end(), [&](const auto& a, const auto& b) {
        return plan.markers[std::size_t(a.front())].at.y() < plan.markers[std::size_t(b.front())].at.y();
    });
    for (const std::vector<int>& g : groups) {
        std::vector<int> curves;
        for (int m : g) curves.push_back(plan.markers[std::size_t(m)].curve);
        plan.tags.push_back({valueTag(plan.markers[std::size_t(g.front())].value, curves, map.plot.width(), lang), g.front(), {}});
    }
    for (std::size_t i = 0; i < met.size(); ++i) plan.tags.push_back({plainTag(meetingWords(*met[i])), valueMarks + int(i), {}});

    std::vector<analysis::tag_layout::Wanted> wanted;
    for (const TagPlan::Item& t : plan.tags) wanted.push_back({t.marker, tagSize(t.text)});
    const std::vector<analysis::tag_layout::Placed> placed = analysis::tag_layout::place(plan.markers, wanted, map.plot);
    for (std::size_t i = 0; i < placed.size(); ++i) plan.tags[i].placed = placed[i];
    return plan;
}

}  // namespace

const CurveLook& lookOf(int curve) { return kLooks[curve]; }

// ---- tags ----

QString TagText::plain() const {
    QStringList out;
    for (const TagLine& line : lines) {
        QString words;
        for (const Run& r : line) words += r.text;
        out << words;
    }
    return out.join(QLatin1Char(' '));
}

QSizeF tagSize(const TagText& text) {
    const QFontMetricsF m(face(kTagPx));
    double width = 0;
    for (const TagLine& line : text.lines) {
        double w = 0;
        for (const Run& r : line) w += m.horizontalAdvance(r.text);
        width = std::max(width, w);
    }
    const double lines = double(text.lines.size());
    return {width + 2 * kTagPadPx, lines * m.height() + (lines - 1) * kTagLineGapPx + kTagPadPx};
}

Range padded(double from, double to) {
    const double pad = (to - from) * kAxisPad;
    return {from - pad, to + pad};
}

double timeAxisEnd(double span, double mission) { return std::max(span, mission); }

TagPlan againstPTags(const analysis::AgainstP& f, analysis::SchemeSet shown, language::Language lang, const QRectF& plot) {
    const Mapping map{plot, padded(0, 1), padded(0, 1)};
    return curveTags(map, f.setting.p, QStringLiteral("p = ") + analysis::chart_texts::settingP(f.setting.p),
                     f.atP, shown, f.crossings, 1.0,
                     [lang](const analysis::Crossing& x) {
                         const QString p = analysis::chart_texts::meetingAtP(x.at);
                         return x.touching ? analysis::chart_texts::text(C::TouchTag, lang).arg(p) : p;
                     },
                     lang);
}

TagPlan overTimeTags(const analysis::OverTime& f, double span, analysis::SchemeSet shown, language::Language lang,
                     const QRectF& plot) {
    const double end = timeAxisEnd(span, f.mission);
    const Mapping map{plot, padded(0, end), padded(0, 1)};
    return curveTags(map, f.mission, QStringLiteral("t = ") + analysis::chart_texts::hours(f.mission, lang), f.atMission, shown,
                     f.crossings, end,
                     [lang](const analysis::Crossing& x) {
                         const QString t = analysis::chart_texts::meetingAtT(x.at, lang);
                         return x.touching ? analysis::chart_texts::text(C::TouchTag, lang).arg(t) : t;
                     },
                     lang);
}

Tag::Tag(QGraphicsItem* parent) : QGraphicsItem(parent) { setZValue(100); }

void Tag::setText(const TagText& text) {
    prepareGeometryChange();
    text_ = text;
}

void Tag::place(const QRectF& box, const analysis::tag_layout::Marker& anchor, bool leader) {
    prepareGeometryChange();
    box_ = box;
    anchor_ = anchor;
    leader_ = leader;
}

QRectF Tag::boundingRect() const {
    const QRectF r = leader_ ? box_.united(QRectF(anchor_.at, QSizeF(0, 0))) : box_;
    return r.adjusted(-2, -2, 2, 2);
}

void Tag::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (leader_) {
        // From the marker's edge to the nearest point of the box's edge.
        const QPointF to(std::clamp(anchor_.at.x(), box_.left(), box_.right()), std::clamp(anchor_.at.y(), box_.top(), box_.bottom()));
        const QLineF line(anchor_.at, to);
        if (line.length() > anchor_.radius) {
            painter->setPen(QPen(text_.border, 1));
            painter->drawLine(line.pointAt(anchor_.radius / line.length()), to);
        }
    }
    painter->setPen(QPen(text_.border, 1));
    painter->setBrush(QColor(255, 255, 255, 235));
    painter->drawRoundedRect(box_, 2, 2);
    const QFont f = face(kTagPx);
    const QFontMetricsF m(f);
    painter->setFont(f);
    double y = box_.top() + kTagPadPx / 2;
    for (const TagLine& line : text_.lines) {
        double width = 0;
        for (const Run& r : line) width += m.horizontalAdvance(r.text);
        double x = box_.center().x() - width / 2;
        for (const Run& r : line) {
            painter->setPen(r.colour);
            painter->drawText(QPointF(x, y + m.ascent()), r.text);
            x += m.horizontalAdvance(r.text);
        }
        y += m.height() + kTagLineGapPx;
    }
    painter->restore();
}

// ---- common ground ----

Chart::Chart(QGraphicsItem* parent) : QChart(parent) {
    setTheme(ChartThemeLight);
    setAnimationOptions(NoAnimation);  // nothing moves by itself: no timers, no wake-ups
    setBackgroundRoundness(0);
    setMargins(QMargins(4, 4, 4, 4));
    layout()->setContentsMargins(0, 0, 0, 0);  // the chart's white reaches the view's edges
    setTitleFont(face(kTitlePx, true));
    legend()->setAlignment(Qt::AlignBottom);
    legend()->setFont(face(kLegendPx));
    legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    connect(this, &QChart::plotAreaChanged, this, [this] { placeTags(); });
}

std::vector<const Tag*> Chart::tags() const {
    std::vector<const Tag*> out;
    for (const Tag* t : tags_)
        if (t->isVisible()) out.push_back(t);
    return out;
}

Tag* Chart::tag(std::size_t i) {
    while (tags_.size() <= i) tags_.push_back(new Tag(this));
    tags_[i]->setVisible(true);
    return tags_[i];
}

void Chart::hideTagsFrom(std::size_t n) {
    for (std::size_t i = n; i < tags_.size(); ++i) tags_[i]->setVisible(false);
}

void Chart::unlisted(QAbstractSeries* s) {
    for (QLegendMarker* m : legend()->markers(s)) m->setVisible(false);
}

QValueAxis* Chart::valueAxis(Qt::Alignment side, double from, double to, int ticks, const char* format) {
    auto* a = new QValueAxis(this);
    a->setRange(from, to);
    a->setTickCount(ticks);
    a->setLabelFormat(QString::fromLatin1(format));
    addAxis(a, side);
    a->setLabelsFont(face(kAxisLabelPx));
    a->setTitleFont(face(kAxisTitlePx));
    return a;
}

// ---- the curve charts ----

void CurveChart::addCurves() {
    for (int c = 0; c < kCurves; ++c) curves_[c] = addCurve(this, c, x_, y_);
    guide_ = addGuide(this, x_, y_);
    unlisted(guide_);
    for (int c = 0; c < kCurves; ++c) {
        marks_[c] = addMark(this, c, x_, y_);
        unlisted(marks_[c]);
    }
    meetings_ = new QScatterSeries(this);
    addSeries(meetings_);
    meetings_->attachAxis(x_);
    meetings_->attachAxis(y_);
    meetings_->setMarkerSize(kMeetingPx);
    meetings_->setColor(Qt::white);
    meetings_->setBorderColor(Qt::black);
    meetings_->setPen(QPen(Qt::black, 2));
    unlisted(meetings_);
}

void CurveChart::dressCurves(C title, C xTitle, analysis::SchemeSet shown, language::Language lang) {
    setTitle(analysis::chart_texts::text(title, lang));
    x_->setTitleText(analysis::chart_texts::text(xTitle, lang));
    y_->setTitleText(analysis::chart_texts::text(C::RAxis, lang));
    for (int c = 0; c < kCurves; ++c) {
        curves_[c]->setName(analysis::chart_texts::curveName(c, lang));
        curves_[c]->setVisible(shows(shown, c));
        marks_[c]->setVisible(shows(shown, c));
        unlisted(marks_[c]);
    }
}

void CurveChart::markMeetings(const std::vector<analysis::Crossing>& crossings, double end) {
    QList<QPointF> points;
    for (const analysis::Crossing& x : crossings)
        if (shows(shown_, x.a) && shows(shown_, x.b) && x.at <= end) points.append({x.at, x.r});
    meetings_->replace(points);
}

void CurveChart::drawGuide(double x) {
    // From edge to edge of the plot, where the guide's tag names its top.
    const Range y = padded(0, 1);
    guide_->replace(QList<QPointF>{{x, y.from}, {x, y.to}});
}

void CurveChart::fitAxes(double xEnd) {
    const Range x = padded(0, xEnd), y = padded(0, 1);
    x_->setRange(x.from, x.to);
    y_->setRange(y.from, y.to);
}

void CurveChart::showTags(const TagPlan& plan) {
    std::size_t n = 0;
    for (const TagPlan::Item& item : plan.tags) {
        Tag* t = tag(n++);
        t->setText(item.text);
        t->place(item.placed.box, plan.markers[std::size_t(item.marker)], item.placed.leader);
    }
    hideTagsFrom(n);
}

AgainstPChart::AgainstPChart(QGraphicsItem* parent) : CurveChart(parent) {
    x_ = valueAxis(Qt::AlignBottom, 0, 1, 11, "%.1f");
    y_ = valueAxis(Qt::AlignLeft, 0, 1, 11, "%.1f");
    setTicks(x_, kPTick);
    setTicks(y_, kPTick);
    fitAxes(1);
    addCurves();
}

void AgainstPChart::setFigures(const analysis::AgainstP& f, analysis::SchemeSet shown, language::Language lang) {
    // Words and visibility lay the whole chart out again, and the curves are the most points to
    // draw: each is touched only when it changed. A new common p moves only marks and tags.
    const bool dress = !figured_ || lang != lang_ || shown != shown_;
    const bool curvesMoved = !figured_ || f.curve != f_.curve;
    const bool meetingsMoved = dress || curvesMoved;
    f_ = f;
    shown_ = shown;
    lang_ = lang;
    if (dress) dressCurves(C::PTitle, C::PAxis, shown, lang);
    if (curvesMoved)
        for (int c = 0; c < kCurves; ++c) {
            QList<QPointF> points;
            points.reserve(kSamples + 1);
            for (int i = 0; i <= kSamples; ++i) {
                const double p = double(i) / kSamples;
                points.append({p, analysis::evaluate(f.curve[c], p)});
            }
            curves_[c]->replace(points);
        }
    for (int c = 0; c < kCurves; ++c) marks_[c]->replace(QList<QPointF>{{f.setting.p, f.atP[c]}});
    drawGuide(f.setting.p);
    if (meetingsMoved) markMeetings(f.crossings, 1.0);
    figured_ = true;
    placeTags();
}

void AgainstPChart::placeTags() {
    const QRectF plot = plotArea();
    if (!figured_ || plot.isEmpty()) return;
    showTags(againstPTags(f_, shown_, lang_, plot));
}

OverTimeChart::OverTimeChart(QGraphicsItem* parent) : CurveChart(parent) {
    x_ = valueAxis(Qt::AlignBottom, 0, 1, 7, "%.0f");
    y_ = valueAxis(Qt::AlignLeft, 0, 1, 11, "%.1f");
    setTicks(y_, kPTick);
    fitAxes(1);
    addCurves();
}

void OverTimeChart::setFigures(const analysis::OverTime& f, double span, analysis::SchemeSet shown, language::Language lang) {
    // As against p: words, axis and curves only when they change; a new mission time within the
    // span moves only marks and tags.
    const double end = timeAxisEnd(span, f.mission);
    const bool widened = end > span;
    const bool dress = !figured_ || lang != lang_ || shown != shown_ || widened != (axisEnd() > span_);
    const bool rescaled = !figured_ || end != axisEnd();
    const bool curvesMoved = rescaled || !(f.setting == f_.setting);
    f_ = f;
    span_ = span;
    shown_ = shown;
    lang_ = lang;
    if (dress) dressCurves(C::TTitle, widened ? C::AxisWidened : C::TAxis, shown, lang);
    if (rescaled) {
        setTicks(x_, niceStep(end / 6));
        fitAxes(end);
    }
    if (curvesMoved) {
        for (int c = 0; c < kCurves; ++c) {
            QList<QPointF> points;
            points.reserve(kSamples + 1);
            for (int i = 0; i <= kSamples; ++i) {
                const double t = end * i / kSamples;
                points.append({t, analysis::evaluate(f.curve[c], t)});
            }
            curves_[c]->replace(points);
        }
        markMeetings(f.crossings, end);
    } else if (dress) {
        markMeetings(f.crossings, end);
    }
    for (int c = 0; c < kCurves; ++c) marks_[c]->replace(QList<QPointF>{{f.mission, f.atMission[c]}});
    drawGuide(f.mission);
    figured_ = true;
    placeTags();
}

void OverTimeChart::placeTags() {
    const QRectF plot = plotArea();
    if (!figured_ || plot.isEmpty()) return;
    showTags(overTimeTags(f_, span_, shown_, lang_, plot));
}

// ---- importance ----

ImportanceChart::ImportanceChart(QGraphicsItem* parent) : Chart(parent) {
    bars_ = new QHorizontalBarSeries(this);
    addSeries(bars_);
    // Categories run upwards: listed from element 5, so that element 1 is on top, as every table
    // lists it.
    elements_ = new QBarCategoryAxis(this);
    for (int e = kElements; e >= 1; --e) elements_->append(QString::number(e));
    addAxis(elements_, Qt::AlignLeft);
    elements_->setLabelsFont(face(kAxisLabelPx + 1, true));
    elements_->setTitleFont(face(kAxisTitlePx));
    bars_->attachAxis(elements_);
    // Pattern and colour both show in a rectangle; a bar's own marker would be an empty outline.
    legend()->setMarkerShape(QLegend::MarkerShapeRectangle);
    // The figure at the end of the longest bar is written past the plot's right edge.
    setMargins(QMargins(4, 4, kBarLabelRoomPx, 4));
    value_ = valueAxis(Qt::AlignBottom, 0, 1, 6, "%.1f");
    value_->setTickType(QValueAxis::TicksDynamic);
    value_->setTickAnchor(0);
    bars_->attachAxis(value_);
    bars_->setLabelsVisible(true);
    bars_->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    bars_->setLabelsFormat(QStringLiteral("@value"));
}

void ImportanceChart::setFigures(const analysis::Importance& f, analysis::SchemeSet shown, language::Language lang) {
    setTitle(analysis::chart_texts::text(C::ImportanceTitle, lang).arg(analysis::chart_texts::settingP(f.setting.p)));
    elements_->setTitleText(analysis::chart_texts::text(C::ElementAxis, lang));
    value_->setTitleText(analysis::chart_texts::text(C::ImportanceAxis, lang));
    // The sets are made again only when the schemes shown change; new values go into the bars
    // they have, which costs a chart far less than new sets and a new legend.
    if (shown != shown_ || bars_->count() == 0) {
        shown_ = shown;
        bars_->clear();
        for (int c = 0; c < kSchemeCount; ++c) {
            if (!shows(shown, c)) continue;
            auto* set = new QBarSet(QString());
            for (int e = 0; e < kElements; ++e) set->append(0.0);
            set->setColor(lookOf(c).colour);
            set->setBrush(QBrush(lookOf(c).colour, lookOf(c).bars));
            set->setBorderColor(lookOf(c).colour.darker(130));
            set->setLabelColor(Qt::black);
            set->setLabelFont(face(kAxisLabelPx));
            bars_->append(set);
        }
    }
    double top = 0;
    int i = 0;
    for (int c = 0; c < kSchemeCount; ++c) {
        if (!shows(shown, c)) continue;
        QBarSet* set = bars_->barSets()[i++];
        if (set->label() != analysis::chart_texts::curveName(c, lang)) set->setLabel(analysis::chart_texts::curveName(c, lang));
        // Categories run from element 5 up; the bars carry the figures as the text beside prints them.
        for (int e = kElements; e >= 1; --e) {
            const double v = analysis::chart_texts::importance(f.value[c][e - 1]).toDouble();
            if (set->at(kElements - e) != v) set->replace(kElements - e, v);
        }
        top = std::max(top, *std::max_element(f.value[c].begin(), f.value[c].end()));
    }
    // Room past the longest bar for its figure. An importance never passes 1, so no tick is put
    // past 1: the axis then ends where the room ends, unmarked.
    const double reach = top > 0 ? top * kBarRoomFactor : 1.0;
    const double step = niceStep(reach / kBarTicks);
    const double rounded = step * std::ceil(reach / step - 1e-9);
    value_->setRange(0, rounded > 1 ? reach : rounded);
    value_->setTickInterval(step);
    value_->setLabelFormat(QString::fromLatin1(tickFormat(step)));
}

// ---- pictures ----

namespace {

// Qt Charts makes some items (the bars' figures) in the order of a hash of pointers, so two
// drawings of the same chart could paint the same shapes in another order, and an SVG or PDF of
// the same figures would come out as another file. Siblings of one height are stacked by kind,
// then by where they stand: the drawing looks the same, and its order no longer depends on memory.
void settleOrder(QGraphicsItem* item) {
    QList<QGraphicsItem*> children = item->childItems();
    const auto key = [](const QGraphicsItem* i) {
        const QRectF r = i->sceneBoundingRect();
        return std::tuple(i->zValue(), i->type(), r.top(), r.left(), r.width(), r.height());
    };
    std::stable_sort(children.begin(), children.end(), [&](auto* a, auto* b) { return key(a) < key(b); });
    for (qsizetype i = children.size() - 1; i > 0; --i) children[i - 1]->stackBefore(children[i]);
    for (QGraphicsItem* child : children) settleOrder(child);
}

}  // namespace

void render(QChart& chart, QPainter& painter, const QRectF& target) {
    if (QGraphicsScene* scene = chart.scene()) {
        scene->render(&painter, target, chart.sceneBoundingRect());
        return;
    }
    QGraphicsScene scene;
    scene.addItem(&chart);
    chart.setPos(0, 0);
    chart.resize(target.size());
    settleOrder(&chart);
    scene.render(&painter, target, QRectF(QPointF(0, 0), target.size()));
    scene.removeItem(&chart);
}

namespace {

// A picture of a chart made afresh at the size it is drawn at.
template <class ChartType, class Fill>
Picture chartPicture(Fill fill, Titled titled, QSizeF size, const QString& title, const QString& fileName) {
    return {[=](QPainter& p, const QRectF& r) {
                ChartType chart;
                fill(chart);
                if (titled == Titled::No) chart.setTitle(QString());
                render(chart, p, r);
            },
            size, title, fileName};
}

}  // namespace

Picture againstPPicture(const analysis::AgainstP& f, analysis::SchemeSet shown, language::Language lang,
                                   QSizeF size, Titled titled) {
    return chartPicture<AgainstPChart>([=](AgainstPChart& c) { c.setFigures(f, shown, lang); }, titled, size,
                                       analysis::chart_texts::text(C::PTitle, lang), QStringLiteral("reliability-against-p"));
}

Picture overTimePicture(const analysis::OverTime& f, double span, analysis::SchemeSet shown,
                                   language::Language lang, QSizeF size, Titled titled) {
    return chartPicture<OverTimeChart>([=](OverTimeChart& c) { c.setFigures(f, span, shown, lang); }, titled, size,
                                       analysis::chart_texts::text(C::TTitle, lang), QStringLiteral("reliability-over-time"));
}

Picture importancePicture(const analysis::Importance& f, analysis::SchemeSet shown,
                                     language::Language lang, QSizeF size, Titled titled) {
    return chartPicture<ImportanceChart>([=](ImportanceChart& c) { c.setFigures(f, shown, lang); }, titled, size,
                                         analysis::chart_texts::text(C::ImportanceTitle, lang).arg(analysis::chart_texts::settingP(f.setting.p)),
                                         QStringLiteral("importance"));
}

}  // namespace plot
