#pragma once
// A network as the structure editor holds it while the teacher draws: junctions where they stand
// (the input and the output among them), element squares and k-out-of-n groups where they stand,
// each joined, or not yet, to a junction on either side. A finished sketch of squares alone is a
// structure's network and its drawing, and a network structure opens as one. A sketch with groups
// is a block tree: its network must fold into series and parallel parts around each group. An
// unfinished sketch says in plain words what is missing, each line naming the item, so the editor
// can select it.
#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

#include "language/Bilingual.h"
#include "structure/Lesson.h"
#include "structure/SketchData.h"

namespace structure {


// What keeps a sketch from being a structure.
struct SketchProblem {
    enum class Kind {
        NoInput,       // no junction is the input
        NoOutput,      // no junction is the output
        SameEnds,      // the input is the output
        Unconnected,   // a square joined on neither side
        Dangling,      // a square joined on one side only: its wire ends in the air
        NoPath,        // no path from the input to the output even with every element working
        UnknownElement, // a square or group of an element the lesson does not have
        GroupUnconnected,  // a group joined on neither side
        GroupDangling,     // a group joined on one side only
        BadVote,           // a group's k is not between 1 and its number of elements
        GroupInBridge      // a group the network does not fold around in series and parallel
    };
    Kind kind;
    int square = Sketch::kNone;  // the square it is about, if one
    int group = Sketch::kNone;   // the group it is about, if one
    bool operator==(const SketchProblem&) const = default;
};

// Every problem, squares in their order; none for a sketch that is a structure.
std::vector<SketchProblem> check(const Sketch& s, int elements);
// One line in plain words, naming the element by its number and, where it has one, its name.
QString describe(const SketchProblem& p, const Sketch& s, const Lesson& lesson, language::Language lang);

// The structure a finished sketch draws: without groups, its network (wires in the squares' order)
// and its drawing; with groups, the block tree its network folds into, laid out by the program.
// None while it has a problem.
std::optional<Structure> structureOf(const Sketch& s, int elements);
// A structure as a sketch: the sketch it was saved with, else its network with its drawing, or its
// layout where it has none. None for a block tree saved without a sketch.
std::optional<Sketch> sketchOf(const Structure& s);

}  // namespace structure
