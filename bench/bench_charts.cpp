// Figures for the analysis window's charts: from a click to the charts' repaint being queued (the
// click handler returns with every chart and text updated), then with the repaint itself, for an
// element click, a reliability, a failure rate and the language, on each page of the charts tab.
// Every chart is brought up to date on every change whichever page is shown, so each figure is the
// cost with every chart current. Prints medians; never judges them.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/Forms.h"
#include "analysis/Figures.h"
#include "toolkit/Form.h"
#include "toolkit/Timer.h"
#include "windows/Unit1.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/ChartPages.h"
#include "windows/Unit5.h"

#include "Program.h"
#include "stats.h"

namespace {

constexpr double kFrameTargetUs = 8000;  // within one frame at 120 Hz

}  // namespace

int main(int argc, char** argv) {
    const ProgramOnMainWindow program(argc, argv);
    Form5->Show();
    Form5->Tabs->setCurrentWidget(Form5->Charts);
    QApplication::processEvents();

    // Squares of all three schemes in turn, so every click changes a fault tree somewhere.
    const int squares[] = {1, 41, 37, 3, 43, 38, 5, 45, 46};
    int next = 0;
    auto click = [&] { Form1->Panel(squares[next++ % std::size(squares)])->click(); };
    auto commonP = [] { Form5->CommonP->setValue(Form5->CommonP->value() == 0.9 ? 0.8 : 0.9); };
    auto rate = [] { Form5->Charts->Rate->setValue(Form5->Charts->Rate->value() == 1.0 ? 1.5 : 1.0); };
    auto language = [] { (Form4->RadioButton3->isChecked() ? Form4->RadioButton4 : Form4->RadioButton3)->setChecked(true); };
    auto andPaint = [](const std::function<void()>& f) {
        return [f] {
            f();
            QApplication::processEvents();
        };
    };

    std::printf("bench_charts: the analysis window's charts tab shown, every chart kept current\n");
    double worst = 0;
    static const char* const kPages[] = {"reliability against p", "over time", "importance", "logic"};
    for (int page = 0; page < Form5->Charts->count(); ++page) {
        Form5->Charts->setCurrentIndex(page);
        QApplication::processEvents();
        std::printf("page \"%s\" shown; click to repaint queued:\n", kPages[page]);
        worst = std::max(worst, measure("element click", 2000, click));
        worst = std::max(worst, measure("common p changed", 500, commonP));
        worst = std::max(worst, measure("failure rate changed", 500, rate));
        worst = std::max(worst, measure("language switched, with the other windows", 100, language));
        std::printf("  and with the repaint done:\n");
        measure("element click, repainted", 500, andPaint(click));
        measure("common p changed, repainted", 200, andPaint(commonP));
        measure("failure rate changed, repainted", 200, andPaint(rate));
    }

    std::printf("the figures alone:\n");
    measure("againstP() (curves and their meetings)", 2000, [] {
        volatile auto n = analysis::againstP({0.9, {}}).crossings.size();
        (void)n;
    });
    measure("overTime() (values at the mission, mean lives)", 2000, [] {
        volatile double m = analysis::overTime({1e-3, {}}, 500).mttf[0];
        (void)m;
    });
    measure("importance()", 2000, [] {
        volatile double i = analysis::importance({0.9, {}}).value[0][0];
        (void)i;
    });

    std::printf("summary: the slowest median from a change to the charts' repaint queued is %.1f us "
                "(target under %.0f us)\n",
                worst, kFrameTargetUs);
    app::destroyForms();
    return 0;
}
