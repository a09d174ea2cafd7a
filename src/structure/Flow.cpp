#include "structure/Flow.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <queue>

namespace structure {

namespace {

// Points where lines meet, told apart on a grid far finer than a pixel.
class Points {
public:
    int at(QPointF p) {
        const auto key = keyOf(p);
        const auto [it, added] = ids_.try_emplace(key, int(ids_.size()));
        return it->second;
    }
    int find(QPointF p) const {
        const auto it = ids_.find(keyOf(p));
        return it == ids_.end() ? -1 : it->second;
    }
    int size() const { return int(ids_.size()); }

private:
    static std::pair<long long, long long> keyOf(QPointF p) { return {std::llround(p.x() * 64), std::llround(p.y() * 64)}; }
    std::map<std::pair<long long, long long>, int> ids_;
};

// Travel after which a line entered at a (from its first end) and b (from its second) is whole.
double completion(const Flow::Line& l) {
    const double first = std::min(l.fromFirst, l.fromSecond), last = std::max(l.fromFirst, l.fromSecond);
    if (first == kNever) return kNever;
    if (last == kNever || last - first >= l.length) return first + l.length;
    return (l.length + first + last) / 2;  // they meet inside
}

}  // namespace

Flow flowOf(const Structure& s, const Route& route, const Elements& working) {
    const Lit lit = light(s, working);
    Flow f;
    f.lines.resize(route.lines.size());
    Points points;
    std::vector<std::pair<int, int>> ends;
    for (std::size_t i = 0; i < route.lines.size(); ++i) {
        ends.emplace_back(points.at(route.lines[i].p1()), points.at(route.lines[i].p2()));
        f.lines[i].length = route.lines[i].length();
    }
    const std::size_t n = std::size_t(points.size());
    std::vector<std::vector<std::size_t>> lines(n);  // the lit lines at each point
    for (std::size_t i = 0; i < ends.size(); ++i)
        if (lit.lines[i]) {
            lines[std::size_t(ends[i].first)].push_back(i);
            if (ends[i].second != ends[i].first) lines[std::size_t(ends[i].second)].push_back(i);
        }
    // A working square joins the points on the middles of its sides, a crossing of its width.
    std::vector<std::vector<std::pair<int, double>>> across(n);
    for (const Route::Square& q : route.squares) {
        if (!working.contains(q.element)) continue;
        const QRectF& r = q.rect;
        std::vector<int> sides;
        for (QPointF p : {QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()), QPointF(r.center().x(), r.top()),
                          QPointF(r.center().x(), r.bottom())})
            if (const int id = points.find(p); id >= 0) sides.push_back(id);
        for (int a : sides)
            for (int b : sides)
                if (a != b) across[std::size_t(a)].push_back({b, r.width()});
    }
    // Votes and negations decide at their rail's point; a negation that passes the signal on
    // starts it there once its group is reached.
    std::vector<int> gate(n, -1);
    for (std::size_t m = 0; m < route.marks.size(); ++m)
        if (const int id = points.find(route.marks[m].at); id >= 0) gate[std::size_t(id)] = int(m);
    std::vector<std::vector<std::pair<int, double>>> jumps(n);
    for (std::size_t m = 0; m < route.marks.size(); ++m) {
        const Route::Mark& mark = route.marks[m];
        const int from = points.find(mark.from), to = points.find(mark.at);
        if (mark.k == 0 && m < lit.marks.size() && lit.marks[m] && from >= 0 && to >= 0)
            jumps[std::size_t(from)].push_back({to, std::abs(mark.at.x() - mark.from.x())});
    }

    std::vector<double> travel(n, kNever);
    std::vector<double> touched(n, kNever);  // a gate's point, reached by a part's line only
    std::vector<std::vector<double>> arrivals(route.marks.size());
    using Entry = std::pair<double, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    auto relax = [&](int p, double d) {
        if (d < travel[std::size_t(p)]) {
            travel[std::size_t(p)] = d;
            queue.push({d, p});
        }
    };
    if (const int input = points.find(route.input); input >= 0) relax(input, 0);
    while (!queue.empty()) {
        const auto [d, u] = queue.top();
        queue.pop();
        if (d > travel[std::size_t(u)]) continue;
        for (std::size_t i : lines[std::size_t(u)]) {
            const bool first = ends[i].first == u;
            double& setOff = first ? f.lines[i].fromFirst : f.lines[i].fromSecond;
            setOff = std::min(setOff, d);
            const int v = first ? ends[i].second : ends[i].first;
            const double arrival = d + f.lines[i].length;
            // A part's line into its vote's or negation's rail point counts towards the rail, and
            // does not pass through it by itself.
            if (const int m = gate[std::size_t(v)]; m >= 0 && first && v != u) {
                touched[std::size_t(v)] = std::min(touched[std::size_t(v)], arrival);
                const int k = route.marks[std::size_t(m)].k;
                if (k == 0) continue;
                std::vector<double>& a = arrivals[std::size_t(m)];
                a.push_back(arrival);
                if (int(a.size()) >= k) {
                    std::nth_element(a.begin(), a.begin() + (k - 1), a.end());
                    relax(v, a[std::size_t(k - 1)]);
                }
                continue;
            }
            relax(v, arrival);
        }
        for (const auto& [v, width] : across[std::size_t(u)]) relax(v, d + width);
        for (const auto& [v, width] : jumps[std::size_t(u)]) relax(v, d + width);
    }

    // A rail's stub that is only its gate's point is whole when a part's line reaches it.
    for (std::size_t i = 0; i < f.lines.size(); ++i)
        if (lit.lines[i] && ends[i].first == ends[i].second && completion(f.lines[i]) == kNever)
            f.lines[i].fromFirst = touched[std::size_t(ends[i].first)];
    double last = 0;
    for (std::size_t i = 0; i < f.lines.size(); ++i)
        if (lit.lines[i] && completion(f.lines[i]) != kNever) last = std::max(last, completion(f.lines[i]));
    for (std::size_t i = 0; i < f.lines.size(); ++i)
        if (lit.lines[i] && completion(f.lines[i]) == kNever) {
            f.lines[i].fromFirst = last;
            ++f.unreached;
        }
    f.total = 0;
    for (std::size_t i = 0; i < f.lines.size(); ++i)
        if (lit.lines[i]) f.total = std::max(f.total, completion(f.lines[i]));
    if (lit.output && !f.lines.empty()) f.output = completion(f.lines.back());
    return f;
}

std::vector<QLineF> Flow::reached(const Route& route, std::size_t i, double travel) const {
    const Line& l = lines[i];
    const QLineF& line = route.lines[i];
    if (whole(i, travel)) return {l.fromFirst <= l.fromSecond ? line : QLineF(line.p2(), line.p1())};
    std::vector<QLineF> out;
    if (l.length <= 0) return out;
    if (travel > l.fromFirst) out.emplace_back(line.p1(), line.pointAt((travel - l.fromFirst) / l.length));
    if (travel > l.fromSecond) out.emplace_back(line.p2(), line.pointAt(1 - (travel - l.fromSecond) / l.length));
    return out;
}

bool Flow::whole(std::size_t i, double travel) const { return travel >= completion(lines[i]); }

}  // namespace structure
