#include "structure/Routes.h"

#include <algorithm>
#include <cmath>

#include "structure/Layout.h"

namespace structure {

namespace {

constexpr double S = kLayoutSquare;
constexpr double G = kLayoutGap;

// Where a block is entered and left, the box it takes, and whether the signal leaves it.
struct Ports {
    QPointF in, out;
    QRectF box;
    bool outReached = false;
};

QRectF unite(const QRectF& a, const QRectF& b) {
    if (a.isNull()) return b;
    if (b.isNull()) return a;
    return a.united(b);
}

// One walk over the block tree in place order lays the lines down and, with a state, says which
// the signal reaches; the same order both times, so a line's index means the same line.
class Walk {
public:
    Walk(const Drawing& d, const Elements* working) : d_(d), working_(working) {}

    Route route;
    std::vector<bool> lit;
    std::vector<bool> marksLit;

    Ports walk(const Block& b, bool in) {
        switch (b.kind) {
        case Block::Kind::Element: return element(b.element, in);
        case Block::Kind::Network: return network(b.network, in);
        case Block::Kind::Series: return series(b.parts, in);
        case Block::Kind::Parallel:
        case Block::Kind::Vote:
        case Block::Kind::Not: return rails(b, in);
        }
        return {};
    }

    void line(QPointF a, QPointF b, bool reached) {
        route.lines.emplace_back(a, b);
        lit.push_back(reached);
    }

private:
    bool works(int e) const { return !working_ || working_->contains(e); }

    QRectF nextSquare(int element) {
        const QPointF corner = square_ < d_.squares.size() ? d_.squares[square_] : QPointF();
        ++square_;
        const QRectF r(corner, QSizeF(S, S));
        route.squares.push_back({r, element});
        return r;
    }

    // From a to b square-cornered: along, across at half way, along.
    void path(QPointF a, QPointF b, bool reached) {
        if (std::abs(a.y() - b.y()) < 1e-9) {
            if (a != b) line(a, b, reached);
            return;
        }
        const double mid = (a.x() + b.x()) / 2;
        line(a, {mid, a.y()}, reached);
        line({mid, a.y()}, {mid, b.y()}, reached);
        line({mid, b.y()}, b, reached);
    }

    Ports element(int e, bool in) {
        const QRectF r = nextSquare(e);
        return {QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()), r, in && works(e)};
    }

    Ports network(const Network& n, bool in) {
        const int count = std::max(n.junctions, 0);
        std::vector<QPointF> at(static_cast<std::size_t>(count));
        for (int j = 0; j < count; ++j, ++junction_)
            if (junction_ < d_.junctions.size()) at[std::size_t(j)] = d_.junctions[junction_];
        const auto valid = [&](int j) { return j >= 0 && j < count; };
        // Which junctions the signal reaches through working wires, either way along each.
        std::vector<bool> reached(std::size_t(count), false);
        if (in && valid(n.input)) {
            reached[std::size_t(n.input)] = true;
            for (bool grew = true; grew;) {
                grew = false;
                for (const Wire& w : n.wires)
                    if (valid(w.from) && valid(w.to) && works(w.element) &&
                        reached[std::size_t(w.from)] != reached[std::size_t(w.to)]) {
                        reached[std::size_t(w.from)] = reached[std::size_t(w.to)] = true;
                        grew = true;
                    }
            }
        }
        Ports p;
        for (const QPointF& q : at) p.box = unite(p.box, QRectF(q, QSizeF(0, 0)).adjusted(-1, -1, 1, 1));
        for (const Wire& w : n.wires) {
            const QRectF r = nextSquare(w.element);
            p.box = unite(p.box, r);
            if (!valid(w.from) || !valid(w.to)) continue;
            const QPointF a = at[std::size_t(w.from)], b = at[std::size_t(w.to)];
            // The junction to the left (or above) meets the square's left (or top) side.
            const bool across = std::abs(b.x() - a.x()) >= std::abs(b.y() - a.y());
            const bool aFirst = across ? a.x() <= b.x() : a.y() <= b.y();
            const QPointF first = across ? QPointF(r.left(), r.center().y()) : QPointF(r.center().x(), r.top());
            const QPointF second = across ? QPointF(r.right(), r.center().y()) : QPointF(r.center().x(), r.bottom());
            line(a, aFirst ? first : second, reached[std::size_t(w.from)]);
            line(b, aFirst ? second : first, reached[std::size_t(w.to)]);
        }
        if (valid(n.input)) p.in = at[std::size_t(n.input)];
        if (valid(n.output)) {
            p.out = at[std::size_t(n.output)];
            p.outReached = reached[std::size_t(n.output)];
        }
        return p;
    }

    Ports series(const std::vector<Block>& parts, bool in) {
        Ports p;
        bool reached = in;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const Ports part = walk(parts[i], reached);
            if (i == 0)
                p.in = part.in;
            else
                path(p.out, part.in, reached);
            p.out = part.out;
            p.box = unite(p.box, part.box);
            reached = part.outReached;
        }
        p.outReached = reached;
        return p;
    }

    // Parts stacked between a left rail that feeds them and a right rail that gathers them.
    Ports rails(const Block& b, bool in) {
        std::vector<Ports> parts;
        QRectF box;
        for (const Block& part : b.parts) {
            parts.push_back(walk(part, in));
            box = unite(box, parts.back().box);
        }
        const double left = box.left() - G / 2, right = box.right() + G / 2, mid = box.center().y();
        Ports p{QPointF(left, mid), QPointF(right, mid), box.adjusted(-G / 2, 0, G / 2, 0), false};
        int delivering = 0;
        for (const Ports& part : parts) delivering += part.outReached ? 1 : 0;
        switch (b.kind) {
        case Block::Kind::Vote: p.outReached = delivering >= b.k; break;
        case Block::Kind::Not: p.outReached = in && delivering == 0; break;
        default: p.outReached = delivering > 0; break;
        }
        for (const Ports& part : parts) {
            line(p.in, {left, part.in.y()}, in);
            path({left, part.in.y()}, part.in, in);
        }
        for (const Ports& part : parts) {
            // A plain rail is one wire: what reaches it from one part stands in front of the others.
            const bool reached = part.outReached || (b.kind == Block::Kind::Parallel && p.outReached);
            path(part.out, {right, part.out.y()}, reached);
            line({right, part.out.y()}, p.out, reached);
        }
        if (b.kind == Block::Kind::Vote || b.kind == Block::Kind::Not) {
            route.marks.push_back({p.out, b.kind == Block::Kind::Vote ? b.k : 0, b.kind == Block::Kind::Vote ? int(b.parts.size()) : 0, p.in});
            marksLit.push_back(p.outReached);
        }
        return p;
    }

    const Drawing& d_;
    const Elements* working_;
    std::size_t square_ = 0, junction_ = 0;
};

// The whole walk, with the leads: the input's always carries the signal.
Walk walkOf(const Structure& s, const Drawing& d, const Elements* working) {
    Walk w(d, working);
    const Ports p = w.walk(s.logic, true);
    w.route.input = p.in - QPointF(G, 0);
    w.route.output = p.out + QPointF(G, 0);
    w.line(w.route.input, p.in, true);
    w.line(p.out, w.route.output, p.outReached);
    QRectF bounds;
    for (const QLineF& l : w.route.lines) bounds = unite(bounds, QRectF(l.p1(), l.p2()).normalized().adjusted(-1, -1, 1, 1));
    for (const Route::Square& q : w.route.squares) bounds = unite(bounds, q.rect);
    w.route.bounds = bounds;
    return w;
}

}  // namespace

Route routeOf(const Structure& s) { return walkOf(s, drawingOf(s), nullptr).route; }

Lit light(const Structure& s, const Elements& working) {
    Walk w = walkOf(s, drawingOf(s), &working);
    const bool output = w.lit.back();  // the output lead, laid last
    return Lit{std::move(w.lit), output, std::move(w.marksLit)};
}

}  // namespace structure
