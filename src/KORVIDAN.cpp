// KORVIDAN: the program's entry and start-up sequence.
#include <QApplication>
#include <cstdio>

#include "app/Forms.h"
#include "app/Display.h"
#include "toolkit/Form.h"
#include "app/StartupProbe.h"

int main(int argc, char** argv) {
    // Qt aborts with a core dump when it cannot reach a display; say so plainly instead.
    const QString problem = toolkit::displayProblem();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "korvidan: %s\n", qPrintable(problem));
        return 2;
    }
    toolkit::beginPlatformStart();
    QApplication app(argc, argv);
    toolkit::endPlatformStart();
    app.setApplicationName(QStringLiteral("KORVIDAN"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.korvidan.Korvidan"));
    toolkit::installStartupProbe();  // opt-in start-up figure (KORVIDAN_REPORT_FIRST_PAINT)
    app::createForms();
    return toolkit::Application::Run();
}
