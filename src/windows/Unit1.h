#pragma once
// The main window: three schemes of element squares, their wiring, Build and the run controls,
// the combination table.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <array>
#include <memory>
#include <optional>

#include "schemes/Schemes.h"
#include "session/Session.h"
#include "toolkit/Form.h"
#include "toolkit/Timer.h"
#include "toolkit/Widgets.h"
#include "tracks/Tracks.h"
#include "windows/Captions.h"
#include "windows/Look.h"
#include "windows/Observing.h"

class TForm1 : public toolkit::Form, public Observing, private session::Runner {
    Q_OBJECT
public:
    explicit TForm1(session::Session* shared = nullptr);
    ~TForm1() override;

    // ---- controls ----
    QMenuBar* MainMenu1;
    QAction* Other1;  // "Обзор" (its submenu's action)
    QMenu* Other1Menu;
    QAction* heory1;
    QAction* Analysis1;  // opens the analysis window
    QAction* Report1;    // saves a report
    QAction* Print1;     // prints it, Ctrl+P
    QAction* Exercise1;  // opens the exercise window
    QAction* Editor1;    // opens the structure editor
    QAction* Menu1;
    QAction* N1;
    QAction* p1;  // "Схема 3", Ctrl+X

    toolkit::Surface* Client;     // the window's client area and its canvas
    toolkit::Panel* Panel36;      // plant overlay
    toolkit::Surface* PaintBox1;  // plant drawing surface

    toolkit::Button *Button1, *Button2, *Button3, *Button4, *Button5, *Button6, *Button7, *Button8,
        *Button9, *Button10, *Button11;
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QSlider *TrackBar1, *TrackBar2;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
    QLabel *Image1, *Image2;  // header pictures of the combination table

    // Element squares by number: Panel(1)..Panel(35), Panel(37)..Panel(46).
    toolkit::Panel* Panel(int n) const { return panels_.at(n); }
    toolkit::Timer& Timer(int n) { return *timers_.at(n); }
    toolkit::Canvas& Canvas() { return Client->canvas(); }

    // Apply buttons by column B0..B5.
    toolkit::Button* applyButton(int column) const;
    // The working elements of a scheme, as the session holds them and the squares show them.
    schemes::ElementSet working(schemes::Scheme scheme) const { return session().working(scheme); }

    // ---- run state ----
    tracks::Run& run;  // the session's: the report reads what the window drew
    toolkit::TickCount RunTickCounter;  // counts Timer16's ticks, slept ones too

    // ---- handlers ----
    void PanelClick(int n);  // the element click toggle shared by all 45 squares
    void Button1Click();     // Pause
    void Button2Click();     // Exit
    void Button4Click();     // Build
    void Button5Click();     // Clear
    void applyColumn(int column);
    void Button3Click() { applyColumn(0); }
    void Button6Click() { applyColumn(1); }
    void Button7Click() { applyColumn(2); }
    void Button8Click() { applyColumn(3); }
    void Button9Click() { applyColumn(4); }
    void Button10Click() { applyColumn(5); }
    void Button11Click();
    void FormPaint();
    void PaintBox1Paint();
    void pbop();
    void p1Click();
    void heory1Click();
    void Menu1Click();
    void N1Click();
    void FormClose();
    void TrackBar1Change();
    void Timer1Timer() { run.tick(1); }
    void Timer2Timer() { run.tick(2); }
    void Timer3Timer() { run.tick(3); }
    void Timer4Timer() { run.tick(4); }
    void Timer5Timer() { run.tick(5); }
    void Timer6Timer() { run.tick(6); }
    void Timer7Timer() { run.tick(7); }
    void Timer8Timer() { run.tick(8); }
    void Timer9Timer() { run.tick(9); }
    void Timer10Timer();
    void Timer11Timer() { run.tick(11); }
    void Timer12Timer() { run.tick(12); }
    void Timer13Timer() { run.tick(13); }
    void Timer14Timer() { run.tick(14); }
    void Timer15Timer() { run.tick(15); }
    void Timer16Timer();

    // The element lock of the combination table, sent to the session (the options window's choice).
    void setTableLocked(bool locked) { session().setTableLocked(locked); }
    // Its own captions, the squares' screen-reader names and Pause's next caption in the
    // session's language.
    void retranslate(language::Language lang);
    // The working elements of the three schemes.
    schemes::States states() const { return session().working(); }
    // The stored combination applied last, if any.
    std::optional<schemes::Applied> applied() const { return session().applied(); }
    // The states the lines on screen were built from; none once Clear has wiped them.
    std::optional<schemes::States> runStates() const { return session().runStates(); }
    // The window's own paint routine: fill the client area and run FormPaint.
    void Paint();

signals:
    void theoryRequested();
    void titleRequested();  // "Управление окнами": the title window
    void optionsRequested();
    void analysisRequested();
    void reportRequested();
    void printRequested();
    void exerciseRequested();
    void editorRequested();
    // Build has started a run (from Button4, an apply button or the session).
    void buildStarted();

private:
    void buildLayout();
    void buildMenu();
    void buildTimers();
    void letTimersSleep();
    // The buttons among the locked controls, in the order the watchers give them back (then p1).
    std::array<toolkit::Button*, 8> lockedButtons() const;
    bool lockedControlsEnabled() const;
    void eraseSurfaces();
    void enableLockedControls();
    // Build's and Clear's own steps, when the session asks for a run or its wiping.
    void buildRun() override;
    void clearRun() override;
    // The squares' colours and screen-reader names from the session's states.
    void showStates();
    bool works(int panel) const;
    void showTableLock(bool locked);
    void nameSquares();
    schemes::SquareRects squareRects(schemes::Scheme scheme) const;

    std::array<toolkit::Panel*, 47> panels_{};
    std::array<std::unique_ptr<toolkit::Timer>, 17> timers_;
    language::Language language_ = language::Russian;  // of its captions
};
