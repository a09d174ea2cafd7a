// Figures for the report: writing the report of the current state in each form, in process as
// the menu does, and the command-line form from start to exit; then a lesson's report, a
// 264-element grid's, in each form and from the command line, and its exercises made ready. Prints
// medians; never judges them.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/Forms.h"
#include "exercise/LessonSeries.h"
#include "app/ReportState.h"
#include "report/LessonSections.h"
#include "report/Report.h"
#include "structure/LessonFile.h"
#include "toolkit/Form.h"
#include "toolkit/Timer.h"
#include "windows/Unit1.h"
#include "windows/Unit3.h"

#include "Families.h"
#include "Program.h"
#include "stats.h"

namespace {

// Runs f n times after one unmeasured round; prints the medians of the time passed and of this
// process's processor time, user and system (the two part where the machine is shared); returns
// the processor time's median in ms.
double measureProcessor(const char* what, int n, const std::function<void()>& f) {
    f();
    std::vector<double> wall, processor;
    for (int i = 0; i < n; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double before = families::processorMs();
        f();
        processor.push_back(families::processorMs() - before);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("  %-46s median %7.1f ms, processor %7.1f ms   (n=%d)\n", what, median(wall), median(processor), n);
    return median(processor);
}

}  // namespace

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

    // A 12 × 12 grid corner to corner: 264 elements, laid out by the program (no drawing given).
    constexpr int kSide = 12;
    structure::Lesson grid;
    grid.title = QStringLiteral("Grid");
    const structure::Network net = families::grid(kSide);
    for (std::size_t e = 1; e <= net.wires.size(); ++e) grid.elements.push_back({QStringLiteral("e%1").arg(e), {}, {}, {}, {}});
    grid.structures.push_back({QStringLiteral("grid"), {}, QStringLiteral("Grid"), structure::Block::net(net), {}, {}});
    report::LessonState lesson{grid, {}, std::nullopt};
    lesson.request.failed = structure::Elements::of({1, 100});
    lesson.request.created = QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC);
    std::printf("a lesson's report: a %d x %d grid, %zu elements, in process:\n", kSide, kSide, grid.elements.size());
    double lessonPdf = 0;
    for (const char* suffix : {"pdf", "html", "png", "svg", "json"}) {
        const QString path = dir.filePath(QStringLiteral("grid.%1").arg(QLatin1String(suffix)));
        const double m = measure(qPrintable(QStringLiteral("write .%1").arg(QLatin1String(suffix))), 5, [&] {
            if (!report::writeFile(lesson, path, language::English).isEmpty()) std::printf("  write failed\n");
        }, Unit::Milli, 1);
        if (QLatin1String(suffix) == QLatin1String("pdf")) lessonPdf = m;
    }
    const double lessonPdfProcessor = measureProcessor("write .pdf, processor time", 5, [&] {
        if (!report::writeFile(lesson, dir.filePath(QStringLiteral("grid-processor.pdf")), language::English).isEmpty())
            std::printf("  write failed\n");
    });
    // Its exercises made ready: one engine per structure and the small cuts tasks are dealt from.
    const double exercises = measureProcessor("prepare exercises (LessonExercise)", 5, [&] {
        const exercise::LessonExercise prepared(grid);
        if (prepared.structures() != 1) std::printf("  not prepared\n");
    });
    const QString gridFile = dir.filePath(QStringLiteral("grid-lesson.json"));
    {
        QFile f(gridFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(structure::saveLesson(grid)) < 0) std::printf("  lesson not written\n");
    }
    std::vector<double> cli;
    for (int i = 0; i < 5; ++i) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral(KORVIDAN_PROGRAM), {QStringLiteral("--lesson"), gridFile, QStringLiteral("--report"),
                                                   dir.filePath(QStringLiteral("grid-cli.pdf")), QStringLiteral("--failed"), QStringLiteral("1,100")});
        p.waitForFinished(60'000);
        cli.push_back(double(t.nsecsElapsed()) / 1e6);
        if (p.exitCode() != 0) std::printf("  exit code %d\n", p.exitCode());
    }
    std::printf("  %-56s median %7.1f ms   p95 %7.1f ms   (n=5)\n", "--lesson grid --report grid-cli.pdf", median(cli), percentile(cli, 0.95));
    std::printf("summary: PDF of the 264-element grid lesson %.1f ms in process (%.1f ms of processor time), %.1f ms from "
                "the command line (target under 2000 ms); its exercises prepared in %.1f ms of processor time\n",
                lessonPdf, lessonPdfProcessor, median(cli), exercises);
    app::destroyForms();
    return 0;
}
