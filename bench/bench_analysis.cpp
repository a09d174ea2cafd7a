// Figures for the analysis window: what an element click costs with the window following it,
// the refresh alone, the repaint that follows, a language switch, and the bare analysis.
// Prints medians; never judges them.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/Forms.h"
#include "windows/Captions.h"
#include "windows/Unit1.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "analysis/Structure.h"
#include "toolkit/Form.h"
#include "toolkit/Timer.h"

#include "Program.h"
#include "stats.h"

int main(int argc, char** argv) {
    // Everything below relies on this object: its constructor creates the application, installs
    // the virtual clock and builds the forms, so the form pointers can be used only after it. As a
    // local of main it lives until the return.
    const ProgramOnMainWindow program(argc, argv);
    Form5->ensureBuilt();  // measured as after its first showing

    // Squares of all three schemes in turn, so every click moves a current row somewhere.
    const int squares[] = {1, 41, 37, 3, 43, 38, 5, 45, 46};
    int next = 0;
    // The counter is captured by reference and shared by every measurement, so each goes on from
    // the square where the last one stopped: call 0 clicks square 1, call 8 square 46, call 9
    // square 1 again.
    auto click = [&] { Form1->Panel(squares[next++ % std::size(squares)])->click(); };
    constexpr int kRounds = 3000;

    std::printf("bench_analysis: the analysis window following the main window's squares\n");
    std::printf("window hidden:\n");
    const double hidden = measure("element click, window refreshed", kRounds, click);
    measure("element click, refreshed, main window repainted", 500, [&] {
        click();
        QApplication::processEvents();
    });
    measure("refresh() alone", kRounds, [] { Form5->refresh(); });

    // Showing the window and draining its events here keeps its first layout and paint out of the
    // timed clicks below.
    Form5->Show();
    QApplication::processEvents();
    std::printf("window shown:\n");
    const double shown = measure("element click, window refreshed", kRounds, click);
    measure("element click, refreshed and repainted", 500, [&] {
        click();
        QApplication::processEvents();
    });
    // Alternates between two values so that each round is a real change: 0.9 goes to 0.8, anything
    // else to 0.9.
    measure("reliability change (common p)", 500, [&] {
        Form5->CommonP->setValue(Form5->CommonP->value() == 0.9 ? 0.8 : 0.9);
    });
    // Checks whichever of the two buttons is off, so no round asks for the language already set.
    measure("language switch, with the four windows", 200, [&] {
        (Form4->RadioButton3->isChecked() ? Form4->RadioButton4 : Form4->RadioButton3)->setChecked(true);
    });

    // The null slot drops every connection from this signal to Form5. Nothing reconnects them, so
    // the measurements that need the window to follow must come earlier.
    QObject::disconnect(&app::programSession(), &session::Session::statesChanged, Form5, nullptr);
    std::printf("without the analysis window:\n");
    const double bare = measure("element click", kRounds, click);

    std::printf("logic:\n");
    // The volatile result keeps the compiler from discarding the work as unused.
    measure("analyse() of the three schemes", kRounds, [] {
        for (analysis::Scheme s : analysis::kSchemes) {
            volatile auto paths = analysis::analyse(analysis::graphOf(s)).paths.size();
            (void)paths;
        }
    });
    measure("reliability and five Birnbaum, three schemes", kRounds, [] {
        volatile double sink = 0;
        for (analysis::Scheme s : analysis::kSchemes) {
            const auto t = analysis::structureTable(analysis::graphOf(s));
            sink = sink + analysis::reliability(t, analysis::uniform(0.9));
            for (int e = 1; e <= analysis::kElements; ++e) sink = sink + analysis::birnbaum(t, analysis::uniform(0.9), e);
        }
    });

    std::printf("summary: click with the window refreshed: %.1f us hidden, %.1f us shown (target under 1000 us); "
                "the window adds %.1f us to a bare click of %.1f us\n",
                hidden, shown, shown - bare, bare);
    // The forms go while the QApplication still exists; program is destroyed only at the return.
    app::destroyForms();
    return 0;
}
