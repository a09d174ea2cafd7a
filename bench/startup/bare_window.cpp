// The yardstick for start-up and memory: a bare Qt window of the title window's size that
// reports its first paint through the same probe as the program.
#include <QApplication>
#include <QWidget>

#include "app/StartupProbe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app::installStartupProbe();
    QWidget w;
    w.resize(800, 520);
    w.show();
    return QApplication::exec();
}
