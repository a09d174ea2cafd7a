#pragma once
// The logic view of a scheme: its structure and failure functions written out from the minimal
// path and cut sets, and the fault tree of "no signal at the output". Nothing is typed in by
// hand, so any wiring gets its own formulas and tree.
#include <QString>
#include <array>
#include <vector>

#include "language/Bilingual.h"
#include "analysis/Structure.h"

namespace analysis {


// Notation, the same in every formula: xi means "element i works" and ¬xi "element i failed";
// a product is written by juxtaposition (x1x4), a sum with " ∨ ". A sum that is a factor of a
// product is bracketed. An empty sum is 0, an empty product 1. (¬ rather than a combining bar:
// it needs no mark placement and the program's face has the glyph.)

// The signal reaches the output: disjunction over the minimal paths, "x1x4 ∨ x2x5 ∨ ...".
QString pathForm(const std::vector<ElementSet>& paths);
// The same function as a conjunction over the minimal cuts, "(x1 ∨ x2)(x4 ∨ x5)...";
// a one-element cut is a bare variable, "x1x2(x3 ∨ x4 ∨ x5)".
QString cutForm(const std::vector<ElementSet>& cuts);
// No signal: disjunction over the minimal cuts of their failed elements, "¬x1¬x2 ∨ ¬x4¬x5 ∨ ...".
QString failureForm(const std::vector<ElementSet>& cuts);

enum class Formula { Paths, Cuts, Failure };
QString formula(const Analysis& a, Formula f);
// The formula with its caption and left side: "Signal (by paths): F = x1x4 ∨ ...",
// "No signal: ¬F = ¬x1¬x2 ∨ ...". Only the caption depends on the language.
QString formulaLine(const Analysis& a, Formula f, language::Language lang);

// The fault tree of "no signal at the output": an OR gate over one AND gate per minimal cut, each
// AND gate over the basic events "element i failed" of its cut. A one-element cut keeps its own
// one-input gate, so gates and cuts pair up one to one; a view may draw it as a plain wire.
struct FaultTree {
    std::vector<ElementSet> gates;  // the inputs of each AND gate, in the order of the cuts
};
FaultTree faultTree(const std::vector<ElementSet>& cuts);
inline FaultTree faultTree(const Analysis& a) { return faultTree(a.cuts); }

struct FaultState {
    ElementSet failed;         // the basic events that happened
    std::vector<bool> firing;  // per AND gate: every element of its cut failed
    bool top;                  // some AND gate fires: no signal at the output
};
// With no gates the top never fires; a gate without inputs always fires (empty conjunction).
FaultState evaluate(const FaultTree& tree, ElementSet working);

// Where a view draws the tree in a box of the given size, y growing downwards: the top event in
// the upper row, one AND gate per cut spread over the middle row, and under each gate its own
// basic events along the bottom row. An element in several cuts is drawn under each of them as
// one repeated event, so every gate's wires go straight down to its own leaves and no two wires
// cross (a shared row of five events cannot do that for the bridge). The top's and the gates'
// rows are rowHeight high, each with its event and gate; each leaf has a lower cell of
// cellWidth x cellHeight centred on its point, for its circle and state. A gate stands over the
// middle of its leaves' cells (a cut without elements still gets a cell). Neighbouring cells
// touch but never overlap.
struct Point {
    double x, y;
};
struct FaultTreeLayout {
    struct Leaf {
        int element;
        std::size_t gate;
        bool repeated;  // the element stands under more than one gate
        Point at;
    };
    struct Segment {
        Point from, to;  // from the lower end to the upper
    };
    Point top;
    std::vector<Point> gates;
    std::vector<double> gateWidths;  // the cells a gate stands over, side by side
    std::vector<Leaf> leaves;        // gate by gate, each gate's elements in ascending order
    double rowHeight, cellWidth, cellHeight;
    // Centre to centre: the top to each gate, each gate to each of its leaves.
    std::vector<Segment> wires() const;
};
FaultTreeLayout layOut(const FaultTree& tree, double width, double height);

}  // namespace analysis
