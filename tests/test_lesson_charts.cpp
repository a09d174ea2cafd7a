// The charts and the logic view of a lesson of the teacher's own: every figure equal to an
// independent computation (the enumeration of every state, the reference evaluation of the
// blocks, closed forms worked by hand), the forms' counts and sets, the fault tree lit as a
// brute-force check says, folding and unfolding, and the windows following the session.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <QWheelEvent>
#include <cmath>
#include <numeric>
#include <random>
#include <set>

#include "RandomStructures.h"
#include "ShippedLessons.h"
#include "analysis/Engine.h"
#include "analysis/LessonCurves.h"
#include "plot/LessonChartDrawing.h"
#include "windows/LessonAnalysis.h"
#include "windows/LessonCharts.h"
#include "windows/LessonLogic.h"

namespace {

namespace lc = analysis::lesson_curves;
namespace draw = plot::lesson_charts;
using structure::Block;
using structure::Elements;

structure::Lesson lessonOf(const QString& title, std::vector<Block> logics, int elements) {
    structure::Lesson l;
    l.title = title;
    for (int e = 1; e <= elements; ++e) l.elements.push_back({QStringLiteral("e%1").arg(e), {}, {}, std::nullopt, std::nullopt});
    for (std::size_t i = 0; i < logics.size(); ++i)
        l.structures.push_back({QStringLiteral("s%1").arg(i), {}, {}, logics[i], std::nullopt, std::nullopt});
    return l;
}

Block series(int from, int to) {
    std::vector<Block> parts;
    for (int e = from; e <= to; ++e) parts.push_back(Block::of(e));
    return Block::series(parts);
}
Block parallel(int from, int to) {
    std::vector<Block> parts;
    for (int e = from; e <= to; ++e) parts.push_back(Block::of(e));
    return Block::parallel(parts);
}

// 264 elements: 66 series groups of four in parallel, and 44 parallel groups of six in series.
structure::Lesson large() {
    std::vector<Block> a, b;
    for (int g = 0; g < 66; ++g) a.push_back(series(4 * g + 1, 4 * g + 4));
    for (int g = 0; g < 44; ++g) b.push_back(parallel(6 * g + 1, 6 * g + 6));
    return lessonOf(QStringLiteral("large 264"), {Block::parallel(a), Block::series(b)}, 264);
}

// The shipped examples, and generated lessons of 8, 20 and 64 elements.
std::vector<structure::Lesson> lessons() {
    std::vector<structure::Lesson> out = cases::shippedLessons();
    out.erase(out.begin());  // the built-in lesson has its own pages
    cases::RandomStructures random;
    for (int n : {8, 20, 64}) {
        std::vector<Block> logics;
        for (int s = 0; s < 3; ++s) logics.push_back(random.tree(n, 4, n <= 8));
        out.push_back(lessonOf(QStringLiteral("random %1").arg(n), logics, n));
    }
    return out;
}

// Each element's p as the lesson gives it.
std::vector<double> psOf(const structure::Lesson& l, int n) {
    std::vector<double> p(std::size_t(n), l.defaults.p);
    for (std::size_t e = 0; e < l.elements.size() && e < p.size(); ++e)
        if (l.elements[e].p) p[e] = *l.elements[e].p;
    return p;
}

// R of a structure from every state where it can be enumerated, else from the diagrams' own
// reliability (not the polynomial the charts use).
double reference(const Block& logic, const std::vector<double>& p) {
    const int n = structure::elementsOf(logic).last();
    const std::vector<double> q(p.begin(), p.begin() + n);
    return n <= analysis::kMostEnumerated ? analysis::enumeration(logic)->reliability(q) : analysis::diagrams(logic)->reliability(q);
}

TEST(LessonCurves, AgainstPEqualsTheEnumerationAtEveryTenthPoint) {
    std::vector<structure::Lesson> all = lessons();
    all.push_back(large());
    for (const structure::Lesson& lesson : all) {
        SCOPED_TRACE(lesson.title.toStdString());
        const lc::LessonCurves c(lesson);
        const lc::AgainstP a = c.againstP();
        ASSERT_EQ(a.r.size(), lesson.structures.size() + 1);
        for (int i = 0; i <= lc::kPSegments; i += 10) {
            const double p = double(i) / lc::kPSegments;
            EXPECT_DOUBLE_EQ(a.r.back()[std::size_t(i)], p) << "one element";
            for (std::size_t s = 0; s < lesson.structures.size(); ++s) {
                const double want = reference(lesson.structures[s].logic, std::vector<double>(std::size_t(c.elements()), p));
                EXPECT_NEAR(a.r[s][std::size_t(i)], want, 1e-9) << "structure " << s << " at p = " << p;
                EXPECT_NEAR(a.at(int(s), p), want, 1e-9);  // 2^20 states summed in doubles
            }
        }
    }
}

// Enumerated at every point of the bisection: a lesson of more elements takes too long.
constexpr int kMostBisected = 14;

// Every sign change of R_a − R_b on a fine grid, from the enumeration, narrowed by bisection, is
// a meeting, and every meeting is a root of the difference.
TEST(LessonCurves, MeetingsAreWhereTheEnumeratedCurvesCross) {
    for (const structure::Lesson& lesson : lessons()) {
        SCOPED_TRACE(lesson.title.toStdString());
        const lc::LessonCurves c(lesson);
        if (c.elements() > kMostBisected) continue;
        const lc::AgainstP a = c.againstP();
        const int curves = c.curves();
        std::vector<std::unique_ptr<analysis::Engine>> all;
        for (const structure::Structure& st : lesson.structures) all.push_back(analysis::enumeration(st.logic));
        const auto r = [&](int curve, double p) {
            if (curve == curves - 1) return p;
            const analysis::Engine& e = *all[std::size_t(curve)];
            return e.reliability(std::vector<double>(std::size_t(e.elements()), p));
        };
        for (int x = 0; x < curves; ++x)
            for (int y = x + 1; y < curves; ++y) {
                const auto d = [&](double p) { return r(x, p) - r(y, p); };
                std::vector<double> roots;
                constexpr int kGrid = 1000;
                for (int i = 1; i < kGrid - 1; ++i) {
                    double lo = double(i) / kGrid, hi = double(i + 1) / kGrid;
                    if (std::abs(d(lo)) < 1e-13 || d(lo) * d(hi) >= 0) continue;
                    for (int k = 0; k < 45; ++k) {
                        const double mid = (lo + hi) / 2;
                        (d(lo) * d(mid) <= 0 ? hi : lo) = mid;
                    }
                    roots.push_back((lo + hi) / 2);
                }
                std::vector<double> met;
                for (const lc::Meeting& m : a.meetings)
                    if (m.a == x && m.b == y) met.push_back(m.p);
                for (double root : roots)
                    EXPECT_TRUE(std::any_of(met.begin(), met.end(), [&](double p) { return std::abs(p - root) < 1e-8; }))
                        << "curves " << x << ", " << y << " cross at " << root;
                for (double p : met) EXPECT_NEAR(d(p), 0, 1e-9) << "curves " << x << ", " << y << " at " << p;
            }
    }
}

// Curves of high degree meet where the binomial sums, worked out apart, say: k out of 41 against
// one element crosses once for 1 < k < 41, at p = 1/2 exactly for k = 21 (R(1 − p) = 1 − R(p));
// two k-out-of-41 curves never meet, as R falls with k everywhere inside (0, 1).
TEST(LessonCurves, MeetingsOfHighDegreeAreRootsOfTheBinomialSums) {
    constexpr int n = 41;
    const auto vote = [](int k) {
        std::vector<Block> parts;
        for (int e = 1; e <= n; ++e) parts.push_back(Block::of(e));
        return Block::vote(k, parts);
    };
    const auto binomial = [](int k, double p) {
        double sum = 0;
        for (int j = k; j <= n; ++j) sum += std::exp(std::lgamma(n + 1) - std::lgamma(j + 1) - std::lgamma(n - j + 1)) * std::pow(p, j) * std::pow(1 - p, n - j);
        return sum;
    };
    const lc::LessonCurves c(lessonOf(QStringLiteral("votes"), {vote(21), vote(2)}, n));
    const lc::AgainstP a = c.againstP();
    EXPECT_FALSE(a.meetingsExact);
    ASSERT_EQ(a.meetings.size(), 2u);
    for (const lc::Meeting& m : a.meetings) {
        EXPECT_EQ(m.b, 2) << "each meets one element, not the other";
        const int k = m.a == 0 ? 21 : 2;
        EXPECT_NEAR(binomial(k, m.p), m.p, 1e-9) << "k = " << k;
        EXPECT_NEAR(m.r, m.p, 1e-9);
    }
    EXPECT_NEAR(a.meetings[1].p, 0.5, 1e-12);
}

// R(t) and the mean time to failure against closed forms: series and parallel, one rate and
// several. Each element's own rate; the single element at the lesson's.
TEST(LessonCurves, OverTimeEqualsClosedForms) {
    const double l1 = 1e-3, l2 = 4e-3, l3 = 2.5e-3;
    struct Case {
        const char* name;
        Block logic;
        std::vector<double> rates;
        double mttf;
        bool exact;
        std::function<double(double)> r;
    };
    const auto e = [](double rate, double t) { return std::exp(-rate * t); };
    const Case cases[] = {
        {"series, one rate", series(1, 3), {l1, l1, l1}, 1 / (3 * l1), true, [&](double t) { return e(3 * l1, t); }},
        {"series, own rates", series(1, 3), {l1, l2, l3}, 1 / (l1 + l2 + l3), false, [&](double t) { return e(l1 + l2 + l3, t); }},
        {"parallel, one rate", parallel(1, 3), {l2, l2, l2}, (1 + 1.0 / 2 + 1.0 / 3) / l2, true,
         [&](double t) { return 1 - std::pow(1 - e(l2, t), 3); }},
        {"parallel, own rates", parallel(1, 2), {l1, l2}, 1 / l1 + 1 / l2 - 1 / (l1 + l2), false,
         [&](double t) { return 1 - (1 - e(l1, t)) * (1 - e(l2, t)); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const lc::LessonCurves c(lessonOf(QStringLiteral("x"), {k.logic}, int(k.rates.size())));
        const lc::OverTime o = c.overTime(k.rates, l3, 3000, 700);
        EXPECT_EQ(o.end, 3000);
        ASSERT_EQ(o.r.size(), 2u);
        ASSERT_TRUE(o.mttf[0].has_value());
        EXPECT_NEAR(*o.mttf[0], k.mttf, k.mttf * 1e-9);
        EXPECT_EQ(o.mttfExact[0], k.exact);
        EXPECT_NEAR(*o.mttf[1], 1 / l3, 1e-9);
        EXPECT_NEAR(o.atMission[0], k.r(700), 1e-12);
        EXPECT_NEAR(o.atMission[1], e(l3, 700), 1e-15);
        for (std::size_t i = 0; i < o.t.size(); i += 25) {
            EXPECT_NEAR(o.t[i], 3000.0 * double(i) / lc::kTSegments, 1e-9);
            EXPECT_NEAR(o.r[0][i], k.r(o.t[i]), 1e-12);
        }
    }
    // A mission past the span widens the axis; an element that never fails leaves no finite life.
    const lc::LessonCurves c(lessonOf(QStringLiteral("x"), {series(1, 2)}, 2));
    EXPECT_EQ(c.overTime({l1, l1}, l1, 1000, 5000).end, 5000);
    const lc::OverTime never = c.overTime({0, l1}, l1, 1000, 500);
    EXPECT_FALSE(never.mttfKnown[0]);
    EXPECT_FALSE(never.mttf[0].has_value());
}

// Birnbaum importance at each element's own p: R with the element sure to work minus R with it
// failed, each from the reference.
TEST(LessonCurves, ImportanceEqualsTheDifferenceOfTwoReliabilities) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> u(0.05, 0.95);
    for (const structure::Lesson& lesson : lessons()) {
        SCOPED_TRACE(lesson.title.toStdString());
        const lc::LessonCurves c(lesson);
        std::vector<double> ps(std::size_t(c.elements()));
        for (double& p : ps) p = u(gen);
        const lc::Importance imp = c.importance(ps);
        for (std::size_t s = 0; s < lesson.structures.size(); ++s) {
            const Block& logic = lesson.structures[s].logic;
            EXPECT_NEAR(imp.reliability[s], reference(logic, ps), 1e-12);
            for (int e : structure::elementsOf(logic).members()) {
                std::vector<double> up = ps, down = ps;
                up[std::size_t(e - 1)] = 1;
                down[std::size_t(e - 1)] = 0;
                EXPECT_NEAR(imp.birnbaum[s][std::size_t(e - 1)], reference(logic, up) - reference(logic, down), 1e-12) << "element " << e;
            }
        }
    }
}

// The minimal sets by brute force over every state (every proper subset checked, so negations
// are no exception).
std::set<std::vector<int>> minimalSets(const Block& logic, bool paths) {
    const std::vector<int> used = structure::elementsOf(logic).members();
    const int n = int(used.size());
    const auto holds = [&](unsigned mask) {  // paths: these working conduct; cuts: these failed break it
        Elements working;
        for (int i = 0; i < n; ++i)
            if (((mask >> i) & 1u) == (paths ? 1u : 0u)) working.insert(used[std::size_t(i)]);
        return structure::conducts(logic, working) == paths;
    };
    std::set<std::vector<int>> out;
    for (unsigned mask = 0; mask < (1u << n); ++mask) {
        if (!holds(mask)) continue;
        bool minimal = true;
        for (unsigned sub = (mask - 1) & mask; minimal && sub != mask; sub = (sub - 1) & mask) {
            if (holds(sub)) minimal = false;
            if (sub == 0) break;
        }
        if (!minimal) continue;
        std::vector<int> set;
        for (int i = 0; i < n; ++i)
            if ((mask >> i) & 1u) set.push_back(used[std::size_t(i)]);
        out.insert(set);
    }
    return out;
}

// The sets a form in full writes: "Caption: F = x1x4 ∨ x2x5" (products) or "(x1 ∨ x2)x3" (sums).
std::set<std::vector<int>> setsOfForm(const QString& form, bool products) {
    const QString right = form.section(QStringLiteral(" = "), 1);
    QStringList terms;
    if (products) {
        terms = right.split(QStringLiteral(" ∨ "));
    } else if (!right.contains(QLatin1Char('(')) && right.contains(QStringLiteral(" ∨ "))) {
        terms << right;  // a lone sum is written bare
    } else {
        // Factors: a bracketed sum, or a lone variable.
        QString rest = right;
        while (!rest.isEmpty()) {
            if (rest.startsWith(QLatin1Char('('))) {
                const qsizetype close = rest.indexOf(QLatin1Char(')'));
                terms << rest.mid(1, close - 1);
                rest = rest.mid(close + 1);
            } else {
                qsizetype end = 1;
                while (end < rest.size() && rest[end].isDigit()) ++end;
                terms << rest.left(end);
                rest = rest.mid(end);
            }
        }
    }
    std::set<std::vector<int>> out;
    for (const QString& t : terms) {
        // The empty sum is 0, the empty product 1: no set, or the empty set.
        if (t == QLatin1String(products ? "0" : "1")) continue;
        if (t == QLatin1String(products ? "1" : "0")) {
            out.insert(std::vector<int>{});  // not insert({}): that is an empty list of sets
            continue;
        }
        std::vector<int> set;
        for (const QString& v : t.split(QRegularExpression(QStringLiteral("[^0-9]+")), Qt::SkipEmptyParts)) set.push_back(v.toInt());
        std::sort(set.begin(), set.end());
        out.insert(set);
    }
    return out;
}

TEST(LessonCurves, FormsWriteTheBruteForceSetsInFullOrTheirExactCounts) {
    std::vector<structure::Lesson> all = lessons();
    all.push_back(large());
    for (const structure::Lesson& lesson : all) {
        SCOPED_TRACE(lesson.title.toStdString());
        const lc::LessonCurves c(lesson);
        for (std::size_t s = 0; s < lesson.structures.size(); ++s) {
            SCOPED_TRACE(s);
            const Block& logic = lesson.structures[s].logic;
            const lc::Forms f = c.forms(s, language::English);
            if (f.tooLarge) continue;
            // Counts from an engine of its own.
            const auto fresh = analysis::diagrams(logic);
            EXPECT_EQ(f.pathCount, fresh->minimalPaths(0).count);
            EXPECT_EQ(f.cutCount, fresh->minimalCuts(0).count);
            EXPECT_EQ(f.pathsFull, f.pathCount <= lc::kFullSets && !f.paths.contains(QStringLiteral("…")));
            if (!f.pathsFull) EXPECT_TRUE(f.paths.contains(QStringLiteral("(%1 in all)").arg(QString::fromStdString(f.pathCount.get_str()))));
            if (!f.cutsFull) EXPECT_TRUE(f.cuts.contains(QStringLiteral("(%1 in all)").arg(QString::fromStdString(f.cutCount.get_str()))));
            if (structure::elementsOf(logic).count() > 14) continue;
            if (f.pathsFull) EXPECT_EQ(setsOfForm(f.paths, true), minimalSets(logic, true));
            if (f.cutsFull) {
                EXPECT_EQ(setsOfForm(f.cuts, false), minimalSets(logic, false));
                EXPECT_EQ(setsOfForm(f.failure, true), minimalSets(logic, false));
            }
        }
    }
    // Counts beyond any list: 66 groups of four in parallel have 4^66 minimal cuts.
    const lc::LessonCurves c(large());
    const lc::Forms f = c.forms(0, language::Russian);
    ASSERT_FALSE(f.tooLarge);
    mpz_class want;
    mpz_ui_pow_ui(want.get_mpz_t(), 4, 66);
    EXPECT_EQ(f.cutCount, want);
    EXPECT_EQ(f.pathCount, 66);
    EXPECT_TRUE(f.cuts.contains(QString::fromStdString(want.get_str())));
}

// The lit tree against a brute-force check: the top occurs when the reference says no signal; a
// cut fires when every element of it failed; the folded rest when some cut not drawn fires.
TEST(LessonCurves, TheTreeIsLitAsTheStateSays) {
    std::mt19937 gen(5);
    for (const structure::Lesson& lesson : lessons()) {
        SCOPED_TRACE(lesson.title.toStdString());
        const lc::LessonCurves c(lesson);
        for (std::size_t s = 0; s < lesson.structures.size(); ++s) {
            const Block& logic = lesson.structures[s].logic;
            const lc::Tree tree = c.tree(s);
            if (tree.tooLarge) continue;
            const bool small = structure::elementsOf(logic).count() <= 14;
            const std::set<std::vector<int>> cuts = small ? minimalSets(logic, false) : std::set<std::vector<int>>{};
            if (small) EXPECT_EQ(tree.cutCount, cuts.size());
            for (int round = 0; round < 6; ++round) {
                Elements working;
                for (int e = 1; e <= c.elements(); ++e)
                    if (gen() % 3 != 0) working.insert(e);
                const lc::Folding folding;
                const lc::Light light = lc::light(c.engine(s), tree, working, folding);
                EXPECT_EQ(light.top, !structure::conducts(logic, working));
                const std::size_t drawn = lc::drawnCuts(tree, folding);
                ASSERT_EQ(light.firing.size(), drawn);
                for (std::size_t i = 0; i < drawn; ++i) {
                    bool all = true;
                    for (int e : tree.cuts[i].members()) all = all && !working.contains(e);
                    EXPECT_EQ(light.firing[i], all);
                }
                if (!small) continue;
                // Which cuts fire beyond the drawn ones, from the brute-force list.
                std::set<std::vector<int>> drawnSets;
                for (std::size_t i = 0; i < drawn; ++i) drawnSets.insert(tree.cuts[i].members());
                bool restFires = false;
                for (const std::vector<int>& cut : cuts)
                    if (!drawnSets.contains(cut) && std::none_of(cut.begin(), cut.end(), [&](int e) { return working.contains(e); }))
                        restFires = true;
                EXPECT_EQ(light.restFiring, restFires);
                // The drawing shows the same: the top's box, and each leaf lit as its element failed.
                const draw::TreeDrawing d = draw::treeDrawing(tree, folding, light, language::Russian);
                EXPECT_EQ(d.boxes.front().lit, light.top);
                for (const draw::TreeDrawing::Box& b : d.boxes)
                    if (b.circle) EXPECT_EQ(b.lit, !working.contains(b.name.toInt())) << b.name.toStdString();
            }
        }
    }
}

// Many cut sets are drawn folded into one box, a large cut into one box of its elements; a click
// unfolds either, and a click on an unfolded large cut folds it back.
TEST(LessonCurves, CutsFoldAndUnfoldOnAClick) {
    // Series of 30: thirty one-element cuts. Parallel of 10: one cut of ten elements.
    const structure::Lesson lesson = lessonOf(QStringLiteral("fold"), {series(1, 30), parallel(1, 10)}, 30);
    const lc::LessonCurves c(lesson);
    const Elements working = Elements::all(30) - Elements::of({20});
    const auto circles = [](const draw::TreeDrawing& d) {
        return std::count_if(d.boxes.begin(), d.boxes.end(), [](const draw::TreeDrawing::Box& b) { return b.circle; });
    };
    const auto hitOf = [](const draw::TreeDrawing& d, draw::TreeDrawing::Hit::Kind kind) {
        const auto h = std::find_if(d.hits.begin(), d.hits.end(), [&](const draw::TreeDrawing::Hit& x) { return x.kind == kind; });
        return h == d.hits.end() ? std::optional<draw::TreeDrawing::Hit>() : std::optional(*h);
    };
    {
        const lc::Tree tree = c.tree(0);
        ASSERT_EQ(tree.cutCount, 30);
        lc::Folding folding;
        lc::Light light = lc::light(c.engine(0), tree, working, folding);
        EXPECT_TRUE(light.top);
        EXPECT_TRUE(light.restFiring) << "element 20's cut is folded";
        draw::TreeDrawing d = draw::treeDrawing(tree, folding, light, language::English);
        EXPECT_EQ(circles(d), qsizetype(lc::kFoldedCuts));
        EXPECT_TRUE(d.boxes.back().name.contains(QStringLiteral("22 more")));
        auto more = hitOf(d, draw::TreeDrawing::Hit::MoreCuts);
        ASSERT_TRUE(more);
        folding = *draw::clicked(d, tree, folding, more->box.center());
        EXPECT_EQ(lc::drawnCuts(tree, folding), lc::kFoldedCuts + lc::kUnfoldStep);
        light = lc::light(c.engine(0), tree, working, folding);
        EXPECT_FALSE(light.restFiring) << "element 20's cut is drawn now";
        EXPECT_TRUE(light.firing[19]);
        d = draw::treeDrawing(tree, folding, light, language::English);
        more = hitOf(d, draw::TreeDrawing::Hit::MoreCuts);
        ASSERT_TRUE(more);
        folding = *draw::clicked(d, tree, folding, more->box.center());
        EXPECT_EQ(lc::drawnCuts(tree, folding), 30u);
        d = draw::treeDrawing(tree, folding, lc::light(c.engine(0), tree, working, folding), language::English);
        EXPECT_FALSE(hitOf(d, draw::TreeDrawing::Hit::MoreCuts)) << "nothing left folded";
        EXPECT_EQ(circles(d), 30);
        EXPECT_FALSE(draw::clicked(d, tree, folding, QPointF(-5, -5))) << "off every box";
    }
    {
        const lc::Tree tree = c.tree(1);
        ASSERT_EQ(tree.cutCount, 1);
        lc::Folding folding;
        draw::TreeDrawing d = draw::treeDrawing(tree, folding, lc::light(c.engine(1), tree, working, folding), language::English);
        EXPECT_EQ(circles(d), 0) << "ten elements in one box";
        const auto open = hitOf(d, draw::TreeDrawing::Hit::OpenCut);
        ASSERT_TRUE(open);
        folding = *draw::clicked(d, tree, folding, open->box.center());
        d = draw::treeDrawing(tree, folding, lc::light(c.engine(1), tree, working, folding), language::English);
        EXPECT_EQ(circles(d), 10);
        const auto close = hitOf(d, draw::TreeDrawing::Hit::CloseCut);
        ASSERT_TRUE(close);
        folding = *draw::clicked(d, tree, folding, close->box.center());
        EXPECT_EQ(folding, lc::Folding{});
    }
}

// Ten curves at a classroom size: a legend row for every curve inside the chart, and meeting tags
// that overlap nothing and stay in the plot.
TEST(LessonCharts, TenCurvesKeepALegendRowEachAndTagsApart) {
    std::vector<Block> logics;
    for (int k = 1; k <= 9; ++k) logics.push_back(Block::vote(k, std::vector<Block>{Block::of(1), Block::of(2), Block::of(3), Block::of(4), Block::of(5), Block::of(6), Block::of(7), Block::of(8), Block::of(9)}));
    const lc::LessonCurves c(lessonOf(QStringLiteral("ten"), logics, 9));
    const lc::AgainstP a = c.againstP();
    ASSERT_EQ(c.curves(), 10);
    // k of 9 against one element: below it near 0 and above near 1 for 1 < k < 9, once across;
    // k-of-9 curves are ordered in k and never meet.
    EXPECT_EQ(a.meetings.size(), 7u);
    const QRectF target(0, 0, 900, 520);
    const draw::CurvePlan plan = draw::againstPPlan(target, c, a, 0.9, language::Russian);
    ASSERT_EQ(plan.entries.size(), 10u);
    for (const draw::CurvePlan::Entry& e : plan.entries) {
        EXPECT_TRUE(target.contains(e.text)) << e.words.toStdString();
        EXPECT_FALSE(e.text.intersects(plan.plot));
    }
    EXPECT_FALSE(plan.tags.empty());
    for (std::size_t i = 0; i < plan.tags.size(); ++i) {
        EXPECT_TRUE(plan.plot.contains(plan.tags[i].box));
        for (std::size_t j = i + 1; j < plan.tags.size(); ++j) EXPECT_FALSE(plan.tags[i].box.intersects(plan.tags[j].box));
    }
    // Drawn, the legend's colours are there: a pixel of each curve's sample line.
    QImage image(target.size().toSize(), QImage::Format_ARGB32);
    QPainter painter(&image);
    draw::paintAgainstP(painter, target, c, a, 0.9, language::Russian);
    painter.end();
    for (const draw::CurvePlan::Entry& e : plan.entries) {
        bool found = false;
        for (int x = int(e.line.left()); x < int(e.line.right()) && !found; ++x)
            for (int y = int(e.line.top()); y < int(e.line.bottom()) && !found; ++y)
                found = image.pixelColor(x, y).rgb() == draw::lookOfCurve(e.curve, 10).colour.rgb();
        EXPECT_TRUE(found) << e.words.toStdString();
    }
}

}  // namespace

namespace {

// The analysis window's own lesson view, shown, with the charts' and logic's tabs at its end.
class LessonViews : public ::testing::Test {
protected:
    void show(const structure::Lesson& lesson) {
        session.setOwnLesson(lesson);
        view.resize(1000, 700);
        view.show();
        view.refresh();
        ASSERT_TRUE(view.Charts);
        ASSERT_TRUE(view.Logic);
    }
    void showTab(QWidget* tab) {
        view.Tabs->setCurrentWidget(tab);
        view.refresh();
    }
    session::Session session;
    LessonAnalysis view{session};
};

TEST_F(LessonViews, TheChartsAndLogicAreTheLastTabsInEitherLanguage) {
    const structure::Lesson lesson = cases::shippedLessons()[1];
    show(lesson);
    const int n = int(lesson.structures.size());
    ASSERT_EQ(view.Tabs->count(), n + 2);
    EXPECT_EQ(view.Tabs->widget(n), view.Charts);
    EXPECT_EQ(view.Tabs->tabText(n), QStringLiteral("Графики"));
    EXPECT_EQ(view.Tabs->tabText(n + 1), QStringLiteral("Логика"));
    view.retranslate(language::English);
    EXPECT_EQ(view.Tabs->tabText(n), QStringLiteral("Charts"));
    EXPECT_EQ(view.Tabs->tabText(n + 1), QStringLiteral("Logic"));
    EXPECT_EQ(view.Charts->Structure->count(), n);
}

// Nothing is worked out while hidden; shown, each page its own figures; a click in a state works
// out nothing again; a changed p works out the importance again, equal to the reference's.
TEST_F(LessonViews, ChartsFollowTheSessionAndWorkOutOnlyWhatChanged) {
    const structure::Lesson lesson = cases::shippedLessons()[2];
    show(lesson);
    LessonCharts& charts = *view.Charts;
    EXPECT_EQ(charts.workedOut(), 0) << "a structure's tab is shown";
    showTab(&charts);
    EXPECT_EQ(charts.workedOut(), 1);
    ASSERT_TRUE(charts.againstP());
    EXPECT_FALSE(charts.overTime());
    EXPECT_FALSE(charts.Meetings->text().isEmpty());
    charts.Pages->setCurrentIndex(1);
    ASSERT_TRUE(charts.overTime());
    EXPECT_EQ(charts.overTime()->mission, lesson.defaults.mission);
    charts.Pages->setCurrentIndex(2);
    ASSERT_TRUE(charts.importance());
    const int before = charts.workedOut();
    session.toggleOwn(1);
    view.refresh();
    EXPECT_EQ(charts.workedOut(), before) << "the charts do not hang on the state";
    session.setOwnElementP(1, 0.5);
    view.refresh();
    EXPECT_EQ(charts.workedOut(), before + 1);
    const std::vector<double> ps = session.ownPs();
    EXPECT_EQ(ps[0], 0.5);
    for (std::size_t s = 0; s < lesson.structures.size(); ++s) {
        const Block& logic = lesson.structures[s].logic;
        for (int e : structure::elementsOf(logic).members()) {
            std::vector<double> up = ps, down = ps;
            up[std::size_t(e - 1)] = 1;
            down[std::size_t(e - 1)] = 0;
            EXPECT_NEAR(charts.importance()->birnbaum[s][std::size_t(e - 1)], reference(logic, up) - reference(logic, down), 1e-12);
        }
    }
    // Painted, the window's charts look as the drawing layer draws them at that size.
    const QImage shown = charts.Bars->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage drawn(charts.Bars->size(), QImage::Format_RGB32);
    QPainter painter(&drawn);
    draw::paintImportance(painter, QRectF(QPointF(0, 0), QSizeF(charts.Bars->size())), charts.curves(), *charts.importance(), 0, language::Russian);
    painter.end();
    EXPECT_EQ(shown, drawn);
}

// 70 elements in series, element e at p = 0.5 + e / 200: e's importance is the product of the
// others' p, the greatest for the least p. Bars for the 64 most important, the rest listed.
TEST_F(LessonViews, SixtyFourBarsAndTheRestListedMostImportantFirst) {
    structure::Lesson lesson = lessonOf(QStringLiteral("long"), {series(1, 70)}, 70);
    for (int e = 1; e <= 70; ++e) lesson.elements[std::size_t(e - 1)].p = 0.5 + e / 200.0;
    show(lesson);
    showTab(view.Charts);
    view.Charts->Pages->setCurrentIndex(2);
    ASSERT_TRUE(view.Charts->importance());
    const draw::Bars bars = draw::barsOf(view.Charts->curves(), *view.Charts->importance(), 0);
    std::vector<int> first(64), rest(6);
    std::iota(first.begin(), first.end(), 1);
    std::iota(rest.begin(), rest.end(), 65);
    EXPECT_EQ(bars.shown, first);
    EXPECT_EQ(bars.listed, rest);
    ASSERT_EQ(view.Charts->Rest->count(), 6);
    EXPECT_TRUE(view.Charts->Rest->item(0)->text().startsWith(QStringLiteral("65:")));
    EXPECT_GE(view.Charts->Bars->minimumHeight(), int(64 * 18)) << "a bar a row, scrolled";
}

// The tree relights on a click in the state; a click on a folded box unfolds it; fit keeps the
// whole tree in view whatever the zoom was.
TEST_F(LessonViews, TheTreeFollowsTheStateUnfoldsAndFits) {
    const structure::Lesson lesson = lessonOf(QStringLiteral("fold"), {series(1, 30), parallel(1, 10)}, 30);
    show(lesson);
    LessonLogic& logic = *view.Logic;
    showTab(&logic);
    EXPECT_FALSE(logic.light().top);
    session.toggleOwn(3);
    view.refresh();
    EXPECT_TRUE(logic.light().top);
    EXPECT_TRUE(logic.light().firing[2]);
    EXPECT_TRUE(logic.Forms->text().contains(QStringLiteral("(всего 30)")));
    const QSize room = logic.TreeArea->viewport()->size();
    const auto inView = [&] { return logic.Tree->width() <= room.width() && logic.Tree->height() <= room.height(); };
    EXPECT_TRUE(inView()) << "fitted when first shown";
    const double fitted = logic.Tree->zoom();
    logic.ZoomIn->click();
    EXPECT_DOUBLE_EQ(logic.Tree->zoom(), fitted * LessonLogic::kZoomStep);
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(logic.TreeArea->viewport(), &wheel);
    EXPECT_DOUBLE_EQ(logic.Tree->zoom(), fitted * LessonLogic::kZoomStep * LessonLogic::kZoomStep);
    logic.Fit->click();
    EXPECT_TRUE(inView());
    // A click on the folded rest, at the zoom shown.
    const auto more = std::find_if(logic.drawing().hits.begin(), logic.drawing().hits.end(),
                                   [](const draw::TreeDrawing::Hit& h) { return h.kind == draw::TreeDrawing::Hit::MoreCuts; });
    ASSERT_NE(more, logic.drawing().hits.end());
    QTest::mouseClick(logic.Tree, Qt::LeftButton, {}, (more->box.center() * logic.Tree->zoom()).toPoint());
    EXPECT_EQ(lc::drawnCuts(logic.tree(), logic.folding()), lc::kFoldedCuts + lc::kUnfoldStep);
    logic.FoldBack->click();
    EXPECT_EQ(logic.folding(), lc::Folding{});
    // The other structure: one cut of ten, folded into one box.
    logic.Structure->setCurrentIndex(1);
    EXPECT_EQ(logic.structure(), 1u);
    EXPECT_EQ(logic.tree().cuts.size(), 1u);
    EXPECT_TRUE(inView());
}

}  // namespace
