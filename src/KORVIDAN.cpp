// KORVIDAN: the program's entry and start-up sequence.
#include <QApplication>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/Display.h"
#include "app/Forms.h"
#include "app/Prefetch.h"
#include "app/StartLanguage.h"
#include "app/StartupProbe.h"
#include "toolkit/Form.h"

int main(int argc, char** argv) {
    // A report from the command line needs no display; --language alone chooses the windows',
    // and a file alone opens in the structure editor.
    QString editorFile;
    if (app::commandLineRequest(argc, argv)) {
        const app::CommandLineAnswer answer = app::runCommandLine(argc, argv);
        if (answer.exitCode) return *answer.exitCode;
        app::setStartLanguage(answer.windows);
        editorFile = answer.editorFile;
    }
    // Qt aborts with a core dump when it cannot reach a display; say so plainly instead.
    const QString problem = app::displayProblem();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "korvidan: %s\n", qPrintable(problem));
        return 2;
    }
    app::startPrefetch();  // fonts and the title picture, while Qt starts
    app::beginPlatformStart();
    QApplication app(argc, argv);
    app::endPlatformStart();
    app.setApplicationName(QStringLiteral("KORVIDAN"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.korvidan.Korvidan"));
    app::installStartupProbe();  // opt-in start-up figure (KORVIDAN_REPORT_FIRST_PAINT)
    app::createForms(app::Build::HiddenAfterTitlePaint);
    // Once the title is on screen, so the editor comes up over it.
    if (!editorFile.isEmpty()) QMetaObject::invokeMethod(&app, [editorFile] { app::openInEditor(editorFile); }, Qt::QueuedConnection);
    return toolkit::Application::Run();
}
