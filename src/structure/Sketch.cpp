/*
 * Turns a drawn sketch into a structure and back, and words what stands in the way. Squares and
 * groups joined on both sides become edges between junctions; check() tests the ends and the
 * items, then whether the input reaches the output, and folds the edges only when there are groups
 * and nothing else is wrong. structureOf() goes through check() first, then builds a block tree
 * that keeps its sketch, or a plain network with its drawing; sketchOf() undoes either. Problems
 * hold indices into the sketch, so describe() needs the same sketch check() saw.
 */
#include "structure/Sketch.h"


#include <QStringList>
#include <algorithm>
#include <iterator>

#include "structure/Layout.h"

namespace structure {

namespace {

using Kind = SketchProblem::Kind;

// Indexed by the number of the problem's Kind, so the entries must stand in the enum's order, and
// a new kind needs its text at the same position. %1 takes the element or the group's name; kinds
// about no single item have no %1.
constexpr language::Bilingual kWording[] = {
    {"Нет входа: отметьте узел, в который подаётся сигнал.", "There is no input: mark the junction the signal enters at."},
    {"Нет выхода: отметьте узел, из которого выходит сигнал.", "There is no output: mark the junction the signal leaves from."},
    {"Вход и выход — один и тот же узел.", "The input and the output are the same junction."},
    {"Элемент %1 поставлен, но ни с чем не соединён.", "Element %1 is placed but never connected."},
    {"Провод элемента %1 обрывается в воздухе: соедините его вторую сторону с узлом.",
     "A wire of element %1 ends in the air: join its other side to a junction."},
    {"Нет пути от входа к выходу даже при всех исправных элементах.",
     "There is no path from the input to the output, even with every element working."},
    {"Элемента %1 нет в уроке.", "The lesson has no element %1."},
    {"Группа %1 поставлена, но ни с чем не соединена.", "The group %1 is placed but never connected."},
    {"Провод группы %1 обрывается в воздухе: соедините её вторую сторону с узлом.",
     "A wire of the group %1 ends in the air: join its other side to a junction."},
    {"В группе %1 k больше числа её элементов или меньше единицы.",
     "In the group %1, k is larger than its group or smaller than one."},
    {"Группа %1 стоит в мостовой части схемы: вокруг группы схема должна складываться в последовательные и параллельные части.",
     "The group %1 stands in a bridge-like part: around a group the network must fold into series and parallel parts."},
};
// Filled in the order k, size, element list; the result then becomes %1 of the group's wording.
constexpr language::Bilingual kGroupName{"«%1 из %2» (элементы %3)", "\"%1 out of %2\" (elements %3)"};

// False for kNone and for an index past the last junction alike, so an end that passes can be used
// as an index.
bool joined(int end, std::size_t junctions) { return end >= 0 && std::size_t(end) < junctions; }

// A square or a group joined on both sides, as one two-terminal part of the network.
struct Edge {
    int from, to;
    Block block;
    // Indices into Sketch::groups, carried through every fold so that check() can name the groups
    // left in a rest that does not fold.
    std::vector<int> groups;  // the groups inside it
};

// The squares and groups joined on both sides; a group with a k outside its size passes nothing.
std::vector<Edge> edgesOf(const Sketch& s) {
    std::vector<Edge> out;
    const std::size_t n = s.junctions.size();
    for (const Sketch::Square& q : s.squares)
        if (joined(q.from, n) && joined(q.to, n)) out.push_back({q.from, q.to, Block::of(q.element), {}});
    for (std::size_t g = 0; g < s.groups.size(); ++g) {
        const Sketch::Group& q = s.groups[g];
        if (!joined(q.from, n) || !joined(q.to, n) || q.k < 1 || q.k > int(q.elements.size())) continue;
        std::vector<Block> parts;
        for (int e : q.elements) parts.push_back(Block::of(e));
        // The group enters as one vote, so folding treats it like a single square and never opens
        // it.
        out.push_back({q.from, q.to, Block::vote(q.k, std::move(parts)), {int(g)}});
    }
    return out;
}

// Junctions the input reaches through the parts, every element working.
std::vector<bool> reachedFromInput(const Sketch& s, const std::vector<Edge>& edges) {
    std::vector<bool> reached(s.junctions.size(), false);
    if (!joined(s.input, s.junctions.size())) return reached;
    reached[std::size_t(s.input)] = true;
    // Repeats until a pass adds nothing, because edges come in any order. With input 0 and edges
    // 1-2, 0-1, the first pass reaches 1, the second 2, and the third ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (const Edge& e : edges)
            if (reached[std::size_t(e.from)] != reached[std::size_t(e.to)]) {
                // Exactly one end is reached here, and the other follows whichever it is: a signal
                // passes an edge in both directions.
                reached[std::size_t(e.from)] = reached[std::size_t(e.to)] = true;
                grew = true;
            }
    }
    return reached;
}

// Parts of the same kind join into one, so a chain folds into one series, not a nest of pairs.
Block joinParts(Block::Kind kind, Block a, Block b) {
    std::vector<Block> parts;
    for (Block* x : {&a, &b}) {
        // Series(1, 2) joined in series with 3 gives Series(1, 2, 3); a vote or a part of the
        // other kind goes in whole. Both blocks came by value, so emptying them leaves the
        // caller's edges intact.
        if (x->kind == kind) std::move(x->parts.begin(), x->parts.end(), std::back_inserter(parts));
        else parts.push_back(std::move(*x));
    }
    return kind == Block::Kind::Series ? Block::series(std::move(parts)) : Block::parallel(std::move(parts));
}

// Folds a network with every path from the input to the output into one part: parts not on the
// input's side go, loops and dead ends go, parts between the same two junctions join in parallel,
// and two parts meeting at a junction of their own join in series. What stays when nothing more
// folds is a bridge-like rest.
std::vector<Edge> fold(const Sketch& s, std::vector<Edge> edges) {
    const std::vector<bool> reached = reachedFromInput(s, edges);
    // One end is enough to test: the reach has stopped growing, so both ends of an edge are
    // reached or neither is.
    std::erase_if(edges, [&](const Edge& e) { return !reached[std::size_t(e.from)]; });
    const auto terminal = [&](int j) { return j == s.input || j == s.output; };
    // Each fold removes at least one edge, so this ends. With input 0, output 2 and squares 1 on
    // 0-1, 2 on 1-2, 3 on 0-2, the first pass joins 1 and 2 in series at junction 1, the second
    // puts 3 parallel to them, and the third finds nothing more.
    for (bool folded = true; folded;) {
        folded = false;
        // Must come before the lists are built: a loop would stand twice in its junction's list
        // and pass for two edges in series.
        std::erase_if(edges, [](const Edge& e) { return e.from == e.to; });
        // For each junction, the indices of the edges ending there. Any change to edges makes them
        // stale, so they are rebuilt on every pass.
        std::vector<std::vector<std::size_t>> at(s.junctions.size());
        for (std::size_t i = 0; i < edges.size(); ++i) {
            at[std::size_t(edges[i].from)].push_back(i);
            at[std::size_t(edges[i].to)].push_back(i);
        }
        // One fold per pass keeps the junctions' lists true.
        for (std::size_t i = 0; i < edges.size() && !folded; ++i)
            for (std::size_t j = i + 1; j < edges.size() && !folded; ++j) {
                const Edge &a = edges[i], &b = edges[j];
                if ((a.from == b.from && a.to == b.to) || (a.from == b.to && a.to == b.from)) {
                    // Built completely before edges[i] is overwritten, since a and b refer into
                    // the vector.
                    Edge m{a.from, a.to, joinParts(Block::Kind::Parallel, a.block, b.block), a.groups};
                    m.groups.insert(m.groups.end(), b.groups.begin(), b.groups.end());
                    edges[i] = std::move(m);
                    edges.erase(edges.begin() + std::ptrdiff_t(j));
                    folded = true;
                }
            }
        // Runs only if no parallel pair was found, so the lists still fit, and two edges meeting
        // at a junction here have different far ends.
        for (std::size_t j = 0; j < at.size() && !folded; ++j) {
            // The signal enters or leaves at a terminal, so even two edges there are not simply in
            // series, and a single one is no dead end.
            if (terminal(int(j))) continue;
            if (at[j].size() == 1) {
                edges.erase(edges.begin() + std::ptrdiff_t(at[j][0]));
                folded = true;
            } else if (at[j].size() == 2) {
                // Copies, not references: both edges are erased before the joined one is added.
                const Edge a = edges[at[j][0]], b = edges[at[j][1]];
                // The far ends of the two edges, whichever way each was drawn.
                const int x = a.from == int(j) ? a.to : a.from, y = b.from == int(j) ? b.to : b.from;
                Edge m{x, y, joinParts(Block::Kind::Series, a.block, b.block), a.groups};
                m.groups.insert(m.groups.end(), b.groups.begin(), b.groups.end());
                // The larger index goes first, so that the smaller one still points at its edge.
                edges.erase(edges.begin() + std::ptrdiff_t(std::max(at[j][0], at[j][1])));
                edges.erase(edges.begin() + std::ptrdiff_t(std::min(at[j][0], at[j][1])));
                edges.push_back(std::move(m));
                folded = true;
            }
        }
    }
    // In a bridge 0-1, 0-2, 1-2, 1-3, 2-3 with input 0 and output 3, junctions 1 and 2 have three
    // edges each, so all five come back unfolded.
    return edges;
}

}  // namespace

std::vector<SketchProblem> check(const Sketch& s, int elements) {
    std::vector<SketchProblem> out;
    const std::size_t n = s.junctions.size();
    const bool input = joined(s.input, n), output = joined(s.output, n);
    if (!input) out.push_back({Kind::NoInput});
    if (!output) out.push_back({Kind::NoOutput});
    if (input && output && s.input == s.output) out.push_back({Kind::SameEnds});
    for (std::size_t i = 0; i < s.squares.size(); ++i) {
        const Sketch::Square& q = s.squares[i];
        // Independent of the wiring tests below, so one square can give two problems.
        if (q.element < 1 || q.element > elements) out.push_back({Kind::UnknownElement, int(i)});
        const int sides = int(joined(q.from, n)) + int(joined(q.to, n));
        if (sides == 0) out.push_back({Kind::Unconnected, int(i)});
        if (sides == 1) out.push_back({Kind::Dangling, int(i)});
    }
    for (std::size_t g = 0; g < s.groups.size(); ++g) {
        const Sketch::Group& q = s.groups[g];
        for (int e : q.elements)
            if (e < 1 || e > elements) {
                // One problem per group, however many of its elements are unknown.
                out.push_back({Kind::UnknownElement, Sketch::kNone, int(g)});
                break;
            }
        // An empty group is reported whatever its k, as no k is both at least 1 and at most 0.
        if (q.k < 1 || q.k > int(q.elements.size())) out.push_back({Kind::BadVote, Sketch::kNone, int(g)});
        const int sides = int(joined(q.from, n)) + int(joined(q.to, n));
        if (sides == 0) out.push_back({Kind::GroupUnconnected, Sketch::kNone, int(g)});
        if (sides == 1) out.push_back({Kind::GroupDangling, Sketch::kNone, int(g)});
    }
    // The path test indexes by the output and needs two different ends, so it waits until both are
    // valid.
    if (!input || !output || s.input == s.output) return out;
    const std::vector<Edge> edges = edgesOf(s);
    if (!reachedFromInput(s, edges)[std::size_t(s.output)]) out.push_back({Kind::NoPath});
    else if (!s.groups.empty() && out.empty()) {
        const std::vector<Edge> rest = fold(s, edges);
        if (rest.size() != 1) {
            std::vector<int> stuck;
            for (const Edge& e : rest) stuck.insert(stuck.end(), e.groups.begin(), e.groups.end());
            // Folding reorders the edges; sorting brings the groups back to their order in the
            // sketch.
            std::sort(stuck.begin(), stuck.end());
            for (int g : stuck) out.push_back({Kind::GroupInBridge, Sketch::kNone, g});
        }
    }
    return out;
}

QString describe(const SketchProblem& p, const Sketch& s, const Lesson& lesson, language::Language lang) {
    const QString text = kWording[int(p.kind)].in(lang);
    if (p.group >= 0 && std::size_t(p.group) < s.groups.size()) {
        const Sketch::Group& g = s.groups[std::size_t(p.group)];
        QStringList members;
        for (int e : g.elements) members << QString::number(e);
        // A group with k 2 and elements 1, 4, 5 reads "2 out of 3" (elements 1, 4, 5).
        return text.arg(kGroupName.in(lang).arg(g.k).arg(g.elements.size()).arg(members.join(QStringLiteral(", "))));
    }
    // Problems about the whole network carry no square, and their wording goes out as it is.
    if (p.square < 0 || std::size_t(p.square) >= s.squares.size()) return text;
    const int e = s.squares[std::size_t(p.square)].element;
    QString element = QString::number(e);
    // Elements count from 1 and the vector from 0. A number the lesson does not have is shown
    // bare.
    if (e >= 1 && std::size_t(e) <= lesson.elements.size()) {
        const Element& el = lesson.elements[std::size_t(e - 1)];
        const QString& first = lang == language::Russian ? el.nameRu : el.nameEn;
        // Falls back to the name in the other language; with both empty, the number stands alone.
        const QString name = first.isEmpty() ? (lang == language::Russian ? el.nameEn : el.nameRu) : first;
        if (!name.isEmpty()) element += QStringLiteral(" (%1)").arg(name);
    }
    return text.arg(element);
}

std::optional<Structure> structureOf(const Sketch& s, int elements) {
    if (!check(s, elements).empty()) return std::nullopt;
    Structure out;
    if (!s.groups.empty()) {
        // check() has seen the network fold into one part from the input to the output.
        out.logic = fold(s, edgesOf(s)).front().block;
        // The block tree holds no junctions or positions, so the sketch goes along for sketchOf()
        // to reopen.
        out.sketch = s;
        return out;
    }
    Network net;
    net.junctions = int(s.junctions.size());
    net.input = s.input;
    net.output = s.output;
    Drawing d;
    // Wires and drawn squares are filled in step: square i of the drawing belongs to wire i, which
    // sketchOf() relies on. No folding takes place here, so a bridge of squares is fine.
    for (const Sketch::Square& q : s.squares) {
        net.wires.push_back({q.from, q.to, q.element});
        d.squares.push_back(q.at);
    }
    d.junctions = s.junctions;
    out.logic = Block::net(std::move(net));
    out.drawing = std::move(d);
    return out;
}

std::optional<Sketch> sketchOf(const Structure& s) {
    // Comes first because a structure made from groups is a block tree, which the test below would
    // turn away.
    if (s.sketch) return s.sketch;
    if (s.logic.kind != Block::Kind::Network) return std::nullopt;
    const Network& net = s.logic.network;
    const Drawing d = drawingOf(s);
    Sketch out;
    out.junctions = d.junctions;
    out.input = net.input;
    out.output = net.output;
    // Pairs wire i with corner i, so the drawing must have a square for every wire. The sketch
    // gets no groups, since a network has only wires.
    for (std::size_t i = 0; i < net.wires.size(); ++i)
        out.squares.push_back({net.wires[i].element, d.squares[i], net.wires[i].from, net.wires[i].to});
    return out;
}

}  // namespace structure
