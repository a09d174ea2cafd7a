// The figures the charts mark and the words beside them, against forms worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ClosedForms.h"
#include "analysis/Explain.h"
#include "analysis/Figures.h"
#include "analysis/ChartTexts.h"

using namespace analysis;

namespace {

constexpr int kBridge = 0, kShuttle = 1, kPlant = 2;
const double kRoot5 = std::sqrt(5.0);

PSetting equalP(double p) { return PSetting{p, {}}; }

PSetting withOwn(double p, std::initializer_list<std::pair<int, double>> own) {
    PSetting s{p, {}};
    for (auto [element, value] : own) s.own[element - 1] = value;
    return s;
}

RateSetting equalRate(double rate) { return RateSetting{rate, {}}; }

std::string str(const QString& s) { return s.toStdString(); }

// The texts keep a figure with its sign by no-break spaces; read here as plain spaces.
QStringList lines(QString s) { return s.replace(QChar(0x00A0), QLatin1Char(' ')).split(QLatin1Char('\n')); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Against p

TEST(AgainstPFigures, EqualPGivesTheClosedFormsAndOneCrossingAtOneHalf) {
    for (double p : {0.1, 0.5, 0.9}) {
        const AgainstP f = againstP(equalP(p));
        for (Scheme s : kSchemes) EXPECT_NEAR(f.atP[schemes::indexOf(s)], closed::reliability(s, p), 1e-14) << p;
        EXPECT_DOUBLE_EQ(f.atP[kElementCurve], p);

        // Bridge minus p is p(2p - 1)(p - 1)(p² - p - 1); shuttle and plant stay below p (their
        // differences p(p - 1)(p³ - 2p² + p + 1) and p((2p - p²)² - 1)), and the schemes never meet
        // one another inside (differences p²(p - 2)(p - 1)(p + 1), p²(p - 1)(p² - 2), p³(1 - p)).
        ASSERT_EQ(f.crossings.size(), 1u);
        EXPECT_EQ(f.crossings[0].a, kBridge);
        EXPECT_EQ(f.crossings[0].b, kElementCurve);
        EXPECT_NEAR(f.crossings[0].at, 0.5, 1e-12);
        EXPECT_NEAR(f.crossings[0].r, 0.5, 1e-12);
        EXPECT_FALSE(f.crossings[0].touching);
        EXPECT_TRUE(f.identical.empty());

        ASSERT_EQ(f.better[kBridge].size(), 1u);
        EXPECT_NEAR(f.better[kBridge][0].from, 0.5, 1e-12);
        EXPECT_EQ(f.better[kBridge][0].to, 1.0);
        EXPECT_TRUE(f.better[kShuttle].empty());
        EXPECT_TRUE(f.better[kPlant].empty());
    }
}

// Element 3 failed: the bridge is two series pairs in parallel, 2p² - p⁴, meeting p where
// p² + p - 1 = 0; the shuttle is p²(2p - p²) and the plant p · p(2p - p²): one and the same curve.
TEST(AgainstPFigures, AnElementOfItsOwnMovesTheSchemesAndTheirMeetings) {
    const AgainstP f = againstP(withOwn(0.8, {{3, 0.0}}));
    const double p = 0.8;
    EXPECT_NEAR(f.atP[kBridge], 2 * p * p - std::pow(p, 4), 1e-14);
    EXPECT_NEAR(f.atP[kShuttle], p * p * (2 * p - p * p), 1e-14);
    EXPECT_NEAR(f.atP[kPlant], p * p * (2 * p - p * p), 1e-14);
    EXPECT_DOUBLE_EQ(f.atP[kElementCurve], p);

    ASSERT_EQ(f.crossings.size(), 1u);
    EXPECT_EQ(f.crossings[0].a, kBridge);
    EXPECT_EQ(f.crossings[0].b, kElementCurve);
    EXPECT_NEAR(f.crossings[0].at, (kRoot5 - 1) / 2, 1e-12);
    EXPECT_EQ(f.identical, (std::vector<std::pair<int, int>>{{kShuttle, kPlant}}));
    ASSERT_EQ(f.better[kBridge].size(), 1u);
    EXPECT_NEAR(f.better[kBridge][0].from, (kRoot5 - 1) / 2, 1e-12);
}

// Element 1 at 0.9: the plant is 0.9 p(2 - p)², above p between the two roots of
// 0.9 p(2 - p)² = 1 around its peak at 2/3. At 27/32 the peak touches the line.
TEST(AgainstPFigures, MeetingsOfEveryPairInOrderOfP) {
    const AgainstP f = againstP(withOwn(0.5, {{1, 0.9}}));
    int plantMeetings = 0;
    for (std::size_t i = 0; i < f.crossings.size(); ++i) {
        const Crossing& x = f.crossings[i];
        SCOPED_TRACE(i);
        EXPECT_LT(x.a, x.b);
        if (i > 0) {
            EXPECT_LE(f.crossings[i - 1].at, x.at);
        }
        EXPECT_NEAR(evaluate(f.curve[x.a], x.at), evaluate(f.curve[x.b], x.at), 1e-12);
        if (x.a == kPlant && x.b == kElementCurve) {
            ++plantMeetings;
            EXPECT_NEAR(0.9 * x.at * (2 - x.at) * (2 - x.at), 1.0, 1e-12);
            EXPECT_NEAR(x.r, x.at, 1e-12);
        }
    }
    EXPECT_EQ(plantMeetings, 2);
    ASSERT_EQ(f.better[kPlant].size(), 1u);
    EXPECT_LT(f.better[kPlant][0].from, 2.0 / 3);
    EXPECT_GT(f.better[kPlant][0].to, 2.0 / 3);

    const AgainstP touch = againstP(withOwn(0.5, {{1, 27.0 / 32}}));
    bool touched = false;
    for (const Crossing& x : touch.crossings)
        if (x.a == kPlant && x.b == kElementCurve) {
            EXPECT_TRUE(x.touching);
            EXPECT_NEAR(x.at, 2.0 / 3, 1e-9);
            touched = true;
        }
    EXPECT_TRUE(touched);
    EXPECT_TRUE(touch.better[kPlant].empty());
}

// ---------------------------------------------------------------------------------------------
// Over time

TEST(OverTimeFigures, EqualRatesGiveTheHandIntegratedMeanLives) {
    for (double rate : {1e-3, 0.25, 2.0}) {
        SCOPED_TRACE(rate);
        const double mission = 0.7 / rate;
        const OverTime f = overTime(equalRate(rate), mission);
        const double x = std::exp(-rate * mission);
        for (Scheme s : kSchemes) {
            const int c = schemes::indexOf(s);
            EXPECT_NEAR(f.mttf[c], closed::meanTimeToFailure(s, rate), 1e-12 / rate) << c;
            EXPECT_NEAR(f.atMission[c], closed::reliability(s, x), 1e-14) << c;
        }
        EXPECT_NEAR(f.mttf[kElementCurve], 1 / rate, 1e-12 / rate);
        EXPECT_NEAR(f.atMission[kElementCurve], x, 1e-15);
    }
}

// Element 3 of rate 2 among rates 1: the shuttle is e^-2t (x3 + 2x - 2 x3 x - x² + x3 x²) with
// x = e^-t, x3 = e^-2t, so its mean life is 1/4 + 2/3 - 2/5 - 1/4 + 1/6 = 13/30. The element
// alone keeps the common rate.
TEST(OverTimeFigures, AnOwnRateMovesTheSchemesButNotTheElement) {
    RateSetting s = equalRate(1.0);
    s.own[2] = 2.0;
    const double t = 0.4;
    const OverTime f = overTime(s, t);
    EXPECT_NEAR(f.mttf[kShuttle], 13.0 / 30, 1e-14);
    EXPECT_DOUBLE_EQ(f.mttf[kElementCurve], 1.0);
    const double x = std::exp(-t), x3 = std::exp(-2 * t);
    EXPECT_NEAR(f.atMission[kShuttle], x * x * (1 - (1 - x3) * (1 - x) * (1 - x)), 1e-14);
    EXPECT_DOUBLE_EQ(f.atMission[kElementCurve], x);
    EXPECT_NE(f.mttf[kBridge], closed::meanTimeToFailure(Scheme::Bridge, 1.0));
}

TEST(OverTimeFigures, AgelessElementsAndZeroTime) {
    RateSetting s = equalRate(0.5);
    s.own[0] = 0.0;  // elements 1 and 4 never fail: the bridge's path 14 lasts for ever
    s.own[3] = 0.0;
    const OverTime f = overTime(s, 0.0);
    EXPECT_TRUE(std::isinf(f.mttf[kBridge]));
    EXPECT_FALSE(std::isinf(f.mttf[kShuttle]));
    for (int c = 0; c < kCurves; ++c) EXPECT_DOUBLE_EQ(f.atMission[c], 1.0) << c;
    EXPECT_TRUE(std::isinf(overTime(equalRate(0.0), 1.0).mttf[kElementCurve]));
}

// The curves over time are the curves against p with p = e^-lt when every rate is equal, so the
// bridge meets one element where e^-lt = 1/2: at t = ln 2 / l, worked by hand, with R = 1/2 there.
TEST(OverTimeFigures, CrossingsOverTimeWorkedByHand) {
    for (double rate : {1e-4, 1e-3, 1e-2}) {
        SCOPED_TRACE(rate);
        const OverTime f = overTime(equalRate(rate), 500);
        ASSERT_EQ(f.crossings.size(), 1u);
        EXPECT_EQ(f.crossings[0].a, kBridge);
        EXPECT_EQ(f.crossings[0].b, kElementCurve);
        EXPECT_NEAR(f.crossings[0].at, std::log(2.0) / rate, 1e-12 / rate);
        EXPECT_NEAR(f.crossings[0].r, 0.5, 1e-12);
        EXPECT_FALSE(f.crossings[0].touching);
        EXPECT_TRUE(f.identical.empty());
    }
    // Element 3 ageless: the bridge is (2x - x²)², meeting x where x² - 3x + 1 = 0: x = (3 - √5)/2.
    RateSetting ageless3 = equalRate(1e-3);
    ageless3.own[2] = 0.0;
    const OverTime g = overTime(ageless3, 500);
    ASSERT_EQ(g.crossings.size(), 1u);
    const double x = (3 - kRoot5) / 2;
    EXPECT_NEAR(g.crossings[0].at, -std::log(x) / 1e-3, 1e-8);
    EXPECT_NEAR(g.crossings[0].r, x, 1e-12);
    // Nothing ever fails: every curve is 1 for ever, every pair coincides and none crosses.
    const OverTime still = overTime(equalRate(0.0), 500);
    EXPECT_TRUE(still.crossings.empty());
    EXPECT_EQ(still.identical.size(), std::size_t(kCurves * (kCurves - 1) / 2));
}

// ---------------------------------------------------------------------------------------------
// Importance

TEST(ImportanceFigures, EqualPAgainstConditioningByHand) {
    struct Case {
        double p;
        std::array<ElementSet, kSchemeCount> most;
    };
    // At 0.9 the bridge's outer four tie, the shuttle's series pair and the plant's element 1
    // lead; at 0.3 the bridge's outer four still lead; at 0 nothing changes the outcome.
    const Case cases[] = {
        {0.9, {schemes::setOf({1, 2, 4, 5}), schemes::setOf({1, 2}), schemes::setOf({1})}},
        {0.3, {schemes::setOf({1, 2, 4, 5}), schemes::setOf({1, 2}), schemes::setOf({1})}},
        {0.0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        const Importance f = importance(equalP(c.p));
        for (Scheme s : kSchemes)
            for (int e = 1; e <= kElements; ++e)
                EXPECT_NEAR(f.value[schemes::indexOf(s)][e - 1], closed::importance(s, e, c.p), 1e-14)
                    << "scheme " << schemes::indexOf(s) << " element " << e;
        EXPECT_EQ(f.most, c.most);
    }
}

// Element 3 sure makes the bridge two parallel pairs in series, R = (p1 + p2 - p1p2)(p4 + p5 - p4p5),
// so I1 = (1 - p2)(2p - p²). Element 3's own importance does not depend on its own p.
TEST(ImportanceFigures, OwnValuesCount) {
    const double p = 0.6;
    const Importance f = importance(withOwn(p, {{3, 1.0}}));
    EXPECT_NEAR(f.value[kBridge][2], closed::importance(Scheme::Bridge, 3, p), 1e-15);
    for (int e : {1, 2, 4, 5}) EXPECT_NEAR(f.value[kBridge][e - 1], (1 - p) * (2 * p - p * p), 1e-14) << e;
    EXPECT_EQ(f.most[kBridge], schemes::setOf({1, 2, 4, 5}));
}

// ---------------------------------------------------------------------------------------------
// The words beside the charts

TEST(ChartTexts, WhatTheCrossingsMeanInBothLanguages) {
    struct Case {
        const char* name;
        PSetting setting;
        int scheme;
        const char *russian, *english;
    };
    const Case cases[] = {
        {"bridge", equalP(0.9), kBridge, "Мостиковая схема надёжнее одного элемента при p > 0.5000.",
         "Bridge scheme is more reliable than one element for p > 0.5000."},
        {"shuttle", equalP(0.9), kShuttle, "Челночная схема ни при каком p не надёжнее одного элемента.",
         "Shuttle scheme is at no p more reliable than one element."},
        // 1 - (1 - p)³ > p on the whole of (0, 1).
        {"shuttle with 1 and 2 sure", withOwn(0.5, {{1, 1.0}, {2, 1.0}}), kShuttle,
         "Челночная схема надёжнее одного элемента при любом p между 0 и 1.",
         "Shuttle scheme is more reliable than one element for every p between 0 and 1."},
        // 0.9 p(2 - p)² > p between its two meetings with the line.
        {"plant with 1 at 0.9", withOwn(0.5, {{1, 0.9}}), kPlant, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AgainstP f = againstP(c.setting);
        for (language::Language lang : {language::Russian, language::English}) {
            const QStringList text = lines(analysis::chart_texts::againstPText(f, kAllSchemes, lang));
            const char* expected = lang == language::Russian ? c.russian : c.english;
            if (expected) {
                EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << str(text.join(QLatin1Char('\n')));
                continue;
            }
            // Between the two meetings, each written as the crossing list writes it.
            const Interval i = f.better[c.scheme][0];
            const QString between = analysis::chart_texts::meetingP(i.from) + QStringLiteral(" < p < ") + analysis::chart_texts::meetingP(i.to);
            const QString sentence = lang == language::Russian ? QStringLiteral("Схема 3 надёжнее одного элемента при ")
                                                               : QStringLiteral("Layout 3 is more reliable than one element for ");
            EXPECT_TRUE(text.contains(sentence + between + QLatin1Char('.'))) << str(text.join(QLatin1Char('\n')));
            EXPECT_TRUE(text.contains((lang == language::Russian ? QStringLiteral("Схема 3 и один элемент: p = ")
                                                                 : QStringLiteral("Layout 3 and one element: p = ")) +
                                      analysis::chart_texts::meetingP(i.from)));
        }
    }
}

TEST(ChartTexts, FiguresBesideTheChartAgainstP) {
    const QStringList en = lines(analysis::chart_texts::againstPText(againstP(withOwn(0.9, {{3, 0.0}})), kAllSchemes, language::English));
    const double p = 0.9;
    const auto r = [](double v) { return QString::number(v, 'f', 5); };
    const QStringList expected = {
        QStringLiteral("At p = 0.90 (own p: 3 = 0.00):"),
        QStringLiteral("Bridge scheme: R = ") + r(2 * p * p - std::pow(p, 4)),
        QStringLiteral("Shuttle scheme: R = ") + r(p * p * (2 * p - p * p)),
        QStringLiteral("Layout 3: R = ") + r(p * p * (2 * p - p * p)),
        QStringLiteral("One element: R = 0.90000"),
        QStringLiteral("Most reliable at p = 0.90: Bridge scheme."),  // 2p² - p⁴ > p there
        QString(),
        QStringLiteral("Where curves cross inside (0, 1):"),
        QStringLiteral("Bridge scheme and one element: p = ") + QString::number((kRoot5 - 1) / 2, 'f', 4),
        QStringLiteral("Shuttle scheme and Layout 3 coincide at every p"),
    };
    ASSERT_GE(en.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) EXPECT_EQ(str(en[i]), str(expected[i])) << i;

    // Only the curves shown are named.
    const QStringList bridgeOnly = lines(analysis::chart_texts::againstPText(againstP(equalP(0.9)), 1u << kBridge, language::Russian));
    EXPECT_FALSE(bridgeOnly.join(QLatin1Char('\n')).contains(QStringLiteral("Челночная")));
    EXPECT_TRUE(bridgeOnly.contains(QStringLiteral("Мостиковая схема и один элемент: p = 0.5000")));
}

// The verdict lines hold when every curve is equal (the ends of the p axis) or every life infinite.
TEST(ChartTexts, VerdictsWhenCurvesAreEqualOrLivesInfinite) {
    struct Case {
        const char* name;
        PSetting setting;
        const char *russian, *english;
    };
    const Case cases[] = {
        {"p = 0", equalP(0.0), "При p = 0.00 все кривые дают R = 0.00000: ни одна не надёжнее другой.",
         "At p = 0.00 every curve gives R = 0.00000: none is more reliable than another."},
        {"p = 1", equalP(1.0), "При p = 1.00 все кривые дают R = 1.00000: ни одна не надёжнее другой.",
         "At p = 1.00 every curve gives R = 1.00000: none is more reliable than another."},
        // At the crossing the bridge and one element tie, and lead.
        {"p = 0.5", equalP(0.5), "Надёжнее всех при p = 0.50: Мостиковая схема, один элемент.",
         "Most reliable at p = 0.50: Bridge scheme, one element."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AgainstP f = againstP(c.setting);
        EXPECT_TRUE(lines(analysis::chart_texts::againstPText(f, kAllSchemes, language::Russian)).contains(QString::fromUtf8(c.russian)));
        EXPECT_TRUE(lines(analysis::chart_texts::againstPText(f, kAllSchemes, language::English)).contains(QString::fromUtf8(c.english)));
    }
    // Only one element and the bridge shown, equal at p = 0: both named as equal.
    EXPECT_TRUE(lines(analysis::chart_texts::againstPText(againstP(equalP(0.0)), 1u << kBridge, language::English))
                    .contains(QStringLiteral("At p = 0.00 every curve gives R = 0.00000: none is more reliable than another.")));

    struct LifeCase {
        const char* name;
        RateSetting setting;
        std::vector<const char*> english;
        std::vector<const char*> absent;
    };
    // Elements 1, 3, 4, 5 ageless: the bridge's path 14 and the plant's 1, 3 or 4, 5 last for
    // ever; the shuttle is element 2 alone, as long as one element.
    RateSetting one2 = equalRate(1e-3);
    one2.own = {0.0, std::nullopt, 0.0, 0.0, 0.0};
    const LifeCase lives[] = {
        {"nothing fails", equalRate(0.0), {"Every scheme lasts as long on average as one element: ∞ (never fails).",
                                           "Bridge scheme and Shuttle scheme coincide at every t"},
         {"No scheme lasts longer on average than one element."}},
        {"one scheme as long", one2, {"Lasts longer on average than one element: Bridge scheme, Layout 3.",
                                      "Lasts as long on average as one element (1000.0 h): Shuttle scheme."},
         {"No scheme lasts longer on average than one element."}},
        {"equal rates", equalRate(1e-3), {"No scheme lasts longer on average than one element.",
                                          "Bridge scheme and one element: t = 693.1 h"},
         {"Every scheme lasts as long"}},
    };
    for (const LifeCase& c : lives) {
        SCOPED_TRACE(c.name);
        const QStringList text = lines(analysis::chart_texts::overTimeText(overTime(c.setting, 500), kAllSchemes, language::English));
        for (const char* line : c.english) EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << str(text.join(QLatin1Char('\n')));
        for (const char* line : c.absent) EXPECT_FALSE(text.join(QLatin1Char('\n')).contains(QString::fromUtf8(line))) << line;
    }
    const QStringList ru = lines(analysis::chart_texts::overTimeText(overTime(equalRate(0.0), 500), kAllSchemes, language::Russian));
    EXPECT_TRUE(ru.contains(QStringLiteral("Каждая схема в среднем работает столько же, сколько один элемент: ∞ (не отказывает).")));
    EXPECT_TRUE(ru.contains(QStringLiteral("Мостиковая схема и Челночная схема совпадают при любом t")));
}

TEST(ChartTexts, MeanLivesAndImportanceInBothLanguages) {
    const OverTime f = overTime(equalRate(1e-3), 500);
    const QString ru = analysis::chart_texts::overTimeText(f, kAllSchemes, language::Russian);
    const QString en = analysis::chart_texts::overTimeText(f, kAllSchemes, language::English);
    // 49/60, 9/20 and 8/15 of 1,000 hours.
    for (const char* line : {"Мостиковая схема: 816.7 ч", "Челночная схема: 450.0 ч", "Схема 3: 533.3 ч",
                             "Один элемент: 1000.0 ч", "λ = 1.000 на 1000 ч",
                             "Ни одна схема в среднем не работает дольше одного элемента."})
        EXPECT_TRUE(lines(ru).contains(QString::fromUtf8(line))) << line;
    for (const char* line : {"Bridge scheme: 816.7 h", "At t = 500.0 h:", "Mean time to failure (exact):",
                             "No scheme lasts longer on average than one element."})
        EXPECT_TRUE(lines(en).contains(QString::fromUtf8(line))) << line;
    // Elements 1 and 4 ageless: the bridge's path 14 lasts for ever; the plant is 2 and 5 in
    // parallel (3/2 of an element's life); the shuttle is element 2 alone (as long as one element).
    RateSetting ageless = equalRate(1e-3);
    ageless.own[0] = ageless.own[3] = 0.0;
    const QStringList lasting = lines(analysis::chart_texts::overTimeText(overTime(ageless, 500), kAllSchemes, language::English));
    EXPECT_TRUE(lasting.contains(QStringLiteral("Bridge scheme: ∞ (never fails)")));
    EXPECT_TRUE(lasting.contains(QStringLiteral("Lasts longer on average than one element: Bridge scheme, Layout 3.")));

    const Importance i = importance(equalP(0.9));
    const auto v = [](Scheme s, int e) { return QString::number(closed::importance(s, e, 0.9), 'f', 4); };
    const QStringList ruI = lines(analysis::chart_texts::importanceText(i, kAllSchemes, language::Russian));
    EXPECT_TRUE(ruI.contains(QStringLiteral("1, 2, 4, 5: %1;  3: %2").arg(v(Scheme::Bridge, 1), v(Scheme::Bridge, 3))));
    EXPECT_TRUE(ruI.contains(QStringLiteral("важнее всего элементы 1, 2 (%1).").arg(v(Scheme::Shuttle, 1))));
    const QStringList enI = lines(analysis::chart_texts::importanceText(i, kAllSchemes, language::English));
    EXPECT_TRUE(enI.contains(QStringLiteral("element 1 matters most (%1).").arg(v(Scheme::Plant, 1))));
    const QStringList none = lines(analysis::chart_texts::importanceText(importance(equalP(0.0)), kAllSchemes, language::English));
    EXPECT_TRUE(none.contains(QStringLiteral("no element decides the outcome alone (importance 0).")));
}

TEST(ChartTexts, LogicOfTheBridgeInBothLanguages) {
    const Analysis& a = analysisOf(Scheme::Bridge);
    const FaultTree tree = faultTree(a);
    const ElementSet b3 = schemes::complement(schemes::setOf({1, 3, 5}));
    EXPECT_EQ(str(analysis::chart_texts::logicText(a, evaluate(tree, b3), language::English)),
              "Signal (by paths): F = x1x4 ∨ x2x5 ∨ x1x3x5 ∨ x2x3x4\n"
              "Signal (by cuts): F = (x1 ∨ x2)(x4 ∨ x5)(x1 ∨ x3 ∨ x5)(x2 ∨ x3 ∨ x4)\n"
              "No signal: ¬F = ¬x1¬x2 ∨ ¬x4¬x5 ∨ ¬x1¬x3¬x5 ∨ ¬x2¬x3¬x4\n"
              "xi: element i works (xi = 1); ¬xi: it failed; a product is “and”, ∨ is “or”.\n"
              "The AND gate of cut {1, 3, 5} fires: no signal at the output.");
    EXPECT_EQ(str(analysis::chart_texts::logicText(a, evaluate(tree, schemes::complement(schemes::setOf({1, 2, 4, 5}))),
                                        language::Russian)),
              "Сигнал есть (по путям): F = x1x4 ∨ x2x5 ∨ x1x3x5 ∨ x2x3x4\n"
              "Сигнал есть (по сечениям): F = (x1 ∨ x2)(x4 ∨ x5)(x1 ∨ x3 ∨ x5)(x2 ∨ x3 ∨ x4)\n"
              "Сигнала нет: ¬F = ¬x1¬x2 ∨ ¬x4¬x5 ∨ ¬x1¬x3¬x5 ∨ ¬x2¬x3¬x4\n"
              "xi — элемент i работает (xi = 1), ¬xi — отказал; произведение — «и», ∨ — «или».\n"
              "Сработали вентили И разрезов {1, 2}, {4, 5}: сигнала на выходе нет.");
    const QStringList whole = lines(analysis::chart_texts::logicText(a, evaluate(tree, schemes::kAllElements), language::English));
    EXPECT_EQ(str(whole.back()), "No AND gate fires: the signal reaches the output.");
}
