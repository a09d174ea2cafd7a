/*
 * Turns a session into the input of a report, for the built-in lesson or the teacher's own. The
 * overloads without arguments take the program's session and the current time, so createForms()
 * must have run first.
 */
#include "app/ReportState.h"

#include "app/Forms.h"

namespace app {

report::State reportState(const session::Session& session, const QDateTime& created) {
    report::State s;
    s.working = session.working();
    s.signal = session.run().drawn();
    s.plantClip = schemes::kPlantSurface;
    s.applied = session.applied();
    s.runStates = session.runStates();
    s.p = session.p();
    s.time = session.time();
    s.exercise = session.exercise();
    s.lang = session.language();
    s.created = created;
    return s;
}

report::State reportState() { return reportState(programSession(), QDateTime::currentDateTime()); }

std::optional<report::LessonState> lessonReportState(const session::Session& session, const QDateTime& created) {
    // An empty result sends the caller to reportState() instead.
    if (!session.showsOwnLesson() || !session.ownLesson()) return std::nullopt;
    report::LessonState s{*session.ownLesson(), {}, std::nullopt};
    const std::vector<double> ps = session.ownPs(), lambdas = session.ownLambdas();
    // The session's lists may be shorter than the lesson: with four elements and three values in
    // ps, the fourth keeps the lesson's own p.
    for (std::size_t i = 0; i < s.lesson.elements.size(); ++i) {
        if (i < ps.size()) s.lesson.elements[i].p = ps[i];
        if (i < lambdas.size()) s.lesson.elements[i].lambda = lambdas[i];
    }
    // The session holds what works, the request what failed, hence the complement: of three
    // elements with two working, the remaining one is listed.
    s.request.failed = structure::Elements::all(int(s.lesson.elements.size())) - session.ownWorking();
    s.request.lang = session.language();
    s.request.created = created;
    return s;
}

std::optional<report::LessonState> lessonReportState() { return lessonReportState(programSession(), QDateTime::currentDateTime()); }

}  // namespace app
