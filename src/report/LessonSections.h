#pragma once
// The report of any lesson as a document: its structures as drawn in the report's state, and per
// structure the verdict and why, the minimal path and cut sets (exact counts, lists capped), R at
// the elements' p, the importances, R(p), the mean time to failure and the logic view; the charts;
// the lesson's elements in a table that runs over as many pages as it needs. The same figures as
// the lesson's JSON, from the same engine, laid out by the same paged, HTML and drawing writers as
// the built-in lesson's.
#include <QByteArray>
#include <QPagedPaintDevice>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "exercise/Exercise.h"
#include "exercise/LessonSeries.h"
#include "report/Document.h"
#include "report/LessonReport.h"
#include "structure/Lesson.h"

namespace report {

// Everything a lesson's report shows, gathered at one moment. Each element's p and λ are the
// ones the figures use (the lesson's, or as the program has them set).
struct LessonState {
    structure::Lesson lesson;
    LessonReportRequest request;  // the structures, the state, the language, the date, the figures
    std::optional<exercise::GivenSeries> exercise;  // the series given on this lesson, with its answers
};

// At most this many structures in the drawing alone (PNG, SVG); the pages show every one.
inline constexpr int kDrawnStructures = 24;
// R(p) is written out up to this many terms; a longer one is left to the JSON, which holds it whole.
inline constexpr int kWrittenTerms = 24;

// The document refers to the state, which must outlive it.
Document lessonDocument(const LessonState& s);

// The charts (R(p), R(t), each structure's importance bars) and each structure's logic view (its
// Boolean forms and its fault tree lit by the state), worked out once for the structures whose
// size (their diagram's nodes, or the states of the walk they are answered from; sizes[i] for
// structures[i]) lets them be charted in a moment; the others are named as left out.
class LessonCharts {
public:
    LessonCharts(const LessonState& s, const std::vector<int>& structures, const std::vector<std::size_t>& sizes);
    // The charts' sections; none when there is nothing to chart or say.
    std::vector<Section> sections() const;
    // Adds a structure's logic view, when it is charted.
    void addLogic(Section& sec, int structure) const;

private:
    struct Data;
    std::shared_ptr<Data> data_;  // shared with the document's pictures
    const LessonState& state_;
};
// The structures as drawn in the report's state, one under another, as one figure.
Figure lessonDrawing(const LessonState& s);
// The exercise results of a series given on this lesson: the series, the score, every task with
// the learner's answers and marks, and why each wrong answer is wrong. Nothing without a series.
void addLessonResults(Document& d, const std::optional<exercise::GivenSeries>& series, language::Language lang);

// The file's contents in each form: PDF, HTML, the drawing as PNG or SVG, and the lesson's JSON.
QByteArray bytes(const LessonState& s, Format f);
// As writeFile of the built-in lesson's report: whole or not at all, one line when not.
QString writeFile(const LessonState& s, const QString& path, language::Language messages);
bool printPages(const LessonState& s, QPagedPaintDevice& device);

}  // namespace report
