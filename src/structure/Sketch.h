#pragma once
// A network as the structure editor holds it while the teacher draws: junctions where they stand
// (the input and the output among them) and element squares where they stand, each joined, or not
// yet, to a junction on either side. A finished sketch is a structure's network and its drawing,
// and a network structure opens as one; an unfinished one says in plain words what is missing,
// each line naming the item, so the editor can select it.
#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

#include "language/Bilingual.h"
#include "structure/Lesson.h"

namespace structure {

struct Sketch {
    static constexpr int kNone = -1;  // a side not joined yet; no input or output chosen yet
    struct Square {
        int element = 0;  // 1..n of the lesson
        QPointF at;       // its top-left corner
        int from = kNone, to = kNone;  // the junctions on its two sides
        bool operator==(const Square&) const = default;
    };
    std::vector<QPointF> junctions;
    std::vector<Square> squares;
    int input = kNone, output = kNone;
    bool operator==(const Sketch&) const = default;
};

// What keeps a sketch from being a structure.
struct SketchProblem {
    enum class Kind {
        NoInput,       // no junction is the input
        NoOutput,      // no junction is the output
        SameEnds,      // the input is the output
        Unconnected,   // a square joined on neither side
        Dangling,      // a square joined on one side only: its wire ends in the air
        NoPath,        // no path from the input to the output even with every element working
        UnknownElement // a square of an element the lesson does not have
    };
    Kind kind;
    int square = Sketch::kNone;  // the square it is about, if one
    bool operator==(const SketchProblem&) const = default;
};

// Every problem, squares in their order; none for a sketch that is a structure.
std::vector<SketchProblem> check(const Sketch& s, int elements);
// One line in plain words, naming the element by its number and, where it has one, its name.
QString describe(const SketchProblem& p, const Sketch& s, const Lesson& lesson, language::Language lang);

// The structure a finished sketch draws: its network (wires in the squares' order) and its drawing.
// None while it has a problem.
std::optional<Structure> structureOf(const Sketch& s, int elements);
// A structure whose logic is a network, as a sketch: its drawing, or its layout where it has none.
// None for a block tree, which the editor does not draw as a network.
std::optional<Sketch> sketchOf(const Structure& s);

}  // namespace structure
