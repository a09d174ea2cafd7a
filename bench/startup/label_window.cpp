// The fair yardstick for start-up and memory: the smallest Qt Widgets window that shows text, one
// label and one button, of the title window's size. Every program with a caption pays for fonts;
// this one pays for nothing else.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "app/StartupProbe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app::installStartupProbe();
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    layout->addWidget(new QLabel(QStringLiteral("KORVIDAN")));
    layout->addWidget(new QPushButton(QStringLiteral("Далее")));
    w.resize(800, 520);
    w.show();
    return QApplication::exec();
}
