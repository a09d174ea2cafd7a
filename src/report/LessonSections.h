#pragma once
// The report of any lesson as a document: its structures as drawn in the report's state, and per
// structure the verdict and why, the minimal path and cut sets (exact counts, lists capped), R at
// the elements' p, the importances, R(p) and the mean time to failure; the lesson's elements in a
// table that runs over as many pages as it needs. The same figures as the lesson's JSON, from the
// same engine, laid out by the same paged, HTML and drawing writers as the built-in lesson's.
#include <QByteArray>
#include <QPagedPaintDevice>
#include <QString>
#include <optional>

#include "exercise/Exercise.h"
#include "report/Document.h"
#include "report/LessonReport.h"
#include "structure/Lesson.h"

namespace report {

// Everything a lesson's report shows, gathered at one moment. Each element's p and λ are the
// ones the figures use (the lesson's, or as the program has them set).
struct LessonState {
    structure::Lesson lesson;
    LessonReportRequest request;  // the structures, the state, the language, the date, the figures
    std::optional<exercise::Results> exercise;  // the lesson's series, once results of a lesson exist
};

// At most this many structures in the drawing alone (PNG, SVG); the pages show every one.
inline constexpr int kDrawnStructures = 24;
// R(p) is written out up to this many terms; a longer one is left to the JSON, which holds it whole.
inline constexpr int kWrittenTerms = 24;

// The document refers to the state, which must outlive it.
Document lessonDocument(const LessonState& s);
// The structures as drawn in the report's state, one under another, as one figure.
Figure lessonDrawing(const LessonState& s);
// The exercise results of the lesson's series, for the document: the place they go once a lesson
// has results of its own. Adds nothing yet.
void addLessonResults(Document& d, const std::optional<exercise::Results>& results, language::Language lang);

// The file's contents in each form: PDF, HTML, the drawing as PNG or SVG, and the lesson's JSON.
QByteArray bytes(const LessonState& s, Format f);
// As writeFile of the built-in lesson's report: whole or not at all, one line when not.
QString writeFile(const LessonState& s, const QString& path, language::Language messages);
bool printPages(const LessonState& s, QPagedPaintDevice& device);

}  // namespace report
