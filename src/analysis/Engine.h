#pragma once
// One exact analysis for any structure, behind one interface. Two engines answer it: the
// enumeration of every state (small structures only; the reference the other is checked against)
// and the decision diagrams (any size). Elements are numbered 1..n, n the greatest element the
// structure uses; an element it does not use changes nothing.
#include <gmpxx.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "structure/Lesson.h"

namespace analysis {

struct TooLarge : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// R for one p shared by every element: coefficient k of p^k, exact; n + 1 coefficients.
using IntegerPolynomial = std::vector<mpz_class>;

// A family of element sets: how many there are, and the first few in the order lists are shown
// in (fewer elements first, then by the elements); the caller says "and N more".
struct SetList {
    mpz_class count;
    std::vector<structure::Elements> first;
};

class Engine {
public:
    virtual ~Engine() = default;
    virtual int elements() const = 0;
    virtual bool conducts(const structure::Elements& working) const = 0;
    // Minimal path sets: working sets that conduct, none of their proper subsets does. Minimal cut
    // sets: failed sets that break the structure, none of their proper subsets does. Without a
    // negation these are the classic ones; with one they are still the minimal such sets.
    virtual SetList minimalPaths(std::size_t cap) const = 0;
    virtual SetList minimalCuts(std::size_t cap) const = 0;
    // Of a state: the minimal path sets whose elements all work, the minimal cut sets whose
    // elements all failed.
    virtual SetList wholePaths(const structure::Elements& working, std::size_t cap) const = 0;
    virtual SetList completeCuts(const structure::Elements& working, std::size_t cap) const = 0;
    // Element e works with probability p[e - 1], independently of the others.
    virtual double reliability(const std::vector<double>& p) const = 0;
    // R at several points at once, ps[i] being one point's p as above; the same figures as
    // reliability() one by one, which is what this does unless an engine can do better.
    virtual std::vector<double> reliabilities(const std::vector<std::vector<double>>& ps) const {
        std::vector<double> out;
        for (const auto& p : ps) out.push_back(reliability(p));
        return out;
    }
    // R with the element sure to work minus R with it failed, for every element: [e - 1].
    virtual std::vector<double> birnbaum(const std::vector<double>& p) const = 0;
    virtual IntegerPolynomial polynomial() const = 0;
    // Nodes of the structure's diagram (0 without one): what the size cost.
    virtual std::size_t diagramNodes() const { return 0; }
    // States of the frontier walk a network alone is answered from before its diagram is put
    // together (0 where there is none): what each R costs, and a bound on the diagram's nodes,
    // known without putting the diagram together.
    virtual std::size_t walkStates() const { return 0; }
    // The minimal and state sets may stop with TooLarge once their diagrams have made this many
    // more nodes: a window asks for them without knowing whether a structure's sets fit in memory
    // and time. Nothing else is limited, and the engine goes on answering everything else.
    virtual void limitSetDiagrams(std::size_t /*nodes*/) {}
};

// Refuses (std::invalid_argument) a structure of more than kMostEnumerated elements.
constexpr int kMostEnumerated = 20;
std::unique_ptr<Engine> enumeration(const structure::Block& logic);
std::unique_ptr<Engine> diagrams(const structure::Block& logic);

// Where two R(p) curves meet inside (0, 1), ascending, each to about 1e-12. Curves that are the
// same polynomial have no crossings.
std::vector<double> crossings(const IntegerPolynomial& a, const IntegerPolynomial& b);

// Mean time to failure with one rate for every element, as a multiple of 1 / rate: exact. None
// where the structure conducts with every element failed (it never fails).
std::optional<mpq_class> meanTimeToFailureTimesRate(const IntegerPolynomial& r);
// With each element's own rate (per hour) rates[e - 1]; relative error below 1e-9. None where the
// structure never fails.
std::optional<double> meanTimeToFailure(const Engine& engine, const std::vector<double>& rates);

}  // namespace analysis
