// Learner exercises: dealing from a seed, checking and explaining answers against the cut and
// path sets worked out by hand, scoring, and the results file.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>

#include "exercise/Exercise.h"

using namespace exercise;
using analysis::bit;

namespace {

ElementSet set(std::initializer_list<int> elements) {
    ElementSet s = 0;
    for (int e : elements) s |= bit(e);
    return s;
}

std::vector<ElementSet> sets(std::initializer_list<std::initializer_list<int>> list) {
    std::vector<ElementSet> out;
    for (auto s : list) out.push_back(set(s));
    return out;
}

std::string show(ElementSet s) { return setText(s).toStdString(); }

const char* name(Scheme s) {
    switch (s) {
    case Scheme::Bridge: return "bridge";
    case Scheme::Shuttle: return "shuttle";
    case Scheme::Plant: return "plant";
    }
    return "?";
}

const char* name(Lang l) { return l == Lang::Russian ? "ru" : "en"; }

SchemeAnswer conducts() { return {true, 0}; }
SchemeAnswer fails(std::initializer_list<int> cut) { return {false, set(cut)}; }

// The table's stored combinations B0..B5 as failed elements.
const std::vector<ElementSet> kStored = sets({{}, {1}, {1, 3}, {1, 3, 5}, {1, 2, 3}, {2, 5}});

}  // namespace

// ---- Seeds ------------------------------------------------------------------------------------

TEST(Seed, TypedFormsReadBack) {
    const struct {
        const char* typed;
        Seed seed;
    } cases[] = {
        {"0", 0},
        {"007", 7},
        {"20240917", 20240917},
        {"  1234 5678\t", 12345678},                        // grouped for dictation, pasted with a tab
        {"1\u00a0000\u202f000", 1000000},                   // no-break and narrow no-break spaces
        {"18446744073709551615", 18446744073709551615u},    // 2^64 - 1
    };
    for (const auto& c : cases) {
        const Outcome<Seed> r = parseSeed(QString::fromUtf8(c.typed), Lang::English);
        ASSERT_TRUE(r) << c.typed << ": " << r.error.toStdString();
        EXPECT_EQ(*r.value, c.seed) << c.typed;
        EXPECT_TRUE(r.error.isEmpty());
        EXPECT_EQ(parseSeed(seedText(c.seed), Lang::Russian).value, c.seed) << c.typed;
    }
    EXPECT_EQ(seedText(18446744073709551615u), QStringLiteral("18446744073709551615"));
}

TEST(Seed, WrongTextIsRefusedWithAMessageInEachLanguage) {
    const struct {
        const char* typed;
        const char* english;  // a part the English message must hold
        const char* russian;
    } cases[] = {
        {"", "Type a seed", "Введите номер серии"},
        {"   ", "Type a seed", "Введите номер серии"},
        {"12a4", "\"a\"", "«a»"},
        {"-5", "\"-\"", "«-»"},
        {"+5", "\"+\"", "«+»"},
        {"1.5", "\".\"", "«.»"},
        {"١٢", "\"١\"", "«١»"},  // digits of another script are not read as 1 and 2
        {"18446744073709551616", "the largest is 18446744073709551615", "наибольший — 18446744073709551615"},
        {"99999999999999999999", "too large", "слишком велик"},
        {"0000018446744073709551616", "too large", "слишком велик"},
    };
    for (const auto& c : cases) {
        for (Lang lang : {Lang::English, Lang::Russian}) {
            const Outcome<Seed> r = parseSeed(QString::fromUtf8(c.typed), lang);
            EXPECT_FALSE(r) << c.typed;
            EXPECT_FALSE(r.error.contains(QLatin1Char('\n'))) << c.typed;
            const char* part = lang == Lang::English ? c.english : c.russian;
            EXPECT_TRUE(r.error.contains(QString::fromUtf8(part)))
                << c.typed << " (" << name(lang) << "): " << r.error.toStdString();
        }
    }
}

TEST(Seed, RandomSeedsDiffer) {
    // Two equal draws of 64 system-entropy bits would mean the seed is not random at all.
    EXPECT_NE(randomSeed(), randomSeed());
}

// ---- Dealing ----------------------------------------------------------------------------------

TEST(Dealing, GeneratorGivesTheReferenceSplitMix64Numbers) {
    // The published first outputs of SplitMix64 from seed 1234567.
    Generator g(1234567);
    EXPECT_EQ(g.next(), 6457827717110365317u);
    EXPECT_EQ(g.next(), 3203168211198807973u);
    EXPECT_EQ(g.next(), 9817491932198370423u);
}

TEST(Dealing, BelowStaysInRange) {
    Generator g(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(g.below(1), 0u);
    for (std::uint64_t bound : {2u, 3u, 31u, 32u, 1000u}) {
        std::set<std::uint64_t> seen;
        for (int i = 0; i < 2000; ++i) {
            const std::uint64_t x = g.below(bound);
            ASSERT_LT(x, bound);
            seen.insert(x);
        }
        if (bound <= 32) EXPECT_EQ(seen.size(), bound) << "every value of [0, " << bound << ") drawn";
    }
}

TEST(Dealing, AFixedSeedDealsTheSameSeriesEverywhere) {
    // These series were worked out once from the generator and the shuffle as described in
    // Exercise.h, by a separate transcription of that arithmetic rather than by this program.
    // They pin the dealing: a teacher's seed must give the same tasks on every machine and
    // with every compiler, now and after any change to this code.
    const struct {
        Seed seed;
        std::vector<ElementSet> tasks;
    } cases[] = {
        {20240917, sets({{5}, {1, 2}, {1, 2, 5}, {1}, {2, 4, 5}, {1, 2, 3}, {3, 5}, {1, 2, 3, 4}, {1, 5}, {2, 4}})},
        {18446744073709551615u,
         sets({{}, {2, 4}, {1, 2}, {1, 3}, {2, 4, 5}, {1, 2, 3, 4}, {1, 2, 3}, {1, 2, 3, 5}, {3, 5}, {1, 2, 4, 5}})},
        {0, sets({{1, 2, 3, 4}, {2, 4, 5}, {1, 3, 5}, {2, 3, 4, 5}, {1, 2, 4, 5}, {1, 5}, {1, 3, 4, 5}, {2, 3, 5},
                  {1, 2, 5}, {2, 3, 4}})},
    };
    for (const auto& c : cases) {
        const auto series = deal(c.seed);
        ASSERT_TRUE(series);
        EXPECT_EQ(series->tasks, c.tasks) << c.seed;
        EXPECT_EQ(series->seed, c.seed);
        EXPECT_TRUE(series->seeded());
        EXPECT_EQ(deal(c.seed), series) << "dealt twice";
    }
}

TEST(Dealing, DifferentSeedsDealDifferentSeries) {
    std::set<std::vector<ElementSet>> series;
    for (Seed seed = 0; seed < 200; ++seed) series.insert(deal(seed)->tasks);
    series.insert(deal(1ull << 63)->tasks);
    EXPECT_EQ(series.size(), 201u);
}

TEST(Dealing, LengthsFromOneToAllCombinationsWithoutRepeats) {
    for (Seed seed : {Seed(0), Seed(7), Seed(20240917), Seed(18446744073709551615u)}) {
        const auto longest = deal(seed, kMaxTasks);
        ASSERT_TRUE(longest);
        for (int length : {1, 2, kDefaultTasks, 31, 32}) {
            const auto series = deal(seed, length);
            ASSERT_TRUE(series) << length;
            ASSERT_EQ(series->tasks.size(), std::size_t(length));
            EXPECT_EQ(std::set<ElementSet>(series->tasks.begin(), series->tasks.end()).size(), std::size_t(length))
                << "a combination repeated, seed " << seed << " length " << length;
            EXPECT_TRUE(std::equal(series->tasks.begin(), series->tasks.end(), longest->tasks.begin()))
                << "a shorter series is the start of the longest one";
        }
        std::vector<ElementSet> all = longest->tasks;
        std::sort(all.begin(), all.end());
        for (int w = 0; w < analysis::kStates; ++w) EXPECT_EQ(all[w], ElementSet(w)) << "32 tasks are all combinations";
    }
    EXPECT_EQ(deal(5)->tasks.size(), 10u) << "ten tasks by default";
}

TEST(Dealing, LengthOutsideOneToThirtyTwoIsRefused) {
    for (int length : {0, -1, 33, 64, INT_MAX, INT_MIN}) EXPECT_FALSE(deal(1, length)) << length;
}

TEST(Dealing, EveryCombinationComesAtEveryPosition) {
    // 1000 seeds of 32 tasks: about 31 of each combination at each position. The bounds lie
    // about four standard deviations out; a shuffle that skips a value or leans on the low
    // ones falls outside them.
    std::array<std::array<int, analysis::kStates>, analysis::kStates> count{};
    for (Seed seed = 0; seed < 1000; ++seed) {
        const auto series = deal(seed, kMaxTasks);
        for (int pos = 0; pos < kMaxTasks; ++pos) ++count[pos][series->tasks[pos]];
    }
    for (int pos = 0; pos < kMaxTasks; ++pos)
        for (int w = 0; w < analysis::kStates; ++w) {
            EXPECT_GE(count[pos][w], 8) << "combination " << w << " at position " << pos;
            EXPECT_LE(count[pos][w], 56) << "combination " << w << " at position " << pos;
        }
}

TEST(Dealing, StoredCombinationsMakeASeriesInTheirOrder) {
    const auto series = storedSeries(kStored);
    ASSERT_TRUE(series);
    EXPECT_FALSE(series->seeded());
    EXPECT_EQ(series->tasks, kStored);

    EXPECT_FALSE(storedSeries({})) << "no tasks";
    EXPECT_FALSE(storedSeries(std::vector<ElementSet>(33, 0))) << "more than 32";
    EXPECT_FALSE(storedSeries(std::vector<ElementSet>{set({1}), ElementSet(0x20)})) << "element 6";
    EXPECT_TRUE(storedSeries(std::vector<ElementSet>(32, set({2}))));
}

// ---- Checking ---------------------------------------------------------------------------------

namespace {

// The hand-worked sets of test_analysis, kept here so a wrong table in the analysis would show.
struct Sets {
    std::vector<ElementSet> paths, cuts;
};
const Sets& handSets(Scheme s) {
    static const Sets bridge{sets({{1, 4}, {2, 5}, {1, 3, 5}, {2, 3, 4}}), sets({{1, 2}, {4, 5}, {1, 3, 5}, {2, 3, 4}})};
    static const Sets shuttle{sets({{1, 2, 3}, {1, 2, 4}, {1, 2, 5}}), sets({{1}, {2}, {3, 4, 5}})};
    static const Sets plant{sets({{1, 2, 3}, {1, 2, 4}, {1, 3, 5}, {1, 4, 5}}), sets({{1}, {2, 5}, {3, 4}})};
    return s == Scheme::Bridge ? bridge : s == Scheme::Shuttle ? shuttle : plant;
}

bool conductsByHand(Scheme s, ElementSet failed) {
    const auto& paths = handSets(s).paths;
    return std::any_of(paths.begin(), paths.end(), [&](ElementSet p) { return (p & failed) == 0; });
}

}  // namespace

TEST(Checking, AnswersAreMarkedAgainstTheStructure) {
    const struct {
        Scheme scheme;
        ElementSet failed;
        SchemeAnswer answer;
        Mark mark;
        CutFault fault;  // of the picked cut, when the answer says the scheme fails
    } cases[] = {
        // Bridge: cuts {1,2} {4,5} {1,3,5} {2,3,4}.
        {Scheme::Bridge, set({}), conducts(), Mark::Right, CutFault::None},
        {Scheme::Bridge, set({}), fails({1, 2}), Mark::WrongVerdict, CutFault::NotComplete},
        {Scheme::Bridge, set({1, 3}), conducts(), Mark::Right, CutFault::None},
        {Scheme::Bridge, set({1, 2, 3}), fails({1, 2}), Mark::Right, CutFault::None},
        {Scheme::Bridge, set({1, 2, 3}), conducts(), Mark::WrongVerdict, CutFault::None},
        {Scheme::Bridge, set({1, 3, 5}), fails({1, 3, 5}), Mark::Right, CutFault::None},
        {Scheme::Bridge, set({1, 3, 5}), fails({1, 2}), Mark::WrongCut, CutFault::NotComplete},
        {Scheme::Bridge, set({1, 3, 5}), fails({1, 3}), Mark::WrongCut, CutFault::NotACut},
        {Scheme::Bridge, set({1, 2, 4, 5}), fails({4, 5}), Mark::Right, CutFault::None},  // either complete cut
        {Scheme::Bridge, set({1, 2, 4, 5}), fails({1, 2}), Mark::Right, CutFault::None},
        {Scheme::Bridge, set({1, 2, 4, 5}), fails({1, 2, 4, 5}), Mark::WrongCut, CutFault::NotMinimal},
        {Scheme::Bridge, set({1, 2}), fails({}), Mark::WrongCut, CutFault::NothingPicked},
        // Shuttle: cuts {1} {2} {3,4,5}.
        {Scheme::Shuttle, set({1}), fails({1}), Mark::Right, CutFault::None},
        {Scheme::Shuttle, set({2, 5}), fails({2}), Mark::Right, CutFault::None},
        {Scheme::Shuttle, set({2, 5}), fails({2, 5}), Mark::WrongCut, CutFault::NotMinimal},
        {Scheme::Shuttle, set({3, 4}), fails({3, 4}), Mark::WrongVerdict, CutFault::NotACut},
        {Scheme::Shuttle, set({3, 4, 5}), fails({3, 4, 5}), Mark::Right, CutFault::None},
        {Scheme::Shuttle, set({1, 3, 5}), fails({3, 4, 5}), Mark::WrongCut, CutFault::NotComplete},
        {Scheme::Shuttle, set({1, 3, 5}), conducts(), Mark::WrongVerdict, CutFault::None},
        // Plant: cuts {1} {2,5} {3,4}.
        {Scheme::Plant, set({3, 4}), fails({3, 4}), Mark::Right, CutFault::None},
        {Scheme::Plant, set({2, 5}), conducts(), Mark::WrongVerdict, CutFault::None},
        {Scheme::Plant, set({2}), conducts(), Mark::Right, CutFault::None},
        {Scheme::Plant, set({1, 2, 3}), fails({1}), Mark::Right, CutFault::None},
        {Scheme::Plant, set({1, 2, 3}), fails({2, 5}), Mark::WrongCut, CutFault::NotComplete},
        {Scheme::Plant, set({2, 5}), fails({2}), Mark::WrongCut, CutFault::NotACut},
        {Scheme::Plant, set({1, 3, 4}), fails({1, 3, 4}), Mark::WrongCut, CutFault::NotMinimal},
    };
    for (const auto& c : cases) {
        const std::string where = std::string(name(c.scheme)) + " failed " + show(c.failed) + " answer " +
                                  (c.answer.conducts ? "conducts" : "fails " + show(c.answer.cut));
        EXPECT_EQ(mark(c.scheme, c.failed, c.answer), c.mark) << where;
        if (!c.answer.conducts) EXPECT_EQ(cutFault(c.scheme, c.failed, c.answer.cut), c.fault) << where;
    }
}

TEST(Checking, EveryCompleteMinimalCutIsARightAnswerAndNothingElse) {
    for (Scheme s : analysis::kSchemes)
        for (int failed = 0; failed < analysis::kStates; ++failed) {
            const bool truth = conductsByHand(s, ElementSet(failed));
            EXPECT_EQ(mark(s, ElementSet(failed), conducts()), truth ? Mark::Right : Mark::WrongVerdict);
            for (int picked = 0; picked < analysis::kStates; ++picked) {
                const auto& cuts = handSets(s).cuts;
                const bool minimal = std::find(cuts.begin(), cuts.end(), ElementSet(picked)) != cuts.end();
                const bool complete = (picked & ~failed) == 0;
                const Mark expected = truth ? Mark::WrongVerdict : minimal && complete ? Mark::Right : Mark::WrongCut;
                EXPECT_EQ(mark(s, ElementSet(failed), {false, ElementSet(picked)}), expected)
                    << name(s) << " failed " << show(ElementSet(failed)) << " picked " << show(ElementSet(picked));
            }
        }
}

TEST(Checking, ACutPickedWithAConductsVerdictIsIgnored) {
    // The learner may pick elements and then change their mind about the verdict.
    EXPECT_EQ(mark(Scheme::Bridge, set({1}), {true, set({4, 5})}), Mark::Right);
    EXPECT_EQ(normalised({true, set({4, 5})}), conducts());
    EXPECT_EQ(normalised(fails({4, 5})), fails({4, 5}));
}

TEST(Explaining, WrongAnswersNameTheSetsThatDecide) {
    const struct {
        Scheme scheme;
        ElementSet failed;
        SchemeAnswer answer;
        std::vector<const char*> english, russian;  // parts each message must hold
    } cases[] = {
        // Bridge with 1 and 3 failed still conducts through 2 and 5.
        {Scheme::Bridge, set({1, 3}), fails({1, 3}),
         {"The signal reaches the output", "path {2, 5} is whole"},
         {"Сигнал доходит до выхода", "путь {2, 5} цел"}},
        // The first complete cut in the order of size is named.
        {Scheme::Bridge, set({1, 2, 3}), conducts(),
         {"No signal reaches the output", "cut {1, 2} is complete"},
         {"Сигнал не доходит до выхода", "разрез {1, 2} полный"}},
        {Scheme::Bridge, set({1, 2, 4, 5}), fails({1, 2, 4, 5}),
         {"{1, 2, 4, 5} is not a minimal cut set", "smaller cut {1, 2}", "Cut {1, 2} is complete"},
         {"{1, 2, 4, 5} — не минимальный разрез", "меньший разрез {1, 2}", "Полный разрез — {1, 2}"}},
        {Scheme::Bridge, set({1, 3, 5}), fails({2, 3, 4}),
         {"Cut {2, 3, 4} is not complete: elements 2, 4 work", "Cut {1, 3, 5} is complete"},
         {"Разрез {2, 3, 4} не полный: работают элементы 2, 4", "Полный разрез — {1, 3, 5}"}},
        {Scheme::Bridge, set({1, 2}), fails({}),
         {"No element of a cut was picked", "Cut {1, 2} is complete"},
         {"Не выбран ни один элемент разреза", "Полный разрез — {1, 2}"}},
        {Scheme::Shuttle, set({1, 3, 5}), fails({3, 4, 5}),
         {"Cut {3, 4, 5} is not complete: element 4 works", "Cut {1} is complete"},
         {"Разрез {3, 4, 5} не полный: работает элемент 4", "Полный разрез — {1}"}},
        {Scheme::Shuttle, set({3, 4}), fails({3, 4}),
         {"path {1, 2, 5} is whole"}, {"путь {1, 2, 5} цел"}},
        // Failing only 2 leaves 1, 3 and 5 of the plant working.
        {Scheme::Plant, set({2, 5}), fails({2}),
         {"{2} is not a cut set", "path {1, 3, 5} stays whole", "Cut {2, 5} is complete"},
         {"{2} — не разрез", "путь {1, 3, 5} остаётся целым", "Полный разрез — {2, 5}"}},
        {Scheme::Plant, set({1, 2, 3}), fails({2, 5}),
         {"Cut {2, 5} is not complete: element 5 works", "Cut {1} is complete"},
         {"Разрез {2, 5} не полный: работает элемент 5", "Полный разрез — {1}"}},
    };
    for (const auto& c : cases) {
        const std::string where = std::string(name(c.scheme)) + " failed " + show(c.failed);
        ASSERT_NE(mark(c.scheme, c.failed, c.answer), Mark::Right) << where;
        for (Lang lang : {Lang::English, Lang::Russian}) {
            const QString text = explain(c.scheme, c.failed, c.answer, lang);
            for (const char* part : lang == Lang::English ? c.english : c.russian)
                EXPECT_TRUE(text.contains(QString::fromUtf8(part)))
                    << where << " (" << name(lang) << "): \"" << text.toStdString() << "\" lacks \"" << part << "\"";
        }
    }
}

TEST(Explaining, AWrongVerdictAlwaysNamesAWholePathOrACompleteCut) {
    for (Scheme s : analysis::kSchemes)
        for (int f = 0; f < analysis::kStates; ++f) {
            const ElementSet failed = ElementSet(f);
            const bool truth = conductsByHand(s, failed);
            const QString text = explain(s, failed, truth ? fails({1}) : conducts(), Lang::English);
            const Sets& hand = handSets(s);
            const auto& candidates = truth ? hand.paths : hand.cuts;
            const bool named = std::any_of(candidates.begin(), candidates.end(), [&](ElementSet x) {
                const bool decides = truth ? (x & failed) == 0 : (x & ~failed) == 0;
                return decides && text.contains((truth ? QStringLiteral("path ") : QStringLiteral("cut ")) + setText(x));
            });
            EXPECT_TRUE(named) << name(s) << " failed " << show(failed) << ": " << text.toStdString();
        }
}

TEST(Explaining, RightAnswersNeedNoExplanation) {
    for (Lang lang : {Lang::English, Lang::Russian}) {
        EXPECT_TRUE(explain(Scheme::Bridge, set({}), conducts(), lang).isEmpty());
        EXPECT_TRUE(explain(Scheme::Plant, set({3, 4}), fails({3, 4}), lang).isEmpty());
    }
    EXPECT_EQ(setText(0), QStringLiteral("{}"));
}

// ---- Score ------------------------------------------------------------------------------------

TEST(Scoring, RightAnswersPerSchemeAndOverallOfTheAnsweredTasks) {
    Results r = resultsFor(*storedSeries(sets({{1, 2}, {3, 4}, {5}})), QDateTime());
    ASSERT_EQ(r.tasks.size(), 3u);
    EXPECT_FALSE(r.tasks[0].answer);
    EXPECT_EQ(score(r), Score{}) << "nothing answered yet";

    // {1,2} fails every scheme: all three right.
    r.tasks[0].answer = TaskAnswer{fails({1, 2}), fails({1}), fails({1})};
    // {3,4}: the bridge and the shuttle conduct, the plant fails: one right, a wrong verdict,
    // a wrong cut.
    r.tasks[1].answer = TaskAnswer{conducts(), fails({3, 4}), fails({3})};
    r.tasks[2].seen = true;  // seen but never answered: not counted

    const Score s = score(r);
    EXPECT_EQ(s.schemes[indexOf(Scheme::Bridge)], (Tally{2, 2}));
    EXPECT_EQ(s.schemes[indexOf(Scheme::Shuttle)], (Tally{1, 2}));
    EXPECT_EQ(s.schemes[indexOf(Scheme::Plant)], (Tally{1, 2}));
    EXPECT_EQ(s.overall, (Tally{4, 6}));
}

TEST(Scoring, SchemesKeepTheirPlaces) {
    for (std::size_t i = 0; i < analysis::kSchemes.size(); ++i) EXPECT_EQ(indexOf(analysis::kSchemes[i]), int(i));
}
