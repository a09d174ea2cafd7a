#pragma once
// The program started offscreen on a virtual clock and taken to its main window, as the
// benchmarks of the windows measure it.
#include <QApplication>

#include "app/Forms.h"
#include "toolkit/Form.h"
#include "toolkit/Timer.h"
#include "windows/Unit3.h"

class ProgramOnMainWindow {
public:
    ProgramOnMainWindow(int& argc, char** argv) : app_(argc, argv) {
        toolkit::Clock::setCurrent(&clock);
        toolkit::setModalRunner([](toolkit::Form&) {});
        app::createForms();
        Form3->Show();
        Form3->Button1->click();
    }
    ~ProgramOnMainWindow() { toolkit::Clock::setCurrent(nullptr); }
    toolkit::VirtualClock clock;

private:
    // Set before the application starts: the platform is chosen then.
    struct Offscreen {
        Offscreen() { qputenv("QT_QPA_PLATFORM", "offscreen"); }
    } offscreen_;
    QApplication app_;
};
