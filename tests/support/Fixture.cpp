/*
 * Puts the program's global hooks under the test's control before the windows exist, and takes
 * them back after the windows are gone. What the hooks catch lands in the fixture's members for a
 * test to read.
 */
#include "Fixture.h"

#include <QApplication>

void AppFixture::SetUp() {
    toolkit::Clock::setCurrent(&clock);
    toolkit::setErrorSink([this](const QString& t) { errors.push_back(t); });
    toolkit::setModalRunner([this](toolkit::Form& f) { modalShown.push_back(&f); });
    toolkit::Application::setTerminateHook([this] { ++terminations; });
    app::createForms();
    Form6->ConfirmEnd = [this] {
        ++endQuestions;
        // Read at the time of the question, so a test may change endChoice after SetUp.
        return endChoice;
    };
}

void AppFixture::TearDown() {
    // The windows go first, while the clock and hooks are still in place; the hooks capture this
    // fixture and must not outlive it.
    app::destroyForms();
    toolkit::setErrorSink({});
    toolkit::setModalRunner({});
    toolkit::Application::setTerminateHook({});
    toolkit::Clock::setCurrent(nullptr);
}

void AppFixture::startUp() { toolkit::Application::MainForm()->Show(); }

void AppFixture::goToMain() {
    startUp();
    Form3->Button1->click();
}

QWidget* windowOf(windows::captions::Window w) {
    switch (w) {
    case windows::captions::Window::Options: return Form4;
    case windows::captions::Window::Main: return Form1;
    case windows::captions::Window::Theory: return Form2;
    case windows::captions::Window::Title: return Form3;
    }
    return nullptr;
}

std::vector<bool> lockedStates() {
    std::vector<bool> v;
    for (QWidget* w : std::initializer_list<QWidget*>{Form1->Button4, Form1->Button5, Form1->Button3, Form1->Button6,
                                                      Form1->Button7, Form1->Button8, Form1->Button9, Form1->Button10})
        v.push_back(w->isEnabled());
    v.push_back(Form1->p1->isEnabled());
    return v;
}

void AppFixture::setWorking(schemes::Scheme scheme, schemes::ElementSet working) {
    session::Session& s = app::programSession();
    // Only elements that differ are toggled: from 1, 2 working to 2, 3 wanted, 1 and 3 flip and 2
    // stays.
    for (int e = 1; e <= schemes::kElements; ++e)
        if (schemes::contains(s.working(scheme), e) != schemes::contains(working, e)) s.toggle(scheme, e);
}
