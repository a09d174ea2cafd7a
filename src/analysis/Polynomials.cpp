// What follows from R(p) as a polynomial with integer coefficients: where two curves meet, and
// the mean time to failure.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "analysis/Engine.h"

namespace analysis {

namespace {

using Coefficients = std::vector<mpz_class>;  // coefficient k of x^k

void trim(Coefficients& a) {
    while (!a.empty() && a.back() == 0) a.pop_back();
}

// ---- exact root isolation in (0, 1) ----

// The square-free part of a (Euclid over the rationals), back to coprime integers.
Coefficients squareFree(const Coefficients& a) {
    using Q = std::vector<mpq_class>;
    auto rem = [](Q x, const Q& y) {
        while (x.size() >= y.size() && !x.empty()) {
            const mpq_class c = x.back() / y.back();
            const std::size_t shift = x.size() - y.size();
            for (std::size_t i = 0; i < y.size(); ++i) x[i + shift] -= c * y[i];
            x.pop_back();
            while (!x.empty() && x.back() == 0) x.pop_back();
        }
        return x;
    };
    Q f(a.begin(), a.end()), d;
    for (std::size_t k = 1; k < f.size(); ++k) d.push_back(f[k] * int(k));
    Q g = f, h = d;
    while (!h.empty()) {
        Q r = rem(g, h);
        g = std::move(h);
        h = std::move(r);
    }
    // f / g by long division; g is the greatest common divisor of f and f'.
    Q quotient(f.size() - g.size() + 1);
    Q x = f;
    for (std::size_t s = quotient.size(); s-- > 0;) {
        const mpq_class c = x[s + g.size() - 1] / g.back();
        quotient[s] = c;
        for (std::size_t i = 0; i < g.size(); ++i) x[i + s] -= c * g[i];
    }
    mpz_class den = 1;
    for (const auto& c : quotient) den = lcm(den, mpz_class(c.get_den()));
    Coefficients out;
    mpz_class content = 0;
    for (const auto& c : quotient) {
        out.push_back(mpz_class(c * den));
        content = gcd(content, out.back());
    }
    for (auto& c : out) c /= content;
    return out;
}

// Sign changes of the coefficients, zeros skipped.
int variations(const Coefficients& a) {
    int count = 0, last = 0;
    for (const auto& c : a) {
        const int s = sgn(c);
        if (s != 0 && last != 0 && s != last) ++count;
        if (s != 0) last = s;
    }
    return count;
}
// a(x + 1).
Coefficients shifted(Coefficients a) {
    const std::size_t n = a.size();
    for (std::size_t i = 0; i + 1 < n; ++i)
        for (std::size_t j = n - 1; j > i; --j) a[j - 1] += a[j];
    return a;
}
// Descartes' bound for the roots of a in (0, 1): the variations of (x + 1)^n a(1 / (x + 1)).
int rootsBound(const Coefficients& a) {
    Coefficients r(a.rbegin(), a.rend());
    return variations(shifted(r));
}
int sign(const Coefficients& a, const mpz_class& num, int exponent) {
    // The sign of a(num / 2^exponent) times 2^(exponent * degree), in integers.
    mpz_class acc = 0, scale = 1;
    const mpz_class den = mpz_class(1) << exponent;
    for (std::size_t i = a.size(); i-- > 0;) {
        acc = acc * num + a[i] * scale;
        scale *= den;
    }
    return sgn(acc);
}
Coefficients derivative(const Coefficients& a) {
    Coefficients d;
    for (std::size_t k = 1; k < a.size(); ++k) d.push_back(a[k] * int(k));
    return d;
}

// Narrows a root known alone in (c / 2^k, (c + 1) / 2^k) by exact bisection to about 1e-12.
double refine(const Coefficients& a, mpz_class c, int k) {
    const Coefficients d = derivative(a);
    // Just inside an end that is itself a root (of a neighbour), a takes the sign of a' there.
    int low = sign(a, c, k);
    if (low == 0) low = sign(d, c, k);
    mpz_class lo = c;
    while (k < 44) {
        lo <<= 1;
        ++k;
        const mpz_class mid = lo + 1;
        const int s = sign(a, mid, k);
        if (s == 0) return mpq_class(mid, mpz_class(1) << k).get_d();
        if (s == low) lo = mid;
    }
    return mpq_class(2 * lo + 1, mpz_class(1) << (k + 1)).get_d();
}

}  // namespace

// Vincent-Collins-Akritas bisection on the integer polynomial: an interval (c/2^k, (c+1)/2^k)
// is carried as the polynomial whose roots in (0, 1) are its own; halves are x -> x/2 (scaled
// to integers) and then x -> x + 1. Descartes' bound 0 drops an interval, 1 isolates a root.
std::vector<double> crossings(const IntegerPolynomial& a, const IntegerPolynomial& b) {
    Coefficients d(std::max(a.size(), b.size()));
    for (std::size_t k = 0; k < a.size(); ++k) d[k] += a[k];
    for (std::size_t k = 0; k < b.size(); ++k) d[k] -= b[k];
    trim(d);
    if (d.empty()) return {};
    while (d.front() == 0) d.erase(d.begin());  // roots at 0 are not inside
    if (d.size() <= 1) return {};
    d = squareFree(d);
    std::vector<double> roots;
    struct Interval {
        Coefficients poly;
        mpz_class c;
        int k;
    };
    std::vector<Interval> stack{{d, 0, 0}};
    while (!stack.empty()) {
        Interval iv = std::move(stack.back());
        stack.pop_back();
        const int bound = rootsBound(iv.poly);
        if (bound == 0) continue;
        if (bound == 1) {
            roots.push_back(refine(d, iv.c, iv.k));
            continue;
        }
        const std::size_t n = iv.poly.size() - 1;
        Coefficients left = iv.poly;
        for (std::size_t i = 0; i <= n; ++i) left[i] <<= (n - i);  // 2^n poly(x / 2)
        Coefficients right = shifted(left);
        if (right[0] == 0) {  // the midpoint is a root
            roots.push_back(mpq_class(2 * iv.c + 1, mpz_class(1) << (iv.k + 1)).get_d());
            right.erase(right.begin());
        }
        stack.push_back({std::move(right), 2 * iv.c + 1, iv.k + 1});
        stack.push_back({std::move(left), 2 * iv.c, iv.k + 1});
    }
    std::sort(roots.begin(), roots.end());
    return roots;
}

// With x = exp(-rate t) for every element, R(t) = sum c_k x^k, and each exp(-k rate t)
// integrates over (0, inf) to 1 / (k rate): MTTF = (sum over k >= 1 of c_k / k) / rate. c_0 is R
// with every element failed; it must be 0, or the structure never fails.
std::optional<mpq_class> meanTimeToFailureTimesRate(const IntegerPolynomial& r) {
    if (!r.empty() && r[0] != 0) return std::nullopt;
    mpq_class sum = 0;
    for (std::size_t k = 1; k < r.size(); ++k) sum += mpq_class(r[k], int(k));
    sum.canonicalize();
    return sum;
}

namespace {

// Gauss-Legendre nodes and weights on (-1, 1), by Newton's method on the Legendre polynomial.
struct Rule {
    std::vector<double> x, w;
    explicit Rule(int n) {
        for (int i = 1; i <= n; ++i) {
            double z = std::cos(M_PI * (i - 0.25) / (n + 0.5)), dp = 0;
            for (int it = 0; it < 100; ++it) {
                double p0 = 1, p1 = z;
                for (int k = 2; k <= n; ++k) {
                    const double p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                dp = n * (z * p1 - p0) / (z * z - 1);
                const double dz = p1 / dp;
                z -= dz;
                if (std::abs(dz) < 1e-16) break;
            }
            x.push_back(z);
            w.push_back(2 / ((1 - z * z) * dp * dp));
        }
    }
};

}  // namespace

// R(t) with p_e = exp(-rate_e t) is a finite sum of exponentials, smooth on [0, inf). On [0, T]
// adaptive Gauss-Legendre (20 points, a panel halved until halving changes it by less than 1e-14
// of the running whole). Beyond T the structure works only if some element does (it does not
// conduct with all failed), so the tail is at most sum_e exp(-rate_e T) / rate_e: T doubles until
// that bound is below 1e-11 of the integral. Both together keep the relative error under 1e-9.
std::optional<double> meanTimeToFailure(const Engine& engine, const std::vector<double>& rates) {
    const int n = engine.elements();
    if (engine.conducts(structure::Elements())) return std::nullopt;
    double fastest = 0;
    for (int e = 0; e < n; ++e) {
        if (!(rates[e] > 0)) throw std::invalid_argument("a failure rate must be positive");
        fastest = std::max(fastest, rates[e]);
    }
    static const Rule rule(20);
    // The two halves of a piece are found together: their forty points in one walk of the
    // engine, which reads each node once for several points.
    std::vector<std::vector<double>> points;
    // The rule on each of the given pieces.
    auto panels = [&](std::initializer_list<std::pair<double, double>> pieces) {
        points.resize(pieces.size() * rule.x.size(), std::vector<double>(std::size_t(n)));
        std::size_t at = 0;
        for (const auto& [lo, hi] : pieces)
            for (std::size_t i = 0; i < rule.x.size(); ++i, ++at) {
                const double t = 0.5 * (lo + hi) + 0.5 * (hi - lo) * rule.x[i];
                for (int e = 0; e < n; ++e) points[at][std::size_t(e)] = std::exp(-rates[e] * t);
            }
        const std::vector<double> r = engine.reliabilities(points);
        std::vector<double> out;
        at = 0;
        for (const auto& [lo, hi] : pieces) {
            double s = 0;
            for (std::size_t i = 0; i < rule.x.size(); ++i, ++at) s += rule.w[i] * r[at];
            out.push_back(0.5 * (hi - lo) * s);
        }
        return out;
    };
    double total = 0;
    auto adaptive = [&](double a, double b) {
        struct Piece {
            double a, b, whole;
        };
        std::vector<Piece> stack{{a, b, panels({{a, b}})[0]}};
        double sum = 0;
        while (!stack.empty()) {
            const Piece pc = stack.back();
            stack.pop_back();
            const double m = 0.5 * (pc.a + pc.b);
            const std::vector<double> lh = panels({{pc.a, m}, {m, pc.b}});
            const double l = lh[0], h = lh[1];
            if (std::abs(l + h - pc.whole) <= 1e-14 * std::max(total + sum + l + h, 1e-300) || pc.b - pc.a < 1e-9 / fastest) {
                sum += l + h;
            } else {
                stack.push_back({m, pc.b, h});
                stack.push_back({pc.a, m, l});
            }
        }
        return sum;
    };
    auto tail = [&](double t) {
        double s = 0;
        for (int e = 0; e < n; ++e) s += std::exp(-rates[e] * t) / rates[e];
        return s;
    };
    double t = 1 / fastest;
    total = adaptive(0, t);
    while (tail(t) > 1e-11 * total) {
        total += adaptive(t, 2 * t);
        t *= 2;
    }
    return total;
}

}  // namespace analysis
