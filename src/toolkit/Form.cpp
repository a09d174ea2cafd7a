/*
 * Gives Qt widgets the manner of classic forms: showing, modal running, closing and an application
 * around them. The first form built becomes the main form, which Run() shows and whose accepted
 * close ends the program through Terminate(). A modal form runs either in an installed runner or
 * in a nested event loop that ends when hideEvent() emits hidden. The hooks and the main form are
 * globals shared by all forms, so they should be set before the forms that need them are used.
 */
#include "toolkit/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "toolkit/Keyboard.h"

namespace toolkit {

namespace {
ModalRunner g_modalRunner;
ErrorSink g_errorSink;
// Set by the first form's constructor and not owned here.
Form* g_mainForm = nullptr;
std::function<void()> g_terminateHook;
std::function<bool()> g_closeQuery;
}  // namespace

QString Application::Title = QStringLiteral("KORVIDAN");

Form::Form(const QString& caption, QSize client, Border border) : QWidget(nullptr) {
    setWindowTitle(caption);
    Qt::WindowFlags flags = Qt::Window;
    switch (border) {
    case Border::None:
        flags |= Qt::FramelessWindowHint;
        break;
    case Border::Single:
        // CustomizeWindowHint turns off the default title bar buttons, so each border names
        // exactly those it wants.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        break;
    case Border::Dialog:
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint;
        break;
    case Border::Sizeable:
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
        break;
    }
    setWindowFlags(flags);
    designSize_ = client;
    if (border == Border::Sizeable) {
        sizeable_ = true;
        resize(client);
    } else {
        setFixedSize(client);
    }
    // Happens in the constructor, so the order of construction, not of showing, decides which form
    // is the main one.
    Application::registerForm(this);
    giveMenuShortcutsPrecedence();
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

// The frame is taken off because wanted is a client size. Wanted 1200x900, a 10x40 frame and
// 1024x768 available give 1014x728. The minimum wins over the room, so the result can exceed a
// very small screen.
QSize fittedSize(QSize wanted, QSize frame, const QRect& available, QSize minimum) {
    const QSize room = (available.size() - frame).expandedTo(minimum);
    return wanted.boundedTo(room).expandedTo(minimum);
}

// QRect::right() is the last column inside, hence the + 1. On a 1920 wide screen from 0, a window
// 800 wide wanted at 1500 moves to 1120. The left and top limits apply last, so an oversized
// window keeps its top-left corner in view.
QPoint keptOnScreen(QPoint wanted, QSize size, const QRect& screen) {
    const int x = std::min(wanted.x(), screen.right() + 1 - size.width());
    const int y = std::min(wanted.y(), screen.bottom() + 1 - size.height());
    return {std::max(x, screen.left()), std::max(y, screen.top())};
}

// Right of the main window if it fits, else left, else against the screen edge on the roomier
// side, overlapping. With a 1920 screen and main over 300 to 1299, a width of 500 goes to 1300,
// while 700 fits neither side and goes to 1220.
QPoint besideOf(const QRect& main, QSize size, const QRect& screen) {
    const int roomRight = screen.right() - main.right(), roomLeft = main.left() - screen.left();
    int x = 0;
    if (roomRight >= size.width())
        x = main.right() + 1;
    else if (roomLeft >= size.width())
        x = main.left() - size.width();
    else
        x = roomRight >= roomLeft ? screen.right() + 1 - size.width() : screen.left();
    return keptOnScreen({x, std::max(main.top(), screen.top())}, size, screen);
}

void Form::place() {
    // A sizeable window opens at its design size or the size the user left it at, smaller on a
    // small screen; what then does not fit scrolls inside it.
    if (sizeable_) {
        const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        if (s) resize(fittedSize(size(), frameGeometry().size() - size(), s->availableGeometry(), minimumSize()));
    }
    // After the resize, because centring reads the window's current size.
    move(Placement ? Placement() : centredOnScreen());
}

void Form::Show() {
    // A form already visible stays where the user moved it; one shown again after hiding is placed
    // anew.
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
    // Set before showing, as Qt does not apply a change of modality to a window already visible.
    setWindowModality(Qt::ApplicationModal);
    Show();
    if (g_modalRunner)
        g_modalRunner(*this);
    else
        QMetaObject::invokeMethod(this, &Form::runModalLoop, Qt::QueuedConnection);
}

void Form::runModalLoop() {
    if (!modal_ || !isVisible()) return;  // closed before the loop began
    QEventLoop loop;
    // Both Close() and Hide() lead to hideEvent(), so either ends the loop.
    connect(this, &Form::hidden, &loop, &QEventLoop::quit);
    loop.exec();
}

void Form::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // The Enter key of the keypad carries KeypadModifier, which must not count as a modifier here.
    if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled()) {
            // A held key clicks once; its repeats are still swallowed rather than passed on.
            if (!e->isAutoRepeat()) button->click();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void Form::Close() { close(); }

void Form::closeEvent(QCloseEvent* e) {
    // Closing the application's main window ends the program: it asks first, as every way out does.
    if ((OnCloseQuery && !OnCloseQuery()) || (this == Application::MainForm() && !Application::CloseQuery())) {
        e->ignore();
        return;
    }
    if (OnClose) OnClose();
    e->accept();
    // Closing the application's main window ends the program, whichever window that is.
    if (this == Application::MainForm()) Application::Terminate();
}

void Form::hideEvent(QHideEvent*) {
    // Clears the modal state so that a later plain Show() opens the form non-modal.
    if (modal_) {
        setWindowModality(Qt::NonModal);
        modal_ = false;
    }
    emit hidden();
}

void setModalRunner(ModalRunner runner) { g_modalRunner = std::move(runner); }

void ErrorBox(const QString& text) {
    // An installed sink replaces the box, so nothing waits for a click.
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
    // A hook replaces quitting altogether; the event loop then runs on unless the hook ends it.
    if (g_terminateHook)
        g_terminateHook();
    else
        QCoreApplication::quit();
}
void Application::setTerminateHook(std::function<void()> hook) { g_terminateHook = std::move(hook); }

// Without a query installed the answer is yes.
bool Application::CloseQuery() { return !g_closeQuery || g_closeQuery(); }
void Application::setCloseQuery(std::function<bool()> query) { g_closeQuery = std::move(query); }

int Application::Run() {
    // Hiding the last window must not end the program; that is left to Terminate().
    QApplication::setQuitOnLastWindowClosed(false);
    if (g_mainForm) g_mainForm->Show();
    return QApplication::exec();
}

// Lets the next form built become the main one. The runner, error sink and terminate hook stay
// installed.
void Application::reset() {
    g_mainForm = nullptr;
    g_closeQuery = nullptr;
}

}  // namespace toolkit
