// The program's start-up followed by one full run, for the peak-memory figure: title window,
// "Далее", Build with every element working at the fastest speed, then wait until every track
// has finished and the locked controls are back. Prints "full-run vmhwm_kb=<peak RSS>".
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "app/Forms.h"
#include "windows/Unit1.h"
#include "windows/Unit3.h"
#include "toolkit/Form.h"
#include "app/StartupProbe.h"

namespace {
constexpr int kPollMs = 20;
constexpr long long kGiveUpNs = 120'000'000'000LL;

bool runFinished() {
    if (!Form1->Button4->isEnabled()) return false;
    for (int n : tracks::kTrackTimers)
        if (Form1->Timer(n).Enabled() && !Form1->run.state(n).idle()) return false;
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("KORVIDAN"));
    app::createForms();
    const long long started = app::monotonicNs();
    QTimer poll;
    QTimer::singleShot(0, [&] {
        Form3->Button1Click();
        for (schemes::Scheme s : schemes::kSchemes)
            for (int square : schemes::squaresOf(s))
                if (square && Form1->Panel(square)->Color() == clRed) Form1->PanelClick(square);
        // Memory does not depend on the speed; the slowest end of the slider only costs time.
        Form1->TrackBar1->setValue(Form1->TrackBar1->minimum());
        Form1->Button4->performClick();
        poll.start(kPollMs);
    });
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const bool timedOut = app::monotonicNs() - started > kGiveUpNs;
        if (!runFinished() && !timedOut) return;
        poll.stop();
        std::printf("full-run vmhwm_kb=%lld ticks=%d%s\n", app::peakResidentKb(), int(Form1->RunTickCounter),
                    timedOut ? " timeout" : "");
        std::fflush(stdout);
        QCoreApplication::exit(timedOut ? 1 : 0);
    });
    return toolkit::Application::Run();
}
