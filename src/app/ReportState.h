#pragma once
// The report of what the program shows now: its session, at this moment.
#include <optional>

#include "report/LessonSections.h"
#include "report/Report.h"
#include "session/Session.h"

namespace app {

// The squares, green lines and applied combination, p, failure rates and times, the language and
// the series given, from a session; created at the given time.
report::State reportState(const session::Session& s, const QDateTime& created);
// The same of the program's own session, now.
report::State reportState();

// The teacher's own lesson as the analysis window explains it (its state, each element's p and λ
// as set there), while it is the current lesson; none while the built-in lesson is.
std::optional<report::LessonState> lessonReportState(const session::Session& s, const QDateTime& created);
std::optional<report::LessonState> lessonReportState();

}  // namespace app
