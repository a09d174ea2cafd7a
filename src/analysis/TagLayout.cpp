#include "analysis/TagLayout.h"

#include <algorithm>
#include <cmath>

namespace analysis::tag_layout {

namespace {

// Pixels a box may stray over the plot's edge from rounding alone.
constexpr double kEdgeSlackPx = 1e-6;
// The places of the last resort are tried on a grid this fine.
constexpr double kGridPx = 4;

bool meets(const QRectF& box, const Marker& m) {
    const double dx = std::max({box.left() - m.at.x(), 0.0, m.at.x() - box.right()});
    const double dy = std::max({box.top() - m.at.y(), 0.0, m.at.y() - box.bottom()});
    const double reach = m.radius + kGapPx;
    return dx * dx + dy * dy < reach * reach;
}

bool inside(const QRectF& box, const QRectF& plot) {
    return box.left() >= plot.left() - kEdgeSlackPx && box.right() <= plot.right() + kEdgeSlackPx &&
           box.top() >= plot.top() - kEdgeSlackPx && box.bottom() <= plot.bottom() + kEdgeSlackPx;
}

bool free(const QRectF& box, const QRectF& plot, const std::vector<QRectF>& taken, const std::vector<Marker>& markers) {
    if (!inside(box, plot)) return false;
    const QRectF grown = box.adjusted(-kGapPx, -kGapPx, kGapPx, kGapPx);
    return std::none_of(taken.begin(), taken.end(), [&](const QRectF& t) { return t.intersects(grown); }) &&
           std::none_of(markers.begin(), markers.end(), [&](const Marker& m) { return meets(box, m); });
}

double distance(const QRectF& box, QPointF p) {
    const double dx = std::max({box.left() - p.x(), 0.0, p.x() - box.right()});
    const double dy = std::max({box.top() - p.y(), 0.0, p.y() - box.bottom()});
    return std::hypot(dx, dy);
}

// Places around a marker out to a few tag heights, nearest first: beside it at any height, on the
// preferred side before the other, above and below it. A place's rank is its distance from the
// point, the other side and the places over or under the point counted a little further, so that
// tags line up beside their markers where they can.
std::vector<QRectF> nearPlaces(const Marker& m, QSizeF size, int side, const std::vector<QRectF>& taken) {
    constexpr int kRings = 6, kShifts = 8;
    const double w = size.width(), h = size.height();
    const QPointF a = m.at;
    const double near = m.radius + kGapPx, step = h / 2 + kGapPx;
    // Heights beside the point: in steps from level with it, and just clear of the tags already
    // placed, so that tags of crowded markers stack without wasting room.
    std::vector<double> tops;
    for (int k = -kShifts; k <= kShifts; ++k) tops.push_back(a.y() - h / 2 + k * step);
    for (const QRectF& t : taken)
        if (std::abs(t.center().y() - a.y()) <= kShifts * step) {
            tops.push_back(t.top() - kGapPx - h - 0.5);
            tops.push_back(t.bottom() + kGapPx + 0.5);
        }
    std::vector<std::pair<double, QRectF>> ranked;
    for (int ring = 0; ring < kRings; ++ring) {
        const double d = near + ring * step;
        for (int s : {side, -side})
            for (double top : tops) {
                const QRectF box(QPointF(s > 0 ? a.x() + d : a.x() - d - w, top), size);
                ranked.push_back({distance(box, a) + (s == side ? 0 : h), box});
            }
        for (double shift : {0.0, side * w / 2, -side * w / 2})
            for (bool above : {true, false}) {
                const QRectF box(QPointF(a.x() - w / 2 + shift, above ? a.y() - d - h : a.y() + d), size);
                ranked.push_back({distance(box, a) + h / 2, box});
            }
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<QRectF> out;
    for (const auto& [rank, box] : ranked) out.push_back(box);
    return out;
}

}  // namespace

std::vector<std::vector<int>> shared(const std::vector<Marker>& markers) {
    std::vector<std::vector<int>> groups;
    for (int i = 0; i < int(markers.size()); ++i) {
        const Marker& m = markers[std::size_t(i)];
        auto same = std::find_if(groups.begin(), groups.end(), [&](const std::vector<int>& g) {
            const Marker& first = markers[std::size_t(g.front())];
            return !m.value.isEmpty() && m.value == first.value && std::hypot(m.at.x() - first.at.x(), m.at.y() - first.at.y()) <= 1.0;
        });
        if (same == groups.end())
            groups.push_back({i});
        else
            same->push_back(i);
    }
    return groups;
}

std::vector<Placed> place(const std::vector<Marker>& markers, const std::vector<Wanted>& tags, const QRectF& plot) {
    std::vector<Placed> out;
    std::vector<QRectF> taken;
    for (const Wanted& t : tags) {
        const Marker& m = markers[std::size_t(t.marker)];
        // Towards the plot's middle, where there is more room.
        const int side = m.at.x() <= plot.center().x() ? 1 : -1;
        const double near = m.radius + kGapPx;
        QRectF chosen, fallback;
        for (const QRectF& box : nearPlaces(m, t.size, side, taken)) {
            if (fallback.isNull() && inside(box, plot)) fallback = box;
            if (free(box, plot, taken, markers)) {
                chosen = box;
                break;
            }
        }
        // Further out, a grid finds any free place, and the nearest is taken.
        if (chosen.isNull())
            for (double y = plot.top(); y + t.size.height() <= plot.bottom(); y += kGridPx)
                for (double x = plot.left(); x + t.size.width() <= plot.right(); x += kGridPx) {
                    const QRectF box(QPointF(x, y), t.size);
                    if (free(box, plot, taken, markers) && (chosen.isNull() || distance(box, m.at) < distance(chosen, m.at)))
                        chosen = box;
                }
        if (chosen.isNull()) chosen = fallback.isNull() ? QRectF(m.at, t.size) : fallback;
        taken.push_back(chosen);
        out.push_back({chosen, distance(chosen, m.at) > near + t.size.height() / 2});
    }
    return out;
}

}  // namespace analysis::tag_layout
