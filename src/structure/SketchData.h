#pragma once
// A drawn network as plain data, so a structure can carry the sketch it was saved with (see
// structure/Sketch.h for what a sketch is and how it is checked).
#include <QPointF>
#include <vector>

namespace structure {

struct Sketch {
    static constexpr int kNone = -1;  // a side not joined yet; no input or output chosen yet
    struct Square {
        int element = 0;  // 1..n of the lesson
        QPointF at;       // its top-left corner
        int from = kNone, to = kNone;  // the junctions on its two sides
        bool operator==(const Square&) const = default;
    };
    // At least k of its elements must work for the signal to pass between its two sides.
    struct Group {
        int k = 1;
        std::vector<int> elements;  // 1..n of the lesson, each once
        QPointF at;                 // its top-left corner
        int from = kNone, to = kNone;
        bool operator==(const Group&) const = default;
    };
    std::vector<QPointF> junctions;
    std::vector<Square> squares;
    std::vector<Group> groups;
    int input = kNone, output = kNone;
    bool operator==(const Sketch&) const = default;
};

}  // namespace structure
