#pragma once
// The fault tree of the event "no signal at the output" as a diagram: the top event over an OR
// gate, under it one event and AND gate per minimal cut, under each gate the basic events
// "element i failed" of its own cut, an element of several cuts repeated under each and marked
// as one repeated event. It is drawn from the analysis's tree and its layout and lit by a
// combination: what occurs, fires or failed is marked by a word and a sign, a heavier line and
// colour, so it reads without colour too.
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <array>
#include <vector>

#include "analysis/Logic.h"
#include "plot/Picture.h"

namespace plot {

// Every shape, word and wire of the diagram in a box of a given size, and what is lit. Painting
// only walks it; nothing is decided while painting.
struct FaultTreeDrawing {
    struct Event {
        QRectF shape;   // the top and cut events' boxes, the basic events' circles
        QString name;   // "Event “no signal at the output”", "cut {1, 2}", "element 3"
        QString state;  // with its sign: "✘ occurs", "✔ does not fire", "✘ failed"
        QRectF text;    // where name and state are written; a basic event's name is its number in the circle
        bool lit;       // occurs, fires, failed
    };
    struct Leaf {
        Event event;
        int element;
        std::size_t gate;  // the cut it stands under
        bool repeated;     // the same element stands under another cut too
    };
    struct Gate {
        QRectF body;  // empty for a one-element cut, drawn as a plain wire
        bool lit;
    };
    struct Wire {
        QPointF from, to;  // from the lower end to the upper
        bool live;         // the event below it occurred: it carries a failure upwards
    };
    Event top;
    Gate orGate;
    std::vector<Event> cuts;  // one event per AND gate, in the order of the cuts
    std::vector<Gate> gates;  // the AND gates themselves
    std::vector<Leaf> leaves;  // gate by gate, as the layout orders them
    std::vector<Wire> wires;
    QString orWord, andWord;
    QString legend;  // what the repeated-event mark means; empty when nothing repeats
    QRectF legendBox;
    double legendPx = 0;
    double fontPx;
};
FaultTreeDrawing drawingOf(const analysis::FaultTree& tree, const analysis::FaultState& state, language::Language lang,
                           QSizeF size);
void paint(QPainter& painter, const FaultTreeDrawing& d);
// The gates' outlines in a box: OR with its concave base and pointed top, AND with a half-round top.
QPainterPath orShape(const QRectF& r);
QPainterPath andShape(const QRectF& r);
// Draws the tree into a rectangle of any size.
void paint(QPainter& painter, const QRectF& target, const analysis::FaultTree& tree,
           const analysis::FaultState& state, language::Language lang);
// The tree as a picture, for an export or a report.
Picture faultTreePicture(const analysis::FaultTree& tree, const analysis::FaultState& state,
                         language::Language lang, QSizeF size, const QString& fileName);

}  // namespace plot
