// What the built-in lesson costs the program at start: reading the resource and checking it,
// and the heap it keeps. Read in a fresh process each run (the lesson is read once per process),
// medians printed; never judged.
#include <malloc.h>

#include <QCoreApplication>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <vector>

#include "schemes/Schemes.h"
#include "stats.h"
#include "structure/LessonFile.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--once"))) {
        const std::size_t before = mallinfo2().uordblks;
        const auto start = std::chrono::steady_clock::now();
        const structure::Lesson& lesson = structure::builtInLesson();
        schemes::storedFailed();  // the schemes' tables, built from it
        const std::chrono::duration<double, std::micro> us = std::chrono::steady_clock::now() - start;
        const std::size_t kept = mallinfo2().uordblks - before;
        std::printf("%.1f %zu %zu\n", us.count(), kept, lesson.structures.size());
        return 0;
    }
    std::vector<double> times, bytes;
    for (int i = 0; i < 15; ++i) {
        QProcess p;
        p.start(app.applicationFilePath(), {QStringLiteral("--once")});
        p.waitForFinished();
        const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
        if (f.size() != 3) return 1;
        times.push_back(f[0].toDouble());
        bytes.push_back(f[1].toDouble());
    }
    std::printf("bench_builtin: the built-in lesson read and the schemes built from it, first time in a process\n");
    std::printf("  time %.1f us (median of %zu processes), heap kept %.1f KiB\n", median(times), times.size(), median(bytes) / 1024);
    return 0;
}
