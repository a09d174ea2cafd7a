#include "schemes/Schemes.h"

namespace schemes {

namespace {

// Junction names for the graph tables below.
enum : int { In = 0, Out = 1, J1 = 2, J2 = 3 };

// Bridge: 1 and 2 lead from the input to the top and bottom rails, 3 joins the rails,
// 4 and 5 lead from the rails to the output.
const Graph kBridge{4, In, Out, {{In, J1, 1}, {In, J2, 2}, {J1, J2, 3}, {J1, Out, 4}, {J2, Out, 5}}};
// Shuttle: 1, then 3, 4 and 5 in parallel between the left and right rails, then 2.
const Graph kShuttle{4, In, Out, {{In, J1, 1}, {J1, J2, 3}, {J1, J2, 4}, {J1, J2, 5}, {J2, Out, 2}}};
// Plant: 1, then 3 and 4 in parallel, then 2 and 5 in parallel.
const Graph kPlant{4, In, Out, {{In, J1, 1}, {J1, J2, 3}, {J1, J2, 4}, {J2, Out, 2}, {J2, Out, 5}}};

// In element order; plant places are inside the overlay Panel36.
constexpr SquarePlace kBridgePlaces[kElements] = {
    {1, 32, 32, 1}, {2, 32, 160, 2}, {3, 164, 96, 3}, {4, 296, 32, 4}, {5, 296, 160, 5}};
constexpr SquarePlace kShuttlePlaces[kElements] = {
    {41, 32, 322, 1}, {42, 296, 322, 2}, {43, 164, 322, 3}, {44, 164, 241, 4}, {45, 164, 403, 5}};
constexpr SquarePlace kPlantPlaces[kElements] = {
    {37, 25, 173, 1}, {40, 273, 118, 2}, {38, 134, 118, 3}, {39, 134, 228, 4}, {46, 273, 228, 5}};

constexpr bool inElementOrder(const SquarePlace (&places)[kElements]) {
    for (int i = 0; i < kElements; ++i)
        if (places[i].element != i + 1) return false;
    return true;
}
static_assert(inElementOrder(kBridgePlaces) && inElementOrder(kShuttlePlaces) && inElementOrder(kPlantPlaces));

}  // namespace

std::vector<int> members(ElementSet s) {
    std::vector<int> out;
    for (int e = 1; e <= kElements; ++e)
        if (contains(s, e)) out.push_back(e);
    return out;
}

const Graph& graphOf(Scheme s) {
    switch (s) {
    case Scheme::Bridge: return kBridge;
    case Scheme::Shuttle: return kShuttle;
    case Scheme::Plant: return kPlant;
    }
    return kBridge;
}

std::span<const SquarePlace, kElements> placesOf(Scheme s) {
    switch (s) {
    case Scheme::Bridge: return kBridgePlaces;
    case Scheme::Shuttle: return kShuttlePlaces;
    case Scheme::Plant: return kPlantPlaces;
    }
    return kBridgePlaces;
}

std::array<int, kElements + 1> squaresOf(Scheme s) {
    std::array<int, kElements + 1> out{};
    for (const SquarePlace& p : placesOf(s)) out[p.element] = p.panel;
    return out;
}

SquareRects rectsOf(Scheme s) {
    SquareRects out;
    for (const SquarePlace& p : placesOf(s)) out[p.element] = QRect(p.left, p.top, kSchemeSquarePx, kSchemeSquarePx);
    return out;
}

}  // namespace schemes
