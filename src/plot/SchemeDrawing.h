#pragma once
// A scheme as the main window shows it, painted with QPainter on any device: the black wiring,
// the green lines as far as the run has drawn them, and the element squares in their states'
// colours above them, each with its number and its state's mark for black-and-white copies.
#include <QFont>
#include <QPainter>
#include <QRect>
#include <vector>

#include "schemes/Schemes.h"
#include "tracks/Tracks.h"

namespace plot {

// A square in its state's colour, raised like the window's panels; element 0 is a legend's
// sample, without a number. Its words take the face given, at the square's sizes.
void paintSquare(QPainter& p, const QRect& r, int element, bool works, const QFont& face);

// The scheme in its surface's coordinates, cut off at clip (the part of the surface shown): the
// wiring, the signal's lines of this scheme, the squares of the working elements green, the others red.
void paintScheme(QPainter& p, schemes::Scheme scheme, schemes::ElementSet working,
                 const std::vector<tracks::DrawnLine>& signal, const QRect& clip, const QFont& face);

}  // namespace plot
