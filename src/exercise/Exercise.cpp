// The exercise without a window: seeds as typed and dictated, the series a seed deals, the marking
// and explaining of answers against each scheme's minimal paths and cuts, and the score.
#include "exercise/Exercise.h"

#include <QRandomGenerator>
#include <algorithm>
#include <limits>

#include "analysis/Explain.h"
#include "analysis/Text.h"

namespace exercise {

using analysis::kAllElements;

namespace {

// Both languages of one message; %1.. are filled by the caller.
using Text = language::Bilingual;

// What a seed is, in words a teacher can read out: the digits of the largest are no help there.
constexpr Text kSeedEmpty{"Введите номер серии — целое число, например %1.", "Type a seed: a whole number, such as %1."};
// The numbered places let each language put the example and the refused character in its own
// order. Both are filled by one arg call, so a refused % sign is not itself taken for a place.
constexpr Text kSeedNotDigit{"Номер серии — целое число, например %2: только цифры 0–9, а не «%1».",
                             "A seed is a whole number, such as %2: only the digits 0–9, not \"%1\"."};
constexpr Text kSeedTooLarge{"Номер серии слишком велик: это целое число не длиннее двадцати цифр, например %1.",
                             "The seed is too large: a seed is a whole number of up to twenty digits, such as %1."};
// A seed as a random series gets it: six digits at most, easy to dictate.
constexpr Seed kLargestRandomSeed = 999999;
constexpr Seed kExampleSeed = 123456;

// Answers a claim that no signal gets through, by naming a path that does; kSaysFails below
// answers the opposite claim.
constexpr Text kSaysConducts{"Сигнал доходит до выхода: путь %1 цел, все его элементы работают.",
                             "The signal reaches the output: path %1 is whole, all its elements work."};
constexpr Text kSaysFails{"Сигнал не доходит до выхода: разрез %1 полный, все его элементы отказали.",
                          "No signal reaches the output: cut %1 is complete, all its elements failed."};
// The texts from here to kSomeWork each say what is wrong with a picked cut; kCompleteCut is then
// added behind them.
constexpr Text kNothingPicked{"Не выбран ни один элемент разреза.", "No element of a cut was picked."};
constexpr Text kNotACut{"%1 — не разрез: при отказе только его элементов путь %2 остаётся целым.",
                        "%1 is not a cut set: with only its elements failed, path %2 stays whole."};
constexpr Text kNotMinimal{"%1 — не минимальный разрез: в нём есть меньший разрез %2.",
                           "%1 is not a minimal cut set: it holds the smaller cut %2."};
// %1 is the working elements and %2 the picked cut, here and in the plural form; the number of
// working elements chooses between the two.
constexpr Text kOneWorks{"Разрез %2 не полный: работает элемент %1.", "Cut %2 is not complete: element %1 works."};
constexpr Text kSomeWork{"Разрез %2 не полный: работают элементы %1.", "Cut %2 is not complete: elements %1 work."};
constexpr Text kCompleteCut{"Полный разрез — %1: все его элементы отказали.",
                            "Cut %1 is complete: all its elements failed."};

// Spaces a typed or pasted number may be grouped with.
bool isGroupSpace(QChar c) {
    // The plain, no-break, thin and narrow no-break spaces, the last three being common in typeset
    // numbers.
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x2009) || c == QChar(0x202F);
}

// The inversion also sets bits that belong to no element; the mask takes them off again.
ElementSet workingIn(ElementSet failed) { return ElementSet(kAllElements & ~failed); }
bool isSubset(ElementSet sub, ElementSet of) { return (sub & ~of) == 0; }

// The first minimal path (smallest first) none of whose elements is among `failed`, and the
// first minimal cut all of whose elements are: the sets an explanation names. Where they are
// asked for, the table has already settled that one exists.
ElementSet wholePath(const analysis::Analysis& a, ElementSet failed) {
    // An empty path stands for none found.
    const auto it = std::find_if(a.paths.begin(), a.paths.end(), [&](ElementSet p) { return (p & failed) == 0; });
    return it == a.paths.end() ? ElementSet(0) : *it;
}
ElementSet cutWithin(const analysis::Analysis& a, ElementSet failed) {
    // The first match wins, so of several complete cuts an explanation names the one listed first.
    const auto it = std::find_if(a.cuts.begin(), a.cuts.end(), [&](ElementSet c) { return isSubset(c, failed); });
    return it == a.cuts.end() ? ElementSet(0) : *it;
}

}  // namespace

// ---- Seeds ------------------------------------------------------------------------------------

QString seedText(Seed seed) { return QString::number(seed); }

// Reads digit by digit and stops at the first fault. Group spaces are skipped wherever they stand,
// so 123 456 reads as 123456; leading zeros are harmless, while a sign or a decimal point is
// refused as not a digit.
Outcome<Seed> parseSeed(const QString& text, language::Language lang) {
    constexpr Seed kMax = std::numeric_limits<Seed>::max();
    const QString trimmed = text.trimmed();
    Seed value = 0;
    bool anyDigit = false;
    for (QChar c : trimmed) {
        if (isGroupSpace(c)) continue;
        // Only ASCII digits: QChar::isDigit would also take digits of other scripts.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Outcome<Seed>::failure(kSeedNotDigit.in(lang).arg(QString(c), seedText(kExampleSeed)));
        const Seed digit = Seed(c.unicode() - u'0');
        // Tests before multiplying, since unsigned overflow would wrap silently. With a maximum of
        // 255 and a value of 25, digit 5 gives (255 - 5) / 10 = 25 and passes as 255, while digit
        // 6 gives 24 and is refused.
        if (value > (kMax - digit) / 10)
            return Outcome<Seed>::failure(kSeedTooLarge.in(lang).arg(seedText(kExampleSeed)));
        value = value * 10 + digit;
        anyDigit = true;
    }
    // Without this flag, empty input would pass as seed 0, which is a valid seed when typed.
    if (!anyDigit) return Outcome<Seed>::failure(kSeedEmpty.in(lang).arg(seedText(kExampleSeed)));
    return {value, {}};
}

// bounded gives 0 up to one less than its argument, so the result runs from 1 to 999999.
Seed randomSeed() { return QRandomGenerator::system()->bounded(kLargestRandomSeed) + 1; }

// The SplitMix64 step: the state advances by a fixed amount and the result is a scrambled copy of
// it. Changing any constant or shift would make every seed deal a different series.
std::uint64_t Generator::next() {
    state_ += 0x9E3779B97F4A7C15u;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

std::uint64_t Generator::below(std::uint64_t bound) {
    // 2^64 mod bound: the draws under it are the surplus that would make low values likelier.
    const std::uint64_t surplus = (0 - bound) % bound;
    for (;;) {
        const std::uint64_t x = next();
        if (x >= surplus) return x % bound;
    }
}

// ---- Series -----------------------------------------------------------------------------------

std::optional<Series> deal(Seed seed, int length) {
    // Deals without repeats by shuffling only the front of the pool. A draw does not depend on the
    // length, so a shorter series is the beginning of a longer one with the same seed.
    if (length < kMinTasks || length > kMaxTasks) return std::nullopt;
    std::array<ElementSet, analysis::kStates> pool;
    for (int i = 0; i < analysis::kStates; ++i) pool[i] = ElementSet(i);
    Generator g(seed);
    Series series{seed, {}};
    for (int i = 0; i < length; ++i) {
        // Picks from position i to the end of the pool; the swap then moves the choice in front of
        // the part still open to later draws.
        const auto j = i + int(g.below(std::uint64_t(analysis::kStates - i)));
        std::swap(pool[i], pool[j]);
        series.tasks.push_back(pool[i]);
    }
    return series;
}

// Order and duplicates are kept as given, and the series carries no seed. A wrong length or a
// combination with a bit outside the known elements refuses the whole list.
std::optional<Series> storedSeries(std::span<const ElementSet> combinations) {
    if (combinations.size() < std::size_t(kMinTasks) || combinations.size() > std::size_t(kMaxTasks))
        return std::nullopt;
    if (!std::all_of(combinations.begin(), combinations.end(), [](ElementSet s) { return isSubset(s, kAllElements); }))
        return std::nullopt;
    return Series{std::nullopt, {combinations.begin(), combinations.end()}};
}

// ---- Answers and checking -----------------------------------------------------------------------

SchemeAnswer normalised(SchemeAnswer answer) {
    // A cut means nothing when the signal gets through. Clearing leftover picks makes two such
    // answers equal.
    if (answer.conducts) answer.cut = 0;
    return answer;
}

// The order of the tests decides which fault is reported. Whether the picks are a cut, and a
// minimal one, is judged as if only they had failed; the task's real failures count only in the
// last test. A minimal cut with one working element is thus NotComplete, not NotACut.
CutFault cutFault(Scheme scheme, ElementSet failed, ElementSet picked) {
    const analysis::Analysis& a = analysis::analysisOf(scheme);
    if (picked == 0) return CutFault::NothingPicked;
    if (analysis::conducts(a.table, workingIn(picked))) return CutFault::NotACut;
    if (std::find(a.cuts.begin(), a.cuts.end(), picked) == a.cuts.end()) return CutFault::NotMinimal;
    if (!isSubset(picked, failed)) return CutFault::NotComplete;
    return CutFault::None;
}

Mark mark(Scheme scheme, ElementSet failed, const SchemeAnswer& answer) {
    const bool truth = analysis::conducts(analysis::analysisOf(scheme).table, workingIn(failed));
    // The verdict comes first: with a wrong one the cut is not looked at, and with a right one
    // that the signal passes there is no cut to judge.
    if (answer.conducts != truth) return Mark::WrongVerdict;
    if (truth) return Mark::Right;
    // Any complete minimal cut is right, not just the one an explanation would name.
    return cutFault(scheme, failed, answer.cut) == CutFault::None ? Mark::Right : Mark::WrongCut;
}

// Collects the facts that the wording needs and leaves the sentences to explanation. A right
// answer has nothing to explain and gives an empty text.
QString explain(Scheme scheme, ElementSet failed, const SchemeAnswer& answer, language::Language lang) {
    const analysis::Analysis& a = analysis::analysisOf(scheme);
    Reasons r;
    r.mark = mark(scheme, failed, answer);
    r.saidConducts = answer.conducts;
    switch (r.mark) {
    case Mark::Right: return {};
    case Mark::WrongVerdict:
        // The counterexample fits the error: a complete cut against a claim that the signal
        // passes, a whole path against a claim that it does not.
        if (answer.conducts) r.completeCut = analysis::braced(cutWithin(a, failed));
        else r.path = analysis::braced(wholePath(a, failed));
        return explanation(r, lang);
    case Mark::WrongCut: break;
    }
    // From here on the scheme is known to fail and the answer said so, which means a complete cut
    // exists to be named.
    const ElementSet picked = answer.cut;
    r.fault = cutFault(scheme, failed, picked);
    r.picked = analysis::braced(picked);
    r.completeCut = analysis::braced(cutWithin(a, failed));
    switch (r.fault) {
    // Looked up with the picks as the failed set, not the task's: the path shows that these
    // elements alone do not stop the signal. The smaller cut below is likewise sought inside the
    // picks.
    case CutFault::NotACut: r.path = analysis::braced(wholePath(a, picked)); break;
    case CutFault::NotMinimal: r.smallerCut = analysis::braced(cutWithin(a, picked)); break;
    case CutFault::NotComplete: {
        // The picked elements that have not failed. At least one is left, or the fault would not
        // be NotComplete.
        const ElementSet working = ElementSet(picked & ~failed);
        r.working = analysis::elementList(working);
        r.workingCount = int(analysis::members(working).size());
        break;
    }
    default: break;
    }
    return explanation(r, lang);
}

// Works from the collected reasons alone, without looking at a scheme.
QString explanation(const Reasons& r, language::Language lang) {
    switch (r.mark) {
    case Mark::Right: return {};
    case Mark::WrongVerdict:
        return r.saidConducts ? kSaysFails.in(lang).arg(r.completeCut) : kSaysConducts.in(lang).arg(r.path);
    case Mark::WrongCut: break;
    }
    QString why;
    switch (r.fault) {
    case CutFault::None: break;
    case CutFault::NothingPicked: why = kNothingPicked.in(lang); break;
    case CutFault::NotACut: why = kNotACut.in(lang).arg(r.picked, r.path); break;
    case CutFault::NotMinimal: why = kNotMinimal.in(lang).arg(r.picked, r.smallerCut); break;
    case CutFault::NotComplete: why = (r.workingCount == 1 ? kOneWorks : kSomeWork).in(lang).arg(r.working, r.picked); break;
    }
    // After the particular fault, every wrong cut is also told one that would have been right.
    return why + QLatin1Char(' ') + kCompleteCut.in(lang).arg(r.completeCut);
}

// ---- Results and score ------------------------------------------------------------------------

Results resultsFor(const Series& series, const QDateTime& date) {
    Results r;
    r.seed = series.seed;
    r.date = date;
    // One record for each task, in the order dealt, with no answer yet; score passes over it until
    // there is one.
    for (ElementSet failed : series.tasks) r.tasks.push_back({failed, std::nullopt, false});
    return r;
}

Score score(const Results& results) {
    Score s;
    for (const TaskRecord& task : results.tasks) {
        // An unanswered task counts neither as answered nor as wrong.
        if (!task.answer) continue;
        for (Scheme scheme : analysis::kSchemes) {
            // Every answer is counted twice, for its scheme and overall. Four answered tasks make
            // 4 for each scheme, and 4 times the number of schemes overall.
            Tally& t = s.schemes[indexOf(scheme)];
            ++t.answered;
            ++s.overall.answered;
            if (mark(scheme, task.failed, (*task.answer)[indexOf(scheme)]) == Mark::Right) {
                ++t.right;
                ++s.overall.right;
            }
        }
    }
    return s;
}

}  // namespace exercise
