#pragma once
// Structures and lessons as data. A structure says which elements it has and when a signal passes
// from its input to its output. Its logic is a block tree — an element, series, parallel, k-out-of-n, or a two-terminal
// network whose wires each carry an element — mixed freely: a block's part may be a network and a
// network sits in a block as one part. An element may appear in several places (two wires, two
// branches). Where a drawing is given it says where each square and junction stands.
#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

#include "structure/Elements.h"
#include "structure/SketchData.h"

namespace structure {

// A two-terminal network: junctions 0..junctions-1, the signal enters at input and must reach
// output; each wire joins two junctions through one element, either way.
struct Wire {
    int from = 0, to = 0;
    int element = 0;  // 1..n
    bool operator==(const Wire&) const = default;
};
struct Network {
    int junctions = 2;
    int input = 0, output = 1;
    std::vector<Wire> wires;
    bool operator==(const Network&) const = default;
};

struct Block {
    // Not: works when its one part fails (fault trees from the field may hold one; such a
    // structure is not coherent, and its minimal sets are not its whole story).
    enum class Kind { Element, Series, Parallel, Vote, Network, Not };
    Kind kind = Kind::Element;
    int element = 0;              // Element: 1..n
    int k = 0;                    // Vote: works when at least k of the parts work (1 <= k <= parts)
    std::vector<Block> parts;     // Series, Parallel, Vote; Not has one
    Network network;              // Network
    bool operator==(const Block&) const = default;

    static Block of(int element);
    static Block series(std::vector<Block> parts);
    static Block parallel(std::vector<Block> parts);
    static Block vote(int k, std::vector<Block> parts);
    static Block net(Network n);
    static Block negation(Block part);
};

// Where the squares and junctions stand, in the drawing's own units (pixels at 100 %): a square
// per place an element appears (a network's wires in their order, then a block tree's elements
// left to right), and a point per junction of each network in the same order.
struct Drawing {
    std::vector<QPointF> squares;
    std::vector<QPointF> junctions;
    bool operator==(const Drawing&) const = default;
};

struct Structure {
    QString id;
    QString nameRu, nameEn;
    Block logic;
    std::optional<Drawing> drawing;
    // As the editor drew it, where the logic and drawing alone do not say: a network with
    // k-out-of-n groups, or an unfinished one in a draft.
    std::optional<Sketch> sketch;
    bool operator==(const Structure&) const = default;
};

struct Element {
    QString id;
    QString nameRu, nameEn;  // optional; the number stands for it where empty
    std::optional<double> p;       // its own reliability, else the lesson's
    std::optional<double> lambda;  // its own failure rate per hour, else the lesson's
    bool operator==(const Element&) const = default;
};

// A stored combination: the elements it has failed.
struct Combination {
    QString nameRu, nameEn;
    Elements failed;
    bool operator==(const Combination&) const = default;
};

struct Defaults {
    double p = 0.9;
    double lambda = 1e-3;  // per hour
    double mission = 500;  // hours
    bool operator==(const Defaults&) const = default;
};

struct Lesson {
    QString title;
    std::vector<Element> elements;  // element e is elements[e - 1]
    std::vector<Structure> structures;
    std::vector<Combination> combinations;
    Defaults defaults;
    // Saved with a structure unfinished: the editor opens it, nothing else analyses it.
    bool draft = false;
    bool operator==(const Lesson&) const = default;
};

// The elements a block uses.
Elements elementsOf(const Block& b);
// Whether a signal passes with these elements working: the reference evaluation every engine is
// checked against (a search through each network, the blocks by their rule).
bool conducts(const Block& b, const Elements& working);

}  // namespace structure
