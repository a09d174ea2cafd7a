#pragma once
// The charts and the fault tree of a lesson of any size, painted onto any QPainter at any size,
// from the figures of analysis/LessonCurves.h. How to use it:
//
//   paintAgainstP(painter, rect, curves, a, p, lang)      R(p) of every structure and one element,
//                                                          the guide at p, the meetings tagged
//   paintOverTime(painter, rect, curves, o, lang)          R(t), the mission time as the guide
//   paintImportance(painter, rect, curves, imp, s, lang)   structure s's importance bars; its
//                                                          height from importanceHeight()
//   TreeDrawing d = treeDrawing(tree, folding, light, lang);   the tree at its own size
//   paint(painter, d)  /  paintFitted(painter, rect, d)    as it is, or scaled into a rectangle
//   d.hits                                                 the boxes a click unfolds
//
// A legend beside each chart lists every curve with its look and its figure, so ten curves stay
// readable; a meeting is tagged only where its tag collides with nothing.
#include <QPainter>
#include <QRectF>
#include <QString>
#include <vector>

#include "analysis/LessonCurves.h"
#include "plot/ChartPictures.h"

namespace plot::lesson_charts {

namespace lc = analysis::lesson_curves;

// A curve's look: the structures in the built-in schemes' looks and then more, one element in
// the built-in element's look.
CurveLook lookOfCurve(int curve, int curves);
// A curve's name: a structure's, or "one element".
QString curveName(const lc::LessonCurves& c, int curve, language::Language lang);

// Where a curve chart puts its parts in a rectangle, and which meetings it tags.
struct CurvePlan {
    QRectF title, plot, legend;
    struct Entry {
        int curve;
        QRectF line;  // the look's sample
        QRectF text;
        QString words;  // name — figure
    };
    std::vector<Entry> entries;
    struct MeetingTag {
        std::size_t meeting;  // index into the meetings
        QPointF at;
        QRectF box;
        QString words;
    };
    std::vector<MeetingTag> tags;
};
CurvePlan againstPPlan(const QRectF& target, const lc::LessonCurves& c, const lc::AgainstP& a, double p, language::Language lang);
CurvePlan overTimePlan(const QRectF& target, const lc::LessonCurves& c, const lc::OverTime& o, language::Language lang);
void paintAgainstP(QPainter& painter, const QRectF& target, const lc::LessonCurves& c, const lc::AgainstP& a, double p,
                   language::Language lang);
void paintOverTime(QPainter& painter, const QRectF& target, const lc::LessonCurves& c, const lc::OverTime& o,
                   language::Language lang);
// The meetings as lines of text, the first `most` of them and then how many more.
QStringList meetingLines(const lc::LessonCurves& c, const lc::AgainstP& a, language::Language lang, std::size_t most);

// Bars for at most this many elements; the rest are listed, most important first.
constexpr std::size_t kMostBars = 64;
struct Bars {
    std::vector<int> shown;   // elements with a bar, top to bottom
    std::vector<int> listed;  // the rest, most important first
};
// The elements structure s uses: every one in order when they fit, else the most important.
Bars barsOf(const lc::LessonCurves& c, const lc::Importance& imp, std::size_t s);
// The height the bars need at their reading size.
double importanceHeight(std::size_t bars);
void paintImportance(QPainter& painter, const QRectF& target, const lc::LessonCurves& c, const lc::Importance& imp,
                     std::size_t s, language::Language lang);

// The fault tree: every box, word and wire at the tree's own size, then painted.
struct TreeDrawing {
    struct Box {
        QRectF shape;
        QString name, state;
        bool lit = false;
        bool circle = false;  // a basic event
    };
    struct Gate {
        QRectF body;
        bool orGate = false;
        bool lit = false;
        QString word;
    };
    struct Wire {
        QPointF from, to;  // lower end, upper end
        bool live = false;
    };
    // What a click on a box does.
    struct Hit {
        enum Kind { MoreCuts, OpenCut, CloseCut } kind;
        std::size_t cut;  // for OpenCut, CloseCut
        QRectF box;
    };
    std::vector<Box> boxes;  // top first, then each drawn cut's event and its leaves, the rest last
    std::vector<Gate> gates;
    std::vector<Wire> wires;
    std::vector<Hit> hits;
    QSizeF size;
    double fontPx = 12;
};
TreeDrawing treeDrawing(const lc::Tree& tree, const lc::Folding& folding, const lc::Light& light, language::Language lang);
void paint(QPainter& painter, const TreeDrawing& d);
// Scaled to fit the rectangle, keeping its proportions, centred.
void paintFitted(QPainter& painter, const QRectF& target, const TreeDrawing& d);
// The folding a click at a point of the tree's own coordinates asks for; none off every box.
std::optional<lc::Folding> clicked(const TreeDrawing& d, const lc::Tree& tree, const lc::Folding& now, QPointF at);

}  // namespace plot::lesson_charts
