#pragma once
// A two-terminal network walked wire by wire: the states of its frontier, level by level, and
// where each wire's two outcomes lead. R and the importances are taken from it directly; the
// decision diagram is put together from it bottom up.
#include <memory>
#include <span>
#include <vector>

#include "structure/Lesson.h"

namespace analysis::frontier {

// The order the wires are walked in, which is also the order their elements become variables: a
// narrow frontier keeps the states few.
std::vector<structure::Wire> wireOrder(const structure::Network& net);

// Where an outcome leads: a state of the next level (>= 0) or a verdict.
constexpr int kBroken = -1;  // input and output can no longer be joined
constexpr int kJoined = -2;  // they are joined

struct Step {
    int lo = kBroken;  // the wire's element failed
    int hi = kBroken;  // it works
};

// Where the steps lie, and the buffers reliability() keeps between calls: a walk, like the engine
// holding it, answers one caller at a time.
struct Memory;

struct Walk {
    std::vector<structure::Wire> wires;  // in wireOrder
    // levels[w][s]: state s before wire w; level 0 holds the one starting state. A wire whose
    // element an earlier wire already decided does not branch: lo == hi.
    std::vector<std::span<const Step>> levels;
    std::vector<char> decided;  // per wire: its element appeared on an earlier wire
    std::shared_ptr<Memory> memory;
};

Walk walk(const structure::Network& net);

// Straight from the walk's states, no diagram needed: the chance that input and output are joined
// when element e works with probability p[e - 1]; with `importance` given, also every element's
// Birnbaum importance there ([e - 1], zero for an element no wire carries). Each element branches
// on its first wire only and every path crosses every level, so the chance of reaching a state
// times the difference its two outcomes make, summed over that wire's states, is the importance.
double reliability(const Walk& walk, const std::vector<double>& p, std::vector<double>* importance = nullptr);

// Whether the working elements join input and output, following the states.
bool conducts(const Walk& walk, const structure::Elements& working);

}  // namespace analysis::frontier
