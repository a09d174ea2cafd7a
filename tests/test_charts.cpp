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
#include <functional>

#include "ClosedForms.h"
#include "analysis/Explain.h"
#include "windows/AnalysisModels.h"
#include "windows/Charts.h"
#include "windows/FaultTreeView.h"
#include "windows/Look.h"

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
    charts::AgainstPChart chart;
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

// Values at the common p crowd together (the plant's 0.88209 next to the element's 0.9 at p = 0.9,
// every curve near 0 or 1 at the ends): their tags stack without overlapping, inside the plot.
TEST(AgainstPChart, TagsKeepClearOfEachOtherAndInsideThePlot) {
    struct Case {
        const char* name;
        PSetting setting;
        QSizeF size;
    };
    const Case cases[] = {
        {"0.9", withOwn(0.9), {640, 420}},       {"0.5, at the crossing", withOwn(0.5), {640, 420}},
        {"0.02", withOwn(0.02), {640, 420}},     {"0.99", withOwn(0.99), {640, 420}},
        {"small", withOwn(0.9), {360, 260}},     {"plant's two meetings", withOwn(0.6, {{1, 0.9}}), {640, 420}},
        {"touching", withOwn(0.1, {{1, 27.0 / 32}}), {480, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Staged<charts::AgainstPChart> staged(c.size);
        const AgainstP f = againstP(c.setting);
        staged.chart->setFigures(f, kAllSchemes, language::Russian);
        const QRectF plot = staged.chart->plotArea();
        const std::vector<const charts::Tag*> tags = staged.chart->tags();
        // The common p, four values and one tag per meeting.
        ASSERT_EQ(tags.size(), 1 + kCurves + f.crossings.size());
        QStringList texts;
        for (std::size_t i = 0; i < tags.size(); ++i) {
            texts << tags[i]->text();
            EXPECT_TRUE(plot.adjusted(-0.5, -0.5, 0.5, 0.5).contains(tags[i]->box())) << tags[i]->text().toStdString();
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(tags[i]->box().intersects(tags[j]->box()))
                    << tags[i]->text().toStdString() << " over " << tags[j]->text().toStdString();
        }
        for (int curve = 0; curve < kCurves; ++curve)
            EXPECT_TRUE(texts.contains(QString::number(f.atP[curve], 'f', 5))) << curve;
        for (const Crossing& x : f.crossings) {
            const QString p = QStringLiteral("p = ") + QString::number(x.p, 'f', 4);
            EXPECT_TRUE(texts.contains(x.touching ? p + QStringLiteral(", касание") : p)) << x.p;
        }
    }
}

TEST(AgainstPChart, TagsFollowThePlotWhenTheChartIsResized) {
    Staged<charts::AgainstPChart> staged({640, 420});
    staged.chart->setFigures(againstP(withOwn(0.5)), kAllSchemes, language::English);
    const auto meetingTag = [&] {
        for (const charts::Tag* t : staged.chart->tags())
            if (t->text() == QStringLiteral("p = 0.5000")) return t->anchor();
        return QPointF(-1, -1);
    };
    staged.chart->resize(900, 600);
    EXPECT_EQ(meetingTag(), staged.chart->mapToPosition({0.5, 0.5}, staged.chart->meetings()));
}

// ---------------------------------------------------------------------------------------------
// Reliability over time

TEST(OverTimeChart, AnOwnRateMovesTheSchemeCurvesAndTheSpanSetsTheAxis) {
    charts::OverTimeChart chart;
    const double rate = 2e-3, span = 1500;
    RateSetting equal{rate, {}};
    chart.setFigures(overTime(equal, 300), span, kAllSchemes, language::English);
    for (Scheme s : kSchemes)
        expectCurve(chart.curve(schemes::indexOf(s)),
                    [s, rate](double t) { return closed::reliability(s, std::exp(-rate * t)); }, "equal rates");
    expectCurve(chart.curve(kElementCurve), [rate](double t) { return std::exp(-rate * t); }, "element");
    EXPECT_DOUBLE_EQ(chart.timeAxis()->max(), span);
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

TEST(OverTimeChart, TheMissionIsTaggedOnlyWhenOnTheAxis) {
    Staged<charts::OverTimeChart> staged({640, 420});
    const RateSetting rate{1e-3, {}};
    staged.chart->setFigures(overTime(rate, 500), 3000, kAllSchemes, language::English);
    const std::vector<const charts::Tag*> tags = staged.chart->tags();
    ASSERT_EQ(tags.size(), 1u + kCurves);
    EXPECT_EQ(tags[0]->text(), QStringLiteral("t = 500.0 h"));
    staged.chart->setFigures(overTime(rate, 5000), 3000, kAllSchemes, language::English);
    EXPECT_TRUE(staged.chart->tags().empty());
}

// ---------------------------------------------------------------------------------------------
// Importance

TEST(ImportanceChart, BarsCarryTheHandWorkedImportances) {
    charts::ImportanceChart chart;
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

fault_view::Drawing drawn(Scheme s, ElementSet working, language::Language lang, QSizeF size = {960, 340}) {
    const FaultTree tree = faultTree(analysisOf(s));
    return fault_view::drawingOf(tree, evaluate(tree, working), lang, size);
}

}  // namespace

TEST(FaultTreeDrawing, OneEventAndGatePerHandWorkedCut) {
    for (const TreeCase& c : kTrees) {
        SCOPED_TRACE(c.cuts.front());
        const fault_view::Drawing d = drawn(c.scheme, kAllElements, language::English);
        ASSERT_EQ(d.cuts.size(), c.cuts.size());
        ASSERT_EQ(d.gates.size(), c.cuts.size());
        int inputs = 0;
        for (std::size_t g = 0; g < c.cuts.size(); ++g) {
            EXPECT_EQ(d.cuts[g].name.toStdString(), c.cuts[g]);
            EXPECT_EQ(d.gates[g].body.isNull(), c.single[g]) << g;
            inputs += int(std::count(c.cuts[g], c.cuts[g] + std::strlen(c.cuts[g]), ',')) + 1;
        }
        // The top's wire, per cut its wire up and its gate's wire to the box, and one per input.
        const int gateWires = int(std::count(c.single.begin(), c.single.end(), false));
        EXPECT_EQ(int(d.wires.size()), 1 + int(c.cuts.size()) + gateWires + inputs);
        EXPECT_EQ(d.top.name, QStringLiteral("No signal at the output"));
        for (int e = 1; e <= kElements; ++e) EXPECT_EQ(d.events[e - 1].name, QStringLiteral("element %1").arg(e));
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
            const fault_view::Drawing d = drawn(c.scheme, working, lang);
            const bool top = std::find(c.firing.begin(), c.firing.end(), true) != c.firing.end();
            const bool en = lang == language::English;
            EXPECT_EQ(d.top.lit, top);
            EXPECT_EQ(d.orGate.lit, top);
            EXPECT_EQ(d.top.state, top ? (en ? QStringLiteral("✘ happens") : QStringLiteral("✘ произошло"))
                                       : (en ? QStringLiteral("✔ does not happen") : QStringLiteral("✔ не произошло")));
            for (std::size_t g = 0; g < c.firing.size(); ++g) {
                EXPECT_EQ(d.cuts[g].lit, c.firing[g]) << g;
                EXPECT_EQ(d.gates[g].lit, c.firing[g]) << g;
                EXPECT_EQ(d.cuts[g].state, c.firing[g] ? (en ? QStringLiteral("✘ fires") : QStringLiteral("✘ сработал"))
                                                       : (en ? QStringLiteral("✔ does not fire") : QStringLiteral("✔ не сработал")))
                    << g;
            }
            for (int e = 1; e <= kElements; ++e) {
                const bool failed = !contains(working, e);
                EXPECT_EQ(d.events[e - 1].lit, failed) << e;
                EXPECT_EQ(d.events[e - 1].state, failed ? (en ? QStringLiteral("✘ failed") : QStringLiteral("✘ отказ"))
                                                        : (en ? QStringLiteral("✔ working") : QStringLiteral("✔ работает")))
                    << e;
            }
            // A wire is live exactly when what lies under it happened: a failed element, a firing
            // cut, the top.
            int live = 0;
            for (const auto& w : d.wires) live += w.live;
            int expected = top ? 1 : 0;
            const std::vector<ElementSet>& cuts = analysisOf(c.scheme).cuts;
            for (std::size_t g = 0; g < cuts.size(); ++g) {
                const bool single = std::popcount(unsigned(cuts[g])) == 1;
                expected += c.firing[g] ? (single ? 1 : 2) : 0;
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
            const fault_view::Drawing d =
                fault_view::drawingOf(tree, evaluate(tree, failing({1, 3, 5})), language::Russian, size);
            const QRectF box(QPointF(0, 0), size);
            std::vector<QRectF> shapes{d.top.shape, d.orGate.body};
            for (const auto& e : d.cuts) shapes.push_back(e.shape);
            for (const auto& g : d.gates)
                if (!g.body.isNull()) shapes.push_back(g.body);
            for (const auto& e : d.events) {
                shapes.push_back(e.shape);
                shapes.push_back(e.text);
            }
            // Every cut's words fit its box.
            const QFontMetricsF plain(readingFont(int(d.fontPx + 0.5)));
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
    const QImage img = exporting::image(fault_view::picture(tree, state, language::English, size, QStringLiteral("t")), 1.0);
    const fault_view::Drawing d = fault_view::drawingOf(tree, state, language::English, size);
    // Just inside each box's left edge, clear of its text and border.
    const auto fill = [&](const QRectF& r) { return img.pixelColor(QPoint(int(r.left() + 5), int(r.center().y()))); };
    EXPECT_EQ(fill(d.top.shape), analysis_view::kBadFill);
    EXPECT_EQ(fill(d.cuts[2].shape), analysis_view::kBadFill);  // {1, 3, 5}
    EXPECT_EQ(fill(d.cuts[0].shape), analysis_view::kGoodFill);
    EXPECT_EQ(img.pixelColor(d.events[0].shape.center().toPoint() + QPoint(0, int(d.events[0].shape.height() / 3))),
              analysis_view::kBadFill);
    EXPECT_EQ(img.pixelColor(d.events[1].shape.center().toPoint() + QPoint(0, int(d.events[1].shape.height() / 3))),
              analysis_view::kGoodFill);
}

// ---------------------------------------------------------------------------------------------
// Pictures

namespace {

struct PictureCase {
    const char* name;
    std::function<exporting::Picture(QSizeF)> make;
};
const std::vector<PictureCase>& pictureCases() {
    static const std::vector<PictureCase> cases = {
        {"against p", [](QSizeF s) { return charts::againstPPicture(againstP(withOwn(0.9)), kAllSchemes, language::English, s); }},
        {"over time",
         [](QSizeF s) { return charts::overTimePicture(overTime({1e-3, {}}, 500), 3000, kAllSchemes, language::Russian, s); }},
        {"importance", [](QSizeF s) { return charts::importancePicture(importance(withOwn(0.9)), kAllSchemes, language::English, s); }},
        {"fault tree", [](QSizeF s) {
             const FaultTree tree = faultTree(analysisOf(Scheme::Plant));
             return fault_view::picture(tree, evaluate(tree, failing({2, 5})), language::Russian, s, QStringLiteral("tree"));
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
        const exporting::Picture pic = c.make(size);
        QImage png;
        ASSERT_TRUE(png.loadFromData(exporting::png(pic), "PNG"));
        EXPECT_EQ(png.size(), QSize(1400, 860));  // twice the logical size, for print and dense screens
        // Something was drawn: not a blank page.
        int inked = 0;
        for (int y = 0; y < png.height(); y += 7)
            for (int x = 0; x < png.width(); x += 7) inked += png.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_GT(inked, 200);
        expectSvg(exporting::svg(pic), size, pic.title);
    }
    QLoggingCategory::setFilterRules(QString());
}

TEST(Pictures, SavedInTheFormatTheNameAsksFor) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const exporting::Picture pic = pictureCases()[0].make({500, 320});
    const QString png = dir.filePath(QStringLiteral("a.png")), svg = dir.filePath(QStringLiteral("a.SVG")),
                  plain = dir.filePath(QStringLiteral("a"));
    for (const QString& path : {png, svg, plain}) ASSERT_EQ(exporting::save(pic, path, language::English), QString()) << path.toStdString();
    EXPECT_FALSE(QImage(png, "PNG").isNull());
    EXPECT_FALSE(QImage(plain, "PNG").isNull());
    EXPECT_TRUE(QSvgRenderer(svg).isValid());
    EXPECT_NE(exporting::save(pic, dir.filePath(QStringLiteral("missing/folder/b.png")), language::English), QString());
}
