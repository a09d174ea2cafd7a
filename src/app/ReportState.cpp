#include "app/ReportState.h"

#include "app/Forms.h"
#include "windows/ChartPages.h"
#include "windows/Unit1.h"
#include "windows/Unit5.h"
#include "windows/Unit6.h"

namespace app {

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
    s.exercise = Form6->results();
    s.lang = Form5->Language();
    s.created = QDateTime::currentDateTime();
    return s;
}

}  // namespace app
