#pragma once
// Any structure of a lesson as a picture: its lines in black, the part a signal reaches in the
// signal's green, the squares in their states' colours with their element numbers, a vote's k/n
// and a negation's ring where their rails pass the signal on, and the input and output leads.
#include <QFont>
#include <QPainter>

#include "plot/Picture.h"
#include "structure/Flow.h"
#include "structure/Lesson.h"

namespace plot {

// The picture's margin around the structure's own bounds.
inline constexpr double kStructureMargin = 12;
// The signal's line, wider than the wiring it runs along, in the drawing's units.
inline constexpr double kSignalWidth = 5;

// What a picture of the structure shows, in the drawing's units: its bounds, the margin and room
// for the vote marks above.
QRectF structureArea(const structure::Route& r);

// A moment of a run: the signal as far as it has travelled along the structure's route.
struct RunMoment {
    const structure::Route& route;
    const structure::Flow& flow;
    double travel;
    double signalWidth = kSignalWidth;  // in the drawing's units
};

// Painted with the structure's bounds (plus the margin) mapped onto target: the run's end, or the
// moment given.
void paintStructure(QPainter& p, const structure::Structure& s, const structure::Elements& working, const QRectF& target,
                    const QFont& face, const RunMoment* moment = nullptr);
// At its own size, 100 % of the drawing's units; at a moment of its run when travel is given.
Picture structurePicture(const structure::Structure& s, const structure::Elements& working, language::Language lang,
                         double travel = structure::kNever);

}  // namespace plot
