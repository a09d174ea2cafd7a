// KORVIDAN: the program's entry and start-up sequence.
#include <QApplication>

#include "Forms.h"
#include "toolkit/Form.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("KORVIDAN"));
    app::createForms();
    return toolkit::Application::Run();
}
