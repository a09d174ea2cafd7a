#include "analysis/Curves.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace analysis {

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
// Rounding allowance in units of eps times the magnitudes a value was computed from. Generous:
// the coefficients reaching meetings() carry the rounding of their own sums, which is unknown here.
constexpr double kSlack = 1024;

double horner(const std::vector<double>& c, double x) {
    double v = 0.0;
    for (auto it = c.rbegin(); it != c.rend(); ++it) v = v * x + *it;
    return v;
}

// A polynomial with, per coefficient, the size of the numbers it came from. The sizes evaluated
// at x bound the rounding in the polynomial's value at x (x in [0, 1], so no signs to mind).
struct Bounded {
    std::vector<double> c;
    std::vector<double> size;

    int degree() const {
        for (int k = int(c.size()) - 1; k >= 0; --k)
            if (c[k] != 0.0) return k;
        return -1;
    }
    double at(double x) const { return horner(c, x); }
    bool zeroAt(double x, double value) const { return std::abs(value) <= kSlack * kEps * horner(size, x); }
    Bounded derivative() const {
        Bounded d;
        for (std::size_t k = 1; k < c.size(); ++k) {
            d.c.push_back(double(k) * c[k]);
            d.size.push_back(double(k) * size[k]);
        }
        return d;
    }
    // A constant has no roots to look for.
    bool flat() const { return degree() <= 0; }
};

// A sum of exponentials with, per term, the size of the numbers its weight came from; rates
// ascending and apart, no zero weights. As for a polynomial, the sizes at t bound the rounding.
struct BoundedSum {
    std::vector<Exponential> terms;
    std::vector<double> size;

    double at(double t) const { return evaluate(terms, t); }
    bool zeroAt(double t, double value) const {
        double bound = 0.0;
        for (std::size_t i = 0; i < terms.size(); ++i) bound += size[i] * std::exp(-terms[i].rate * t);
        return std::abs(value) <= kSlack * kEps * bound;
    }
    // d/dt (exp(r t) f(t)) with r the slowest rate: one term fewer, and between two of its roots
    // exp(r t) f(t), and so the sign of f, changes at most once.
    BoundedSum derivative() const {
        BoundedSum d;
        const double slowest = terms.front().rate;
        for (std::size_t i = 1; i < terms.size(); ++i) {
            const double gap = terms[i].rate - slowest;
            d.terms.push_back({-gap * terms[i].weight, gap});
            d.size.push_back(gap * size[i]);
        }
        return d;
    }
    bool flat() const { return terms.size() <= 1; }
    // Past this time the slowest term outweighs all the others together, so f keeps its sign.
    double horizon() const {
        double t = 0.0;
        const double lead = std::abs(terms.front().weight), others = double(terms.size() - 1);
        for (std::size_t i = 1; i < terms.size(); ++i)
            t = std::max(t, std::log(others * std::abs(terms[i].weight) / lead) / (terms[i].rate - terms.front().rate));
        return t;
    }
};

// Terms in any order, each with the size of its weight, as a sum: terms of rates equal to within
// rounding joined, weights that cancel to within rounding dropped.
BoundedSum gathered(std::vector<std::pair<Exponential, double>> raw) {
    std::sort(raw.begin(), raw.end(), [](const auto& x, const auto& y) { return x.first.rate < y.first.rate; });
    BoundedSum s;
    for (const auto& [term, size] : raw) {
        if (!s.terms.empty() && term.rate - s.terms.back().rate <= kSlack * kEps * term.rate) {
            s.terms.back().weight += term.weight;
            s.size.back() += size;
        } else {
            s.terms.push_back(term);
            s.size.push_back(size);
        }
    }
    BoundedSum kept;
    for (std::size_t i = 0; i < s.terms.size(); ++i)
        if (std::abs(s.terms[i].weight) > kSlack * kEps * s.size[i]) {
            kept.terms.push_back(s.terms[i]);
            kept.size.push_back(s.size[i]);
        }
    return kept;
}

// a - b with differences that vanish within rounding set to exact zeros.
Bounded difference(const Polynomial& a, const Polynomial& b) {
    Bounded d;
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k) {
        const double x = k < a.size() ? a[k] : 0.0;
        const double y = k < b.size() ? b[k] : 0.0;
        const double size = std::abs(x) + std::abs(y);
        const double c = x - y;
        d.c.push_back(std::abs(c) <= kSlack * kEps * size ? 0.0 : c);
        d.size.push_back(size);
    }
    return d;
}

int sign(double v) { return (v > 0) - (v < 0); }

struct Root {
    double x;
    bool signChange;
};

// The sign change inside [lo, hi], where the function changes sign once and has opposite signs at
// the ends, narrowed down until no double lies between the ends.
template <class Fn>
double bisect(const Fn& p, double lo, double hi, int signLo) {
    for (;;) {
        const double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi) break;
        const double v = p.at(mid);
        if (v == 0.0) return mid;
        (sign(v) == signLo ? lo : hi) = mid;
    }
    return std::abs(p.at(lo)) <= std::abs(p.at(hi)) ? lo : hi;
}

// Every root of p strictly inside (lo, hi), ascending, each once whatever its multiplicity.
// Between neighbouring roots of p's derivative (for a sum of exponentials, the derivative above)
// the sign of p changes at most once, so each such piece holds at most one root: either at a
// turning point where p is zero within rounding, or a sign change inside.
template <class Fn>
std::vector<Root> rootsIn(const Fn& p, double lo, double hi) {
    if (p.flat()) return {};
    struct Knot {
        double x, v;
        bool zero;
    };
    std::vector<Knot> knots;
    auto addKnot = [&](double x) {
        const double v = p.at(x);
        knots.push_back({x, v, p.zeroAt(x, v)});
    };
    addKnot(lo);
    for (const Root& r : rootsIn(p.derivative(), lo, hi)) addKnot(r.x);
    addKnot(hi);

    // The sign of p on the open piece between knots i and j (neighbours), seen from knot i.
    auto signTowards = [&](std::size_t i, std::size_t j) {
        if (!knots[j].zero) return sign(knots[j].v);
        return sign(p.at(knots[i].x + (knots[j].x - knots[i].x) / 2));
    };

    std::vector<Root> roots;
    for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
        if (i > 0 && knots[i].zero)
            roots.push_back({knots[i].x, signTowards(i, i - 1) != signTowards(i, i + 1)});
        const Knot &a = knots[i], &b = knots[i + 1];
        if (!a.zero && !b.zero && sign(a.v) != sign(b.v))
            roots.push_back({bisect(p, a.x, b.x, sign(a.v)), true});
    }
    return roots;
}

}  // namespace

Multilinear multilinearForm(Table t) {
    // In-place Möbius transform: after pass e, entry S holds the alternating sum over the subsets
    // of S that differ from it in elements up to e only.
    Multilinear form{};
    for (int w = 0; w < kStates; ++w) form[w] = conducts(t, ElementSet(w)) ? 1 : 0;
    for (int e = 1; e <= kElements; ++e)
        for (int s = 0; s < kStates; ++s)
            if (contains(ElementSet(s), e)) form[s] -= form[s & ~bit(e)];
    return form;
}

double evaluate(const Multilinear& form, const Reliabilities& p) {
    double r = 0.0;
    for (int s = 0; s < kStates; ++s) {
        if (form[s] == 0) continue;
        double term = form[s];
        for (int e = 1; e <= kElements; ++e)
            if (contains(ElementSet(s), e)) term *= p[e - 1];
        r += term;
    }
    return r;
}

double evaluate(const Polynomial& poly, double p) { return horner(poly, p); }

Polynomial singleElement() { return {0.0, 1.0}; }

Polynomial reliabilityAgainstP(Table t, const Overrides& fixed) {
    const Multilinear form = multilinearForm(t);
    Polynomial poly(kElements + 1, 0.0);
    Polynomial size(kElements + 1, 0.0);
    for (int s = 0; s < kStates; ++s) {
        if (form[s] == 0) continue;
        double term = form[s];
        int free = 0;
        for (int e = 1; e <= kElements; ++e) {
            if (!contains(ElementSet(s), e)) continue;
            if (fixed[e - 1])
                term *= *fixed[e - 1];
            else
                ++free;
        }
        poly[free] += term;
        size[free] += std::abs(term);
    }
    for (int k = 0; k <= kElements; ++k)
        if (std::abs(poly[k]) <= kSlack * kEps * size[k]) poly[k] = 0.0;
    return poly;
}

Meetings meetings(const Polynomial& a, const Polynomial& b) {
    const Bounded d = difference(a, b);
    Meetings m;
    if (d.degree() < 0) {
        m.identical = true;
        return m;
    }
    for (const Root& r : rootsIn(d, 0.0, 1.0)) m.points.push_back({r.x, !r.signChange});
    return m;
}

Meetings meetings(const Exponentials& a, const Exponentials& b) {
    std::vector<std::pair<Exponential, double>> raw;
    for (const Exponential& e : a) raw.push_back({e, std::abs(e.weight)});
    for (const Exponential& e : b) raw.push_back({{-e.weight, e.rate}, std::abs(e.weight)});
    const BoundedSum d = gathered(std::move(raw));
    Meetings m;
    if (d.terms.empty()) {
        m.identical = true;
        return m;
    }
    if (d.flat() || !(d.horizon() > 0)) return m;
    // Doubled: at the horizon itself the slowest term may only just outweigh the rest.
    for (const Root& r : rootsIn(d, 0.0, 2 * d.horizon())) m.points.push_back({r.x, !r.signChange});
    return m;
}

std::vector<Interval> whereAbove(const Polynomial& a, const Polynomial& b) {
    const Meetings m = meetings(a, b);
    if (m.identical) return {};
    std::vector<double> ends{0.0};
    for (const Meeting& point : m.points) ends.push_back(point.at);
    ends.push_back(1.0);
    // No meeting inside a piece, so one value in it tells the side for the whole piece.
    std::vector<Interval> out;
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
        const double mid = ends[i] + (ends[i + 1] - ends[i]) / 2;
        if (evaluate(a, mid) > evaluate(b, mid)) out.push_back({ends[i], ends[i + 1]});
    }
    return out;
}

double reliabilityAt(Table t, const Rates& rate, double time) {
    Reliabilities p;
    for (int e = 0; e < kElements; ++e) p[e] = std::exp(-rate[e] * time);
    return evaluate(multilinearForm(t), p);
}

double meanTimeToFailure(Table t, const Rates& rate) {
    ElementSet ageless = 0;
    for (int e = 1; e <= kElements; ++e) {
        const double r = rate[e - 1];
        if (!std::isfinite(r) || r < 0) return std::numeric_limits<double>::quiet_NaN();
        if (r == 0) ageless |= bit(e);
    }
    // R(t) tends to the structure's value with only the ageless elements working.
    if (conducts(t, ageless)) return std::numeric_limits<double>::infinity();
    const Multilinear form = multilinearForm(t);
    double mttf = 0.0;
    for (int s = 0; s < kStates; ++s) {
        if (form[s] == 0 || (s & ~ageless) == 0) continue;
        double sum = 0.0;
        for (int e = 1; e <= kElements; ++e)
            if (contains(ElementSet(s), e)) sum += rate[e - 1];
        mttf += form[s] / sum;
    }
    return mttf;
}

double meanTimeToFailure(double rate) {
    if (!std::isfinite(rate) || rate < 0) return std::numeric_limits<double>::quiet_NaN();
    return rate == 0 ? std::numeric_limits<double>::infinity() : 1.0 / rate;
}

Exponentials reliabilityOverTime(Table t, const Rates& rate) {
    const Multilinear form = multilinearForm(t);
    std::vector<std::pair<Exponential, double>> raw;
    for (int s = 0; s < kStates; ++s) {
        if (form[s] == 0) continue;
        double sum = 0.0;
        for (int e = 1; e <= kElements; ++e)
            if (contains(ElementSet(s), e)) sum += rate[e - 1];
        raw.push_back({{double(form[s]), sum}, double(std::abs(form[s]))});
    }
    return gathered(std::move(raw)).terms;
}

Exponentials singleElementOverTime(double rate) { return {{1.0, rate}}; }

double evaluate(const Exponentials& curve, double time) {
    double v = 0.0;
    for (const Exponential& e : curve) v += e.weight * std::exp(-e.rate * time);
    return v;
}

}  // namespace analysis
