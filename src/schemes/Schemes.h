#pragma once
// The three schemes of five elements, without a widget: element numbering and sets, each
// scheme's wiring graph, where its squares lie and the six stored failure combinations. The
// wiring, the squares' places and the combinations are the built-in lesson's, read once at first
// use; everything that draws, animates or analyses a scheme reads them from here.
#include <QColor>
#include <QRect>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace schemes {

constexpr int kElements = 5;
constexpr int kStates = 1 << kElements;  // every working/failed combination of the five

// An element's state is its square's colour: clLime while it works, clRed once it has failed.
inline const QColor kWorkingColour(0, 255, 0);
inline const QColor kFailedColour(255, 0, 0);

// A set of elements as a bit mask: bit e-1 stands for element e.
using ElementSet = std::uint8_t;
constexpr ElementSet kAllElements = kStates - 1;
constexpr ElementSet bit(int element) { return ElementSet(1u << (element - 1)); }
constexpr bool contains(ElementSet s, int element) { return (s & bit(element)) != 0; }
constexpr ElementSet setOf(std::initializer_list<int> elements) {
    ElementSet s = 0;
    for (int e : elements) s |= bit(e);
    return s;
}
constexpr ElementSet complement(ElementSet s) { return ElementSet(kAllElements & ~s); }
// The elements of a set in ascending order.
std::vector<int> members(ElementSet s);

enum class Scheme { Bridge, Shuttle, Plant };
constexpr std::array<Scheme, 3> kSchemes = {Scheme::Bridge, Scheme::Shuttle, Scheme::Plant};
constexpr int indexOf(Scheme s) { return static_cast<int>(s); }
// The working elements of each scheme, indexed by scheme.
using States = std::array<ElementSet, 3>;
constexpr States kAllWorking = {kAllElements, kAllElements, kAllElements};

// ---- wiring graphs ----

// One element between two junctions of the wiring. A signal passes an element either way
// (the bridge's element 3 carries it up or down), so edges are undirected.
struct Edge {
    int a, b;
    int element;  // 1..5
};
struct Graph {
    int nodes;
    int input, output;
    std::vector<Edge> edges;
};
const Graph& graphOf(Scheme s);

// ---- squares ----

constexpr int kSchemeSquarePx = 55;
// The plant's drawing surface on its overlay, in the overlay's coordinates; the plant squares lie on it.
inline constexpr QRect kPlantSurface(0, 0, 369, 433);
constexpr int kTableSquarePx = 49;

// A square of the main window: its panel number, its top-left corner and its element. Bridge and
// shuttle squares lie on the window's client area, plant squares on the plant overlay.
struct SquarePlace {
    int panel;
    int left, top;
    int element;
};
// The squares of a scheme in element order 1..5.
std::span<const SquarePlace, kElements> placesOf(Scheme s);
// Panel numbers of a scheme's squares by element 1..5 (index 0 unused).
std::array<int, kElements + 1> squaresOf(Scheme s);
// Squares by element 1..5 (index 0 unused): left, top, width, height.
using SquareRects = std::array<QRect, kElements + 1>;
// The squares where the layout puts them.
SquareRects rectsOf(Scheme s);

// ---- the stored combinations ----

constexpr int kStoredCount = 6;
// Failed elements of the table's columns B0..B5.
const std::array<ElementSet, kStoredCount>& storedFailed();
// A stored combination as it was applied: its column and the elements its squares showed failed.
struct Applied {
    int column;
    ElementSet failed;
    bool operator==(const Applied&) const = default;
};
// The table's squares: column 0..5, element 1..5.
constexpr int kFirstTableSquare = 6;
constexpr int tableSquare(int column, int element) { return kFirstTableSquare + column * kElements + (element - 1); }

}  // namespace schemes
