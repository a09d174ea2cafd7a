#include "app/ReportState.h"

#include "app/Forms.h"
#include "windows/ReliabilityCharts.h"
#include "windows/FaultTreeView.h"

namespace app {

namespace {

// The analysis window's own drawing code, for the report's charts and fault trees. Every curve
// is drawn, as the window draws them; the report's heading stands for the chart's title.
report::Painters windowPainters() {
    report::Painters p;
    p.againstP = [](QPainter& q, const QRectF& r, const analysis::AgainstP& f, language::Language lang) {
        charts::againstPPicture(f, analysis::kAllSchemes, lang, r.size(), charts::Titled::No).paint(q, r);
    };
    p.overTime = [](QPainter& q, const QRectF& r, const analysis::OverTime& f, double span, language::Language lang) {
        charts::overTimePicture(f, span, analysis::kAllSchemes, lang, r.size(), charts::Titled::No).paint(q, r);
    };
    p.importance = [](QPainter& q, const QRectF& r, const analysis::Importance& f, language::Language lang) {
        charts::importancePicture(f, analysis::kAllSchemes, lang, r.size(), charts::Titled::No).paint(q, r);
    };
    p.faultTree = [](QPainter& q, const QRectF& r, const analysis::FaultTree& tree, const analysis::FaultState& state,
                     language::Language lang) { fault_view::paint(q, r, tree, state, lang); };
    return p;
}

}  // namespace

report::State reportState(const session::Session& session, const QDateTime& created) {
    report::State s;
    s.working = session.working();
    s.signal = session.run().drawn();
    s.plantClip = schemes::kPlantSurface;
    s.applied = session.applied();
    s.runStates = session.runStates();
    s.p = session.p();
    const session::TimeSetting& t = session.time();
    s.time = {t.rates, t.mission, t.span};
    s.painters = windowPainters();
    s.exercise = session.exercise();
    s.lang = session.language();
    s.created = created;
    return s;
}

report::State reportState() { return reportState(programSession(), QDateTime::currentDateTime()); }

}  // namespace app
