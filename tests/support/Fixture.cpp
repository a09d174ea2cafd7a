#include "Fixture.h"

#include <QApplication>

void AppFixture::SetUp() {
    toolkit::Clock::setCurrent(&clock);
    toolkit::setErrorSink([this](const QString& t) { errors.push_back(t); });
    toolkit::setModalRunner([this](toolkit::Form& f) { modalShown.push_back(&f); });
    toolkit::Application::setTerminateHook([this] { ++terminations; });
    app::createForms();
}

void AppFixture::TearDown() {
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

QWidget* windowOf(language::Window w) {
    switch (w) {
    case language::Window::Options: return Form4;
    case language::Window::Main: return Form1;
    case language::Window::Theory: return Form2;
    case language::Window::Title: return Form3;
    }
    return nullptr;
}
