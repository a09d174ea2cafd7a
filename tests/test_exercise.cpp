// Learner exercises: dealing from a seed, checking and explaining answers against the cut and
// path sets worked out by hand, scoring, and the results file with every way it can be damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include "Cases.h"
#include "analysis/Text.h"
#include "exercise/Exercise.h"
#include "exercise/Results.h"
#include "schemes/SchemeKeys.h"

using namespace exercise;
using analysis::bit;

using cases::name;
using cases::set;
using cases::sets;

namespace {

// Gives a set as text such as "{1, 3}", or "{}" when it is empty, in a std::string so that it can
// be joined to the other parts of a failure message.
std::string show(ElementSet s) { return analysis::braced(s).toStdString(); }

// Shares its name with cases::name, which takes a scheme. The tests stand at global scope, where
// both are visible, and the type of the argument picks one. Inside an unnamed namespace after this
// point, ordinary lookup finds this one first and hides the other.
const char* name(language::Language l) { return l == language::Russian ? "ru" : "en"; }

// A "conducts" answer carries the empty set as its cut. This is also the form that normalised()
// gives, so the two can be compared directly.
SchemeAnswer conducts() { return {true, 0}; }
// The verdict "fails" with the picked elements as the cut. fails({}) is still a verdict of
// failure, with nothing picked, and is not the same answer as conducts().
SchemeAnswer fails(std::initializer_list<int> cut) { return {false, set(cut)}; }

// The table's stored combinations B0..B5 as failed elements.
const std::vector<ElementSet> kStored = sets({{}, {1}, {1, 3}, {1, 3, 5}, {1, 2, 3}, {2, 5}});

}  // namespace

// ---- Seeds ------------------------------------------------------------------------------------

TEST(Seed, TypedFormsReadBack) {
    // The typed text need not equal what seedText writes: "007" is read as 7, and grouped digits
    // lose their spaces. The test therefore compares the numbers, not the strings.
    const struct {
        const char* typed;
        Seed seed;
    } cases[] = {
        {"0", 0},
        {"007", 7},
        {"20240917", 20240917},
        {"  1234 5678\t", 12345678},                      // grouped for dictation, pasted with a tab
        {"1\u00a0000\u202f000", 1000000},                 // no-break and narrow no-break spaces
        {"18446744073709551615", 18446744073709551615u},  // 2^64 - 1
    };
    // Each text goes from typed form to number, then from number to text and back to a number. The
    // second reading uses the other language, since the language may change the messages but not
    // which digits are accepted or what they are worth.
    for (const auto& c : cases) {
        const Outcome<Seed> r = parseSeed(QString::fromUtf8(c.typed), language::English);
        ASSERT_TRUE(r) << c.typed << ": " << r.error.toStdString();
        EXPECT_EQ(*r.value, c.seed) << c.typed;
        EXPECT_TRUE(r.error.isEmpty());
        EXPECT_EQ(parseSeed(seedText(c.seed), language::Russian).value, c.seed) << c.typed;
    }
    // The largest seed needs all 64 bits and would not fit a signed integer. Its text has to come
    // out as plain digits, with no sign and no grouping.
    EXPECT_EQ(seedText(18446744073709551615u), QStringLiteral("18446744073709551615"));
}

TEST(Seed, WrongTextIsRefusedWithAMessageInEachLanguage) {
    // The rows cover nothing typed, a character that is not a digit, and a number that does not
    // fit. For a bad character the message quotes the first one met, so "1.5" names the point.
    // Counting digits cannot replace the range check: 2^64 and 2^64 - 1 both have twenty, and
    // leading zeros make a text longer without changing its value.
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
        {"18446744073709551616", "a whole number of up to twenty digits", "целое число не длиннее двадцати цифр"},
        {"99999999999999999999", "too large", "слишком велик"},
        {"0000018446744073709551616", "too large", "слишком велик"},
    };
    for (const auto& c : cases) {
        for (language::Language lang : {language::English, language::Russian}) {
            const Outcome<Seed> r = parseSeed(QString::fromUtf8(c.typed), lang);
            EXPECT_FALSE(r) << c.typed;
            // The message stays on one line even when the typed text is at fault; the results file
            // reader puts the same seed messages after a field name.
            EXPECT_FALSE(r.error.contains(QLatin1Char('\n'))) << c.typed;
            const char* part = lang == language::English ? c.english : c.russian;
            EXPECT_TRUE(r.error.contains(QString::fromUtf8(part)))
                << c.typed << " (" << name(lang) << "): " << r.error.toStdString();
            // What a seed is, said in words with a short example, never as a 20-digit range.
            EXPECT_TRUE(r.error.contains(QStringLiteral("123456"))) << r.error.toStdString();
            EXPECT_FALSE(r.error.contains(QStringLiteral("18446744073709551615"))) << r.error.toStdString();
        }
    }
}

TEST(Seed, RandomSeedsHaveAtMostSixDigitsAndDiffer) {
    // A thousand draws from 999,999 seeds: about half a pair is expected to repeat, so more than
    // ten repeats would mean the draw is not random; six-digit seeds must come up often.
    std::set<Seed> seen;
    // Of the 999,999 possible seeds 900,000 have six digits, so about 900 of the thousand draws
    // should. The bound of 800 lies some ten standard deviations below that.
    int sixDigits = 0;
    for (int i = 0; i < 1000; ++i) {
        const Seed s = randomSeed();
        ASSERT_GE(s, 1u);
        ASSERT_LE(s, 999999u);
        // A drawn seed has to survive being written down and typed in again, because that is how
        // the same series is dealt a second time.
        EXPECT_EQ(parseSeed(seedText(s), language::English).value, s);
        seen.insert(s);
        // The comparison counts as 1 when true and 0 when false, so this adds one for each
        // six-digit seed.
        sixDigits += seedText(s).size() == 6;
    }
    // At least 991 different seeds are required, which leaves room for nine repeats.
    EXPECT_GT(seen.size(), 990u);
    EXPECT_GT(sixDigits, 800);
}

// ---- Dealing ----------------------------------------------------------------------------------

TEST(Dealing, GeneratorGivesTheReferenceSplitMix64Numbers) {
    // The published first outputs of SplitMix64 from seed 1234567.
    Generator g(1234567);
    // Each call moves the generator on, so these three lines check one sequence and cannot be
    // reordered.
    EXPECT_EQ(g.next(), 6457827717110365317u);
    EXPECT_EQ(g.next(), 3203168211198807973u);
    EXPECT_EQ(g.next(), 9817491932198370423u);
}

TEST(Dealing, BelowStaysInRange) {
    // One generator serves all the bounds below, so each loop continues where the one before it
    // stopped. The seed is fixed, and the draws are the same in every run.
    Generator g(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(g.below(1), 0u);
    // The bounds mix powers of two (2 and 32) with numbers that do not divide 2^64 evenly (3, 31
    // and 1000), where reducing a 64-bit number to the range takes more care.
    for (std::uint64_t bound : {2u, 3u, 31u, 32u, 1000u}) {
        std::set<std::uint64_t> seen;
        for (int i = 0; i < 2000; ++i) {
            const std::uint64_t x = g.below(bound);
            ASSERT_LT(x, bound);
            seen.insert(x);
        }
        // With 2000 draws, missing one of 32 values has a chance of about 1 in 10^27, so all of
        // them must appear. For the bound 1000 some 135 values would be expected to stay undrawn,
        // so there only the range is checked.
        if (bound <= 32) {
            EXPECT_EQ(seen.size(), bound) << "every value of [0, " << bound << ") drawn";
        }
    }
}

TEST(Dealing, AFixedSeedDealsTheSameSeriesEverywhere) {
    // These series were worked out once from the generator and the shuffle as described in
    // Exercise.h, by a separate transcription of that arithmetic rather than by this program.
    // They pin the dealing: a teacher's seed must give the same tasks on every machine and
    // with every compiler, now and after any change to this code.
    const struct {
        // The rows take an ordinary seed and both ends of the range, 0 and 2^64 - 1. The first
        // four tasks of the first row are also what seededResults() below builds its answers on.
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
        // Vectors are compared in order, so the right combinations dealt in another order fail
        // here too.
        EXPECT_EQ(series->tasks, c.tasks) << c.seed;
        EXPECT_EQ(series->seed, c.seed);
        EXPECT_TRUE(series->seeded());
        // This compares whole series, not just the tasks, and shows that dealing keeps no state
        // from one call to the next.
        EXPECT_EQ(deal(c.seed), series) << "dealt twice";
    }
}

TEST(Dealing, DifferentSeedsDealDifferentSeries) {
    std::set<std::vector<ElementSet>> series;
    for (Seed seed = 0; seed < 200; ++seed) series.insert(deal(seed)->tasks);
    // This seed has only its top bit set. If dealing dropped the high bits it would give the
    // series of seed 0 again, and the set would hold 200 series instead of 201.
    series.insert(deal(1ull << 63)->tasks);
    EXPECT_EQ(series.size(), 201u);
}

TEST(Dealing, LengthsFromOneToAllCombinationsWithoutRepeats) {
    for (Seed seed : {Seed(0), Seed(7), Seed(20240917), Seed(18446744073709551615u)}) {
        // The longest series is dealt once per seed and serves as the reference: each shorter
        // length is compared with its beginning.
        const auto longest = deal(seed, kMaxTasks);
        ASSERT_TRUE(longest);
        for (int length : {1, 2, kDefaultTasks, 31, 32}) {
            const auto series = deal(seed, length);
            ASSERT_TRUE(series) << length;
            ASSERT_EQ(series->tasks.size(), std::size_t(length));
            // Putting the tasks into a set drops duplicates, so the size equals the length only
            // when no combination repeats.
            EXPECT_EQ(std::set<ElementSet>(series->tasks.begin(), series->tasks.end()).size(), std::size_t(length))
                << "a combination repeated, seed " << seed << " length " << length;
            EXPECT_TRUE(std::equal(series->tasks.begin(), series->tasks.end(), longest->tasks.begin()))
                << "a shorter series is the start of the longest one";
        }
        // A copy is sorted, so the dealt order is left as it was. A set is a number from 0 to 31
        // with one bit for each element. Thirty-two different sets in rising order must therefore
        // be 0, 1, 2 and so on, each equal to its index.
        std::vector<ElementSet> all = longest->tasks;
        std::sort(all.begin(), all.end());
        for (int w = 0; w < analysis::kStates; ++w) EXPECT_EQ(all[w], ElementSet(w)) << "32 tasks are all combinations";
    }
    EXPECT_EQ(deal(5)->tasks.size(), 10u) << "ten tasks by default";
}

TEST(Dealing, LengthOutsideOneToThirtyTwoIsRefused) {
    // A series has no repeats and there are 32 combinations, so 33 tasks cannot be dealt. The
    // extreme values of int check that the length is refused before it is used in any arithmetic
    // or as a size.
    for (int length : {0, -1, 33, 64, INT_MAX, INT_MIN}) EXPECT_FALSE(deal(1, length)) << length;
}

TEST(Dealing, EveryCombinationComesAtEveryPosition) {
    // 1000 seeds of 32 tasks: about 31 of each combination at each position. The bounds lie
    // about four standard deviations out; a shuffle that skips a value or leans on the low
    // ones falls outside them.
    std::array<std::array<int, analysis::kStates>, analysis::kStates> count{};
    // The seeds are always 0 to 999, so the counts are the same in every run and the test cannot
    // fail by chance.
    for (Seed seed = 0; seed < 1000; ++seed) {
        const auto series = deal(seed, kMaxTasks);
        // The task's set serves directly as the second index, which holds because a dealt set lies
        // between 0 and 31.
        for (int pos = 0; pos < kMaxTasks; ++pos) ++count[pos][series->tasks[pos]];
    }
    for (int pos = 0; pos < kMaxTasks; ++pos)
        for (int w = 0; w < analysis::kStates; ++w) {
            // The expected count is 1000 / 32 = 31.25 with a standard deviation of about 5.5. That
            // puts 8 at 4.2 deviations below and 56 at 4.5 above. Narrower bounds would soon be
            // crossed by one of the 1024 pairs of position and combination.
            EXPECT_GE(count[pos][w], 8) << "combination " << w << " at position " << pos;
            EXPECT_LE(count[pos][w], 56) << "combination " << w << " at position " << pos;
        }
}

TEST(Dealing, StoredCombinationsMakeASeriesInTheirOrder) {
    // Unlike deal(), this takes the tasks as given: it neither shuffles them nor records a seed,
    // which is what seeded() reports.
    const auto series = storedSeries(kStored);
    ASSERT_TRUE(series);
    EXPECT_FALSE(series->seeded());
    EXPECT_EQ(series->tasks, kStored);

    EXPECT_FALSE(storedSeries({})) << "no tasks";
    EXPECT_FALSE(storedSeries(std::vector<ElementSet>(33, 0))) << "more than 32";
    // The value 0x20 is the sixth bit, just past the five bits (0x1f) that the elements use. One
    // such set is enough to refuse the whole series, although the set before it is valid.
    EXPECT_FALSE(storedSeries(std::vector<ElementSet>{set({1}), ElementSet(0x20)})) << "element 6";
    // Repeats are accepted here, unlike in a dealt series. A results file is stricter: 32 copies
    // of one stored combination are refused when it is read.
    EXPECT_TRUE(storedSeries(std::vector<ElementSet>(32, set({2}))));
}

// ---- Checking ---------------------------------------------------------------------------------

namespace {

// The hand-worked sets of test_analysis, kept here so a wrong table in the analysis would show.
struct Sets {
    // Both lists hold minimal sets only. A path conducts when all its elements work, and a cut
    // stops the signal when all its elements have failed.
    std::vector<ElementSet> paths, cuts;
};
// Each table is built on the first call and shared by all later ones. The last branch catches
// every scheme that is neither the bridge nor the shuttle, so a further scheme needs its own table
// and branch here or it would be judged by the plant's sets.
const Sets& handSets(Scheme s) {
    static const Sets bridge{sets({{1, 4}, {2, 5}, {1, 3, 5}, {2, 3, 4}}),
                             sets({{1, 2}, {4, 5}, {1, 3, 5}, {2, 3, 4}})};
    // In the shuttle, elements 1 and 2 stand in series with the parallel group 3, 4, 5. In the
    // plant, element 1 stands in series with the pairs 2, 5 and 3, 4. Paths and cuts must be
    // changed together, as each list follows from the other.
    static const Sets shuttle{sets({{1, 2, 3}, {1, 2, 4}, {1, 2, 5}}), sets({{1}, {2}, {3, 4, 5}})};
    static const Sets plant{sets({{1, 2, 3}, {1, 2, 4}, {1, 3, 5}, {1, 4, 5}}), sets({{1}, {2, 5}, {3, 4}})};
    return s == Scheme::Bridge ? bridge : s == Scheme::Shuttle ? shuttle : plant;
}

bool conductsByHand(Scheme s, ElementSet failed) {
    // The scheme conducts when at least one path has no failed element. For the bridge with {1, 3}
    // failed, path {1, 4} is broken by element 1, but {2, 5} shares nothing with the failed set,
    // so the result is true. The cuts are not consulted.
    const auto& paths = handSets(s).paths;
    return std::any_of(paths.begin(), paths.end(), [&](ElementSet p) { return (p & failed) == 0; });
}

}  // namespace

TEST(Checking, AnswersAreMarkedAgainstTheStructure) {
    // The mark and the fault are separate results. For the bridge with nothing failed, the answer
    // fails({1, 2}) is marked as a wrong verdict, whatever its cut. The cut alone would still be
    // judged not complete, since 1 and 2 both work.
    const struct {
        Scheme scheme;
        // These are the elements that have failed in the task, not the ones the learner picked.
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
        // A set that is wrong in two ways is judged by what it is in the scheme before what
        // works in the task: {1,2,3} holds {1,2}, and 3 works too.
        {Scheme::Bridge, set({1, 2}), fails({1, 2, 3}), Mark::WrongCut, CutFault::NotMinimal},
        // Shuttle: cuts {1} {2} {3,4,5}.
        {Scheme::Shuttle, set({1}), fails({1}), Mark::Right, CutFault::None},
        {Scheme::Shuttle, set({2, 5}), fails({2}), Mark::Right, CutFault::None},
        {Scheme::Shuttle, set({2, 5}), fails({2, 5}), Mark::WrongCut, CutFault::NotMinimal},
        {Scheme::Shuttle, set({3, 4}), fails({3, 4}), Mark::WrongVerdict, CutFault::NotACut},
        {Scheme::Shuttle, set({3, 4, 5}), fails({3, 4, 5}), Mark::Right, CutFault::None},
        {Scheme::Shuttle, set({1, 3, 5}), fails({3, 4, 5}), Mark::WrongCut, CutFault::NotComplete},
        {Scheme::Shuttle, set({1, 3, 5}), conducts(), Mark::WrongVerdict, CutFault::None},
        {Scheme::Shuttle, set({1}), fails({3, 4}), Mark::WrongCut, CutFault::NotACut},  // 3 and 4 work, too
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
        // With a "conducts" verdict there is no cut to judge, so the fault column of those rows is
        // not read.
        if (!c.answer.conducts) {
            EXPECT_EQ(cutFault(c.scheme, c.failed, c.answer.cut), c.fault) << where;
        }
    }
}

// Goes through all 32 failed sets with all 32 possible picks for each scheme, and compares the
// mark with one derived only from the hand-worked tables.
TEST(Checking, EveryCompleteMinimalCutIsARightAnswerAndNothingElse) {
    for (Scheme s : analysis::kSchemes)
        for (int failed = 0; failed < analysis::kStates; ++failed) {
            const bool truth = conductsByHand(s, ElementSet(failed));
            EXPECT_EQ(mark(s, ElementSet(failed), conducts()), truth ? Mark::Right : Mark::WrongVerdict);
            for (int picked = 0; picked < analysis::kStates; ++picked) {
                const auto& cuts = handSets(s).cuts;
                const bool minimal = std::find(cuts.begin(), cuts.end(), ElementSet(picked)) != cuts.end();
                // The pick is complete when it has no element outside the failed set. With 1 and 2
                // picked (binary 00011) and 1 and 3 failed (00101), the remainder is 00010:
                // element 2 still works, so the cut is not complete.
                const bool complete = (picked & ~failed) == 0;
                // The verdict is decided first, and the cut counts only when the scheme really
                // fails. An empty pick passes the completeness test, having no working element,
                // but it is not among the minimal cuts and so comes out as a wrong cut.
                const Mark expected = truth ? Mark::WrongVerdict : minimal && complete ? Mark::Right : Mark::WrongCut;
                EXPECT_EQ(mark(s, ElementSet(failed), {false, ElementSet(picked)}), expected)
                    << name(s) << " failed " << show(ElementSet(failed)) << " picked " << show(ElementSet(picked));
            }
        }
}

TEST(Checking, ACutPickedWithAConductsVerdictIsIgnored) {
    // The learner may pick elements and then change their mind about the verdict.
    EXPECT_EQ(mark(Scheme::Bridge, set({1}), {true, set({4, 5})}), Mark::Right);
    // Normalising empties the cut of a "conducts" answer and leaves a "fails" answer as it was, so
    // two answers that mean the same also compare equal.
    EXPECT_EQ(normalised({true, set({4, 5})}), conducts());
    EXPECT_EQ(normalised(fails({4, 5})), fails({4, 5}));
}

TEST(Explaining, WrongAnswersNameTheSetsThatDecide) {
    // Two failed sets show how the parts are found. With {1, 3, 5} failed in the bridge, the pick
    // {2, 3, 4} has 2 and 4 still working, so both are listed, and {1, 3, 5} is given as the
    // complete cut. With {3, 4} failed in the shuttle, element 5 still carries the signal, so path
    // {1, 2, 5} is whole.
    const struct {
        Scheme scheme;
        ElementSet failed;
        SchemeAnswer answer;
        // Since only parts are compared, the words between them may change, but the sets, the
        // numbers and the singular or plural form may not.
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
        {Scheme::Shuttle, set({3, 4}), fails({3, 4}), {"path {1, 2, 5} is whole"}, {"путь {1, 2, 5} цел"}},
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
        // A right answer has no explanation, so a row that is marked right by mistake in the table
        // stops here with a clear message instead of failing on each missing part.
        ASSERT_NE(mark(c.scheme, c.failed, c.answer), Mark::Right) << where;
        for (language::Language lang : {language::English, language::Russian}) {
            const QString text = explain(c.scheme, c.failed, c.answer, lang);
            for (const char* part : lang == language::English ? c.english : c.russian)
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
            // Builds an answer whose verdict is wrong in every state: "fails" where the signal
            // gets through, "conducts" where it does not. The cut {1} in the first case is
            // arbitrary, because the verdict is already wrong.
            const QString text = explain(s, failed, truth ? fails({1}) : conducts(), language::English);
            const Sets& hand = handSets(s);
            const auto& candidates = truth ? hand.paths : hand.cuts;
            const bool named = std::any_of(candidates.begin(), candidates.end(), [&](ElementSet x) {
                // A path decides the matter when none of its elements failed, and a cut when all
                // of them did. Naming any such set is enough for this test; the table in the test
                // above also fixes which one comes first.
                const bool decides = truth ? (x & failed) == 0 : (x & ~failed) == 0;
                // The lower-case "cut " matches the wording for a wrong verdict; the messages
                // about a wrong cut start with a capital. The closing brace belongs to the
                // searched text, so {1, 2} is not found inside {1, 2, 5}.
                return decides &&
                       text.contains((truth ? QStringLiteral("path ") : QStringLiteral("cut ")) + analysis::braced(x));
            });
            EXPECT_TRUE(named) << name(s) << " failed " << show(failed) << ": " << text.toStdString();
        }
}

TEST(Explaining, RightAnswersNeedNoExplanation) {
    for (language::Language lang : {language::English, language::Russian}) {
        // The text is empty for both kinds of right answer: a correct "conducts" and a correct
        // complete cut.
        EXPECT_TRUE(explain(Scheme::Bridge, set({}), conducts(), lang).isEmpty());
        EXPECT_TRUE(explain(Scheme::Plant, set({3, 4}), fails({3, 4}), lang).isEmpty());
    }
    EXPECT_EQ(analysis::braced(0), QStringLiteral("{}"));
}

// ---- Score ------------------------------------------------------------------------------------

TEST(Scoring, RightAnswersPerSchemeAndOverallOfTheAnsweredTasks) {
    // The date is left null because the tallies do not depend on it.
    Results r = resultsFor(*storedSeries(sets({{1, 2}, {3, 4}, {5}})), QDateTime());
    ASSERT_EQ(r.tasks.size(), 3u);
    // A new result has no answer at all, which differs from an answer that is wrong: an unanswered
    // task adds nothing to either number of a tally.
    EXPECT_FALSE(r.tasks[0].answer);
    EXPECT_EQ(score(r), Score{}) << "nothing answered yet";

    // {1,2} fails every scheme: all three right.
    r.tasks[0].answer = TaskAnswer{fails({1, 2}), fails({1}), fails({1})};
    // {3,4}: the bridge and the shuttle conduct, the plant fails: one right, a wrong verdict,
    // a wrong cut.
    r.tasks[1].answer = TaskAnswer{conducts(), fails({3, 4}), fails({3})};
    r.tasks[2].seen = true;  // seen but never answered: not counted

    const Score s = score(r);
    // A tally holds the right answers, then the answered tasks. With {3, 4} failed the shuttle
    // still conducts through 5, so its second answer is wrong. The plant does fail, but {3} is
    // only part of the cut {3, 4}. Both end at 1 of 2, the bridge at 2 of 2, and the sum is 4 of
    // 6.
    EXPECT_EQ(s.schemes[indexOf(Scheme::Bridge)], (Tally{2, 2}));
    EXPECT_EQ(s.schemes[indexOf(Scheme::Shuttle)], (Tally{1, 2}));
    EXPECT_EQ(s.schemes[indexOf(Scheme::Plant)], (Tally{1, 2}));
    EXPECT_EQ(s.overall, (Tally{4, 6}));
}

TEST(Scoring, SchemesKeepTheirPlaces) {
    // The answers of a task and the tallies of a score are arrays indexed by indexOf, in the order
    // of kSchemes. Reordering the schemes would move answers such as those written above, in the
    // order bridge, shuttle, plant, to another scheme.
    for (std::size_t i = 0; i < analysis::kSchemes.size(); ++i) EXPECT_EQ(indexOf(analysis::kSchemes[i]), int(i));
}

// ---- Results file -----------------------------------------------------------------------------

namespace {

// Seed 20240917 deals {5}, {1,2}, {1,2,5}, {1} first (see the pinned series above). Answers:
// the plant said to fail with {5} failed, a non-minimal plant cut for {1,2}, the third task
// seen and left unanswered, the fourth seen before it was answered.
Results seededResults() {
    // The time is given at three hours ahead of UTC and with milliseconds, so the file has to
    // convert it: 09:30:15.250 here is written as 06:30:15.250Z.
    Results r =
        resultsFor(*deal(20240917, 4), QDateTime(QDate(2025, 3, 1), QTime(9, 30, 15, 250), QTimeZone(3 * 3600)));
    // With {5} failed all three schemes still conduct, so the plant's "fails" is a wrong verdict.
    // For {1, 2} the plant's pick contains the smaller cut {1} and is a wrong cut. The
    // HoldsTheStatedFields test counts on exactly these two errors.
    r.tasks[0].answer = TaskAnswer{conducts(), conducts(), fails({2, 5})};
    r.tasks[1].answer = TaskAnswer{fails({1, 2}), fails({1}), fails({1, 2})};
    r.tasks[2].seen = true;
    r.tasks[3].answer = TaskAnswer{conducts(), fails({1}), fails({1})};
    // Seen and answered are independent: the first two tasks are answered but not seen, the third
    // is seen but not answered, and this one is both.
    r.tasks[3].seen = true;
    r.learner = QStringLiteral("Иванова Анна");
    r.group = QStringLiteral("ИУ5-21");
    return r;
}

Results storedResults() {
    // These are the six combinations in their stored order, which the reader insists on for a
    // series without a seed. The learner and the group stay empty.
    Results r = resultsFor(*storedSeries(kStored), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), QTimeZone::utc()));
    r.tasks[0].answer = TaskAnswer{conducts(), conducts(), conducts()};
    // With {2, 5} failed the bridge still conducts through {1, 4}, while {2} cuts the shuttle and
    // {2, 5} cuts the plant. Both answered tasks are therefore right throughout, and the four
    // between them have no answer.
    r.tasks[5].answer = TaskAnswer{conducts(), fails({2}), fails({2, 5})};
    return r;
}

// Goes through the written bytes rather than the results, so a test that looks at the object sees
// what a file would hold.
QJsonObject jsonOf(const Results& r) { return QJsonDocument::fromJson(toJson(r)).object(); }
// Compact text has no spaces after the colons, unlike what toJson() writes. The searches for
// pieces of text in the tests below depend on which of the two they work on.
QByteArray bytesOf(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The JSON with the value at a path ("tasks", "2", "seen") replaced, or removed when the value
// is undefined.
QJsonValue edited(const QJsonValue& at, QStringList path, const QJsonValue& value) {
    // The path is passed by value, so taking its first key shortens only this call's copy, and the
    // recursion gets the rest. The path must hold at least one key.
    const QString key = path.takeFirst();
    // In an array the key is read as an index, which must already exist. JSON values are copied
    // rather than shared by reference, so each level changes its own copy and returns it for the
    // level above to put in place.
    if (at.isArray()) {
        QJsonArray a = at.toArray();
        a[key.toInt()] = path.isEmpty() ? value : edited(a[key.toInt()], path, value);
        return a;
    }
    QJsonObject o = at.toObject();
    // Removal works for members of an object only; the array branch above just assigns. A key that
    // is not there yet is added by the other branch, which is how the tests give a file an unknown
    // key.
    if (path.isEmpty() && value.isUndefined())
        o.remove(key);
    else
        o[key] = path.isEmpty() ? value : edited(o[key], path, value);
    return o;
}
// The path is written with slashes. For "score/plant/right" the call goes into "score", then
// "plant", replaces "right" and rebuilds the two objects on the way back. The rest, the score
// included, stays as it was written, so a change to an answer can contradict the score.
QByteArray seededWith(const QString& path, const QJsonValue& value) {
    return bytesOf(edited(jsonOf(seededResults()), path.split(QLatin1Char('/')), value).toObject());
}
// Undefined is not the same as null here: null is a real JSON value, written for a task without an
// answer, while undefined marks a key to be taken out.
const QJsonValue kRemoved = QJsonValue(QJsonValue::Undefined);

}  // namespace

TEST(ResultsFile, RoundTripIsExact) {
    // The current local time brings in whatever zone and milliseconds the machine has, and the
    // seed and the length are the largest allowed.
    Results longest = resultsFor(*deal(18446744073709551615u, kMaxTasks), QDateTime::currentDateTime());
    Results exam = storedResults();
    exam.exam = true;
    // Every third task gets an answer, eleven in all, and seen alternates among them. Whether the
    // answers are right does not matter, as the score is worked out from them in any case.
    for (std::size_t i = 0; i < longest.tasks.size(); i += 3) {
        longest.tasks[i].answer = TaskAnswer{conducts(), fails({1}), fails({3, 4})};
        longest.tasks[i].seen = i % 2 == 0;
    }
    const struct {
        const char* name;
        Results results;
    } cases[] = {{"seeded", seededResults()},
                 {"stored", storedResults()},
                 {"largest seed, 32 tasks", longest},
                 {"taken in exam mode", exam}};
    for (const auto& c : cases) {
        const QByteArray bytes = toJson(c.results);
        const Outcome<Results> back = fromJson(bytes, language::English);
        ASSERT_TRUE(back) << c.name << ": " << back.error.toStdString();
        EXPECT_EQ(*back.value, c.results) << c.name;
        // The date is compared once more as milliseconds since the epoch, because the loaded date
        // may be held in another zone than the original and must still be the same instant.
        EXPECT_EQ(back.value->date.toMSecsSinceEpoch(), c.results.date.toMSecsSinceEpoch()) << c.name;
        EXPECT_EQ(toJson(*back.value), bytes) << c.name << ": saved again byte for byte";
    }
}

// Pins the names and types of the fields in the file. Files already saved depend on them, so a
// change here means a change of the format, not just of this test.
TEST(ResultsFile, HoldsTheStatedFields) {
    const QJsonObject o = jsonOf(seededResults());
    EXPECT_EQ(o["format"], QStringLiteral("korvidan-exercise"));
    EXPECT_EQ(o["version"], 2);
    EXPECT_EQ(o["learner"], QStringLiteral("Иванова Анна"));
    EXPECT_EQ(o["group"], QStringLiteral("ИУ5-21"));
    EXPECT_EQ(o["source"], QStringLiteral("seed"));
    // The seed is written as text because a JSON number is commonly held as a double, which is
    // exact only up to 2^53, while a seed may be as large as 2^64 - 1.
    EXPECT_EQ(o["seed"], QStringLiteral("20240917"));
    EXPECT_EQ(o["date"], QStringLiteral("2025-03-01T06:30:15.250Z"));
    EXPECT_FALSE(o.contains(QStringLiteral("exam"))) << "written only for a series taken in exam mode";
    Results exam = seededResults();
    exam.exam = true;
    EXPECT_EQ(jsonOf(exam)["exam"], true);

    const QJsonArray tasks = o["tasks"].toArray();
    ASSERT_EQ(tasks.size(), 4);
    EXPECT_EQ(tasks[1].toObject()["failed"], (QJsonArray{1, 2}));
    EXPECT_EQ(tasks[1].toObject()["seen"], false);
    EXPECT_EQ(tasks[1].toObject()["answers"].toObject()["plant"],
              (QJsonObject{{"conducts", false}, {"cut", QJsonArray{1, 2}}}));
    // A "conducts" answer still has the cut key, with an empty array, so both kinds of answer have
    // the same shape.
    EXPECT_EQ(tasks[0].toObject()["answers"].toObject()["bridge"],
              (QJsonObject{{"conducts", true}, {"cut", QJsonArray{}}}));
    // The key is present with the value null. A missing key would read as undefined, for which
    // isNull() is false.
    EXPECT_TRUE(tasks[2].toObject()["answers"].isNull());
    EXPECT_EQ(tasks[2].toObject()["seen"], true);

    // Worked out from the answers of seededResults: the plant is wrong in the first two tasks.
    const QJsonObject score = o["score"].toObject();
    // Three of the four tasks are answered, so each scheme has 3 as its second number and the
    // total is 9. The plant's two errors leave 1 right there and 3 + 3 + 1 = 7 overall.
    EXPECT_EQ(score["bridge"], (QJsonObject{{"right", 3}, {"answered", 3}}));
    EXPECT_EQ(score["shuttle"], (QJsonObject{{"right", 3}, {"answered", 3}}));
    EXPECT_EQ(score["plant"], (QJsonObject{{"right", 1}, {"answered", 3}}));
    EXPECT_EQ(score["overall"], (QJsonObject{{"right", 7}, {"answered", 9}}));

    const QJsonObject stored = jsonOf(storedResults());
    EXPECT_EQ(stored["source"], QStringLiteral("stored"));
    EXPECT_FALSE(stored.contains(QStringLiteral("seed")));
    // An empty name is still written: a missing key would read as undefined, which does not equal
    // an empty string.
    EXPECT_EQ(stored["learner"], QString());
    EXPECT_EQ(stored["group"], QString());
    EXPECT_EQ(stored["tasks"].toArray()[0].toObject()["failed"], QJsonArray{});
}

TEST(ResultsFile, ACutPickedBeforeSayingConductsIsNotSaved) {
    Results r = seededResults();
    (*r.tasks[0].answer)[indexOf(Scheme::Bridge)] = {true, set({4, 5})};
    // The reader refuses a cut that stands beside "conducts", so the file loads only if the writer
    // has emptied it first.
    const Outcome<Results> back = fromJson(toJson(r), language::English);
    ASSERT_TRUE(back) << back.error.toStdString();
    EXPECT_EQ((*back.value->tasks[0].answer)[indexOf(Scheme::Bridge)], conducts());
}

TEST(ResultsFile, DamagedOrForeignFilesAreRefusedWithOneLineAndNothingElse) {
    const QByteArray good = toJson(seededResults());
    // Starts from a sound file with the stored source and gives it 33 well-formed tasks, so that
    // their number is the fault to be reported.
    QJsonObject tooMany = jsonOf(storedResults());
    QJsonArray tasks33;
    for (int i = 0; i < 33; ++i)
        tasks33.append(QJsonObject{{"failed", QJsonArray{}}, {"seen", false}, {"answers", QJsonValue::Null}});
    tooMany["tasks"] = tasks33;
    // Swaps two whole tasks, each with its answers. The score still fits, and the order alone is
    // wrong.
    const auto swapped = [](const Results& r, int i, int j) {
        QJsonObject o = jsonOf(r);
        QJsonArray tasks = o["tasks"].toArray();
        // The copy is needed: indexing a changeable QJsonArray gives a reference to the place,
        // which would show the new value after the next line.
        const QJsonValue first = tasks[i];
        tasks[i] = tasks[j];
        tasks[j] = first;
        o["tasks"] = tasks;
        return bytesOf(o);
    };
    // The stored source with 32 copies of the first stored combination, each answered right.
    QJsonObject copies = jsonOf(storedResults());
    // Nothing has failed in the first stored combination and all three answers are right, so 32
    // copies make 32 of 32 for each scheme and 96 of 96 overall. The score below agrees with that,
    // which leaves the combinations as the reason to refuse the file.
    QJsonArray tasks32;
    for (int i = 0; i < 32; ++i) tasks32.append(copies["tasks"].toArray()[0]);
    copies["tasks"] = tasks32;
    const QJsonObject perfect{{"right", 32}, {"answered", 32}};
    copies["score"] = QJsonObject{{"bridge", perfect}, {"shuttle", perfect}, {"plant", perfect},
                                  {"overall", QJsonObject{{"right", 96}, {"answered", 96}}}};
    QJsonObject fiveStored = jsonOf(storedResults());
    QJsonArray five = fiveStored["tasks"].toArray();
    // The task taken out was an answered one, so the score no longer fits either. The message
    // expected for this file shows that the combinations are checked before the score.
    five.removeLast();
    fiveStored["tasks"] = five;
    // The written text with one part given again: a key twice in an object.
    const QByteArray compact = seededWith("comment", kRemoved);
    // Works on the text because a QJsonObject cannot hold the same key twice. It inserts the
    // second piece after the first wherever that occurs, in a copy, so "version":2 becomes
    // "version":2,"version":2.
    const auto twice = [&](const char* part, const char* again) {
        QByteArray b = compact;
        // If the part were not in the text, the replacement would change nothing and the sound
        // file would load, so a change in the writing is reported here by the part that is
        // missing.
        EXPECT_TRUE(b.contains(part)) << part;
        return b.replace(part, QByteArray(part) + again);
    };

    // Each row has a fault that decides the message. Two mebibytes of spaces before a sound file
    // are still valid JSON, so that row is refused for its size. The date in the year 9999 at one
    // hour behind UTC falls in the year 10000 once converted. Changing the plant's cut to {1}
    // makes that answer right, so the plant should have 2 of 3 while the file still says 1.
    const struct {
        const char* name;
        QByteArray bytes;
        // Faults inside a task are named by their place, with the index in brackets: the path
        // "tasks/1/failed" in a row appears as "tasks[1].failed" in its message.
        const char* says;  // part of the English message
    } cases[] = {
        {"empty", QByteArray(), "The file is empty"},
        {"only spaces", QByteArray("  \n\t"), "The file is empty"},
        {"truncated", good.left(good.size() / 2), "cut short: it is not JSON"},
        {"last brace lost", good.left(good.lastIndexOf('}')), "not JSON"},
        {"text", QByteArray("seed 20240917, 7 of 9 right"), "not JSON"},
        {"too large", QByteArray(2 << 20, ' ') + good, "too large"},
        {"an array", QByteArray("[1, 2, 3]"), "not a KORVIDAN exercise results file"},
        {"another program's JSON", QByteArray(R"({"name": "report", "version": 1, "tasks": []})"),
         "not a KORVIDAN exercise results file"},
        {"foreign marker", seededWith("format", QStringLiteral("korvidan-report")), "not a KORVIDAN exercise"},
        {"marker of the wrong type", seededWith("format", 1), "not a KORVIDAN exercise"},
        {"unknown version", seededWith("version", 4), "version 4 cannot be read"},
        {"version 0", seededWith("version", 0), "version 0 cannot be read"},
        {"exam mode not true or false", seededWith("exam", QStringLiteral("yes")), "Field \"exam\" must be true or false"},
        {"a key twice", twice("\"version\":2", ",\"version\":2"), "Key \"version\" is given twice"},
        {"a score given twice, the last one true", twice("\"score\":{", "\"overall\":{\"answered\":9,\"right\":9},"),
         "Key \"overall\" is given twice"},
        {"a key twice, once spelt with an escape", twice("\"seen\":false", ",\"\\u0073een\":true"), "Key \"seen\" is given twice"},
        {"a key with a line break twice", twice("{", "\"a\\nb\":1,\"a\\nb\":2,"), "Key \"a\\nb\" is given twice"},
        {"no learner in version 2", seededWith("learner", kRemoved), "\"learner\" is missing"},
        {"group as a number", seededWith("group", 21), "\"group\" must be a string"},
        {"a broken character in the name", twice("\"learner\":\"", "\\ud800"), "\"learner\" must be text without unpaired"},
        {"version as text", seededWith("version", QStringLiteral("1")), "\"version\" must be a whole number"},
        {"fractional version", seededWith("version", 1.5), "\"version\" must be a whole number"},
        {"no version", seededWith("version", kRemoved), "\"version\" is missing"},
        {"unknown source", seededWith("source", QStringLiteral("random")), "\"source\" must be \"seed\" or \"stored\""},
        {"no seed", seededWith("seed", kRemoved), "\"seed\" is missing"},
        {"seed as a number", seededWith("seed", 20240917), "\"seed\" must be a string"},
        {"seed not digits", seededWith("seed", QStringLiteral("2024x")), "\"seed\": A seed is a whole number, such as 123456: only the digits 0–9"},
        {"seed too large", seededWith("seed", QStringLiteral("18446744073709551616")),
         "\"seed\": The seed is too large"},
        {"seed with a line break", seededWith("seed", QStringLiteral("2024\n0917")), "not \"\\n\""},
        {"another seed", seededWith("seed", QStringLiteral("20240918")), "not the series that seed 20240918 deals"},
        {"tasks reordered", swapped(seededResults(), 0, 1), "not the series that seed 20240917 deals"},
        {"stored combinations reordered", swapped(storedResults(), 1, 2), "not the six stored combinations"},
        {"five of the six stored combinations", bytesOf(fiveStored), "not the six stored combinations"},
        {"32 copies of a stored combination, all right", bytesOf(copies), "not the six stored combinations"},
        {"no date", seededWith("date", kRemoved), "\"date\" is missing"},
        {"not a date", seededWith("date", QStringLiteral("1 March")), "\"date\" must be a date and time"},
        {"a date that cannot be written back", seededWith("date", QStringLiteral("9999-12-31T23:59:59.999-01:00")),
         "\"date\" must be a date and time"},
        {"a date in another zone", seededWith("date", QStringLiteral("2025-03-01T09:30:15.250+03:00")), "\"date\" must be"},
        {"a date without milliseconds", seededWith("date", QStringLiteral("2025-03-01T06:30:15Z")), "\"date\" must be"},
        {"a date without a zone", seededWith("date", QStringLiteral("2025-03-01T06:30:15.250")), "\"date\" must be"},
        {"tasks not an array", seededWith("tasks", QJsonObject{}), "\"tasks\" must be an array"},
        {"no tasks", seededWith("tasks", QJsonArray{}), "holds 0 tasks"},
        {"33 tasks", bytesOf(tooMany), "holds 33 tasks"},
        {"task not an object", seededWith("tasks/1", 3), "\"tasks[1]\" must be an object"},
        {"no failed elements", seededWith("tasks/1/failed", kRemoved), "\"tasks[1].failed\" is missing"},
        {"element 0", seededWith("tasks/1/failed", QJsonArray{0, 2}), "\"tasks[1].failed\": there is no element 0"},
        {"element 6", seededWith("tasks/1/failed", QJsonArray{1, 6}), "\"tasks[1].failed\": there is no element 6"},
        {"fractional element", seededWith("tasks/1/failed", QJsonArray{1, 2.5}),
         "\"tasks[1].failed\" must be a whole number"},
        {"element as text", seededWith("tasks/1/failed", QJsonArray{1, QStringLiteral("2")}), "must be a whole number"},
        {"element twice", seededWith("tasks/1/failed", QJsonArray{1, 2, 1}), "element 1 is listed twice"},
        {"failed not an array", seededWith("tasks/1/failed", 3), "\"tasks[1].failed\" must be an array"},
        {"seen as text", seededWith("tasks/2/seen", QStringLiteral("yes")), "\"tasks[2].seen\" must be true or false"},
        {"no seen", seededWith("tasks/2/seen", kRemoved), "\"tasks[2].seen\" is missing"},
        {"no answers", seededWith("tasks/0/answers", kRemoved), "\"tasks[0].answers\" is missing"},
        {"answers an array", seededWith("tasks/0/answers", QJsonArray{}), "must be an object or null"},
        {"a scheme unanswered", seededWith("tasks/0/answers/plant", kRemoved), "\"tasks[0].answers.plant\" is missing"},
        {"verdict as a number", seededWith("tasks/0/answers/shuttle/conducts", 1),
         "\"tasks[0].answers.shuttle.conducts\" must be true or false"},
        {"cut element 9", seededWith("tasks/1/answers/bridge/cut", QJsonArray{1, 9}), "there is no element 9"},
        {"cut for a scheme said to conduct", seededWith("tasks/0/answers/bridge/cut", QJsonArray{4, 5}),
         "\"tasks[0].answers.bridge.cut\" must be empty"},
        {"score raised", seededWith("score/plant/right", 3), "score in the file does not match"},
        {"overall score raised", seededWith("score/overall/right", 9), "does not match"},
        {"answer changed under the score", seededWith("tasks/1/answers/plant/cut", QJsonArray{1}), "does not match"},
        {"no score", seededWith("score", kRemoved), "\"score\" is missing"},
        {"a scheme's score missing", seededWith("score/shuttle", kRemoved), "\"score.shuttle\" is missing"},
        {"score as text", seededWith("score/bridge/right", QStringLiteral("3")),
         "\"score.bridge.right\" must be a whole number"},
    };
    for (const auto& c : cases) {
        const Outcome<Results> english = fromJson(c.bytes, language::English);
        EXPECT_FALSE(english.value) << c.name;
        EXPECT_TRUE(english.error.contains(QString::fromUtf8(c.says))) << c.name << ": " << english.error.toStdString();
        // Some rows put a line break into a seed or a key. The message must show it as an escape
        // and stay on one line.
        EXPECT_FALSE(english.error.contains(QLatin1Char('\n'))) << c.name;
        const Outcome<Results> russian = fromJson(c.bytes, language::Russian);
        EXPECT_FALSE(russian.value) << c.name;
        EXPECT_FALSE(russian.error.isEmpty()) << c.name;
        // The Russian wording is not compared in full; that it differs from the English shows that
        // the fault has a message of its own in each language.
        EXPECT_NE(russian.error, english.error) << c.name;
    }
}

TEST(ResultsFile, VersionOneFilesOpenWithoutNamesAndAreSavedAsVersionTwo) {
    // Makes a version 1 file out of a version 2 one: the number is lowered and the two name
    // fields, which version 2 requires, are taken out.
    QJsonObject v1 = jsonOf(seededResults());
    v1["version"] = 1;
    v1.remove(QStringLiteral("learner"));
    v1.remove(QStringLiteral("group"));
    Results unnamed = seededResults();
    unnamed.learner.clear();
    unnamed.group.clear();
    const Outcome<Results> loaded = fromJson(bytesOf(v1), language::English);
    ASSERT_TRUE(loaded) << loaded.error.toStdString();
    // Everything except the names must come through unchanged, so the comparison is with the same
    // results after both names are cleared.
    EXPECT_EQ(*loaded.value, unnamed);
    EXPECT_EQ(jsonOf(*loaded.value)["version"], 2);

    // A version-1 file knew no names: a name in it is a key of someone else's.
    v1["learner"] = QStringLiteral("someone");
    // The name is ignored like any unknown key: the file still loads, and the learner stays empty.
    const Outcome<Results> named = fromJson(bytesOf(v1), language::English);
    ASSERT_TRUE(named) << named.error.toStdString();
    EXPECT_EQ(named.value->learner, QString());
}

TEST(ResultsFile, WhateverLoadsIsSavedAsAFileThatLoadsToTheSameResultsAndBytes) {
    // These files load although they are not all what the program would write itself: spaces in
    // the seed, elements as [2, 1], the version as 2.0.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"as written", toJson(seededResults())},
        {"version 1", seededWith("version", 1)},
        {"unknown keys", seededWith("comment", QStringLiteral("group 3"))},
        {"a seed in groups of digits", seededWith("seed", QStringLiteral(" 2024 0917 "))},
        {"elements out of order", seededWith("tasks/1/failed", QJsonArray{2, 1})},
        {"the version as 2.0", QByteArray(toJson(storedResults())).replace("\"version\": 2", "\"version\": 2.0")},
        {"names in any script", seededWith("learner", QStringLiteral("王小明 🦉 Ἀριστοτέλης \"O'Brien\" \\ %1 %2\t"))},
        {"names of control characters", seededWith("group", QStringLiteral("\n\x01"))},
    };
    for (const auto& c : cases) {
        const Outcome<Results> loaded = fromJson(c.bytes, language::English);
        ASSERT_TRUE(loaded) << c.name << ": " << loaded.error.toStdString();
        // The saved bytes are compared with a second saving, not with the input, because the first
        // saving may tidy the text. From there on, loading and saving must change nothing.
        const QByteArray saved = toJson(*loaded.value);
        const Outcome<Results> again = fromJson(saved, language::English);
        ASSERT_TRUE(again) << c.name << ": " << again.error.toStdString();
        EXPECT_EQ(*again.value, *loaded.value) << c.name;
        EXPECT_EQ(toJson(*again.value), saved) << c.name;
    }
}

TEST(ResultsFile, UnknownKeysAreIgnored) {
    const Outcome<Results> r = fromJson(seededWith("comment", QStringLiteral("group 3")), language::English);
    ASSERT_TRUE(r) << r.error.toStdString();
    EXPECT_EQ(*r.value, seededResults());
}

// The one reader of element sets in files: the first fault in the array's order is the one
// named, whatever follows it, and an empty array is the empty set.
TEST(ElementSetsInFiles, TheFirstFaultDecidesAndEachSchemeKeyNamesItsScheme) {
    using schemes::ElementsRead;
    // Each row gives an array with either the set it reads as or the fault that stops the reading.
    struct Case {
        const char* name;
        QJsonArray array;
        ElementsRead::Fault fault;
        int element;  // the number refused
        ElementSet set;  // when read
    };
    const Case cases[] = {
        {"empty", QJsonArray{}, ElementsRead::None, 0, 0},
        {"given out of order", QJsonArray{5, 1, 3}, ElementsRead::None, 0, set({1, 3, 5})},
        {"all five", QJsonArray{1, 2, 3, 4, 5}, ElementsRead::None, 0, analysis::kAllElements},
        {"a negative element", QJsonArray{1, -2}, ElementsRead::NoSuchElement, -2, 0},
        {"too large for a whole number", QJsonArray{1e10}, ElementsRead::NotWhole, 0, 0},
        {"null", QJsonArray{QJsonValue::Null}, ElementsRead::NotWhole, 0, 0},
        {"no element before a twice", QJsonArray{2, 7, 2}, ElementsRead::NoSuchElement, 7, 0},
        {"twice before no element", QJsonArray{2, 2, 7}, ElementsRead::Twice, 2, 0},
        {"twice before a fraction", QJsonArray{4, 4.0, 0.5}, ElementsRead::Twice, 4, 0},
    };
    // The array is judged from left to right. In [2, 7, 2] the 7 is met before the second 2, so
    // the fault is an unknown element. In [4, 4.0, 0.5] the value 4.0 counts as the whole number
    // 4, so the repeat is found before the fraction.
    for (const Case& c : cases) {
        const ElementsRead r = schemes::elementsOfJson(c.array);
        EXPECT_EQ(r.fault, c.fault) << c.name;
        EXPECT_EQ(bool(r), c.fault == ElementsRead::None) << c.name;
        // The set is compared only after a successful reading, and the element only for a fault
        // that names one. A value that is not a whole number has no element to report.
        if (r) EXPECT_EQ(r.set, c.set) << c.name;
        else if (c.fault != ElementsRead::NotWhole) EXPECT_EQ(r.element, c.element) << c.name;
    }
    // All 32 sets go to JSON and back, the empty one included.
    for (int s = 0; s < analysis::kStates; ++s)
        EXPECT_EQ(schemes::elementsOfJson(schemes::elementsJson(ElementSet(s))).set, s);

    // Collecting the keys in a set shows that no two schemes share one; the check inside the loop
    // shows that each key leads back to its own scheme.
    std::set<QString> keys;
    for (Scheme s : analysis::kSchemes) {
        keys.insert(QLatin1String(schemes::keyOf(s)));
        EXPECT_EQ(schemes::schemeOfKey(QString::fromLatin1(schemes::keyOf(s))), s);
    }
    EXPECT_EQ(keys.size(), analysis::kSchemes.size());
    // Keys are matched exactly, so "Bridge" with a capital is not the key "bridge" used in the
    // files.
    for (const char* foreign : {"", "Bridge", "layout-3", "element"})
        EXPECT_FALSE(schemes::schemeOfKey(QString::fromLatin1(foreign))) << foreign;
}

TEST(ResultsFile, SavedAndLoadedThroughAFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("results.json"));

    // An empty string means that the file was saved; otherwise the string is the message.
    EXPECT_EQ(saveFile(storedResults(), path, language::English), QString());
    EXPECT_EQ(saveFile(seededResults(), path, language::English), QString()) << "an earlier file is replaced";
    const Outcome<Results> back = loadFile(path, language::English);
    ASSERT_TRUE(back) << back.error.toStdString();
    EXPECT_EQ(*back.value, seededResults());
    // Hidden entries are listed as well, so a temporary file left over from the saving would be
    // found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("results.json")})
        << "nothing left beside the file";

    // Cuts the file to its first 40 bytes. It has to be closed before the next check, since the
    // bytes may still be in the buffer until then.
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(toJson(seededResults()).left(40));
    damaged.close();
    EXPECT_FALSE(loadFile(path, language::English)) << "a damaged file on disk";
}

TEST(ResultsFile, FailuresToSaveOrOpenAreReportedAndLeaveNoFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // This folder is never created, so the saving has to fail, and it must not create the folder
    // either.
    const QString missingFolder = dir.filePath(QStringLiteral("no such folder"));
    const QString path = missingFolder + QStringLiteral("/results.json");

    for (language::Language lang : {language::English, language::Russian}) {
        const QString error = saveFile(seededResults(), path, lang);
        // The message names the full path in both languages, and the sentence around it differs
        // with the language.
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_FALSE(error.contains(QLatin1Char('\n')));
    }
    EXPECT_TRUE(saveFile(seededResults(), path, language::English).startsWith(QStringLiteral("Cannot save")));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(missingFolder));
    // The folder above the missing one must stay empty too, hidden files included, so a failed
    // saving leaves no temporary file there.
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    // The same path now serves for opening, which must also end in a message with the path and no
    // value.
    const Outcome<Results> missing = loadFile(path, language::English);
    EXPECT_FALSE(missing.value);
    EXPECT_TRUE(missing.error.startsWith(QStringLiteral("Cannot open \"") + path)) << missing.error.toStdString();
}
