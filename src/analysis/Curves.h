#pragma once
// The mathematics behind the reliability charts: the multilinear form of a structure, the
// reliability as a polynomial in a common p (some elements may keep their own p), the reliability
// over time with exponential lifetimes as a sum of exponentials, and the points where two curves
// of either kind meet.
// No widgets here: a chart samples what these functions give.
#include <array>
#include <optional>
#include <vector>

#include "analysis/Structure.h"

namespace analysis {

// R = sum over subsets S of form[S] * product of p_i over i in S, with S a mask as in ElementSet.
// The coefficients are the Möbius transform of the structure table, so they are exact integers.
using Multilinear = std::array<int, kStates>;
Multilinear multilinearForm(Table t);
double evaluate(const Multilinear& form, const Reliabilities& p);

// Coefficient k of p^k; any length. Curves of one scheme have six coefficients.
using Polynomial = std::vector<double>;
double evaluate(const Polynomial& poly, double p);

// The curve of one element alone: R = p.
Polynomial singleElement();

// An element with a value keeps that reliability; the others take the common p of the x axis.
using Overrides = std::array<std::optional<double>, kElements>;

// The reliability of the scheme against the common p, six coefficients. Without overrides the
// coefficients are the integers of reliabilityPolynomial(); coefficients that cancel to within
// rounding are returned as exact zeros.
Polynomial reliabilityAgainstP(Table t, const Overrides& fixed = {});

// Where two curves meet strictly inside (0, 1). Meetings at p = 0 or p = 1 are left out: every
// scheme starts at 0 and ends at 1 together with a single element, which says nothing.
struct Meeting {
    double at;  // p, or t for curves over time
    // The curves touch there without changing sides (a root of even multiplicity of the
    // difference). A root of odd multiplicity, even a triple one, is a crossing.
    bool touching;
};
struct Meetings {
    bool identical = false;  // the polynomials agree to within rounding: no points listed
    std::vector<Meeting> points;  // ascending
};
// Roots of a - b are isolated between the roots of its derivatives and refined by bisection to
// the last representable double. Values within rounding of zero count as zero, so curves that
// come closer than about 1e-12 at a turning point (for coefficients of order one) are reported
// as touching there; a gap of 1e-10 is still told apart.
Meetings meetings(const Polynomial& a, const Polynomial& b);

// An open interval of p.
struct Interval {
    double from, to;
};
// The open sub-intervals of (0, 1) on which a > b, ascending. A touching point ends one interval
// and starts the next: the curves are equal there, so a is not better at that point.
std::vector<Interval> whereAbove(const Polynomial& a, const Polynomial& b);
// Where the scheme is more reliable than one element alone.
inline std::vector<Interval> betterThanSingleElement(const Polynomial& scheme) {
    return whereAbove(scheme, singleElement());
}

// Failure rates by element, rate[e - 1] for element e; the time unit is the caller's. Element e
// works at time t with probability exp(-rate * t). Rates must be finite and non-negative.
using Rates = std::array<double, kElements>;

// The reliability of the scheme at time t >= 0.
double reliabilityAt(Table t, const Rates& rate, double time);

// Mean time to failure: the integral of R(t) over t >= 0, exactly
// sum over S of form[S] / (sum of rates over S), for the S whose rate sum is positive.
// If the elements of rate zero form a working path, the scheme never fails: +infinity.
// Terms of S made only of zero-rate elements cancel otherwise (their sum is the structure's value
// for those elements alone, which is then 0). A negative or non-finite rate gives NaN.
double meanTimeToFailure(Table t, const Rates& rate);
// One element alone: 1 / rate, +infinity for rate zero.
double meanTimeToFailure(double rate);

// R(t) written out: the sum of weight * exp(-rate * t) over its terms, rates ascending and apart
// (rates equal to within rounding are one term), no zero weights. Each subset S of the
// multilinear form gives a term of the rate sum over S.
struct Exponential {
    double weight, rate;
};
using Exponentials = std::vector<Exponential>;
Exponentials reliabilityOverTime(Table t, const Rates& rate);
// One element alone: exp(-rate * t).
Exponentials singleElementOverTime(double rate);
double evaluate(const Exponentials& curve, double time);
// Where two curves over time meet at t > 0 (t = 0 is left out: every curve starts at 1 there).
// A difference of n terms has at most n - 1 roots; they are isolated between the roots of
// d/dt (exp(r t) (a - b)), r its slowest rate, which has one term less, and refined by bisection
// to the last representable double. Rates must be finite and non-negative.
Meetings meetings(const Exponentials& a, const Exponentials& b);

}  // namespace analysis
