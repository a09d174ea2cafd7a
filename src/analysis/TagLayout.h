#pragma once
// Where the figures written on a chart go: each tag next to the marker it names, clear of every
// other tag and every marker, inside the plot. Pure geometry in the chart's pixels, so a test can
// sweep a setting through its whole range and check every placement without drawing anything.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace analysis::tag_layout {

// A point drawn on the chart. A tag never covers a marker, its own included.
struct Marker {
    QPointF at;
    double radius;  // how far the marker's drawing reaches from its point
    QString value;  // the figure its tag writes; empty for a marker without a figure of its own
    int curve;      // whose colour, or -1
};

// The markers that share one tag: at one point (to within a pixel) with one figure, in the order
// of their first marker. A marker without a figure shares with none.
std::vector<std::vector<int>> shared(const std::vector<Marker>& markers);

// A tag to place: the marker it stands next to and its size.
struct Wanted {
    int marker;
    QSizeF size;
};
struct Placed {
    QRectF box;
    bool leader;  // the box had to stand off from its marker: a line joins them
};
// Places the tags in the order given, each in the nearest free place around its marker: beside it
// on the side facing the plot's middle where it can, else on the other side, above or below it,
// and failing all those, the nearest free place anywhere in the plot. When nothing in the plot is
// free, the tag takes its first place that lies inside the plot.
std::vector<Placed> place(const std::vector<Marker>& markers, const std::vector<Wanted>& tags, const QRectF& plot);

// The gap place() keeps between a tag and anything else.
constexpr double kGapPx = 3;

}  // namespace analysis::tag_layout
