#pragma once
// Structure analysis of a five-element scheme: the structure function by reachability over the
// wiring graph, minimal path and cut sets, exact reliability and Birnbaum importance. Everything
// follows from a small graph description by enumerating the 32 working/failed combinations.
#include <array>
#include <cstdint>
#include <vector>

#include "schemes/Schemes.h"

namespace analysis {

// Elements, sets and schemes are the schemes layer's; the analysis works on them.
using schemes::kElements;
using schemes::kStates;
using schemes::ElementSet;
using schemes::kAllElements;
using schemes::bit;
using schemes::contains;
using schemes::members;
using schemes::Edge;
using schemes::Graph;
using schemes::Scheme;
using schemes::kSchemes;
using schemes::graphOf;

// Structure function: is the output reachable from the input through working elements only?
bool conducts(const Graph& g, ElementSet working);

// The structure function as a table of all 32 combinations (bit w set: combination w conducts).
using Table = std::uint32_t;
Table structureTable(const Graph& g);
inline bool conducts(Table t, ElementSet working) { return (t >> working) & 1u; }

// Minimal path sets (working sets that conduct, no proper subset does) and minimal cut sets
// (failed sets that break the scheme, no proper subset does), ordered by size, then by elements.
std::vector<ElementSet> minimalPathSets(Table t);
std::vector<ElementSet> minimalCutSets(Table t);
// Combinations in which every path is cut.
int failingCombinations(Table t);

// Element reliabilities by element: p[e - 1] for element e.
using Reliabilities = std::array<double, kElements>;
Reliabilities uniform(double p);

// Probability that the scheme conducts with independent elements.
double reliability(Table t, const Reliabilities& p);
// Birnbaum importance of element e: R with e sure to work minus R with e sure to fail.
double birnbaum(Table t, const Reliabilities& p, int element);

// The reliability for one p shared by every element as a polynomial: coefficient k of p^k.
std::array<long, kElements + 1> reliabilityPolynomial(Table t);

// Everything the analysis window shows of one scheme that does not depend on the states.
struct Analysis {
    Table table;
    std::vector<ElementSet> paths;
    std::vector<ElementSet> cuts;
    int failing;
    std::array<long, kElements + 1> polynomial;
};
Analysis analyse(const Graph& g);

}  // namespace analysis
