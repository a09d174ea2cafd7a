/*
 * Gathers a report's input straight from the main and analysis windows, so Form1 and Form5 must
 * both exist before the call.
 */
#include "app/Report.h"

#include "app/Forms.h"
#include "windows/Unit1.h"
#include "windows/Unit5.h"

namespace app {

report::State reportState() {
    report::State s;
    s.working = Form1->states();
    s.signal = Form1->run.drawn();
    s.plantClip = Form1->PaintBox1->geometry();
    s.applied = Form1->applied();
    s.p = Form5->reliabilities();
    s.lang = Form5->Language();
    s.created = QDateTime::currentDateTime();
    return s;
}

}  // namespace app
