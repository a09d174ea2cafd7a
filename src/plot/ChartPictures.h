#pragma once
// The reliability charts, each a QChart that draws one set of figures: R against p, R over time,
// and the elements' importance, with each curve's look and the tags written on them. A chart needs
// no window: a view shows it live, and render() draws a chart into any painter at any size (an
// export, a report).
#include <QChart>
#include <QGraphicsItem>
#include <QLineSeries>
#include <QScatterSeries>
#include <array>
#include <vector>

#include "analysis/ChartTexts.h"
#include "analysis/Figures.h"
#include "analysis/TagLayout.h"
#include "plot/Picture.h"

class QHorizontalBarSeries;
class QBarCategoryAxis;
class QValueAxis;

namespace plot {

// Each curve's own look, so that curves are told apart without colour: line style, marker shape
// and bar pattern besides the colour.
struct CurveLook {
    QColor colour;
    QList<qreal> dashes;  // in units of the pen width; empty for a solid line
    QScatterSeries::MarkerShape marker;
    Qt::BrushStyle bars;
};
const CurveLook& lookOf(int curve);

// A tag's words as lines of runs, each run in its own colour: a curve's figure in the curve's
// colour, the names of curves that share a figure each in its own.
struct Run {
    QString text;
    QColor colour;
};
using TagLine = std::vector<Run>;
struct TagText {
    std::vector<TagLine> lines;
    QColor border;
    QString plain() const;  // the lines one after another, as a reader hears them
};
QSizeF tagSize(const TagText& text);

// What a curve chart writes on itself, worked out without a chart: the markers where the chart's
// axes put them in a plot of the given rectangle (value marks, then the meeting marks, then the
// point at the guide's top that the guide's tag names), and the tags placed by analysis::tag_layout.
struct TagPlan {
    struct Item {
        TagText text;
        int marker;
        analysis::tag_layout::Placed placed;
    };
    std::vector<analysis::tag_layout::Marker> markers;
    std::vector<Item> tags;
};
TagPlan againstPTags(const analysis::AgainstP& f, analysis::SchemeSet shown, language::Language lang, const QRectF& plot);
TagPlan overTimeTags(const analysis::OverTime& f, double span, analysis::SchemeSet shown, language::Language lang,
                     const QRectF& plot);

// The axes reach a little past the figures' range, so that a marker at either end stays inside.
struct Range {
    double from, to;
};
Range padded(double from, double to);
// Where the time axis ends: at the span, or further out to show a later mission time.
double timeAxisEnd(double span, double mission);

// A figure written on a chart next to the point it belongs to, joined to it by a leader line
// when it had to stand off to keep clear of the others.
class Tag : public QGraphicsItem {
public:
    explicit Tag(QGraphicsItem* parent);
    void setText(const TagText& text);
    QString text() const { return text_.plain(); }
    const TagText& words() const { return text_; }
    // The box's place and the marker it names, in the chart's coordinates.
    void place(const QRectF& box, const analysis::tag_layout::Marker& anchor, bool leader);
    QRectF box() const { return box_; }
    QPointF anchor() const { return anchor_.at; }
    bool leader() const { return leader_; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    TagText text_;
    QRectF box_;
    analysis::tag_layout::Marker anchor_{};
    bool leader_ = false;
};

// Common ground of the charts: the face, the theme, the tags.
class Chart : public QChart {
    Q_OBJECT
public:
    explicit Chart(QGraphicsItem* parent = nullptr);
    // The tags shown, in the order they were placed.
    std::vector<const Tag*> tags() const;

protected:
    // Puts the tags where the plot area now lies; runs whenever the plot area moves.
    virtual void placeTags() = 0;
    Tag* tag(std::size_t i);  // the i-th tag, made on first use
    void hideTagsFrom(std::size_t n);
    // Hides a helper series from the legend.
    void unlisted(QAbstractSeries* s);
    QValueAxis* valueAxis(Qt::Alignment side, double from, double to, int ticks, const char* format);
    // Set once the first figures arrived: before that there is nothing to tag.
    bool figured_ = false;

private:
    std::vector<Tag*> tags_;
};

// The four curves (three schemes and one element) on two axes, with a guide line and the marks
// where the guide meets them, the helpers left out of the legend.
class CurveChart : public Chart {
    Q_OBJECT
public:
    using Chart::Chart;
    QLineSeries* curve(int c) const { return curves_[std::size_t(c)]; }
    // The marks where two curves meet.
    QScatterSeries* meetings() const { return meetings_; }

protected:
    // Once the axes x_ and y_ are made.
    void addCurves();
    // The marks of the meetings of the curves shown that lie on the x axis up to its end.
    void markMeetings(const std::vector<analysis::Crossing>& crossings, double end);
    // The axes' padded ranges, the x axis running to xEnd.
    void fitAxes(double xEnd);
    void drawGuide(double x);
    // Tags as a plan says.
    void showTags(const TagPlan& plan);
    // The chart's words in a language, and which curves show.
    void dressCurves(analysis::chart_texts::C title, analysis::chart_texts::C xTitle, analysis::SchemeSet shown, language::Language lang);
    analysis::SchemeSet shown_ = analysis::kAllSchemes;
    language::Language lang_ = language::Russian;
    std::array<QLineSeries*, analysis::kCurves> curves_{};
    std::array<QScatterSeries*, analysis::kCurves> marks_{};
    QScatterSeries* meetings_ = nullptr;
    QLineSeries* guide_ = nullptr;
    QValueAxis* x_ = nullptr;
    QValueAxis* y_ = nullptr;
};

// R(p) of the three schemes and of one element for p from 0 to 1; the common p as a vertical line
// with every curve's value there; every meeting of two curves inside (0, 1) marked with its p.
class AgainstPChart : public CurveChart {
    Q_OBJECT
public:
    explicit AgainstPChart(QGraphicsItem* parent = nullptr);
    void setFigures(const analysis::AgainstP& f, analysis::SchemeSet shown, language::Language lang);

protected:
    void placeTags() override;

private:
    analysis::AgainstP f_;
};

// R(t) of the three schemes and of one element over a time axis of the given span, the mission
// time as a vertical line with every curve's value there, every meeting of two curves on the axis
// marked with its t. A mission time past the span widens the axis to it, and the axis says so.
// Times in hours.
class OverTimeChart : public CurveChart {
    Q_OBJECT
public:
    explicit OverTimeChart(QGraphicsItem* parent = nullptr);
    void setFigures(const analysis::OverTime& f, double span, analysis::SchemeSet shown, language::Language lang);
    QValueAxis* timeAxis() const { return x_; }
    // Where the time axis ends (its range reaches a little further, see padded()).
    double axisEnd() const { return timeAxisEnd(span_, f_.mission); }

protected:
    void placeTags() override;

private:
    analysis::OverTime f_{};
    double span_ = 1;
};

// The Birnbaum importance of each element in each scheme as horizontal bars, element 1 on top.
class ImportanceChart : public Chart {
    Q_OBJECT
public:
    explicit ImportanceChart(QGraphicsItem* parent = nullptr);
    void setFigures(const analysis::Importance& f, analysis::SchemeSet shown, language::Language lang);
    QHorizontalBarSeries* bars() const { return bars_; }

protected:
    void placeTags() override {}

private:
    QHorizontalBarSeries* bars_ = nullptr;
    analysis::SchemeSet shown_ = 0;
    QBarCategoryAxis* elements_ = nullptr;
    QValueAxis* value_ = nullptr;
};

// Draws a chart into the target rectangle. A chart of its own (in no scene) is laid out at the
// target's size first; a chart shown in a view is drawn as it looks there, scaled.
void render(QChart& chart, QPainter& painter, const QRectF& target);

// The charts as pictures of a given size, for an export or a report. A report prints the title
// as its heading above the picture, so its pictures are drawn untitled.
enum class Titled { Yes, No };
Picture againstPPicture(const analysis::AgainstP& f, analysis::SchemeSet shown, language::Language lang,
                                   QSizeF size, Titled titled = Titled::Yes);
Picture overTimePicture(const analysis::OverTime& f, double span, analysis::SchemeSet shown,
                                   language::Language lang, QSizeF size, Titled titled = Titled::Yes);
Picture importancePicture(const analysis::Importance& f, analysis::SchemeSet shown,
                                     language::Language lang, QSizeF size, Titled titled = Titled::Yes);

}  // namespace plot
