#include "toolkit/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>
#include <QStyleFactory>
#include <cstdio>

namespace toolkit {

namespace {
ModalRunner g_modalRunner;
ErrorSink g_errorSink;
Form* g_mainForm = nullptr;
bool g_terminated = false;
std::function<void()> g_terminateHook;
QString g_fontFamily = QStringLiteral("Tahoma");
}  // namespace

QString Application::Title = QStringLiteral("KORVIDAN");
bool Application::MainFormOnTaskBar = false;

Form::Form(const QString& caption, QSize client, Border border) : QWidget(nullptr) {
    setWindowTitle(caption);
    Qt::WindowFlags flags = Qt::Window;
    switch (border) {
    case Border::None:
        flags |= Qt::FramelessWindowHint;
        break;
    case Border::Single:
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        break;
    case Border::Dialog:
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint;
        break;
    }
    setWindowFlags(flags);
    setFixedSize(client);
    setFont(tahoma(11));
    Application::registerForm(this);
}

QPoint Form::centredOnScreen() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    const QRect avail = s ? s->availableGeometry() : QRect(0, 0, 1920, 1080);
    return avail.topLeft() + QPoint((avail.width() - width()) / 2, (avail.height() - height()) / 2);
}

QPoint Form::centredOver(const QWidget* other) const {
    const QRect g = other->geometry();
    return g.topLeft() + QPoint((g.width() - width()) / 2, (g.height() - height()) / 2);
}

void Form::place() { move(Placement ? Placement() : centredOnScreen()); }

void Form::Show() {
    if (!isVisible()) place();
    show();
    raise();
    activateWindow();
}

void Form::Hide() { hide(); }

void Form::ShowModal() {
    if (isVisible()) {
        ErrorBox(QStringLiteral("Cannot make a visible window modal"));
        return;
    }
    modal_ = true;
    setWindowModality(Qt::ApplicationModal);
    Show();
    if (g_modalRunner) {
        g_modalRunner(*this);
    } else {
        QEventLoop loop;
        connect(this, &Form::hidden, &loop, &QEventLoop::quit);
        if (isVisible()) loop.exec();
    }
}

void Form::Close() { close(); }

void Form::closeEvent(QCloseEvent* e) {
    if (OnClose) OnClose();
    e->accept();
    // Closing the application's main window ends the program, whichever window that is.
    if (this == Application::MainForm()) Application::Terminate();
}

void Form::hideEvent(QHideEvent*) {
    if (modal_) {
        setWindowModality(Qt::NonModal);
        modal_ = false;
    }
    emit hidden();
}

void setModalRunner(ModalRunner runner) { g_modalRunner = std::move(runner); }

void ErrorBox(const QString& text) {
    if (g_errorSink) {
        g_errorSink(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, Application::Title, text, QMessageBox::Ok);
    box.exec();
}

void setErrorSink(ErrorSink sink) { g_errorSink = std::move(sink); }

void Application::registerForm(Form* f) {
    if (!g_mainForm) g_mainForm = f;
}
Form* Application::MainForm() { return g_mainForm; }

void Application::Terminate() {
    g_terminated = true;
    if (g_terminateHook)
        g_terminateHook();
    else
        QCoreApplication::quit();
}
bool Application::Terminated() { return g_terminated; }
void Application::setTerminateHook(std::function<void()> hook) { g_terminateHook = std::move(hook); }

int Application::Run() {
    QApplication::setQuitOnLastWindowClosed(false);
    if (g_mainForm) g_mainForm->Show();
    return QApplication::exec();
}

void Application::reset() {
    g_mainForm = nullptr;
    g_terminated = false;
}

void installFonts() {
    static bool done = false;
    if (done) return;
    done = true;
    const char* candidates[] = {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/fonts/truetype/wine/tahoma.ttf"};
    for (const char* path : candidates) {
        if (!QFile::exists(QString::fromUtf8(path))) continue;
        const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(path));
        if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty()) {
            g_fontFamily = QFontDatabase::applicationFontFamilies(id).first();
            return;
        }
    }
    std::fprintf(stderr, "korvidan: Tahoma not found (install fonts-wine); using a sans-serif face\n");
    g_fontFamily = QStringLiteral("Sans Serif");
}

QFont tahoma(int pixelHeight) {
    QFont f(g_fontFamily);
    f.setPixelSize(pixelHeight);
    f.setStyleStrategy(QFont::PreferDefault);
    return f;
}

void installStyle() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette pal;
    const QColor face(0xF0, 0xF0, 0xF0);
    pal.setColor(QPalette::Window, face);
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(0xF7, 0xF7, 0xF7));
    pal.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    pal.setColor(QPalette::ToolTipText, Qt::black);
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::Button, face);
    pal.setColor(QPalette::ButtonText, Qt::black);
    pal.setColor(QPalette::BrightText, Qt::red);
    pal.setColor(QPalette::Highlight, QColor(0x00, 0x78, 0xD7));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::Light, Qt::white);
    pal.setColor(QPalette::Midlight, QColor(0xE3, 0xE3, 0xE3));
    pal.setColor(QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
    pal.setColor(QPalette::Dark, QColor(0x69, 0x69, 0x69));
    pal.setColor(QPalette::Shadow, QColor(0x40, 0x40, 0x40));
    pal.setColor(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, QColor(0x6D, 0x6D, 0x6D));
    QApplication::setPalette(pal);
    QApplication::setFont(tahoma(11));
}

}  // namespace toolkit
