#pragma once
// Learner exercises without any window: dealing a series of tasks from a seed, checking the
// learner's answers against the structure of each scheme, explaining wrong ones and scoring.
// A task is one combination of failed elements; the learner says for each scheme whether the
// signal reaches the output and, for each scheme said to fail, which minimal cut set is complete.
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "language/Bilingual.h"
#include "analysis/Structure.h"

namespace exercise {

using analysis::ElementSet;
using analysis::Scheme;


// A value or, instead, a one-line message in the caller's language saying why there is none.
template <class T>
struct Outcome {
    std::optional<T> value;
    QString error;

    explicit operator bool() const { return value.has_value(); }
    static Outcome failure(QString message) { return {std::nullopt, std::move(message)}; }
};

// ---- Seeds ------------------------------------------------------------------------------------

using Seed = quint64;

// The seed as users see and type it: plain decimal digits.
QString seedText(Seed seed);
// Reads a typed seed. Spaces between digits are allowed, since a twenty-digit number is easier
// to dictate to a group in parts. Anything else that is not a digit, an empty text or a number
// above 2^64 - 1 is refused with a message that calls the seed "номер серии" in Russian.
Outcome<Seed> parseSeed(const QString& text, language::Language lang);
// A fresh seed from the system's entropy, 1 to 999999: six digits at most, so a teacher can read
// it out. Used only to choose a seed, never to deal.
Seed randomSeed();

// SplitMix64 with explicit 64-bit wrap-around arithmetic, so a seed deals the same numbers
// with any compiler and on any machine (the standard distributions may differ between
// standard libraries).
class Generator {
public:
    explicit Generator(Seed seed) : state_(seed) {}
    std::uint64_t next();
    // Uniform in [0, bound) for bound >= 1: draws that would favour the low values are
    // rejected instead of being folded over by the remainder.
    std::uint64_t below(std::uint64_t bound);

private:
    std::uint64_t state_;
};

// ---- Series -----------------------------------------------------------------------------------

constexpr int kMinTasks = 1;
constexpr int kMaxTasks = analysis::kStates;  // no combination twice, so at most all 32
constexpr int kDefaultTasks = 10;

struct Series {
    std::optional<Seed> seed;       // none: the caller's stored combinations
    std::vector<ElementSet> tasks;  // failed elements of each task, in order

    bool seeded() const { return seed.has_value(); }
    bool operator==(const Series&) const = default;
};

// Deals `length` tasks from the seed: the first `length` draws of a Fisher–Yates shuffle of
// the 32 combinations, so no combination comes twice and a shorter series from a seed is the
// start of a longer one. Refused (nothing) when length is outside kMinTasks..kMaxTasks.
std::optional<Series> deal(Seed seed, int length = kDefaultTasks);
// A series of given combinations (the stored ones of the table, kept where the table is),
// in their order. Refused when there are none, more than kMaxTasks, or one names an element
// outside 1..5.
std::optional<Series> storedSeries(std::span<const ElementSet> combinations);

// ---- Answers and checking -----------------------------------------------------------------------

// What the learner says of one scheme. `cut` is read only when the learner says it fails.
struct SchemeAnswer {
    bool conducts = true;
    ElementSet cut = 0;

    bool operator==(const SchemeAnswer&) const = default;
};

// One answer per scheme, in the order of analysis::kSchemes.
using TaskAnswer = std::array<SchemeAnswer, analysis::kSchemes.size()>;

// Drops a cut picked for a scheme said to conduct, so an answer is stored one way only.
SchemeAnswer normalised(SchemeAnswer answer);

enum class Mark {
    Right,
    WrongVerdict,  // said it conducts when it fails, or the other way round
    WrongCut,      // rightly said it fails, but the picked set is not a complete minimal cut
};

// Why a picked set is not a complete minimal cut set of the task.
enum class CutFault {
    None,  // it is one
    NothingPicked,
    NotACut,      // failing only these elements leaves a path whole
    NotMinimal,   // it holds a smaller cut set
    NotComplete,  // a minimal cut set, but some of its elements work in the task
};

CutFault cutFault(Scheme scheme, ElementSet failed, ElementSet picked);
// A "fails" verdict with a wrong cut counts as a wrong answer for the scheme: the cut is the
// part of the answer that shows the learner knows why.
Mark mark(Scheme scheme, ElementSet failed, const SchemeAnswer& answer);
// Why an answer is wrong, in the subject's terms: the whole minimal path when the scheme
// conducts, the complete minimal cut when it fails, and what is wrong with a picked cut.
// Empty for a right answer.
QString explain(Scheme scheme, ElementSet failed, const SchemeAnswer& answer, language::Language lang);

// The sets an explanation names, already written as the lesson writes them ("{1, 3}"), so that
// one wording serves the built-in schemes and any lesson's structures. Only those the mark and
// the fault need are read.
struct Reasons {
    Mark mark = Mark::Right;
    CutFault fault = CutFault::None;
    bool saidConducts = false;
    QString picked;       // the cut picked
    QString path;         // a whole minimal path: of the task when said to fail, else with only the picked failed
    QString completeCut;  // a complete minimal cut of the task
    QString smallerCut;   // a smaller cut within the picked one
    QString working;      // the picked elements that work, as a list
    int workingCount = 0;
};
QString explanation(const Reasons& r, language::Language lang);

// ---- Results and score ------------------------------------------------------------------------

struct TaskRecord {
    ElementSet failed = 0;
    std::optional<TaskAnswer> answer;  // none until the learner checks the task
    bool seen = false;                 // Build was pressed on this task before it was answered

    bool operator==(const TaskRecord&) const = default;
};

struct Results {
    std::optional<Seed> seed;  // as in Series
    QDateTime date;            // when the series was given; kept to the millisecond
    QString learner;           // the learner's name and group as typed, both optional
    QString group;
    std::vector<TaskRecord> tasks;
    bool exam = false;  // taken with the analysis window locked throughout

    bool operator==(const Results&) const = default;
};

// Unanswered records of every task of the series.
Results resultsFor(const Series& series, const QDateTime& date);

struct Tally {
    int right = 0;
    int answered = 0;
    bool operator==(const Tally&) const = default;
};

struct Score {
    std::array<Tally, analysis::kSchemes.size()> schemes;  // in kSchemes order
    // Every scheme answer of every answered task counts once: 3 answered per task.
    Tally overall;
    bool operator==(const Score&) const = default;
};

Score score(const Results& results);

}  // namespace exercise
