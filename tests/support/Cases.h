#pragma once
// Case data several tests share, written out once from the layout and the table as the program
// must show them; the program's own tables are checked against these, never the other way.
#include <QPoint>
#include <QRect>
#include <array>
#include <set>
#include <vector>

#include "schemes/Schemes.h"

namespace cases {

// Failed elements of the stored combinations B0..B5.
inline const std::array<std::set<int>, 6> kStoredFailed = {{{}, {1}, {1, 3}, {1, 3, 5}, {1, 2, 3}, {2, 5}}};
inline schemes::ElementSet workingOf(const std::set<int>& failed) {
    schemes::ElementSet s = schemes::kAllElements;
    for (int e : failed) s &= schemes::ElementSet(~schemes::bit(e));
    return s;
}

// Panel numbers of each scheme's squares by element 1..5 (index 0 unused), bridge, shuttle, plant.
inline const std::array<std::array<int, 6>, 3> kSchemeSquares = {{
    {0, 1, 2, 3, 4, 5}, {0, 41, 42, 43, 44, 45}, {0, 37, 40, 38, 39, 46}}};
inline const std::array<int, 6>& squaresOf(schemes::Scheme s) { return kSchemeSquares[int(s)]; }

// Top-left corners of each scheme's squares by element 1..5; all are 55 by 55. Plant squares lie
// inside the overlay.
inline const std::array<std::array<QPoint, 5>, 3> kSquareTopLeft = {{
    {{{32, 32}, {32, 160}, {164, 96}, {296, 32}, {296, 160}}},
    {{{32, 322}, {296, 322}, {164, 322}, {164, 241}, {164, 403}}},
    {{{25, 173}, {273, 118}, {134, 118}, {134, 228}, {273, 228}}}}};
inline schemes::SquareRects squareRects(schemes::Scheme s) {
    schemes::SquareRects r;
    for (int e = 1; e <= 5; ++e) r[e] = QRect(kSquareTopLeft[int(s)][e - 1], QSize(55, 55));
    return r;
}

// Element sets written as lists: set({1, 3}), sets({{1, 4}, {2, 5}}).
inline schemes::ElementSet set(std::initializer_list<int> elements) { return schemes::setOf(elements); }
inline std::vector<schemes::ElementSet> sets(std::initializer_list<std::initializer_list<int>> list) {
    std::vector<schemes::ElementSet> out;
    for (auto s : list) out.push_back(set(s));
    return out;
}
inline const char* name(schemes::Scheme s) {
    switch (s) {
    case schemes::Scheme::Bridge: return "bridge";
    case schemes::Scheme::Shuttle: return "shuttle";
    case schemes::Scheme::Plant: return "plant";
    }
    return "?";
}

// The black wiring as the layout gives it, from x, y to x, y: bridge lines 1..8 and shuttle lines
// 9..13 on the window's client area, plant lines 1..11 on the plant's drawing surface.
using Line = std::array<int, 4>;
inline const std::vector<Line> kWindowWiring = {
    {87, 59, 296, 59},    {87, 187, 296, 187}, {59, 87, 59, 160},    {323, 87, 323, 160}, {191, 96, 191, 59},
    {191, 151, 191, 187}, {0, 123, 59, 123},   {323, 123, 372, 123}, {5, 349, 378, 349},  {137, 268, 246, 268},
    {137, 268, 137, 430}, {246, 268, 246, 430}, {137, 430, 246, 430}};
inline const std::vector<Line> kPlantWiring = {
    {-2, 200, 107, 200},  {107, 145, 216, 145}, {107, 145, 107, 255}, {216, 145, 216, 255},
    {107, 255, 216, 255}, {216, 200, 244, 200}, {246, 145, 355, 145}, {246, 145, 246, 255},
    {355, 145, 355, 255}, {246, 255, 355, 255}, {355, 200, 383, 200}};

// The table's square of element e in column c (B0..B5): Panel6..Panel35, column by column.
constexpr int tableSquare(int column, int element) { return 6 + column * 5 + (element - 1); }

}  // namespace cases
