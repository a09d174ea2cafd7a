#pragma once
// The charts' and the logic view's figures for a lesson of any size, without a widget, so the
// windows and the report show the same numbers. How to use it:
//
//   LessonCurves c(lesson);                      one engine per structure, made once
//   c.againstP()                                 R(p) of each structure, one p for all (lesson only)
//   c.overTime(lambdas, span, mission)           R(t), each element at its own rate; MTTF
//   c.importance(ps)                             Birnbaum importance of each element, each at its p
//   c.forms(s, lang)                             the Boolean forms, in full or abbreviated
//   c.tree(s)  +  light(engine(s), tree, working, folding)   the fault tree's cut sets and what is lit
//
// Each call depends only on what it is given, so a view works out again only what a change
// touched: a click in a state changes only the lit tree. plot/LessonChartDrawing.h paints them.
#include <QString>
#include <gmpxx.h>

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "analysis/Engine.h"
#include "language/Bilingual.h"
#include "structure/Lesson.h"

namespace analysis::lesson_curves {

// Segments per curve: enough that a chord departs from the curve by under a pixel.
constexpr int kPSegments = 100;
constexpr int kTSegments = 100;
// R(p) needs a polynomial at every diagram node: nodes times (elements + 1) big integers. Beyond
// this many the curve is sampled from the engine instead, and no crossing is exact.
constexpr std::size_t kMostPolynomialTerms = 25'000'000;
// The minimal sets of one structure are worked out up to this many diagram nodes (a few tenths of
// a second at most); beyond, the view says so in a sentence.
constexpr std::size_t kSetNodes = 300'000;
// Exact meetings cost a square-free factoring of the difference, which grows steeply with the
// degree (degree 48: a fifth of a second a pair; 100: half a minute). Above this degree the
// meetings are where the difference changes sign on a fine grid, narrowed by bisection on the
// engine's R to about 1e-12 (a touch without a crossing is then not found).
constexpr std::size_t kMostExactDegree = 32;
constexpr int kMeetingGrid = 1000;
// A form is written in full up to this many sets of at most this many elements each.
constexpr std::size_t kFullSets = 12;
constexpr int kFullSetSize = 8;
// An abbreviated form writes this many sets, then how many more.
constexpr std::size_t kAbbreviatedSets = 4;
// The fault tree: cut sets drawn before one box stands for the rest, the step an unfolding
// adds, the most a tree draws at all, and the elements a cut shows before it is folded.
constexpr std::size_t kFoldedCuts = 8;
constexpr std::size_t kUnfoldStep = 16;
constexpr std::size_t kMostDrawnCuts = 256;
constexpr int kFoldedElements = 6;

class LessonCurves;

// A structure's name in a language, else in the other, else its id.
QString structureName(const structure::Structure& s, language::Language lang);

// Where two R(p) curves meet inside (0, 1). Curves are the structures in order, then one element.
struct Meeting {
    int a, b;  // curves, a < b
    double p, r;
};

struct AgainstP {
    // R at p = i / kPSegments, i = 0..kPSegments, per curve (the last is one element: R = p).
    std::vector<std::vector<double>> r;
    // Exact polynomials where they could be worked out (empty otherwise), per structure.
    std::vector<IntegerPolynomial> polynomial;
    std::vector<Meeting> meetings;  // by p
    bool meetingsExact = true;       // every pair's meetings from the exact polynomials
    // R of a curve at any p: exact from the polynomial, else from the engine.
    double at(int curve, double p) const;
    const LessonCurves* from = nullptr;
};

struct OverTime {
    double end = 0;  // the time axis runs from 0 to here: the span, or the mission time past it
    double mission = 0;
    std::vector<double> t;                    // t_i = i * end / kTSegments
    std::vector<std::vector<double>> r;       // per curve (structures, then one element), per t_i
    std::vector<double> atMission;            // per curve
    std::vector<std::optional<double>> mttf;  // hours; none where the curve never falls to 0
    std::vector<bool> mttfExact;              // one rate for all its elements: exact
    std::vector<bool> mttfKnown;              // false where an element it uses never fails
};

// Per structure, [e - 1] over the lesson's elements (0 for an element it does not use).
struct Importance {
    std::vector<std::vector<double>> birnbaum;
    std::vector<double> reliability;  // R at the same ps
};

struct Forms {
    bool tooLarge = false;  // the minimal sets outgrew kSetNodes: none of the below
    mpz_class pathCount, cutCount;
    bool pathsFull = true, cutsFull = true;
    QString paths;    // F = x1x4 ∨ x2x5 ∨ …
    QString cuts;     // F = (x1 ∨ x2)(x4 ∨ x5)…
    QString failure;  // ¬F = ¬x1¬x2 ∨ …
};

struct Tree {
    bool tooLarge = false;
    mpz_class cutCount;
    std::vector<structure::Elements> cuts;  // the first kMostDrawnCuts, in display order
};

// What of the tree is drawn: the first shownCuts cut sets (the rest folded into one box), and
// which large cuts are unfolded to every element.
struct Folding {
    std::size_t shownCuts = kFoldedCuts;
    std::set<std::size_t> openCuts;
    bool operator==(const Folding&) const = default;
};
// How many cuts are drawn with their own gate, and whether one box stands for the rest.
std::size_t drawnCuts(const Tree& t, const Folding& f);
bool restFolded(const Tree& t, const Folding& f);
// Whether cut i is drawn as one box "k elements".
bool cutFolded(const Tree& t, const Folding& f, std::size_t i);

// The tree lit by a state: the top event (no signal), each drawn cut's gate (every element of it
// failed), and the folded rest (some cut in it fires).
struct Light {
    bool top = false;
    std::vector<bool> firing;  // per drawn cut
    bool restFiring = false;
    mpz_class firingCount;     // complete cuts in all
    structure::Elements failed;
};
Light light(const Engine& engine, const Tree& tree, const structure::Elements& working, const Folding& folding);

class LessonCurves {
public:
    explicit LessonCurves(structure::Lesson lesson);
    ~LessonCurves();
    const structure::Lesson& lesson() const { return lesson_; }
    std::size_t structures() const { return lesson_.structures.size(); }
    int curves() const { return int(structures()) + 1; }  // one element last
    int elements() const { return elements_; }           // the lesson's, at least every one used
    const Engine& engine(std::size_t s) const { return *engines_[s]; }
    bool polynomialFits(std::size_t s) const;

    AgainstP againstP() const;
    // lambdas[e - 1] per hour; oneElement the rate of the single element's curve.
    OverTime overTime(const std::vector<double>& lambdas, double oneElement, double span, double mission) const;
    Importance importance(const std::vector<double>& ps) const;
    Forms forms(std::size_t s, language::Language lang) const;
    Tree tree(std::size_t s) const;

private:
    structure::Lesson lesson_;
    int elements_ = 0;
    std::vector<std::unique_ptr<Engine>> engines_;
    mutable std::vector<std::optional<IntegerPolynomial>> polynomials_;  // worked out on first use
};

}  // namespace analysis::lesson_curves
