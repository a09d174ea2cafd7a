#pragma once
// The three schemes as the main window shows them, with a legend: element squares in their
// colours, the black wiring, and the green lines as far as the run has drawn them. One painting
// function in the window's pixels, for pages, PNG and SVG alike.
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSizeF>

#include "report/Document.h"
#include "report/Report.h"

namespace report {

// The report's face: DejaVu Sans has every mark the report sets (the window's Tahoma lacks some).
QFont face(bool bold = false);

QSizeF drawingSize();
void paintDrawing(QPainter& p, const State& s);
// The drawing as the report's figure; it refers to the state, which must outlive it.
Figure drawingFigure(const State& s);

// The drawing alone, as a picture file's contents.
QImage drawingImage(const State& s);
QByteArray drawingSvg(const State& s);

}  // namespace report
