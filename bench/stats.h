#pragma once
// Order statistics the benchmarks print, and the one way they time a piece of work.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

enum class Unit { Micro, Milli };

// Runs f n times after a few unmeasured rounds and prints the median and 95th percentile; returns
// the median in the unit asked for.
inline double measure(const char* what, int n, const std::function<void()>& f, Unit unit = Unit::Micro,
                      int warmUp = 10) {
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < warmUp; ++i) f();
    std::vector<double> t;
    t.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const auto start = Clock::now();
        f();
        const std::chrono::duration<double, std::micro> us = Clock::now() - start;
        t.push_back(unit == Unit::Micro ? us.count() : us.count() / 1000.0);
    }
    const double m = median(t);
    const char* u = unit == Unit::Micro ? "us" : "ms";
    std::printf("  %-58s median %8.1f %s   p95 %8.1f %s   (n=%d)\n", what, m, u, percentile(t, 0.95), u, n);
    return m;
}
