#pragma once
// Plane geometry the drawing tests check pictures with, written apart from the program's own.
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <cmath>

namespace geometry {

// Twice the signed area of the triangle abc: which side of the line ab the point c lies on.
inline double turn(QPointF a, QPointF b, QPointF c) { return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x()); }

inline bool between(QPointF a, QPointF b, QPointF c) {
    return std::min(a.x(), b.x()) <= c.x() && c.x() <= std::max(a.x(), b.x()) && std::min(a.y(), b.y()) <= c.y() &&
           c.y() <= std::max(a.y(), b.y());
}

// Whether two segments cross. Segments joined at an end (two wires into one gate) meet there by
// design: they cross only if they also run along one another beyond it.
inline bool cross(QLineF s, QLineF t) {
    const QPointF a = s.p1(), b = s.p2(), c = t.p1(), d = t.p2();
    const double d1 = turn(c, d, a), d2 = turn(c, d, b), d3 = turn(a, b, c), d4 = turn(a, b, d);
    const bool joined = a == c || a == d || b == c || b == d;
    if (joined) {
        if (d1 != 0 || d2 != 0) return false;
        const QPointF shared = a == c || a == d ? a : b;
        const QPointF p = shared == a ? b : a, q = shared == c ? d : c;
        return QPointF::dotProduct(p - shared, q - shared) > 0;
    }
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    return (d1 == 0 && between(c, d, a)) || (d2 == 0 && between(c, d, b)) || (d3 == 0 && between(a, b, c)) ||
           (d4 == 0 && between(a, b, d));
}

// How far a point lies from a rectangle; zero inside it.
inline double distance(const QRectF& r, QPointF p) {
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}

}  // namespace geometry
