#pragma once
// Why one scheme conducts or fails with one combination of working elements: every minimal path
// whole or broken, every minimal cut complete or not, the reliability and the importance of each
// element at the given element reliabilities. The analysis window, the report and the exercises
// all explain a state through this.
#include <vector>

#include "analysis/Structure.h"

namespace analysis {

// The analysis of a scheme's structure, worked out once per program run.
const Analysis& analysisOf(Scheme s);

struct PathState {
    ElementSet elements;
    ElementSet failed;  // its failed elements: none when whole
    bool whole() const { return failed == 0; }
};
struct CutState {
    ElementSet elements;
    ElementSet working;  // its working elements: none when complete
    bool complete() const { return working == 0; }
};

struct Explanation {
    Scheme scheme;
    ElementSet working;
    ElementSet failed;
    bool conducts;
    std::vector<PathState> paths;  // in the order of the minimal path sets
    std::vector<CutState> cuts;    // in the order of the minimal cut sets
    Reliabilities p;
    double reliability;
    std::array<double, kElements> importance;  // Birnbaum, by element e - 1
    int row;                                   // the combination's row of the structure table

    std::vector<ElementSet> wholePaths() const;
    std::vector<ElementSet> completeCuts() const;
    // What the verdict rests on: the whole paths when it conducts, else the complete cuts.
    std::vector<ElementSet> reasons() const { return conducts ? wholePaths() : completeCuts(); }
};

Explanation explain(Scheme s, ElementSet working, const Reliabilities& p);

// Rows of the structure table: row 0 all working, element 1 the slowest-changing column, a
// failed element a set bit (so row 31 is all failed).
int tableRowOf(ElementSet working);
ElementSet workingOfRow(int row);

}  // namespace analysis
