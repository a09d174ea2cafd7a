#pragma once
// Where a structure's squares and junctions stand when its lesson gives no drawing: a series left
// to right, a parallel group or a vote stacked top to bottom, a network on a grid whose column is
// a junction's distance in wires from the input. Good enough for a report's picture: no two
// squares overlap.
#include "structure/Lesson.h"

namespace structure {

// The side of a square and the room between neighbours, in drawing units.
inline constexpr double kLayoutSquare = 55;
inline constexpr double kLayoutGap = 30;

// How many squares and junctions a block's drawing holds. Places are counted walking the block
// depth first, parts in their order: an element block is one square, a network one square per
// wire in its order and its junctions in their order.
struct PlaceCount {
    int squares = 0;
    int junctions = 0;
};
PlaceCount placeCount(const Block& b);

// Squares by their top-left corner, junctions as points, all at or right of and below (0, 0).
Drawing layout(const Structure& s);
// The structure's own drawing where its counts fit the logic, else the layout.
Drawing drawingOf(const Structure& s);

}  // namespace structure
