#pragma once
// The lines of a structure's drawing and which of them a signal reaches. The squares stand where
// the drawing (or the automatic layout) puts them; the lines join them as the logic says: a
// network's wires from a junction to the near side of their square, a series part to the next, a
// parallel group or a vote between two rails. A vote's right rail passes the signal on only when
// at least k of its parts deliver it, a negation only when its part does not; both are marked in
// the picture. The signal enters at the input lead and leaves at the output lead exactly when the
// structure conducts.
#include <QLineF>
#include <QRectF>
#include <QString>
#include <vector>

#include "structure/Lesson.h"

namespace structure {

struct Route {
    struct Square {
        QRectF rect;
        int element = 0;
    };
    // A vote's "k/n" or a negation's mark at the point where its rail passes the signal on.
    struct Mark {
        QPointF at;
        int k = 0, n = 0;  // a vote; 0 for a negation
        QPointF from;      // where the signal enters its group, on the left rail
    };
    std::vector<QLineF> lines;  // each from the end the signal comes from
    std::vector<Square> squares;  // in place order
    std::vector<Mark> marks;
    QPointF input, output;  // the free ends of the leads
    QRectF bounds;          // everything above, lines and squares
};

// The route of a structure: its own drawing where the lesson gives one whose counts fit, else the
// automatic layout.
Route routeOf(const Structure& s);

// Which lines a signal fed at the input reaches with these elements working, by line, and whether
// it reaches the output lead. A line ending at a failed square is reached up to that square.
struct Lit {
    std::vector<bool> lines;
    bool output = false;
    std::vector<bool> marks;  // by mark: whether its rail passes the signal on
};
Lit light(const Structure& s, const Elements& working);

}  // namespace structure
