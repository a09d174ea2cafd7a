// Figures for the report: writing the report of the current state in each form, in process as
// the menu does, and the command-line form from start to exit. Prints medians; never judges them.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/Forms.h"
#include "app/ReportState.h"
#include "report/Report.h"
#include "toolkit/Form.h"
#include "toolkit/Timer.h"
#include "windows/Unit1.h"
#include "windows/Unit3.h"

#include "Program.h"
#include "stats.h"

int main(int argc, char** argv) {
    ProgramOnMainWindow program(argc, argv);
    toolkit::VirtualClock& clock = program.clock;
    Form1->Button8->click();  // B3, run to its end
    clock.advance(8000);
    QTemporaryDir dir;

    std::printf("bench_report: the report of the current state (B3 run to its end)\n");
    std::printf("in process, gathered from the windows and written through a temporary file:\n");
    double pdf = 0;
    for (const char* suffix : {"pdf", "html", "png", "svg", "json"}) {
        const QString path = dir.filePath(QStringLiteral("r.%1").arg(QLatin1String(suffix)));
        const double m = measure(qPrintable(QStringLiteral("write .%1").arg(QLatin1String(suffix))), 30, [&] {
            if (!report::writeFile(app::reportState(), path).isEmpty()) std::printf("  write failed\n");
        }, Unit::Milli, 3);
        if (QLatin1String(suffix) == QLatin1String("pdf")) pdf = m;
    }

    std::printf("command line, from start to exit (korvidan --report FILE --combination B3):\n");
    double cliPdf = 0;
    for (const char* suffix : {"pdf", "json"}) {
        std::vector<double> runs;
        for (int i = 0; i < 15; ++i) {
            QProcess p;
            QElapsedTimer t;
            t.start();
            p.start(QStringLiteral(KORVIDAN_PROGRAM),
                    {QStringLiteral("--report"), dir.filePath(QStringLiteral("cli.%1").arg(QLatin1String(suffix))),
                     QStringLiteral("--combination"), QStringLiteral("B3")});
            p.waitForFinished(30'000);
            runs.push_back(double(t.nsecsElapsed()) / 1e6);
            if (p.exitCode() != 0) std::printf("  exit code %d\n", p.exitCode());
        }
        std::printf("  %-56s median %7.1f ms   p95 %7.1f ms   (n=15)\n",
                    qPrintable(QStringLiteral("--report cli.%1").arg(QLatin1String(suffix))), median(runs), percentile(runs, 0.95));
        if (QLatin1String(suffix) == QLatin1String("pdf")) cliPdf = median(runs);
    }
    std::printf("summary: PDF of the current state %.1f ms (target under 300 ms); command line to a PDF %.1f ms "
                "(target under 1000 ms)\n",
                pdf, cliPdf);
    app::destroyForms();
    return 0;
}
