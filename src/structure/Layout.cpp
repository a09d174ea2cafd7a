/*
 * Turns a block tree into positions for its squares and junctions. place() draws a block in its
 * own box by first drawing its parts and then shifting them with Piece::put, while grid() handles
 * a network's wires and junctions. Points are appended in the order placeCount() walks the tree,
 * so the n-th square here is the n-th place of the logic. drawingOf() keeps a structure's stored
 * drawing when its counts fit and falls back to layout() otherwise.
 */
#include "structure/Layout.h"

#include <algorithm>

namespace structure {

namespace {

constexpr double S = kLayoutSquare;
constexpr double G = kLayoutGap;

// A block's drawing in its own box, (0, 0) to (width, height).
struct Piece {
    std::vector<QPointF> squares, junctions;
    double width = 0, height = 0;

    // Appends, so the order of calls fixes the numbering of the places: parts have to be put in
    // their own order. Width and height are left for the caller to set.
    void put(const Piece& p, double dx, double dy) {
        for (const QPointF& q : p.squares) squares.push_back(q + QPointF(dx, dy));
        for (const QPointF& q : p.junctions) junctions.push_back(q + QPointF(dx, dy));
    }
};

// Junctions in columns by their distance in wires from the input (those it cannot reach in one
// column after the rest); each wire's square in the gap right of the nearer of its junctions'
// columns, the squares of one gap stacked. Two squares share neither a gap and a row nor, being in
// different gaps, any x.
Piece grid(const Network& n) {
    Piece out;
    const int junctions = std::max(n.junctions, 0);
    std::vector<std::vector<int>> next(static_cast<std::size_t>(junctions));
    const auto valid = [&](int j) { return j >= 0 && j < junctions; };
    // A wire with an end outside the network joins nothing here, yet it still gets a square below,
    // so the count agrees with placeCount().
    for (const Wire& w : n.wires)
        if (valid(w.from) && valid(w.to)) {
            next[std::size_t(w.from)].push_back(w.to);
            next[std::size_t(w.to)].push_back(w.from);
        }
    std::vector<int> column(std::size_t(junctions), -1);
    int last = 0;
    if (valid(n.input)) {
        std::vector<int> ring{n.input};
        column[std::size_t(n.input)] = 0;
        // Breadth first, which makes the column the shortest distance. The ring grows while it is
        // walked, so it is indexed: push_back may move its storage.
        for (std::size_t i = 0; i < ring.size(); ++i)
            for (int o : next[std::size_t(ring[i])])
                if (column[std::size_t(o)] < 0) {
                    column[std::size_t(o)] = column[std::size_t(ring[i])] + 1;
                    last = std::max(last, column[std::size_t(o)]);
                    ring.push_back(o);
                }
    }
    const int unreached = last + 1;
    // One column takes 55 + 2 * 30 = 115: a square in gap 1 runs from x = 145 to 200, which leaves
    // 30 to the junctions at 115 and at 230.
    const double pitch = S + 2 * G;
    std::vector<int> rows(std::size_t(unreached) + 1, 0);
    for (int& c : column) {
        if (c < 0) c = unreached;
        const int row = rows[std::size_t(c)]++;
        out.junctions.emplace_back(c * pitch, row * (S + G) + S / 2);
    }
    std::vector<int> stacked(std::size_t(unreached) + 1, 0);
    for (const Wire& w : n.wires) {
        // The loop above has already replaced each -1 by the unreached column, so the smaller
        // column is a valid index into stacked.
        const int gap = valid(w.from) && valid(w.to)
                            ? std::min(column[std::size_t(w.from)], column[std::size_t(w.to)])
                            : unreached;
        const int row = stacked[std::size_t(gap)]++;
        out.squares.emplace_back(gap * pitch + G, row * (S + G));
    }
    for (const QPointF& q : out.squares) {
        out.width = std::max(out.width, q.x() + S);
        out.height = std::max(out.height, q.y() + S);
    }
    for (const QPointF& q : out.junctions) {
        out.width = std::max(out.width, q.x());
        out.height = std::max(out.height, q.y() + S / 2);
    }
    return out;
}

Piece place(const Block& b) {
    Piece out;
    switch (b.kind) {
    case Block::Kind::Element:
        out.squares.emplace_back(0, 0);
        out.width = out.height = S;
        break;
    case Block::Kind::Network: out = grid(b.network); break;
    case Block::Kind::Series: {
        std::vector<Piece> parts;
        for (const Block& p : b.parts) {
            parts.push_back(place(p));
            out.height = std::max(out.height, parts.back().height);
        }
        double x = 0;
        for (const Piece& p : parts) {
            out.put(p, x, (out.height - p.height) / 2);
            x += p.width + G;
        }
        // The loop adds a gap after the last part too: two elements give x = 170, less 30 is 140.
        // An empty series would give -30, hence the max.
        out.width = std::max(0.0, x - G);
        break;
    }
    case Block::Kind::Parallel:
    case Block::Kind::Vote:
    case Block::Kind::Not: {
        // Stacked between two rails a gap away on either side.
        std::vector<Piece> parts;
        double inner = 0;
        for (const Block& p : b.parts) {
            parts.push_back(place(p));
            inner = std::max(inner, parts.back().width);
        }
        double y = 0;
        for (const Piece& p : parts) {
            out.put(p, G + (inner - p.width) / 2, y);
            y += p.height + G;
        }
        out.width = inner + 2 * G;
        out.height = std::max(0.0, y - G);
        break;
    }
    }
    return out;
}

}  // namespace

PlaceCount placeCount(const Block& b) {
    PlaceCount c;
    switch (b.kind) {
    case Block::Kind::Element: c.squares = 1; break;
    case Block::Kind::Network:
        c.squares = int(b.network.wires.size());
        c.junctions = std::max(b.network.junctions, 0);
        break;
    default:
        for (const Block& p : b.parts) {
            const PlaceCount in = placeCount(p);
            c.squares += in.squares;
            c.junctions += in.junctions;
        }
    }
    return c;
}

Drawing layout(const Structure& s) {
    Piece p = place(s.logic);
    return Drawing{std::move(p.squares), std::move(p.junctions)};
}

Drawing drawingOf(const Structure& s) {
    if (s.drawing) {
        const PlaceCount c = placeCount(s.logic);
        // Squares and junctions are matched to the logic by index alone, so a drawing with other
        // counts cannot be used.
        if (int(s.drawing->squares.size()) == c.squares && int(s.drawing->junctions.size()) == c.junctions) return *s.drawing;
    }
    return layout(s);
}

}  // namespace structure
