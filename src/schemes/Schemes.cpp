/*
 * Turns the built-in lesson into fixed tables of graphs, square places and stored failure sets,
 * and serves them to the rest of the program. The first accessor to need them runs read(), which
 * checks the lesson's shape as it copies; a mismatch ends the program through broken(). Accessors
 * therefore have no failure to report, and squaresOf and rectsOf merely rearrange what placesOf
 * returns.
 */
#include "schemes/Schemes.h"

#include <algorithm>

#include "schemes/SchemeKeys.h"
#include "structure/LessonFile.h"

namespace schemes {

namespace {

// The squares' panel numbers by element 1..5: the windows' names for them, not the lesson's.
constexpr std::array<std::array<int, kElements>, 3> kPanels = {{
    {1, 2, 3, 4, 5}, {41, 42, 43, 44, 45}, {37, 40, 38, 39, 46}}};

// The three schemes as the built-in lesson gives them, in the forms the windows, the tracks and
// the analysis read.
struct BuiltIn {
    std::array<Graph, 3> graphs;
    std::array<std::array<SquarePlace, kElements>, 3> places;  // in element order
    std::array<ElementSet, kStoredCount> stored;
};

// The lesson is a resource of the program: one that does not hold three schemes of five elements,
// each element on one wire, is a broken build.
[[noreturn]] void broken(const char* what) { qFatal("The built-in lesson is not the three schemes: %s.", what); }

ElementSet maskOf(const structure::Elements& elements) {
    // Checked before the cast, because ElementSet has eight bits and would silently drop higher
    // elements.
    if (elements.last() > kElements) broken("an element beyond the fifth");
    return ElementSet(elements.mask());
}

BuiltIn read(const structure::Lesson& lesson) {
    BuiltIn out{};
    if (lesson.elements.size() != std::size_t(kElements)) broken("not five elements");
    for (Scheme scheme : kSchemes) {
        const auto found = std::find_if(lesson.structures.begin(), lesson.structures.end(),
                                        [&](const structure::Structure& s) { return s.id == QLatin1String(keyOf(scheme)); });
        if (found == lesson.structures.end()) broken(keyOf(scheme));
        const structure::Structure& st = *found;
        // The network and the drawing are read below, so both must be known to be there first.
        if (st.logic.kind != structure::Block::Kind::Network || !st.drawing) broken("a scheme is not a drawn network");
        const structure::Network& net = st.logic.network;
        // Equal counts let the loop use one index for a wire and its square.
        if (net.wires.size() != std::size_t(kElements) || st.drawing->squares.size() != net.wires.size())
            broken("a scheme without one wire and square per element");
        const int i = indexOf(scheme);
        Graph& g = out.graphs[std::size_t(i)];
        g.nodes = net.junctions;
        g.input = net.input;
        g.output = net.output;
        ElementSet seen = 0;
        for (std::size_t w = 0; w < net.wires.size(); ++w) {
            const structure::Wire& wire = net.wires[w];
            // The range test comes first because bit() shifts by element - 1, which element 0
            // would make negative. Five wires, each within 1..5 and none repeated, must cover
            // every element, so no slot of places stays unfilled.
            if (wire.element < 1 || wire.element > kElements || contains(seen, wire.element)) broken("an element twice");
            seen |= bit(wire.element);
            g.edges.push_back({wire.from, wire.to, wire.element});
            const QPointF corner = st.drawing->squares[w];
            // Edges keep the order of the wires, but places go by element: the plant's element 2
            // lands in slot 1 with panel 40, wherever its wire stands in the lesson.
            out.places[std::size_t(i)][std::size_t(wire.element - 1)] =
                SquarePlace{kPanels[std::size_t(i)][std::size_t(wire.element - 1)], qRound(corner.x()), qRound(corner.y()), wire.element};
        }
    }
    if (lesson.combinations.size() != std::size_t(kStoredCount)) broken("not six stored combinations");
    for (int c = 0; c < kStoredCount; ++c) out.stored[std::size_t(c)] = maskOf(lesson.combinations[std::size_t(c)].failed);
    return out;
}

const BuiltIn& builtIn() {
    // Built once, on the first call; the references handed out by the accessors stay valid because
    // this object is never rebuilt.
    static const BuiltIn b = read(structure::builtInLesson());
    return b;
}

}  // namespace

std::vector<int> members(ElementSet s) {
    std::vector<int> out;
    for (int e = 1; e <= kElements; ++e)
        if (contains(s, e)) out.push_back(e);
    return out;
}

const Graph& graphOf(Scheme s) { return builtIn().graphs[std::size_t(indexOf(s))]; }

std::span<const SquarePlace, kElements> placesOf(Scheme s) { return builtIn().places[std::size_t(indexOf(s))]; }

const std::array<ElementSet, kStoredCount>& storedFailed() { return builtIn().stored; }

// For the plant this gives {0, 37, 40, 38, 39, 46}.
std::array<int, kElements + 1> squaresOf(Scheme s) {
    std::array<int, kElements + 1> out{};
    for (const SquarePlace& p : placesOf(s)) out[p.element] = p.panel;
    return out;
}

// Index 0 keeps a default, empty QRect, so a loop over the result should start at 1.
SquareRects rectsOf(Scheme s) {
    SquareRects out;
    for (const SquarePlace& p : placesOf(s)) out[p.element] = QRect(p.left, p.top, kSchemeSquarePx, kSchemeSquarePx);
    return out;
}

}  // namespace schemes
