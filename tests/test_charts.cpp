// The charts and the fault tree without the window: what their series hold against forms worked
// by hand, tags that keep clear of each other, the tree's gates and lights for the three schemes,
// and pictures that parse as PNG and SVG.
#include <gtest/gtest.h>

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBuffer>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QLoggingCategory>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QXmlStreamReader>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "ClosedForms.h"
#include "PlaneChecks.h"
#include "analysis/Explain.h"
#include "analysis/Palette.h"
#include "plot/ChartPictures.h"
#include "plot/FaultTreeDrawing.h"
#include "plot/ReadingFace.h"

using namespace analysis;

namespace {

constexpr int kBridge = 0, kShuttle = 1, kPlant = 2;
const double kRoot5 = std::sqrt(5.0);

PSetting withOwn(double p, std::initializer_list<std::pair<int, double>> own = {}) {
    PSetting s{p, {}};
    for (auto [element, value] : own) s.own[element - 1] = value;
    return s;
}

// A chart laid out in a scene of its own at a given size, as a view or a picture would lay it out.
template <typename ChartType>
struct Staged {
    QGraphicsScene scene;
    ChartType* chart = new ChartType();
    explicit Staged(QSizeF size) {
        scene.addItem(chart);
        chart->resize(size);
    }
};

// Every point of a series against a closed form of its x.
void expectCurve(const QXYSeries* s, const std::function<double(double)>& closedForm, const char* name) {
    SCOPED_TRACE(name);
    ASSERT_GT(s->count(), 100);
    for (const QPointF& pt : s->points()) EXPECT_NEAR(pt.y(), closedForm(pt.x()), 1e-13) << "at " << pt.x();
}

ElementSet failing(std::initializer_list<int> failed) {
    ElementSet s = kAllElements;
    for (int e : failed) s &= ElementSet(~bit(e));
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reliability against p

TEST(AgainstPChart, AnOwnValueMovesTheSchemeCurvesAndLeavesTheElementLine) {
    plot::AgainstPChart chart;
    chart.setFigures(againstP(withOwn(0.9)), kAllSchemes, language::English);
    for (Scheme s : kSchemes)
        expectCurve(chart.curve(schemes::indexOf(s)), [s](double p) { return closed::reliability(s, p); }, "equal p");
    expectCurve(chart.curve(kElementCurve), [](double p) { return p; }, "element");
    ASSERT_EQ(chart.meetings()->count(), 1);
    EXPECT_NEAR(chart.meetings()->at(0).x(), 0.5, 1e-12);
    EXPECT_NEAR(chart.meetings()->at(0).y(), 0.5, 1e-12);

    // Element 3 failed: bridge 2p² - p⁴ (two series pairs in parallel), shuttle and plant both
    // p²(2p - p²); it meets the element line where p² + p - 1 = 0.
    chart.setFigures(againstP(withOwn(0.9, {{3, 0.0}})), kAllSchemes, language::English);
    expectCurve(chart.curve(kBridge), [](double p) { return 2 * p * p - std::pow(p, 4); }, "bridge, 3 failed");
    expectCurve(chart.curve(kShuttle), [](double p) { return p * p * (2 * p - p * p); }, "shuttle, 3 failed");
    expectCurve(chart.curve(kPlant), [](double p) { return p * p * (2 * p - p * p); }, "plant, 3 failed");
    expectCurve(chart.curve(kElementCurve), [](double p) { return p; }, "element, 3 failed");
    ASSERT_EQ(chart.meetings()->count(), 1);
    EXPECT_NEAR(chart.meetings()->at(0).x(), (kRoot5 - 1) / 2, 1e-12);

    // A scheme left out takes its curve and its meetings with it.
    chart.setFigures(againstP(withOwn(0.9)), 1u << kShuttle, language::English);
    EXPECT_FALSE(chart.curve(kBridge)->isVisible());
    EXPECT_TRUE(chart.curve(kShuttle)->isVisible());
    EXPECT_TRUE(chart.curve(kElementCurve)->isVisible());
    EXPECT_EQ(chart.meetings()->count(), 0);
}

namespace {

// What every plan of tags must keep: markers inside the plot; each tag inside the plot, near its
// own marker, clear of every other tag and of every marker; one tag per figure at a point, naming
// every curve that shares it, in the curve's colour when it is one curve's.
struct TagCheck {
    double farthest = 0;  // of a tag from its own marker
    int shared = 0;       // tags that name several curves
    int leaders = 0;
};
void expectTagsClear(const plot::TagPlan& plan, const QRectF& plot, language::Language lang, TagCheck& seen) {
    const QRectF within = plot.adjusted(-1e-6, -1e-6, 1e-6, 1e-6);
    for (const analysis::tag_layout::Marker& m : plan.markers)
        ASSERT_TRUE(m.at.x() - m.radius >= within.left() && m.at.x() + m.radius <= within.right() &&
                    m.at.y() - m.radius >= within.top() && m.at.y() + m.radius <= within.bottom())
            << "marker " << m.value.toStdString() << " at " << m.at.x() << "," << m.at.y();
    std::map<QString, int> valueTags;
    for (std::size_t i = 0; i < plan.tags.size(); ++i) {
        const plot::TagPlan::Item& t = plan.tags[i];
        const QRectF box = t.placed.box;
        const std::string words = t.text.plain().toStdString();
        ASSERT_TRUE(within.contains(box)) << words;
        for (std::size_t j = 0; j < i; ++j) ASSERT_FALSE(box.intersects(plan.tags[j].placed.box)) << words << " over " << plan.tags[j].text.plain().toStdString();
        for (const analysis::tag_layout::Marker& m : plan.markers) ASSERT_GE(geometry::distance(box, m.at), m.radius) << words << " on a marker";
        // Next to its marker: no further off than all the plan's tags stacked beside it.
        const analysis::tag_layout::Marker& own = plan.markers[std::size_t(t.marker)];
        const double off = geometry::distance(box, own.at);
        ASSERT_LE(off, double(plan.tags.size()) * (box.height() + analysis::tag_layout::kGapPx)) << words;
        seen.farthest = std::max(seen.farthest, off);
        seen.leaders += t.placed.leader;
        if (own.value.isEmpty()) continue;
        ++valueTags[own.value];
        // The curves at this point with this figure, all named when more than one.
        std::vector<int> curves;
        for (const analysis::tag_layout::Marker& m : plan.markers)
            if (m.value == own.value && QLineF(m.at, own.at).length() <= 1) curves.push_back(m.curve);
        if (curves.size() == 1) {
            ASSERT_EQ(t.text.lines.size(), 1u);
            EXPECT_EQ(t.text.lines[0][0].colour, plot::lookOf(own.curve).colour) << words;
        } else {
            ++seen.shared;
            for (int c : curves) EXPECT_TRUE(t.text.plain().contains(analysis::chart_texts::curveName(c, lang))) << words;
        }
    }
    for (const auto& [value, n] : valueTags) EXPECT_EQ(n, 1) << value.toStdString();
}

// Plots as the analysis window, a picture of the report and a small window lay them out.
const QRectF kPlots[] = {QRectF(46, 38, 560, 360), QRectF(52, 12, 560, 300), QRectF(40, 30, 300, 200)};

}  // namespace

// The common p swept from 0 to 1 in thousandths, with every curve's value tagged at the guide:
// at the ends all four curves meet in one corner and share one tag, at 1/2 the bridge and one
// element share theirs.
TEST(TagPlan, AgainstPSweptOverTheWholeAxis) {
    // Equal p; element 3 failed (the shuttle's and the plant's curves one); element 1 at 0.9 (the
    // plant crosses one element twice); element 1 at 27/32 (the plant touches it at 2/3).
    const PSetting settings[] = {withOwn(0.5), withOwn(0.5, {{3, 0.0}}), withOwn(0.5, {{1, 0.9}}), withOwn(0.5, {{1, 27.0 / 32}})};
    for (const QRectF& plot : kPlots)
        for (const PSetting& setting : settings) {
            TagCheck seen;
            for (int i = 0; i <= 1000; ++i) {
                PSetting s = setting;
                s.p = i / 1000.0;
                SCOPED_TRACE(::testing::Message() << plot.width() << "x" << plot.height() << " p = " << s.p);
                const plot::TagPlan plan = plot::againstPTags(againstP(s), kAllSchemes, language::English, plot);
                ASSERT_NO_FATAL_FAILURE(expectTagsClear(plan, plot, language::English, seen));
            }
            EXPECT_GT(seen.shared, 0);
            std::printf("[ figures  ] p swept on a %gx%g plot: farthest tag %.0f px from its marker, %d with a leader\n",
                        plot.width(), plot.height(), seen.farthest, seen.leaders);
        }
    // Where the shares fall, worked out by hand.
    const plot::TagPlan ends = plot::againstPTags(againstP(withOwn(0.0)), kAllSchemes, language::English, kPlots[0]);
    ASSERT_EQ(ends.tags.size(), 3u);  // the guide, one tag for all four curves at R = 0, the crossing at 1/2
    EXPECT_EQ(ends.tags[1].text.lines.front().front().text, QStringLiteral("0.00000"));
    for (int c = 0; c < kCurves; ++c) EXPECT_TRUE(ends.tags[1].text.plain().contains(analysis::chart_texts::curveName(c, language::English)));
    const plot::TagPlan half = plot::againstPTags(againstP(withOwn(0.5)), kAllSchemes, language::English, kPlots[0]);
    QStringList texts;
    for (const auto& t : half.tags) texts << t.text.plain();
    EXPECT_TRUE(texts.contains(QStringLiteral("0.50000 Bridge scheme, One element"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("p = 0.5000")));
    texts.clear();
    for (const auto& t : plot::againstPTags(againstP(withOwn(0.2, {{1, 27.0 / 32}})), kAllSchemes, language::English, kPlots[0]).tags)
        texts << t.text.plain();
    EXPECT_TRUE(texts.contains(QStringLiteral("p = 0.6667, touch"))) << texts.join(QLatin1Char('|')).toStdString();
}

// The mission time swept over the axis and past it at three rates: curves bunched near 1, spread,
// and fallen near 0, with the bridge's crossing of one element on the axis or beyond it.
TEST(TagPlan, OverTimeSweptAtThreeRates) {
    for (double rate : {1e-4, 1e-3, 1e-2})
        for (const QRectF& plot : kPlots) {
            TagCheck seen;
            for (int i = 0; i <= 400; ++i) {
                const double mission = 3600.0 * i / 400;
                SCOPED_TRACE(::testing::Message() << plot.width() << "x" << plot.height() << " rate " << rate << " t = " << mission);
                const OverTime f = overTime({rate, {}}, mission);
                const plot::TagPlan plan = plot::overTimeTags(f, 3000, kAllSchemes, language::Russian, plot);
                ASSERT_NO_FATAL_FAILURE(expectTagsClear(plan, plot, language::Russian, seen));
                // The crossing is marked while it lies on the axis, which reaches the mission time.
                const bool onAxis = f.crossings[0].at <= std::max(3000.0, mission);
                EXPECT_EQ(plan.markers.size(), std::size_t(kCurves + (onAxis ? 1 : 0) + 1));
            }
            std::printf("[ figures  ] t swept at rate %g on a %gx%g plot: farthest tag %.0f px from its marker\n", rate,
                        plot.width(), plot.height(), seen.farthest);
        }
}

// The chart shows what the plan says, its markers where the axes put the marks.
TEST(AgainstPChart, TagsAreThePlanForThePlotAndFollowAResize) {
    Staged<plot::AgainstPChart> staged({640, 420});
    const AgainstP f = againstP(withOwn(0.9));
    staged.chart->setFigures(f, kAllSchemes, language::English);
    for (QSizeF size : {QSizeF(640, 420), QSizeF(900, 600)}) {
        staged.chart->resize(size);
        const plot::TagPlan plan = plot::againstPTags(f, kAllSchemes, language::English, staged.chart->plotArea());
        const std::vector<const plot::Tag*> tags = staged.chart->tags();
        ASSERT_EQ(tags.size(), plan.tags.size());
        for (std::size_t i = 0; i < tags.size(); ++i) {
            EXPECT_EQ(tags[i]->box(), plan.tags[i].placed.box);
            EXPECT_EQ(tags[i]->text(), plan.tags[i].text.plain());
        }
        for (int c = 0; c < kCurves; ++c) {
            const QPointF mark = staged.chart->mapToPosition({0.9, f.atP[c]}, staged.chart->curve(c));
            EXPECT_NEAR(mark.x(), plan.markers[std::size_t(c)].at.x(), 1e-6);
            EXPECT_NEAR(mark.y(), plan.markers[std::size_t(c)].at.y(), 1e-6);
        }
        const QPointF meeting = staged.chart->mapToPosition({0.5, 0.5}, staged.chart->meetings());
        EXPECT_NEAR(meeting.x(), plan.markers[kCurves].at.x(), 1e-6);
        EXPECT_NEAR(meeting.y(), plan.markers[kCurves].at.y(), 1e-6);
    }
}

// ---------------------------------------------------------------------------------------------
// Reliability over time

TEST(OverTimeChart, AnOwnRateMovesTheSchemeCurvesAndTheSpanSetsTheAxis) {
    plot::OverTimeChart chart;
    const double rate = 2e-3, span = 1500;
    RateSetting equal{rate, {}};
    chart.setFigures(overTime(equal, 300), span, kAllSchemes, language::English);
    for (Scheme s : kSchemes)
        expectCurve(chart.curve(schemes::indexOf(s)),
                    [s, rate](double t) { return closed::reliability(s, std::exp(-rate * t)); }, "equal rates");
    expectCurve(chart.curve(kElementCurve), [rate](double t) { return std::exp(-rate * t); }, "element");
    EXPECT_DOUBLE_EQ(chart.axisEnd(), span);
    EXPECT_DOUBLE_EQ(chart.curve(kBridge)->points().back().x(), span);

    // Element 3 at twice the rate: the shuttle is x² (1 - (1 - x3)(1 - x)²) with x3 = x².
    RateSetting own = equal;
    own.own[2] = 2 * rate;
    chart.setFigures(overTime(own, 300), span, kAllSchemes, language::English);
    expectCurve(chart.curve(kShuttle), [rate](double t) {
        const double x = std::exp(-rate * t);
        return x * x * (1 - (1 - x * x) * (1 - x) * (1 - x));
    }, "shuttle, element 3 faster");
    expectCurve(chart.curve(kElementCurve), [rate](double t) { return std::exp(-rate * t); }, "element unchanged");
}

// A mission time past the span widens the axis to it and says so; the mark is never dropped.
TEST(OverTimeChart, AMissionPastTheSpanWidensTheAxis) {
    Staged<plot::OverTimeChart> staged({640, 420});
    const RateSetting rate{1e-3, {}};
    staged.chart->setFigures(overTime(rate, 500), 3000, kAllSchemes, language::English);
    EXPECT_DOUBLE_EQ(staged.chart->axisEnd(), 3000);
    EXPECT_EQ(staged.chart->timeAxis()->titleText(), QStringLiteral("time t, h"));
    ASSERT_EQ(staged.chart->tags().size(), 1u + kCurves + 1);  // the guide, four values, ln 2 / λ
    EXPECT_EQ(staged.chart->tags()[0]->text(), QStringLiteral("t = 500.0 h"));
    EXPECT_EQ(staged.chart->meetings()->count(), 1);
    EXPECT_NEAR(staged.chart->meetings()->at(0).x(), std::log(2.0) * 1000, 1e-9);

    staged.chart->setFigures(overTime(rate, 5000), 3000, kAllSchemes, language::English);
    EXPECT_DOUBLE_EQ(staged.chart->axisEnd(), 5000);
    EXPECT_GE(staged.chart->timeAxis()->max(), 5000);
    EXPECT_EQ(staged.chart->timeAxis()->titleText(), QStringLiteral("time t, h (axis widened to the mission time)"));
    EXPECT_DOUBLE_EQ(staged.chart->curve(kBridge)->points().back().x(), 5000);
    // The shuttle (x²(3x - 3x² + x³)) and the plant (x(2x - x²)²) are both below 1e-5 at
    // x = e^-5: one figure at one point, one tag for both.
    const std::vector<const plot::Tag*> tags = staged.chart->tags();
    ASSERT_EQ(tags.size(), 1u + 3 + 1);
    EXPECT_EQ(tags[0]->text(), QStringLiteral("t = 5000.0 h"));
    QStringList texts;
    for (const plot::Tag* t : tags) texts << t->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("0.00000 Shuttle scheme, Layout 3"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(staged.chart->plotArea().contains(tags[0]->box()));

    // Back within the span: the axis returns to it and its title to its own words.
    staged.chart->setFigures(overTime(rate, 800), 3000, kAllSchemes, language::English);
    EXPECT_DOUBLE_EQ(staged.chart->axisEnd(), 3000);
    EXPECT_EQ(staged.chart->timeAxis()->titleText(), QStringLiteral("time t, h"));
}

// ---------------------------------------------------------------------------------------------
// Importance

TEST(ImportanceChart, BarsCarryTheHandWorkedImportances) {
    plot::ImportanceChart chart;
    const double p = 0.9;
    chart.setFigures(importance(withOwn(p)), kAllSchemes, language::English);
    const QList<QBarSet*> sets = chart.bars()->barSets();
    ASSERT_EQ(sets.size(), kSchemeCount);
    auto* elements = qobject_cast<QBarCategoryAxis*>(chart.axes(Qt::Vertical).front());
    ASSERT_NE(elements, nullptr);
    const char* const names[] = {"Bridge scheme", "Shuttle scheme", "Layout 3"};
    for (Scheme s : kSchemes) {
        const QBarSet* set = sets[schemes::indexOf(s)];
        EXPECT_EQ(set->label().toStdString(), names[schemes::indexOf(s)]);
        for (int e = 1; e <= kElements; ++e) {
            const int at = int(elements->categories().indexOf(QString::number(e)));
            ASSERT_GE(at, 0);
            EXPECT_NEAR(set->at(at), closed::importance(s, e, p), 0.5e-4) << "scheme " << schemes::indexOf(s) << " element " << e;
        }
    }
    chart.setFigures(importance(withOwn(p)), 1u << kPlant, language::English);
    ASSERT_EQ(chart.bars()->barSets().size(), 1);
    EXPECT_EQ(chart.bars()->barSets()[0]->label(), QStringLiteral("Layout 3"));
}

// ---------------------------------------------------------------------------------------------
// The fault tree

namespace {

struct TreeCase {
    Scheme scheme;
    std::vector<const char*> cuts;  // the cuts' names, in the order of the minimal cut sets
    std::vector<bool> single;       // drawn as a plain wire
};
// Cuts worked out by hand: bridge 12 45 135 234, shuttle 1 2 345, plant 1 25 34.
const TreeCase kTrees[] = {
    {Scheme::Bridge, {"cut {1, 2}", "cut {4, 5}", "cut {1, 3, 5}", "cut {2, 3, 4}"}, {false, false, false, false}},
    {Scheme::Shuttle, {"cut {1}", "cut {2}", "cut {3, 4, 5}"}, {true, true, false}},
    {Scheme::Plant, {"cut {1}", "cut {2, 5}", "cut {3, 4}"}, {true, false, false}},
};

plot::FaultTreeDrawing drawn(Scheme s, ElementSet working, language::Language lang, QSizeF size = {960, 340}) {
    const FaultTree tree = faultTree(analysisOf(s));
    return plot::drawingOf(tree, evaluate(tree, working), lang, size);
}

}  // namespace

TEST(FaultTreeDrawing, OneEventAndGatePerHandWorkedCut) {
    for (const TreeCase& c : kTrees) {
        SCOPED_TRACE(c.cuts.front());
        const plot::FaultTreeDrawing d = drawn(c.scheme, kAllElements, language::English);
        ASSERT_EQ(d.cuts.size(), c.cuts.size());
        ASSERT_EQ(d.gates.size(), c.cuts.size());
        int inputs = 0;
        for (std::size_t g = 0; g < c.cuts.size(); ++g) {
            EXPECT_EQ(d.cuts[g].name.toStdString(), c.cuts[g]);
            EXPECT_EQ(d.gates[g].body.isNull(), c.single[g]) << g;
            inputs += int(std::count(c.cuts[g], c.cuts[g] + std::strlen(c.cuts[g]), ',')) + 1;
        }
        // The top's wire, per cut its wire up with the lead into the OR gate and its gate's wire
        // to the box, and one per input.
        const int gateWires = int(std::count(c.single.begin(), c.single.end(), false));
        EXPECT_EQ(int(d.wires.size()), 1 + 2 * int(c.cuts.size()) + gateWires + inputs);
        EXPECT_EQ(d.top.name, QStringLiteral("Event “no signal at the output”"));
        // Under each gate its own elements, each element of several cuts marked as repeated:
        // in the bridge every element, in the others none; the note under the tree only then.
        ASSERT_EQ(int(d.leaves.size()), inputs);
        std::size_t leaf = 0;
        for (std::size_t g = 0; g < c.cuts.size(); ++g)
            for (int e : members(analysisOf(c.scheme).cuts[g])) {
                EXPECT_EQ(d.leaves[leaf].gate, g);
                EXPECT_EQ(d.leaves[leaf].element, e);
                EXPECT_EQ(d.leaves[leaf].event.name, QStringLiteral("element %1").arg(e));
                EXPECT_EQ(d.leaves[leaf++].repeated, c.scheme == Scheme::Bridge) << e;
            }
        EXPECT_EQ(d.legend.isEmpty(), c.scheme != Scheme::Bridge);
        EXPECT_EQ(d.orWord, QStringLiteral("OR"));
        EXPECT_EQ(d.andWord, QStringLiteral("AND"));
    }
}

TEST(FaultTreeDrawing, WhatLightsUpForCombinations) {
    struct Case {
        Scheme scheme;
        std::initializer_list<int> failed;
        std::vector<bool> firing;  // per cut, in the order above
    };
    const Case cases[] = {
        {Scheme::Bridge, {}, {false, false, false, false}},
        {Scheme::Bridge, {1, 3, 5}, {false, false, true, false}},
        {Scheme::Bridge, {1, 5}, {false, false, false, false}},  // 2, 3, 4 still lead through
        {Scheme::Bridge, {1, 2, 4, 5}, {true, true, false, false}},
        {Scheme::Shuttle, {3, 4}, {false, false, false}},
        {Scheme::Shuttle, {1, 3, 4, 5}, {true, false, true}},
        {Scheme::Plant, {2, 5}, {false, true, false}},
        {Scheme::Plant, {2, 3}, {false, false, false}},
    };
    for (const Case& c : cases) {
        for (language::Language lang : {language::English, language::Russian}) {
            SCOPED_TRACE(::testing::Message() << "scheme " << schemes::indexOf(c.scheme) << " lang " << lang);
            const ElementSet working = failing(c.failed);
            const plot::FaultTreeDrawing d = drawn(c.scheme, working, lang);
            const bool top = std::find(c.firing.begin(), c.firing.end(), true) != c.firing.end();
            const bool en = lang == language::English;
            EXPECT_EQ(d.top.lit, top);
            EXPECT_EQ(d.orGate.lit, top);
            EXPECT_EQ(d.top.state, top ? (en ? QStringLiteral("✘ occurs") : QStringLiteral("✘ происходит"))
                                       : (en ? QStringLiteral("✔ does not occur") : QStringLiteral("✔ не происходит")));
            for (std::size_t g = 0; g < c.firing.size(); ++g) {
                EXPECT_EQ(d.cuts[g].lit, c.firing[g]) << g;
                EXPECT_EQ(d.gates[g].lit, c.firing[g]) << g;
                EXPECT_EQ(d.cuts[g].state, c.firing[g] ? (en ? QStringLiteral("✘ fires") : QStringLiteral("✘ сработал"))
                                                       : (en ? QStringLiteral("✔ does not fire") : QStringLiteral("✔ не сработал")))
                    << g;
            }
            for (const plot::FaultTreeDrawing::Leaf& leaf : d.leaves) {
                const bool failed = !contains(working, leaf.element);
                EXPECT_EQ(leaf.event.lit, failed) << leaf.element;
                EXPECT_EQ(leaf.event.state, failed ? (en ? QStringLiteral("✘ failed") : QStringLiteral("✘ отказ"))
                                                   : (en ? QStringLiteral("✔ working") : QStringLiteral("✔ работает")))
                    << leaf.element;
            }
            // A wire is live exactly when what lies under it happened: a failed element, a firing
            // cut, the top.
            int live = 0;
            for (const auto& w : d.wires) live += w.live;
            int expected = top ? 1 : 0;
            const std::vector<ElementSet>& cuts = analysisOf(c.scheme).cuts;
            for (std::size_t g = 0; g < cuts.size(); ++g) {
                const bool single = std::popcount(unsigned(cuts[g])) == 1;
                expected += c.firing[g] ? (single ? 2 : 3) : 0;
                for (int e : members(cuts[g])) expected += !contains(working, e);
            }
            EXPECT_EQ(live, expected);
        }
    }
}

TEST(FaultTreeDrawing, ShapesStayInsideTheBoxAndApart) {
    // The three schemes, and a wiring of more cuts than elements: the tree is drawn from whatever
    // cuts it is given.
    std::vector<std::pair<std::string, FaultTree>> trees;
    for (const TreeCase& c : kTrees) trees.push_back({c.cuts.front(), faultTree(analysisOf(c.scheme))});
    trees.push_back({"seven cuts", faultTree(std::vector<ElementSet>{bit(1), bit(2), schemes::setOf({3, 4}), schemes::setOf({3, 5}),
                                                                     schemes::setOf({4, 5}), schemes::setOf({1, 5}),
                                                                     schemes::setOf({2, 3, 4})})});
    for (QSizeF size : {QSizeF(960, 340), QSizeF(600, 300), QSizeF(480, 240)}) {
        for (const auto& [name, tree] : trees) {
            SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height() << " " << name);
            const plot::FaultTreeDrawing d =
                plot::drawingOf(tree, evaluate(tree, failing({1, 3, 5})), language::Russian, size);
            const QRectF box(QPointF(0, 0), size);
            std::vector<QRectF> shapes{d.top.shape, d.orGate.body};
            for (const auto& e : d.cuts) shapes.push_back(e.shape);
            for (const auto& g : d.gates)
                if (!g.body.isNull()) shapes.push_back(g.body);
            for (const auto& leaf : d.leaves) {
                shapes.push_back(leaf.event.shape);
                shapes.push_back(leaf.event.text);
            }
            if (!d.legend.isEmpty()) shapes.push_back(d.legendBox);
            // Every cut's words fit its box.
            const QFontMetricsF plain(plot::readingFont(int(d.fontPx + 0.5)));
            for (const auto& e : d.cuts) EXPECT_LE(plain.horizontalAdvance(e.name), e.shape.width()) << e.name.toStdString();
            for (std::size_t i = 0; i < shapes.size(); ++i) {
                EXPECT_TRUE(box.contains(shapes[i])) << i;
                for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(shapes[i].intersects(shapes[j])) << i << " and " << j;
            }
        }
    }
}

// The lights are in the picture, not only in the drawing's flags.
TEST(FaultTreeDrawing, PaintedFillsFollowTheLights) {
    const QSizeF size(960, 340);
    const FaultTree tree = faultTree(analysisOf(Scheme::Bridge));
    const FaultState state = evaluate(tree, failing({1, 3, 5}));
    const QImage img = plot::image(plot::faultTreePicture(tree, state, language::English, size, QStringLiteral("t")), 1.0);
    const plot::FaultTreeDrawing d = plot::drawingOf(tree, state, language::English, size);
    // Just inside each box's left edge, clear of its text and border.
    const auto fill = [&](const QRectF& r) { return img.pixelColor(QPoint(int(r.left() + 5), int(r.center().y()))); };
    EXPECT_EQ(fill(d.top.shape), analysis::palette::kBadFill);
    EXPECT_EQ(fill(d.cuts[2].shape), analysis::palette::kBadFill);  // {1, 3, 5}
    EXPECT_EQ(fill(d.cuts[0].shape), analysis::palette::kGoodFill);
    // Below the number in each circle: element 1 under the cut {1, 2} failed, element 2 beside it working.
    const auto circle = [&](std::size_t i) {
        const QRectF& r = d.leaves[i].event.shape;
        return img.pixelColor(r.center().toPoint() + QPoint(0, int(r.height() / 3)));
    };
    EXPECT_EQ(d.leaves[0].element, 1);
    EXPECT_EQ(circle(0), analysis::palette::kBadFill);
    EXPECT_EQ(circle(1), analysis::palette::kGoodFill);
}

// For every scheme and every combination, no two wires of the drawn tree cross: each gate's wires
// go down to its own leaves only, and the cuts' wires fan out from the OR gate in their order.
TEST(FaultTreeDrawing, NoTwoWiresCross) {
    for (Scheme s : kSchemes)
        for (QSizeF size : {QSizeF(960, 340), QSizeF(640, 420), QSizeF(480, 240)})
            for (int w = 0; w < kStates; ++w) {
                SCOPED_TRACE(::testing::Message() << "scheme " << schemes::indexOf(s) << " working " << w << " " << size.width());
                const plot::FaultTreeDrawing d = drawn(s, ElementSet(w), language::Russian, size);
                for (std::size_t i = 0; i < d.wires.size(); ++i)
                    for (std::size_t j = 0; j < i; ++j)
                        ASSERT_FALSE(geometry::cross(QLineF(d.wires[i].from, d.wires[i].to), QLineF(d.wires[j].from, d.wires[j].to)))
                            << "wires " << i << " and " << j;
            }
}

// ---------------------------------------------------------------------------------------------
// Pictures

namespace {

struct PictureCase {
    const char* name;
    std::function<plot::Picture(QSizeF)> make;
};
const std::vector<PictureCase>& pictureCases() {
    static const std::vector<PictureCase> cases = {
        {"against p", [](QSizeF s) { return plot::againstPPicture(againstP(withOwn(0.9)), kAllSchemes, language::English, s); }},
        {"over time",
         [](QSizeF s) { return plot::overTimePicture(overTime({1e-3, {}}, 500), 3000, kAllSchemes, language::Russian, s); }},
        {"importance", [](QSizeF s) { return plot::importancePicture(importance(withOwn(0.9)), kAllSchemes, language::English, s); }},
        {"fault tree", [](QSizeF s) {
             const FaultTree tree = faultTree(analysisOf(Scheme::Plant));
             return plot::faultTreePicture(tree, evaluate(tree, failing({2, 5})), language::Russian, s, QStringLiteral("tree"));
         }},
    };
    return cases;
}

// An SVG document that parses, is drawable, and declares the picture's size.
void expectSvg(const QByteArray& bytes, QSizeF size, const QString& title) {
    QXmlStreamReader xml(bytes);
    bool root = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && !root) {
            EXPECT_EQ(xml.name(), QStringLiteral("svg"));
            root = true;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(root);
    QSvgRenderer svg(bytes);
    EXPECT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBoxF(), QRectF(QPointF(0, 0), size));
    EXPECT_TRUE(QString::fromUtf8(bytes).contains(title.toHtmlEscaped()));
}

}  // namespace

TEST(Pictures, EveryChartAndTheTreeExportAsPngAndSvg) {
    // The bars' hatching is written as SVG patterns, which browsers draw and Qt's own SVG renderer
    // (Tiny 1.2) reports as unresolved; that report says nothing about the file.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.svg.warning=false"));
    const QSizeF size(700, 430);
    for (const PictureCase& c : pictureCases()) {
        SCOPED_TRACE(c.name);
        const plot::Picture pic = c.make(size);
        QImage png;
        ASSERT_TRUE(png.loadFromData(plot::png(pic), "PNG"));
        EXPECT_EQ(png.size(), QSize(1400, 860));  // twice the logical size, for print and dense screens
        // Something was drawn: not a blank page.
        int inked = 0;
        for (int y = 0; y < png.height(); y += 7)
            for (int x = 0; x < png.width(); x += 7) inked += png.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_GT(inked, 200);
        expectSvg(plot::svg(pic), size, pic.title);
    }
    QLoggingCategory::setFilterRules(QString());
}

TEST(Pictures, SavedInTheFormatTheNameAsksFor) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const plot::Picture pic = pictureCases()[0].make({500, 320});
    const QString png = dir.filePath(QStringLiteral("a.png")), svg = dir.filePath(QStringLiteral("a.SVG")),
                  plain = dir.filePath(QStringLiteral("a"));
    for (const QString& path : {png, svg, plain}) ASSERT_EQ(plot::save(pic, path, language::English), QString()) << path.toStdString();
    EXPECT_FALSE(QImage(png, "PNG").isNull());
    EXPECT_FALSE(QImage(plain, "PNG").isNull());
    EXPECT_TRUE(QSvgRenderer(svg).isValid());
    EXPECT_NE(plot::save(pic, dir.filePath(QStringLiteral("missing/folder/b.png")), language::English), QString());
}
