/*
 * Turns a lesson's structures into what the learner sees: formulas, fault trees, reliability
 * curves and importances. The constructor builds one engine per structure, and the other methods
 * query those engines by the same index. Where a polynomial is affordable, curves and mean times
 * come from exact integer arithmetic; elsewhere they come from the engine's floating-point values.
 * Polynomials are computed on first need and kept, by const methods too, so an object serves one
 * caller at a time. Curve lists end with an extra curve for a single element, at the index just
 * past the structures.
 */
#include "analysis/LessonCurves.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace analysis::lesson_curves {

namespace {

// Differences of R smaller than this carry no sign in againstP's grid search; otherwise noise
// where two curves coincide would count as meetings.
constexpr double kRoundingOfR = 1e-13;
const QString kNot = QStringLiteral("¬");
const QString kOr = QStringLiteral(" ∨ ");
constexpr language::Bilingual kByPaths{"Сигнал есть (по путям)", "Signal (by paths)"},
    kByCuts{"Сигнал есть (по сечениям)", "Signal (by cuts)"}, kNoSignal{"Сигнала нет", "No signal"};
// more() fills %1 with what is left out and %2 with the total, so both languages need both places.
constexpr language::Bilingual kMoreTerms{"… и ещё %1 (всего %2)", "… and %1 more (%2 in all)"};

QString variable(int element, bool failed) { return (failed ? kNot : QString()) + QLatin1Char('x') + QString::number(element); }

// A set's elements as variables; a long one cut short with how many it has left out.
std::vector<QString> variables(const structure::Elements& s, bool failed, bool whole) {
    std::vector<QString> out;
    const std::vector<int> members = s.members();
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Exactly kFullSetSize members still fit, as in fits(). Were the limit 4, seven members
        // would give four variables and then "…(+3)".
        if (!whole && i == std::size_t(kFullSetSize)) {
            out.push_back(QStringLiteral("…(+%1)").arg(members.size() - i));
            break;
        }
        out.push_back(variable(members[i], failed));
    }
    return out;
}

// Factors stand side by side: elements 1 and 3 give "x1x3", or "¬x1¬x3" when failed. An empty set
// is the empty product, 1.
QString product(const structure::Elements& s, bool failed, bool whole) {
    QString out;
    for (const QString& v : variables(s, failed, whole)) out += v;
    return out.isEmpty() ? QStringLiteral("1") : out;
}

// No terms make the empty sum, 0, so a structure without paths reads F = 0 and an empty cut makes
// its factor 0.
QString sum(const std::vector<QString>& terms) {
    QStringList l;
    for (const QString& t : terms) l << t;
    return l.isEmpty() ? QStringLiteral("0") : l.join(kOr);
}

QString countText(const mpz_class& n) { return QString::fromStdString(n.get_str()); }

// The sets in full, or the first few and then how many more.
bool fits(const SetList& l) {
    if (l.count > mpz_class(static_cast<unsigned long>(kFullSets))) return false;
    return std::all_of(l.first.begin(), l.first.end(), [](const structure::Elements& s) { return s.count() <= kFullSetSize; });
}

// With 3 of 12 sets written this says 9 more, 12 in all. The total is the list's count, which can
// exceed the sets it holds.
QString more(const SetList& l, std::size_t written, language::Language lang) {
    const mpz_class rest = l.count - mpz_class(static_cast<unsigned long>(written));
    return kMoreTerms.in(lang).arg(countText(rest), countText(l.count));
}

// Paths {1,2} and {3} give "x1x2 ∨ x3". Used on the cuts with failed set, the same shape gives the
// negation of F: one product of failures per cut.
QString sumOfProducts(const SetList& l, bool failed, bool whole, language::Language lang) {
    std::vector<QString> terms;
    const std::size_t n = whole ? l.first.size() : std::min(l.first.size(), kAbbreviatedSets);
    for (std::size_t i = 0; i < n; ++i) terms.push_back(product(l.first[i], failed, whole));
    QString out = sum(terms);
    if (!whole) out += kOr + more(l, n, lang);
    return out;
}

// Cuts {1,3} and {2,3} give "(x1 ∨ x3)(x2 ∨ x3)": every cut needs a working element. Without cuts
// the product is empty, hence 1.
QString productOfSums(const SetList& l, bool whole, language::Language lang) {
    const std::size_t n = whole ? l.first.size() : std::min(l.first.size(), kAbbreviatedSets);
    if (n == 0) return QStringLiteral("1");
    QString out;
    for (std::size_t i = 0; i < n; ++i) {
        const std::vector<QString> vars = variables(l.first[i], false, whole);
        const QString s = sum(vars);
        // A lone factor needs no brackets; in a product every sum of two or more terms does.
        out += vars.size() > 1 && (n > 1 || !whole) ? QLatin1Char('(') + s + QLatin1Char(')') : s;
    }
    if (!whole) out += QStringLiteral(" · ") + more(l, n, lang);
    return out;
}

// p as an exact fraction: a double is one.
mpq_class exact(double p) {
    // No rounding happens here, so 0.1 becomes the binary fraction nearest to it, not 1/10. The
    // value must be finite.
    mpq_class q;
    mpq_set_d(q.get_mpq_t(), p);
    return q;
}

// Horner's rule from the highest coefficient down, rounded once at the end, so large coefficients
// of opposite signs cancel without loss. For 2p - p² at 1/2: -1, then 3/2, then 3/4.
double evaluate(const IntegerPolynomial& c, const mpq_class& p) {
    mpq_class acc = 0;
    for (std::size_t k = c.size(); k-- > 0;) acc = acc * p + c[k];
    return acc.get_d();
}

}  // namespace

// Falls back to the other language's name and then to the id, so a structure named in one language
// still has a label.
QString structureName(const structure::Structure& s, language::Language lang) {
    const QString& first = lang == language::English ? s.nameEn : s.nameRu;
    const QString& other = lang == language::English ? s.nameRu : s.nameEn;
    return !first.isEmpty() ? first : !other.isEmpty() ? other : s.id;
}

std::size_t drawnCuts(const Tree& t, const Folding& f) { return std::min(t.cuts.size(), f.shownCuts); }

// Measured against the full count, not the cuts held: with 500 cuts, 40 held and 100 asked for, 40
// are drawn and the rest still counts as folded.
bool restFolded(const Tree& t, const Folding& f) {
    return t.cutCount > mpz_class(static_cast<unsigned long>(drawnCuts(t, f)));
}

// The index is tested first, so one past the held cuts is simply not folded. A short cut has
// nothing to fold; a long one stays folded until its index is in openCuts.
bool cutFolded(const Tree& t, const Folding& f, std::size_t i) {
    return i < t.cuts.size() && t.cuts[i].count() > kFoldedElements && !f.openCuts.contains(i);
}

// The top event is the loss of conduction, and a cut fires when none of its elements works: with
// only element 2 working, {1,3} fires and {2,3} does not. For a tree that is too large, top and
// failed are still set but the firing counts keep their defaults.
Light light(const Engine& engine, const Tree& tree, const structure::Elements& working, const Folding& folding) {
    Light l;
    l.top = !engine.conducts(working);
    l.failed = structure::Elements::all(engine.elements()) - working;
    std::size_t drawnFiring = 0;
    for (std::size_t i = 0; i < drawnCuts(tree, folding); ++i) {
        const bool fires = !tree.cuts[i].intersects(working);
        l.firing.push_back(fires);
        drawnFiring += fires ? 1 : 0;
    }
    if (tree.tooLarge) return l;
    // The folded rest fires when the state completes more cuts than the drawn ones.
    l.firingCount = engine.completeCuts(working, 0).count;
    l.restFiring = restFolded(tree, folding) && l.firingCount > mpz_class(static_cast<unsigned long>(drawnFiring));
    return l;
}

// An index past the structures is the single element, whose R is p itself. An empty polynomial
// means the exact form was not computed, so the engine is asked with the same p for all elements.
double AgainstP::at(int curve, double p) const {
    const std::size_t s = std::size_t(curve);
    if (s >= polynomial.size()) return p;
    if (!polynomial[s].empty()) return evaluate(polynomial[s], exact(p));
    return from->engine(s).reliability(std::vector<double>(std::size_t(from->elements()), p));
}

// elements_ ends as the largest of the lesson's list and the engines' own counts, so a probability
// vector of that length covers any structure here.
LessonCurves::LessonCurves(structure::Lesson lesson) : lesson_(std::move(lesson)) {
    elements_ = int(lesson_.elements.size());
    for (const structure::Structure& st : lesson_.structures) {
        engines_.push_back(diagrams(st.logic));
        engines_.back()->limitSetDiagrams(kSetNodes);
        elements_ = std::max(elements_, engines_.back()->elements());
    }
    polynomials_.resize(engines_.size());
}

LessonCurves::~LessonCurves() = default;

// Bounds the work by one coefficient per power, 0 to the number of elements, at each diagram node:
// 100 nodes over 9 elements count as 1000 terms.
bool LessonCurves::polynomialFits(std::size_t s) const {
    return engines_[s]->diagramNodes() * std::size_t(engines_[s]->elements() + 1) <= kMostPolynomialTerms;
}

AgainstP LessonCurves::againstP() const {
    AgainstP a;
    // A plain pointer back for at(), so the result must not be used after this object is gone.
    a.from = this;
    const std::size_t n = structures();
    std::vector<std::vector<double>> sameP;
    for (int i = 0; i <= kPSegments; ++i) sameP.emplace_back(std::size_t(elements_), double(i) / kPSegments);
    for (std::size_t s = 0; s < n; ++s) {
        if (!polynomials_[s] && polynomialFits(s)) polynomials_[s] = engines_[s]->polynomial();
        a.polynomial.push_back(polynomials_[s].value_or(IntegerPolynomial{}));
        if (a.polynomial.back().empty()) {
            a.r.push_back(engines_[s]->reliabilities(sameP));
            continue;
        }
        // Exactly at i / N: the sum of c_k i^k N^(d-k) over N^d, in integers.
        const IntegerPolynomial& c = a.polynomial.back();
        const std::size_t d = c.size() - 1;
        // power[k] is N^k. With 2p - p², N = 4 and i = 1, the loop goes from -1 to -1 + 2·4 = 7,
        // then 7 + 0 = 7, and 7/16 is R at p = 1/4.
        std::vector<mpz_class> power(d + 1, 1);
        for (std::size_t k = 1; k <= d; ++k) power[k] = power[k - 1] * kPSegments;
        std::vector<double> r;
        for (int i = 0; i <= kPSegments; ++i) {
            mpz_class acc = c[d];
            for (std::size_t k = d; k-- > 0;) acc = acc * i + c[k] * power[d - k];
            r.push_back(mpq_class(acc, power[d]).get_d());
        }
        a.r.push_back(std::move(r));
    }
    std::vector<double> element;
    for (int i = 0; i <= kPSegments; ++i) element.push_back(double(i) / kPSegments);
    a.r.push_back(element);
    // One element is the polynomial p.
    std::vector<IntegerPolynomial> all = a.polynomial;
    all.push_back({0, 1});
    // A polynomial's size is its degree plus one, hence the + 1 in the limits. Both curves must
    // qualify, or the pair goes to the grid.
    const auto exactPair = [&](std::size_t x, std::size_t y) {
        return !all[x].empty() && !all[y].empty() && all[x].size() <= kMostExactDegree + 1 && all[y].size() <= kMostExactDegree + 1;
    };
    // R on the fine grid from the engine, for the curves some pair needs it of.
    std::vector<std::vector<double>> grid(all.size());
    std::vector<std::vector<double>> gridP;
    for (int i = 0; i <= kMeetingGrid; ++i) gridP.emplace_back(std::size_t(elements_), double(i) / kMeetingGrid);
    const auto value = [&](std::size_t curve, double p) {
        return curve == n ? p : engines_[curve]->reliability(std::vector<double>(std::size_t(elements_), p));
    };
    // Filled on first use, since many pairs may never need it. The outer vector already has its
    // full size, so a reference to one curve stays valid while another is filled.
    const auto onGrid = [&](std::size_t curve) -> const std::vector<double>& {
        if (grid[curve].empty()) {
            if (curve == n)
                for (int i = 0; i <= kMeetingGrid; ++i) grid[curve].push_back(double(i) / kMeetingGrid);
            else
                grid[curve] = engines_[curve]->reliabilities(gridP);
        }
        return grid[curve];
    };
    for (std::size_t x = 0; x < all.size(); ++x)
        for (std::size_t y = x + 1; y < all.size(); ++y) {
            if (exactPair(x, y)) {
                for (double p : crossings(all[x], all[y])) a.meetings.push_back({int(x), int(y), p, a.at(int(x), p)});
                continue;
            }
            // Equal polynomials of too high a degree would differ by nothing anywhere, so they are
            // skipped before meetingsExact is cleared.
            if (all[x] == all[y] && !all[x].empty()) continue;  // the same curve
            a.meetingsExact = false;
            const std::vector<double>&gx = onGrid(x), &gy = onGrid(y);
            // Between two grid points of opposite signs; a run of zeros between them is a meeting
            // on the grid itself. Zeros at either end (p = 0 or 1) are no meetings inside (0, 1).
            // Differences within the rounding of R count as zero.
            int last = -1;  // the last grid point with a sign
            for (int i = 0; i <= kMeetingGrid; ++i) {
                const double d = gx[std::size_t(i)] - gy[std::size_t(i)];
                if (std::abs(d) < kRoundingOfR) continue;
                const int from = last;
                last = i;
                // A meeting needs a change of sign, so curves that touch and part on the same side
                // add none here.
                if (from < 0 || (d < 0) == (gx[std::size_t(from)] - gy[std::size_t(from)] < 0)) continue;
                double lo = double(from) / kMeetingGrid, hi = double(i) / kMeetingGrid;
                // Signs at points 3 and 6 with zeros at 4 and 5 give one meeting, at 4.5 grid
                // steps.
                if (i - from > 1) {
                    const double p = (lo + hi) / 2;
                    a.meetings.push_back({int(x), int(y), p, value(x, p)});
                    continue;
                }
                double dlo = gx[std::size_t(from)] - gy[std::size_t(from)];
                // Bisection: the difference at lo keeps the sign of dlo, so the crossing stays
                // between lo and hi. An exact zero closes the interval at once.
                while (hi - lo > 1e-13) {
                    const double mid = (lo + hi) / 2, dm = value(x, mid) - value(y, mid);
                    if (dm == 0) lo = hi = mid;
                    else if ((dm < 0) == (dlo < 0)) {
                        lo = mid;
                        dlo = dm;
                    } else {
                        hi = mid;
                    }
                }
                const double p = (lo + hi) / 2;
                a.meetings.push_back({int(x), int(y), p, value(x, p)});
            }
        }
    std::stable_sort(a.meetings.begin(), a.meetings.end(), [](const Meeting& u, const Meeting& v) { return u.p < v.p; });
    return a;
}

OverTime LessonCurves::overTime(const std::vector<double>& lambdas, double oneElement, double span, double mission) const {
    OverTime o;
    // The axis reaches at least to the mission time, so that moment lies on the plot.
    o.end = std::max(span, mission);
    o.mission = mission;
    std::vector<double> rates(lambdas);
    // Missing rates are filled in and surplus ones dropped: {0.1, 0.2} with three elements and
    // oneElement 0.5 becomes {0.1, 0.2, 0.5}.
    rates.resize(std::size_t(elements_), oneElement);
    std::vector<std::vector<double>> points;
    for (int i = 0; i <= kTSegments; ++i) o.t.push_back(o.end * i / kTSegments);
    std::vector<double> times = o.t;
    // The mission time rides along as the last point, so one engine call serves both; its value is
    // then taken off the back, leaving r as long as o.t.
    times.push_back(mission);
    for (double t : times) {
        std::vector<double> p;
        for (double rate : rates) p.push_back(std::exp(-rate * t));
        points.push_back(std::move(p));
    }
    for (std::size_t s = 0; s < structures(); ++s) {
        std::vector<double> r = engines_[s]->reliabilities(points);
        o.atMission.push_back(r.back());
        r.pop_back();
        o.r.push_back(std::move(r));
        // Exact with one rate for every element it uses; else integrated, with every rate positive.
        const std::vector<int> used = structure::elementsOf(lesson_.structures[s].logic).members();
        // Elements are numbered from 1, rates from 0. Comparing with the first used rate tells
        // whether all used elements share one.
        const double first = used.empty() ? oneElement : rates[std::size_t(used.front() - 1)];
        const bool one = std::all_of(used.begin(), used.end(), [&](int e) { return rates[std::size_t(e - 1)] == first; });
        const bool positive = std::all_of(used.begin(), used.end(), [&](int e) { return rates[std::size_t(e - 1)] > 0; });
        o.mttfKnown.push_back(positive);
        o.mttfExact.push_back(positive && one && polynomialFits(s));
        if (!positive) {
            o.mttf.push_back(std::nullopt);
        } else if (o.mttfExact.back()) {
            if (!polynomials_[s]) polynomials_[s] = engines_[s]->polynomial();
            const std::optional<mpq_class> times = meanTimeToFailureTimesRate(*polynomials_[s]);
            // With a shared rate λ, p^k integrates over time to 1/(kλ), so λ divides out: 2p - p²
            // gives 2 - 1/2 = 1.5, and a rate of 0.5 makes the mean time 3.
            o.mttf.push_back(times ? std::optional<double>(times->get_d() / first) : std::nullopt);
        } else {
            // An element it does not use changes nothing; the integration wants every rate positive.
            std::vector<double> positiveRates = rates;
            // If elements 1 and 3 are used and the rates are {0.2, 0, 0.3}, the second becomes
            // 0.2.
            for (double& r : positiveRates)
                if (!(r > 0)) r = first;
            o.mttf.push_back(meanTimeToFailure(*engines_[s], positiveRates));
        }
    }
    std::vector<double> element;
    for (double t : o.t) element.push_back(std::exp(-oneElement * t));
    o.r.push_back(std::move(element));
    o.atMission.push_back(std::exp(-oneElement * mission));
    // A single element has mean time 1/λ; at rate zero it does not fail, so no mean time is given.
    o.mttfKnown.push_back(oneElement > 0);
    o.mttfExact.push_back(oneElement > 0);
    o.mttf.push_back(oneElement > 0 ? std::optional<double>(1 / oneElement) : std::nullopt);
    return o;
}

Importance LessonCurves::importance(const std::vector<double>& ps) const {
    Importance imp;
    std::vector<double> p(ps);
    p.resize(std::size_t(elements_), lesson_.defaults.p);
    for (const auto& engine : engines_) {
        std::vector<double> b = engine->birnbaum(p);
        // Padded with zeros to the common length, so the lists of all structures line up by
        // element.
        b.resize(std::size_t(elements_), 0);
        imp.birnbaum.push_back(std::move(b));
        imp.reliability.push_back(engine->reliability(p));
    }
    return imp;
}

Forms LessonCurves::forms(std::size_t s, language::Language lang) const {
    Forms f;
    try {
        // Enough of each list to tell whether it is written in full.
        const SetList paths = engines_[s]->minimalPaths(kFullSets + 1);
        const SetList cuts = engines_[s]->minimalCuts(kFullSets + 1);
        f.cutCount = cuts.count;
        f.pathCount = paths.count;
        f.pathsFull = fits(paths);
        f.cutsFull = fits(cuts);
        f.paths = kByPaths.in(lang) + QStringLiteral(": F = ") + sumOfProducts(paths, false, f.pathsFull, lang);
        f.cuts = kByCuts.in(lang) + QStringLiteral(": F = ") + productOfSums(cuts, f.cutsFull, lang);
        f.failure = kNoSignal.in(lang) + QStringLiteral(": ") + kNot + QStringLiteral("F = ") + sumOfProducts(cuts, true, f.cutsFull, lang);
    } catch (const TooLarge&) {
        // Whatever was filled before the exception is discarded, so a result marked too large
        // carries no partial formulas.
        f = Forms{};
        f.tooLarge = true;
    }
    return f;
}

Tree LessonCurves::tree(std::size_t s) const {
    Tree t;
    try {
        SetList cuts = engines_[s]->minimalCuts(kMostDrawnCuts);
        // The count covers all minimal cuts while at most kMostDrawnCuts are requested;
        // restFolded() relies on the difference.
        t.cutCount = cuts.count;
        t.cuts = std::move(cuts.first);
    } catch (const TooLarge&) {
        t = Tree{};
        t.tooLarge = true;
    }
    return t;
}

}  // namespace analysis::lesson_curves
