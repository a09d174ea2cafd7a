#pragma once
// A two-terminal network walked wire by wire: the states of its frontier, level by level, and
// where each wire's two outcomes lead. The decision diagram is put together from it bottom up.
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

struct Walk {
    std::vector<structure::Wire> wires;  // in wireOrder
    // levels[w][s]: state s before wire w; level 0 holds the one starting state. A wire whose
    // element an earlier wire already decided does not branch: lo == hi.
    std::vector<std::vector<Step>> levels;
    std::vector<char> decided;  // per wire: its element appeared on an earlier wire
};

Walk walk(const structure::Network& net);

}  // namespace analysis::frontier
