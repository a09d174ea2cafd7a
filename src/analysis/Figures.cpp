/*
 * Works out the chart figures by putting each scheme's structure table through the curve, lifetime
 * and importance calculations. The two curve builders fill the schemes' slots first and the lone
 * element's last, then give the full array to one pairwise search for meetings. That search must
 * come after every slot is filled, since it compares them all.
 */
#include "analysis/Figures.h"

#include <algorithm>
#include <cmath>

#include "analysis/Explain.h"

namespace analysis {

namespace {

// Importances are sums of a few products of numbers in [0, 1]: ones that differ by less than this
// are the same figure, told apart only by the order of rounding (the bridge's 1, 2, 4, 5).
constexpr double kSameImportance = 1e-12;

Table tableOf(int scheme) { return analysisOf(kSchemes[std::size_t(scheme)]).table; }

// Every pair's meetings, ascending along the axis, and the pairs that agree everywhere.
template <class Curve>
void meetAll(const std::array<Curve, kCurves>& curve, std::vector<Crossing>& crossings,
             std::vector<std::pair<int, int>>& identical) {
    for (int a = 0; a < kCurves; ++a)
        for (int b = a + 1; b < kCurves; ++b) {
            const Meetings m = meetings(curve[a], curve[b]);
            if (m.identical) identical.push_back({a, b});
            // The height is read from curve a alone, since both curves have the same value where
            // they meet.
            for (const Meeting& point : m.points)
                crossings.push_back({a, b, point.at, evaluate(curve[a], point.at), point.touching});
        }
    // Points arrive pair by pair, so they need sorting along the axis; being stable, the sort
    // keeps pair order where several pairs meet at the same place.
    std::stable_sort(crossings.begin(), crossings.end(), [](const Crossing& x, const Crossing& y) { return x.at < y.at; });
}

}  // namespace

Reliabilities PSetting::each() const {
    Reliabilities r = uniform(p);
    for (int e = 0; e < kElements; ++e)
        if (own[e]) r[e] = *own[e];
    return r;
}

AgainstP againstP(const PSetting& s) {
    AgainstP f;
    f.setting = s;
    // Takes the own values rather than each(), because the common p is the variable here and must
    // not be filled in.
    for (int c = 0; c < kSchemeCount; ++c) f.curve[c] = reliabilityAgainstP(tableOf(c), s.own);
    f.curve[kElementCurve] = singleElement();
    for (int c = 0; c < kCurves; ++c) f.atP[c] = evaluate(f.curve[c], s.p);
    meetAll(f.curve, f.crossings, f.identical);
    for (int c = 0; c < kSchemeCount; ++c) f.better[c] = betterThanSingleElement(f.curve[c]);
    return f;
}

Rates RateSetting::each() const {
    Rates r;
    for (int e = 0; e < kElements; ++e) r[e] = own[e] ? *own[e] : rate;
    return r;
}

double reliabilityAt(const RateSetting& s, int curve, double t) {
    // The lone element has no structure table, so it is answered before tableOf, whose index would
    // run past the schemes. It follows the common rate even where elements have their own.
    if (curve == kElementCurve) return std::exp(-s.rate * t);
    return reliabilityAt(tableOf(curve), s.each(), t);
}

OverTime overTime(const RateSetting& s, double mission) {
    OverTime f;
    f.setting = s;
    f.mission = mission;
    for (int c = 0; c < kCurves; ++c) f.atMission[c] = reliabilityAt(s, c, mission);
    for (int c = 0; c < kSchemeCount; ++c) {
        f.mttf[c] = meanTimeToFailure(tableOf(c), s.each());
        f.curve[c] = reliabilityOverTime(tableOf(c), s.each());
    }
    f.mttf[kElementCurve] = meanTimeToFailure(s.rate);
    f.curve[kElementCurve] = singleElementOverTime(s.rate);
    meetAll(f.curve, f.crossings, f.identical);
    return f;
}

Importance importance(const PSetting& s) {
    Importance f;
    f.setting = s;
    const Reliabilities p = s.each();
    for (int c = 0; c < kSchemeCount; ++c) {
        for (int e = 1; e <= kElements; ++e) f.value[c][e - 1] = birnbaum(tableOf(c), p, e);
        const double top = *std::max_element(f.value[c].begin(), f.value[c].end());
        f.most[c] = 0;
        // With every importance near zero, the tolerance below would match them all, so the set is
        // left empty instead.
        if (top <= kSameImportance) continue;
        for (int e = 1; e <= kElements; ++e)
            if (top - f.value[c][e - 1] <= kSameImportance) f.most[c] |= bit(e);
    }
    return f;
}

}  // namespace analysis
