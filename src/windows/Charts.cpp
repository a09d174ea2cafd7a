#include "windows/Charts.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "analysis/Explain.h"
#include "analysis/ChartTexts.h"
#include "windows/Look.h"

namespace charts {

using analysis::kCurves;
using analysis::kElementCurve;
using analysis::kElements;
using analysis::kSchemeCount;
using analysis::shows;
using chart_text::C;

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
constexpr double kTagGapPx = 2;     // between stacked tags
constexpr double kTagOffsetPx = 10;  // from the point a tag names
constexpr double kTagPadPx = 3;
constexpr double kBarRoomFactor = 1.15;  // the value axis reaches past the longest bar, for its figure
constexpr int kBarLabelRoomPx = 48;
constexpr double kBarTicks = 8;  // about as many steps on the value axis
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

// Tags along one vertical line: each as near its wanted top as it can be without overlapping the
// next, and all within [top, bottom] when they fit there.
struct Slot {
    Tag* tag;
    QPointF anchor;
    double y, height;
    bool leader;
};
void stack(std::vector<Slot>& lined, double top, double bottom) {
    std::stable_sort(lined.begin(), lined.end(), [](const Slot& a, const Slot& b) { return a.y < b.y; });
    for (std::size_t i = 0; i < lined.size(); ++i) {
        const double floor = i == 0 ? top : lined[i - 1].y + lined[i - 1].height + kTagGapPx;
        lined[i].y = std::max(lined[i].y, floor);
    }
    for (std::size_t i = lined.size(); i-- > 0;) {
        const double ceiling = i + 1 == lined.size() ? bottom - lined[i].height : lined[i + 1].y - lined[i].height - kTagGapPx;
        lined[i].y = std::min(lined[i].y, ceiling);
    }
}

// Tags stacked beside a vertical line at x: to its right when there is more room there.
void placeBeside(std::vector<Slot>& lined, double x, const QRectF& plot) {
    stack(lined, plot.top(), plot.bottom());
    const bool right = x - plot.left() < plot.right() - x;
    for (Slot& s : lined) {
        const QSizeF size = s.tag->boxSize();
        const double left = right ? x + kTagOffsetPx : x - kTagOffsetPx - size.width();
        s.tag->place(QRectF(QPointF(left, s.y), size), s.anchor, s.leader);
    }
}

bool clear(const QRectF& box, const QRectF& plot, const std::vector<QRectF>& taken) {
    if (!plot.contains(box)) return false;
    const QRectF grown = box.adjusted(-kTagGapPx, -kTagGapPx, kTagGapPx, kTagGapPx);
    return std::none_of(taken.begin(), taken.end(), [&](const QRectF& t) { return t.intersects(grown); });
}

// A tag near its point: below, above, right or left of it, and further away in the same order
// when all of those are taken.
QRectF freePlace(QSizeF size, QPointF at, const QRectF& plot, const std::vector<QRectF>& taken) {
    QRectF first;
    for (int ring = 0; ring < 6; ++ring) {
        const double d = kTagOffsetPx + ring * (size.height() + kTagGapPx);
        const QPointF corners[] = {
            {at.x() - size.width() / 2, at.y() + d},
            {at.x() - size.width() / 2, at.y() - d - size.height()},
            {at.x() + d, at.y() - size.height() / 2},
            {at.x() - d - size.width(), at.y() - size.height() / 2},
        };
        for (const QPointF& c : corners) {
            const QRectF box(c, size);
            if (first.isNull()) first = box;
            if (clear(box, plot, taken)) return box;
        }
    }
    return first;
}

}  // namespace

const CurveLook& lookOf(int curve) { return kLooks[curve]; }

// ---- tags ----

Tag::Tag(QGraphicsItem* parent) : QGraphicsItem(parent) { setZValue(100); }

void Tag::setText(const QString& text) {
    if (text == text_) return;
    prepareGeometryChange();
    text_ = text;
}

QSizeF Tag::boxSize() const {
    const QFontMetricsF m(face(kTagPx));
    return {m.horizontalAdvance(text_) + 2 * kTagPadPx, m.height() + kTagPadPx};
}

void Tag::place(const QRectF& box, const QPointF& anchor, bool leader) {
    prepareGeometryChange();
    box_ = box;
    anchor_ = anchor;
    leader_ = leader;
}

QRectF Tag::boundingRect() const {
    const QRectF r = leader_ ? box_.united(QRectF(anchor_, QSizeF(0, 0))) : box_;
    return r.adjusted(-2, -2, 2, 2);
}

void Tag::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (leader_) {
        // To the nearest point of the box's edge.
        const QPointF to(std::clamp(anchor_.x(), box_.left(), box_.right()), std::clamp(anchor_.y(), box_.top(), box_.bottom()));
        painter->setPen(QPen(kTagBorder, 1));
        painter->drawLine(anchor_, to);
    }
    painter->setPen(QPen(kTagBorder, 0.8));
    painter->setBrush(QColor(255, 255, 255, 235));
    painter->drawRoundedRect(box_, 2, 2);
    painter->setPen(Qt::black);
    painter->setFont(face(kTagPx));
    painter->drawText(box_, Qt::AlignCenter, text_);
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

// ---- R against p ----

void CurveChart::addCurves() {
    for (int c = 0; c < kCurves; ++c) curves_[c] = addCurve(this, c, x_, y_);
    guide_ = addGuide(this, x_, y_);
    unlisted(guide_);
    for (int c = 0; c < kCurves; ++c) {
        marks_[c] = addMark(this, c, x_, y_);
        unlisted(marks_[c]);
    }
}

void CurveChart::dressCurves(C title, C xTitle, analysis::SchemeSet shown, language::Language lang) {
    setTitle(chart_text::text(title, lang));
    x_->setTitleText(chart_text::text(xTitle, lang));
    y_->setTitleText(chart_text::text(C::RAxis, lang));
    for (int c = 0; c < kCurves; ++c) {
        curves_[c]->setName(chart_text::curveName(c, lang));
        curves_[c]->setVisible(shows(shown, c));
    }
}

AgainstPChart::AgainstPChart(QGraphicsItem* parent) : CurveChart(parent) {
    x_ = valueAxis(Qt::AlignBottom, 0, 1, 11, "%.1f");
    y_ = valueAxis(Qt::AlignLeft, 0, 1, 11, "%.1f");
    addCurves();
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

void AgainstPChart::setFigures(const analysis::AgainstP& f, analysis::SchemeSet shown, language::Language lang) {
    // Words and visibility lay the whole chart out again, and the curves are the most points to
    // draw: each is touched only when it changed. A new common p moves only marks and tags.
    const bool dress = !figured_ || lang != lang_ || shown != shown_;
    const bool curvesMoved = !figured_ || f.curve != f_.curve;
    const bool meetingsMoved = dress || curvesMoved;
    f_ = f;
    shown_ = shown;
    lang_ = lang;
    if (dress) {
        dressCurves(C::PTitle, C::PAxis, shown, lang);
        for (int c = 0; c < kCurves; ++c) {
            marks_[c]->setVisible(shows(shown, c));
            unlisted(marks_[c]);
        }
    }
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
    guide_->replace(QList<QPointF>{{f.setting.p, 0.0}, {f.setting.p, 1.0}});
    if (meetingsMoved) {
        QList<QPointF> meetings;
        for (const analysis::Crossing& x : f.crossings)
            if (shows(shown, x.a) && shows(shown, x.b)) meetings.append({x.p, x.r});
        meetings_->replace(meetings);
    }
    figured_ = true;
    placeTags();
}

void AgainstPChart::placeTags() {
    const QRectF plot = plotArea();
    if (!figured_ || plot.isEmpty()) return;
    std::size_t n = 0;
    std::vector<Slot> lined;
    Tag* guide = tag(n++);
    guide->setText(QStringLiteral("p = ") + chart_text::settingP(f_.setting.p));
    const QPointF top = mapToPosition({f_.setting.p, 1.0}, guide_);
    // Wanted above every value's tag, so the line's own tag heads the stack.
    lined.push_back({guide, top, plot.top() - guide->boxSize().height(), guide->boxSize().height(), false});
    for (int c = 0; c < kCurves; ++c) {
        if (!shows(shown_, c)) continue;
        Tag* t = tag(n++);
        t->setText(chart_text::reliability(f_.atP[c]));
        const QPointF at = mapToPosition({f_.setting.p, f_.atP[c]}, curves_[c]);
        lined.push_back({t, at, at.y() - t->boxSize().height() / 2, t->boxSize().height(), true});
    }
    placeBeside(lined, top.x(), plot);

    std::vector<QRectF> taken;
    for (const Slot& s : lined) taken.push_back(s.tag->box());
    for (const analysis::Crossing& x : f_.crossings) {
        if (!shows(shown_, x.a) || !shows(shown_, x.b)) continue;
        Tag* t = tag(n++);
        const QString p = QStringLiteral("p = ") + chart_text::meetingP(x.p);
        t->setText(x.touching ? chart_text::text(C::TouchTag, lang_).arg(p) : p);
        const QPointF at = mapToPosition({x.p, x.r}, meetings_);
        const QRectF box = freePlace(t->boxSize(), at, plot, taken);
        t->place(box, at, true);
        taken.push_back(box);
    }
    hideTagsFrom(n);
}

// ---- R over time ----

OverTimeChart::OverTimeChart(QGraphicsItem* parent) : CurveChart(parent) {
    x_ = valueAxis(Qt::AlignBottom, 0, 1, 7, "%.0f");
    x_->setTickType(QValueAxis::TicksDynamic);
    x_->setTickAnchor(0);
    y_ = valueAxis(Qt::AlignLeft, 0, 1, 11, "%.1f");
    addCurves();
}

void OverTimeChart::setFigures(const analysis::OverTime& f, double span, analysis::SchemeSet shown, language::Language lang) {
    // As against p: words, axis and curves only when they change; a new mission time moves only
    // marks and tags.
    const bool dress = !figured_ || lang != lang_ || shown != shown_;
    const bool rescaled = !figured_ || span != span_;
    const bool curvesMoved = rescaled || !(f.setting == f_.setting);
    const bool missionShown = f.mission <= span;
    const bool guideToggled = !figured_ || missionShown != guide_->isVisible();
    f_ = f;
    span_ = span;
    shown_ = shown;
    lang_ = lang;
    if (dress) dressCurves(C::TTitle, C::TAxis, shown, lang);
    if (rescaled) {
        const double step = niceStep(span / 6);
        x_->setRange(0, span);
        x_->setTickInterval(step);
        x_->setLabelFormat(QString::fromLatin1(tickFormat(step)));
    }
    if (curvesMoved) {
        // Each scheme's multilinear form once, then exp(-rate t) per element at every sample.
        std::array<analysis::Multilinear, kSchemeCount> forms;
        for (int c = 0; c < kSchemeCount; ++c)
            forms[c] = analysis::multilinearForm(analysis::analysisOf(analysis::kSchemes[c]).table);
        const analysis::Rates rates = f.setting.each();
        std::array<QList<QPointF>, kCurves> points;
        for (int i = 0; i <= kSamples; ++i) {
            const double t = span * i / kSamples;
            analysis::Reliabilities p;
            for (int e = 0; e < kElements; ++e) p[e] = std::exp(-rates[e] * t);
            for (int c = 0; c < kSchemeCount; ++c) points[c].append({t, analysis::evaluate(forms[c], p)});
            points[kElementCurve].append({t, std::exp(-f.setting.rate * t)});
        }
        for (int c = 0; c < kCurves; ++c) curves_[c]->replace(points[c]);
    }
    if (dress || guideToggled) {
        guide_->setVisible(missionShown);
        unlisted(guide_);
        for (int c = 0; c < kCurves; ++c) {
            marks_[c]->setVisible(missionShown && shows(shown, c));
            unlisted(marks_[c]);
        }
    }
    for (int c = 0; c < kCurves; ++c) marks_[c]->replace(QList<QPointF>{{f.mission, f.atMission[c]}});
    guide_->replace(QList<QPointF>{{f.mission, 0.0}, {f.mission, 1.0}});
    figured_ = true;
    placeTags();
}

void OverTimeChart::placeTags() {
    const QRectF plot = plotArea();
    if (!figured_ || plot.isEmpty()) return;
    std::size_t n = 0;
    if (guide_->isVisible()) {
        std::vector<Slot> lined;
        Tag* guide = tag(n++);
        guide->setText(QStringLiteral("t = ") + chart_text::hours(f_.mission, lang_));
        const QPointF top = mapToPosition({f_.mission, 1.0}, guide_);
        // Wanted above every value's tag, so the line's own tag heads the stack.
    lined.push_back({guide, top, plot.top() - guide->boxSize().height(), guide->boxSize().height(), false});
        for (int c = 0; c < kCurves; ++c) {
            if (!shows(shown_, c)) continue;
            Tag* t = tag(n++);
            t->setText(chart_text::reliability(f_.atMission[c]));
            const QPointF at = mapToPosition({f_.mission, f_.atMission[c]}, curves_[c]);
            lined.push_back({t, at, at.y() - t->boxSize().height() / 2, t->boxSize().height(), true});
        }
        placeBeside(lined, top.x(), plot);
    }
    hideTagsFrom(n);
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
    setTitle(chart_text::text(C::ImportanceTitle, lang).arg(chart_text::settingP(f.setting.p)));
    elements_->setTitleText(chart_text::text(C::ElementAxis, lang));
    value_->setTitleText(chart_text::text(C::ImportanceAxis, lang));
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
        if (set->label() != chart_text::curveName(c, lang)) set->setLabel(chart_text::curveName(c, lang));
        // Categories run from element 5 up; the bars carry the figures as the text beside prints them.
        for (int e = kElements; e >= 1; --e) {
            const double v = chart_text::importance(f.value[c][e - 1]).toDouble();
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

exporting::Picture againstPPicture(const analysis::AgainstP& f, analysis::SchemeSet shown, language::Language lang,
                                   QSizeF size) {
    return {[=](QPainter& p, const QRectF& r) {
                AgainstPChart chart;
                chart.setFigures(f, shown, lang);
                render(chart, p, r);
            },
            size, chart_text::text(C::PTitle, lang), QStringLiteral("reliability-against-p")};
}

exporting::Picture overTimePicture(const analysis::OverTime& f, double span, analysis::SchemeSet shown,
                                   language::Language lang, QSizeF size) {
    return {[=](QPainter& p, const QRectF& r) {
                OverTimeChart chart;
                chart.setFigures(f, span, shown, lang);
                render(chart, p, r);
            },
            size, chart_text::text(C::TTitle, lang), QStringLiteral("reliability-over-time")};
}

exporting::Picture importancePicture(const analysis::Importance& f, analysis::SchemeSet shown,
                                     language::Language lang, QSizeF size) {
    return {[=](QPainter& p, const QRectF& r) {
                ImportanceChart chart;
                chart.setFigures(f, shown, lang);
                render(chart, p, r);
            },
            size, chart_text::text(C::ImportanceTitle, lang).arg(chart_text::settingP(f.setting.p)),
            QStringLiteral("importance")};
}

}  // namespace charts
