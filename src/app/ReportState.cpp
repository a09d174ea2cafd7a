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

}  // namespace app
