#pragma once
// The three schemes written out by hand for one p shared by every element: reliability, Birnbaum
// importance and mean time to failure. Figures, charts and texts are checked against these.
#include <cmath>

#include "schemes/Schemes.h"

namespace closed {

// Bridge: paths 14, 25, 135, 234 by inclusion and exclusion. Shuttle: 1 and 2 in series with
// 3, 4, 5 in parallel. Plant: 1 in series with the pairs 3, 4 and 2, 5 each in parallel.
inline double reliability(schemes::Scheme s, double p) {
    switch (s) {
    case schemes::Scheme::Bridge: return 2 * p * p + 2 * std::pow(p, 3) - 5 * std::pow(p, 4) + 2 * std::pow(p, 5);
    case schemes::Scheme::Shuttle: return p * p * (1 - std::pow(1 - p, 3));
    case schemes::Scheme::Plant: return p * std::pow(1 - (1 - p) * (1 - p), 2);
    }
    return NAN;
}

// R with the element sure to work minus R with it failed.
inline double importance(schemes::Scheme s, int element, double p) {
    const double pair = 2 * p - p * p;  // two in parallel
    switch (s) {
    case schemes::Scheme::Bridge:
        // Element 3 sure: two parallel pairs in series; failed: two series pairs in parallel.
        // Element 1 sure: 4, or 5 behind 2 or 3; failed: 2 then 5, or 3 then 4.
        if (element == 3) return pair * pair - (2 * p * p - std::pow(p, 4));
        return (1 - (1 - p) * (1 - p * pair)) - (p * p + std::pow(p, 3) - std::pow(p, 4));
    case schemes::Scheme::Shuttle:
        if (element <= 2) return p * (1 - std::pow(1 - p, 3));
        return p * p * (1 - p) * (1 - p);
    case schemes::Scheme::Plant:
        if (element == 1) return pair * pair;
        return p * pair * (1 - p);
    }
    return NAN;
}

// With one rate for all and x = exp(-rate t), each x^k of R integrates to 1 / (k rate).
inline double meanTimeToFailure(schemes::Scheme s, double rate) {
    switch (s) {
    case schemes::Scheme::Bridge: return 49.0 / 60 / rate;  // 1 + 2/3 - 5/4 + 2/5
    case schemes::Scheme::Shuttle: return 9.0 / 20 / rate;  // 1 - 3/4 + 1/5
    case schemes::Scheme::Plant: return 8.0 / 15 / rate;    // 4/3 - 1 + 1/5
    }
    return NAN;
}

}  // namespace closed
