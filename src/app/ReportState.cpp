#include "app/ReportState.h"

#include "app/Forms.h"
#include "windows/ChartPages.h"
#include "windows/ReliabilityCharts.h"
#include "windows/FaultTreeView.h"
#include "windows/Unit1.h"
#include "windows/Unit5.h"
#include "windows/Unit6.h"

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

report::State reportState() {
    report::State s;
    s.working = Form1->states();
    s.signal = Form1->run.drawn();
    s.plantClip = Form1->PaintBox1->geometry();
    s.applied = Form1->applied();
    s.runStates = Form1->runStates();
    s.p = Form5->pSetting();
    // The rates and times are set on the charts tab; until it is built, its defaults hold.
    if (const ChartPages* c = Form5->Charts) s.time = {c->rateSetting(), c->Mission->value(), c->Span->value()};
    s.painters = windowPainters();
    s.exercise = Form6->results();
    s.lang = Form5->Language();
    s.created = QDateTime::currentDateTime();
    return s;
}

}  // namespace app
