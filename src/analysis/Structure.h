#pragma once
// Structure analysis of a five-element scheme: the structure function by reachability over the
// wiring graph, minimal path and cut sets, exact reliability and Birnbaum importance. Everything
// follows from a small graph description by enumerating the 32 working/failed combinations.
#include <array>
#include <cstdint>
#include <vector>

namespace analysis {

constexpr int kElements = 5;
constexpr int kStates = 1 << kElements;  // every working/failed combination of the five

// A set of elements as a bit mask: bit e-1 stands for element e.
using ElementSet = std::uint8_t;
constexpr ElementSet kAllElements = kStates - 1;
constexpr ElementSet bit(int element) { return ElementSet(1u << (element - 1)); }
constexpr bool contains(ElementSet s, int element) { return (s & bit(element)) != 0; }
// The elements of a set in ascending order.
std::vector<int> members(ElementSet s);

// One element between two junctions of the wiring. A signal passes an element either way
// (the bridge's element 3 carries it up or down), so edges are undirected.
struct Edge {
    int a, b;
    int element;  // 1..5
};

struct Graph {
    int nodes;
    int input, output;
    std::vector<Edge> edges;
};

enum class Scheme { Bridge, Shuttle, Plant };
constexpr std::array<Scheme, 3> kSchemes = {Scheme::Bridge, Scheme::Shuttle, Scheme::Plant};

// The wiring of each scheme of the main window as junctions and elements.
const Graph& graphOf(Scheme s);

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
