#pragma once
// Top-level windows with the classic show / hide / modal showing, the application object with
// its main form and termination, and the one error box.
#include <QString>
#include <QWidget>
#include <functional>

namespace toolkit {

class Form : public QWidget {
    Q_OBJECT
public:
    // Sizeable: a window beyond the classic four, which the user may resize; shown no larger than
    // the screen leaves room for.
    enum class Border { None, Single, Dialog, Sizeable };
    Form(const QString& caption, QSize client, Border border);

    void Show();
    void Hide();
    // Refused with the toolkit's error box when the window is visible already; otherwise shows
    // the window application-modal. The nested loop that waits for it to close runs from the
    // event loop right after the caller returns, so a command that opens a modal window (pressed
    // by an assistive tool, say) returns at once with the window open; timers keep ticking.
    void ShowModal();
    void Close();
    bool isShownModal() const { return modal_; }
    // The client size the window is designed for; a sizeable window opens at it where it fits.
    QSize designSize() const { return designSize_; }

    // Where to put the window each time it is shown; centred on the screen by default.
    std::function<QPoint()> Placement;
    // The close handler; runs before the window hides.
    std::function<void()> OnClose;
    // Asked before the window closes; false keeps it open and runs no close handler.
    std::function<bool()> OnCloseQuery;

signals:
    void hidden();

protected:
    void closeEvent(QCloseEvent*) override;
    void hideEvent(QHideEvent*) override;
    // Enter presses the focused push button, as Space does (Qt leaves Enter to dialogs).
    void keyPressEvent(QKeyEvent*) override;
    QPoint centredOnScreen() const;
    QPoint centredOver(const QWidget* other) const;

private:
    void place();
    void runModalLoop();
    bool modal_ = false;
    bool sizeable_ = false;
    QSize designSize_;
};

// A window of `wanted` size within `available` (frame included), keeping `frame` around it.
QSize fittedSize(QSize wanted, QSize frame, const QRect& available, QSize minimum);

// A window of `size` wanted at `wanted`, moved up and left as far as it must to stay on the screen
// (and never past its top-left corner).
QPoint keptOnScreen(QPoint wanted, QSize size, const QRect& screen);

// Where a window of `size` goes beside the window at `main`: right of it where the screen has
// room, else left of it, else against the screen's edge on the side with more room, so it covers
// as little of the main window as the screen allows. Top-aligned with it, within the screen.
QPoint besideOf(const QRect& main, QSize size, const QRect& screen);

// Tests drive modal windows without blocking: the runner replaces the nested loop.
using ModalRunner = std::function<void(Form&)>;
void setModalRunner(ModalRunner runner);  // empty restores the nested event loop

// A modal error box with the error icon, the application's title and one OK button.
void ErrorBox(const QString& text);
using ErrorSink = std::function<void(const QString&)>;
void setErrorSink(ErrorSink sink);  // tests capture the text instead of showing a box

class Application {
public:
    static QString Title;  // "KORVIDAN"
    // The first form created becomes the main form; it alone is shown by Run().
    static void registerForm(Form* f);
    static Form* MainForm();
    static void Terminate();
    static void setTerminateHook(std::function<void()> hook);  // tests; default quits the loop
    // Whether the program may end now: asked by every way of ending it before it ends. True
    // without a query; a query may ask the user and return false to go on running.
    static bool CloseQuery();
    static void setCloseQuery(std::function<bool()> query);
    static int Run();
    static void reset();  // tests: forget the forms of an earlier start-up
};

}  // namespace toolkit
