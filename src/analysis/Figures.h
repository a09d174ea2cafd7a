#pragma once
// The figures the reliability charts mark, worked out without a widget: each scheme's curve
// against a common p and where the curves meet, each scheme's reliability and mean time to
// failure over time, and the elements' importance. A chart, the text beside it and a report
// all read the same numbers from here.
#include <array>
#include <optional>
#include <vector>

#include "analysis/Curves.h"

namespace analysis {

// Every chart draws the same curves: the three schemes in their order, then one element alone.
constexpr int kSchemeCount = int(kSchemes.size());
constexpr int kCurves = kSchemeCount + 1;
constexpr int kElementCurve = kCurves - 1;

// Which schemes a chart shows, bit i for scheme i; the one-element curve is always there.
using SchemeSet = unsigned;
constexpr SchemeSet kAllSchemes = (1u << kSchemeCount) - 1;
constexpr bool shows(SchemeSet set, int curve) { return curve == kElementCurve || ((set >> curve) & 1u) != 0; }

// Element reliabilities as the learner sets them: one common p, and elements with a p of their own.
struct PSetting {
    double p = 0.9;
    Overrides own;
    Reliabilities each() const;
    bool operator==(const PSetting&) const = default;
};

// Two curves meeting: curves a < b, at p inside (0, 1) or at t > 0, where both equal r.
struct Crossing {
    int a, b;
    double at, r;
    bool touching;
};

struct AgainstP {
    PSetting setting;
    std::array<Polynomial, kCurves> curve;  // against the common p, own values held
    std::array<double, kCurves> atP;        // each curve at the common p
    std::vector<Crossing> crossings;        // every pair's meetings, ascending in p
    std::vector<std::pair<int, int>> identical;  // pairs of curves that agree at every p
    // Per scheme: where it is more reliable than one element.
    std::array<std::vector<Interval>, kSchemeCount> better;
};
AgainstP againstP(const PSetting& s);

// Failure rates as the learner sets them: one common rate, and elements with a rate of their own.
// Rates and times share one unit: a rate per hour goes with times in hours.
struct RateSetting {
    double rate = 1e-3;
    std::array<std::optional<double>, kElements> own;
    Rates each() const;
    bool operator==(const RateSetting&) const = default;
};

// Where the charts over time start: at the default rate an element lasts 1,000 h on average, and
// the axis runs past every scheme's mean life.
constexpr double kDefaultMission = 500.0;
constexpr double kDefaultSpan = 3000.0;

struct OverTime {
    RateSetting setting;
    double mission;
    std::array<Exponentials, kCurves> curve;  // R(t), the element alone at the common rate
    std::array<double, kCurves> atMission;
    std::array<double, kCurves> mttf;  // exact; +infinity for a curve that never falls to 0
    std::vector<Crossing> crossings;   // every pair's meetings at t > 0, ascending in t
    std::vector<std::pair<int, int>> identical;  // pairs of curves that agree at every t
};
OverTime overTime(const RateSetting& s, double mission);
// A curve of the chart at time t: a scheme with the elements' rates, one element with the common one.
double reliabilityAt(const RateSetting& s, int curve, double t);

struct Importance {
    PSetting setting;
    std::array<std::array<double, kElements>, kSchemeCount> value;  // Birnbaum, value[scheme][e - 1]
    // Per scheme, the elements of the largest importance (equal within rounding); none when the
    // largest is zero, as at p = 0, where no single element changes the outcome.
    std::array<ElementSet, kSchemeCount> most;
};
Importance importance(const PSetting& s);

}  // namespace analysis
