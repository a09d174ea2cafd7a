#pragma once
// How a signal fed at the input spreads over a structure's lines, for the run that shows it: the
// signal travels at one speed along every line it can take at once, crosses a working square as
// if the square were a line of its width, and stops in front of a failed one. A vote's rail passes
// it on when the k-th of its parts delivers it, a negation's when the signal has reached the group
// and the group does not deliver. Travel is measured in the drawing's units, so the caller's
// clock and speed turn it into time.
//
// The lines it reaches are exactly the lines light() says are lit, and it leaves by the output
// lead exactly when the structure conducts: the run never ends on a picture that contradicts the
// verdict. A line may be entered from both ends (a network's wire between two reached junctions
// in front of a failed square); then it fills from both.
#include <QLineF>
#include <limits>
#include <vector>

#include "structure/Routes.h"

namespace structure {

inline constexpr double kNever = std::numeric_limits<double>::infinity();

struct Flow {
    struct Line {
        double fromFirst = kNever;   // travel at which the signal sets off from the line's first end
        double fromSecond = kNever;  // ... from its second end
        double length = 0;
    };
    std::vector<Line> lines;  // by the route's lines
    double output = kNever;   // travel at which it has run the whole output lead
    double total = 0;         // travel after which nothing more changes
    int unreached = 0;        // lit lines no travel reached (none unless the route has a gap),
                              // shown whole at the end so the last picture is the verdict's

    // The reached part of the route's line i after this much travel: none, one or two pieces,
    // each drawn from the end the signal came from.
    std::vector<QLineF> reached(const Route& route, std::size_t i, double travel) const;
    // Whether line i is whole after this much travel.
    bool whole(std::size_t i, double travel) const;
};

Flow flowOf(const Structure& s, const Route& route, const Elements& working);

}  // namespace structure
