// The enumeration engine: the structure function as a table of all 2^n states, every figure read
// off it. Slow and plain on purpose: it is the reference the diagrams are checked against.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "analysis/Engine.h"

namespace analysis {

using structure::Elements;

namespace {

class Enumeration final : public Engine {
public:
    explicit Enumeration(const structure::Block& logic) : n_(structure::elementsOf(logic).last()) {
        if (n_ > kMostEnumerated)
            throw std::invalid_argument("too many elements to enumerate: " + std::to_string(n_));
        const std::uint32_t states = 1u << n_;
        table_.resize(states);
        for (std::uint32_t s = 0; s < states; ++s) table_[s] = structure::conducts(logic, Elements::fromMask(s));
        paths_ = minimalOf([&](std::uint32_t s) { return table_[s] != 0; });
        const std::uint32_t all = states - 1;
        cuts_ = minimalOf([&](std::uint32_t f) { return table_[all & ~f] == 0; });
    }

    int elements() const override { return n_; }
    bool conducts(const Elements& working) const override {
        return table_[working.mask() & ((std::uint64_t(1) << n_) - 1)] != 0;
    }
    SetList minimalPaths(std::size_t cap) const override { return capped(paths_, cap, nullptr); }
    SetList minimalCuts(std::size_t cap) const override { return capped(cuts_, cap, nullptr); }
    SetList wholePaths(const Elements& working, std::size_t cap) const override {
        return capped(paths_, cap, [&](const Elements& s) { return s.isSubsetOf(working); });
    }
    SetList completeCuts(const Elements& working, std::size_t cap) const override {
        return capped(cuts_, cap, [&](const Elements& s) { return !s.intersects(working); });
    }

    double reliability(const std::vector<double>& p) const override {
        double r = 0;
        for (std::uint32_t s = 0; s < table_.size(); ++s)
            if (table_[s]) r += weight(s, p);
        return r;
    }
    std::vector<double> birnbaum(const std::vector<double>& p) const override {
        std::vector<double> out(n_);
        for (int e = 1; e <= n_; ++e) {
            std::vector<double> q = p;
            q[e - 1] = 1;
            const double up = reliability(q);
            q[e - 1] = 0;
            out[e - 1] = up - reliability(q);
        }
        return out;
    }
    // N_k working states of k elements each give p^k (1 - p)^(n - k); expanded by the binomial.
    IntegerPolynomial polynomial() const override {
        std::vector<mpz_class> working(n_ + 1);
        for (std::uint32_t s = 0; s < table_.size(); ++s)
            if (table_[s]) ++working[__builtin_popcount(s)];
        IntegerPolynomial out(n_ + 1);
        for (int k = 0; k <= n_; ++k)
            for (int j = k; j <= n_; ++j) {
                mpz_class c;
                mpz_bin_uiui(c.get_mpz_t(), n_ - k, j - k);
                if ((j - k) % 2) c = -c;
                out[j] += working[k] * c;
            }
        return out;
    }

private:
    double weight(std::uint32_t s, const std::vector<double>& p) const {
        double w = 1;
        for (int e = 1; e <= n_; ++e) w *= (s >> (e - 1)) & 1u ? p[e - 1] : 1 - p[e - 1];
        return w;
    }
    // The minimal members of a family of states: a state is in the upward closure when it or one
    // of its subsets belongs; a member is minimal when no state one element smaller is in it.
    template <class Member>
    std::vector<Elements> minimalOf(Member member) const {
        std::vector<char> up(table_.size());
        std::vector<Elements> out;
        for (std::uint32_t s = 0; s < table_.size(); ++s) {
            bool below = false;
            for (int e = 0; e < n_ && !below; ++e)
                if ((s >> e) & 1u) below = up[s & ~(1u << e)];
            up[s] = below || member(s);
            if (member(s) && !below) out.push_back(Elements::fromMask(s));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    template <class Keep>
    static SetList capped(const std::vector<Elements>& all, std::size_t cap, Keep keep) {
        SetList out;
        for (const Elements& s : all) {
            if (!keep(s)) continue;
            ++out.count;
            if (out.first.size() < cap) out.first.push_back(s);
        }
        return out;
    }
    static SetList capped(const std::vector<Elements>& all, std::size_t cap, std::nullptr_t) {
        SetList out;
        out.count = all.size();
        out.first.assign(all.begin(), all.begin() + std::min(cap, all.size()));
        return out;
    }

    int n_;
    std::vector<char> table_;
    std::vector<Elements> paths_, cuts_;
};

}  // namespace

std::unique_ptr<Engine> enumeration(const structure::Block& logic) {
    return std::make_unique<Enumeration>(logic);
}

}  // namespace analysis
