// Start-up, navigation between the windows, the main window's layout, element states and wiring.
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <set>

#include "Cases.h"
#include "Fixture.h"
#include "toolkit/Jpeg.h"

namespace {

using Foundation = AppFixture;

// ---- navigation ----

struct NavStep {
    // Goes into SCOPED_TRACE, so a failed check names the step after which the windows were wrong.
    const char* name;
    // Clicks or triggers one control. The four flags after it are the visibility expected of
    // Form3, Form1, Form2 and Form4 once it has returned.
    std::function<void()> act;
    bool title, main, theory, options;
};

// Walks one chain of steps without resetting in between, so each row starts from the windows the
// row before left open. All four windows are checked after each step, which also catches a window
// that stays open when it should have gone.
TEST_F(Foundation, NavigationShowsExactlyTheRightWindows) {
    startUp();
    // The order of the rows matters. Theory opened from the menu stays visible through the return
    // to the title window and the next "Далее", three rows in all, until its own "Выход" closes
    // it; moving a row changes what the later ones must expect.
    const std::vector<NavStep> steps = {
        {"Далее", [] { Form3->Button1->click(); }, false, true, false, false},
        {"Опции (modal)", [] { Form1->N1->trigger(); }, false, true, false, true},
        {"Ok", [] { Form4->Button1->click(); }, false, true, false, false},
        {"Теория from the menu", [] { Form1->heory1->trigger(); }, false, true, true, false},
        {"Управление окнами", [] { Form1->Menu1->trigger(); }, true, false, true, false},
        {"Далее again", [] { Form3->Button1->click(); }, false, true, true, false},
        {"Выход of the theory window", [] { Form2->Button1->click(); }, false, true, false, false},
        {"Управление окнами", [] { Form1->Menu1->trigger(); }, true, false, false, false},
        {"Теория from the title (modal)", [] { Form3->Button3->click(); }, true, false, true, false},
        {"Выход of the theory window", [] { Form2->Button1->click(); }, true, false, false, false},
    };
    for (const NavStep& s : steps) {
        s.act();
        SCOPED_TRACE(s.name);
        EXPECT_EQ(Form3->isVisible(), s.title);
        EXPECT_EQ(Form1->isVisible(), s.main);
        EXPECT_EQ(Form2->isVisible(), s.theory);
        EXPECT_EQ(Form4->isVisible(), s.options);
    }
    // Showing and hiding windows along the way, the main window included, must not count as ending
    // the program.
    EXPECT_EQ(terminations, 0);
    EXPECT_TRUE(errors.empty());
    // The options and the title-window theory showings were modal; the menu's theory was not.
    ASSERT_EQ(modalShown.size(), 2u);
    // Form4 comes first because the options are opened in the second step, while the modal theory
    // is opened only in the ninth.
    EXPECT_EQ(modalShown[0], Form4);
    EXPECT_EQ(modalShown[1], Form2);
}

// Form2 is already open without being modal when Button3 asks for it as a modal window. The
// request has to end in one reported error and leave the window as it was, neither hidden nor
// turned modal.
TEST_F(Foundation, ModalTheoryRefusedWhileShownModelessly) {
    goToMain();
    Form1->heory1->trigger();
    // Goes back to the title window, where Button3 is, while the theory window stays open.
    Form1->Menu1->trigger();
    ASSERT_TRUE(Form2->isVisible());
    Form3->Button3->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Cannot make a visible window modal");
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_FALSE(Form2->isShownModal());
    // The refused showing must not reach the record of modal windows either.
    EXPECT_TRUE(modalShown.empty());
    EXPECT_EQ(terminations, 0);
}

// Each way out is tried from a fresh start and has to raise the termination count by exactly one:
// zero would leave the program running, two would mean that closing one window ends it twice.
TEST_F(Foundation, EveryWayOfEndingTheProgram) {
    const std::vector<std::pair<const char*, std::function<void()>>> enders = {
        {"title Выход", [] { Form3->Button2->click(); }},
        {"main Выход", [this] { goToMain(); Form1->Button2->click(); }},
        {"main close box", [this] { goToMain(); Form1->close(); }},
        {"close command to the title window", [] { Form3->close(); }},
    };
    for (const auto& [name, end] : enders) {
        SCOPED_TRACE(name);
        startUp();
        // Read after startUp(), so that only what end() does is counted and not anything left from
        // the previous round.
        const int before = terminations;
        end();
        EXPECT_EQ(terminations, before + 1);
    }
    // Hiding the title window alone does not end it.
    const int before = terminations;
    goToMain();
    EXPECT_EQ(terminations, before);
}

// Panel 3 is clicked to red, the main window is left for the title window and entered again. The
// square is still red only if going back shows the same window with its state and does not set it
// up anew.
TEST_F(Foundation, WindowsKeepTheirStateAcrossNavigation) {
    goToMain();
    Form1->Panel(3)->click();
    Form1->Menu1->trigger();
    Form3->Button1->click();
    EXPECT_EQ(Form1->Panel(3)->Color(), clRed);
}

// Checks the modal showing with a real event loop in two halves: first that the menu command
// returns with the window open, then that the loop is running while the window is open and ends
// when it closes.
TEST_F(Foundation, RealModalLoopRunsWhileTheWindowIsOpenAndEndsWhenItCloses) {
    toolkit::setModalRunner({});  // the nested event loop, as in the program
    goToMain();
    // Should the command wait inside its own nested loop, this ends the wait, and tells.
    bool blocked = false;
    // Can fire only if events are processed between start() and stop(), which happens when
    // trigger() waits in a loop of its own. It then closes Form4 so that the wait ends and the
    // test fails on the blocked flag instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        blocked = true;
        Form4->Close();
    });
    guard.start(0);
    Form1->N1->trigger();  // returns at once, with the window open and modal
    // Must come before processEvents() below, or the timer would fire there, set the flag and
    // close the window before its "Ok" is pressed.
    guard.stop();
    EXPECT_FALSE(blocked);
    EXPECT_TRUE(Form4->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), Form4);
    // "Ok", pressed from inside the nested loop that then waits for the window to close.
    int loopLevel = -1;
    // Queued, so the click is not made here but when events are next processed. The level stays at
    // -1 if the call is never delivered, which the check below tells apart from a call delivered
    // outside a loop.
    QMetaObject::invokeMethod(
        Form4,
        [&] {
            loopLevel = QThread::currentThread()->loopLevel();
            Form4->Button1->click();
        },
        Qt::QueuedConnection);
    // Returns only after the nested loop has been entered, has delivered the queued click and has
    // ended with the closing of Form4, so the checks below see the state after the loop.
    QCoreApplication::processEvents();
    // loopLevel() counts running event loops, and processEvents() by itself adds none. A level of
    // 1 therefore means the click arrived inside exactly one nested loop.
    EXPECT_EQ(loopLevel, 1);
    EXPECT_FALSE(Form4->isVisible());
    EXPECT_FALSE(Form4->isShownModal());
    EXPECT_TRUE(Form1->isVisible());
}

// The sizes and flags are read before startUp(), the positions only after it, once the windows
// have been shown.
TEST_F(Foundation, WindowFramesTitlesAndPlacement) {
    struct Win {
        QWidget* w;
        const char* title;
        QSize client;
        bool frameless;
    };
    // Form1 alone adds its menu bar to the height, because the bar takes room above the 615 pixel
    // client area and its own height depends on the machine's style and font.
    const Win wins[] = {
        {Form3, "Form3", {800, 520}, true},
        {Form1, "KORVIDAN", {1000, 615 + Form1->MainMenu1->height()}, false},
        {Form4, "Опции", {403, 137}, false},
        {Form2, "Form2", {800, 600}, true},
    };
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Win& w : wins) {
        SCOPED_TRACE(w.title);
        EXPECT_EQ(w.w->windowTitle(), QString::fromUtf8(w.title));
        EXPECT_EQ(w.w->size(), w.client);
        EXPECT_EQ(bool(w.w->windowFlags() & Qt::FramelessWindowHint), w.frameless);
    }
    EXPECT_FALSE(Form1->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Holds whatever the menu bar's height is, so the drawing area stays the same on every
    // machine.
    EXPECT_EQ(Form1->Client->size(), QSize(1000, 615));
    startUp();
    // Centres are whole pixels, so rounding may move each coordinate by one: an offset of 1 across
    // and 1 down adds up to the 2 allowed.
    EXPECT_LE((Form3->geometry().center() - avail.center()).manhattanLength(), 2);
    // The options window is centred over the title window, even when the main window is shown.
    goToMain();
    Form1->N1->trigger();
    // Form4 is 403 by 137 and Form3 800 by 520. With odd sizes over even ones the true centres
    // cannot meet on whole pixels, so a small offset, such as 2 across and 2 down, still passes.
    EXPECT_LE((Form4->geometry().center() - Form3->geometry().center()).manhattanLength(), 4);
}

// ---- layout ----

struct Place {
    // The widget's object name, by which findChild() looks it up at any depth below Form1.
    const char* name;
    int left, top, width, height;
};

// Positions are relative to each control's own parent, so equal or small numbers in different rows
// need not mean the same spot in the window.
TEST_F(Foundation, ControlGeometry) {
    const Place places[] = {
        {"Panel1", 32, 32, 55, 55},      {"Panel2", 32, 160, 55, 55},      {"Panel3", 164, 96, 55, 55},
        {"Panel4", 296, 32, 55, 55},     {"Panel5", 296, 160, 55, 55},     {"Panel41", 32, 322, 55, 55},
        {"Panel42", 296, 322, 55, 55},   {"Panel43", 164, 322, 55, 55},    {"Panel44", 164, 241, 55, 55},
        {"Panel45", 164, 403, 55, 55},   {"Panel36", 0, 24, 388, 434},     {"Button4", 32, 483, 75, 25},
        {"Button1", 113, 483, 75, 25},   {"Button5", 194, 483, 75, 25},    {"Button2", 275, 483, 75, 25},
        {"Button11", 8, 423, 75, 25},    {"GroupBox1", 387, 6, 605, 601},  {"GroupBox2", 25, 523, 163, 81},
        {"GroupBox3", 210, 523, 159, 81}, {"TrackBar1", 8, 35, 152, 21},   {"TrackBar2", 3, 35, 152, 21},
        {"PaintBox1", 0, 0, 369, 433},   {"Panel37", 25, 173, 55, 55},     {"Panel38", 134, 118, 55, 55},
        {"Panel39", 134, 228, 55, 55},   {"Panel40", 273, 118, 55, 55},    {"Panel46", 273, 228, 55, 55},
        {"Image1", 3, -2, 599, 112},     {"Edit1", 32, 118, 106, 21},      {"Edit2", 144, 117, 106, 21},
        {"Edit3", 256, 118, 106, 21},    {"Edit4", 368, 118, 106, 21},     {"Edit5", 480, 118, 106, 21},
        {"Image2", 12, 144, 578, 136},   {"Panel6", 56, 286, 49, 49},      {"Panel12", 168, 341, 49, 49},
        {"Panel18", 248, 396, 49, 49},   {"Panel24", 328, 451, 49, 49},    {"Panel30", 408, 506, 49, 49},
        {"Panel35", 488, 506, 49, 49},   {"Button3", 51, 568, 60, 25},     {"Button6", 164, 568, 60, 25},
        {"Button7", 243, 568, 60, 25},   {"Button8", 323, 568, 60, 25},    {"Button9", 403, 568, 60, 25},
        {"Button10", 483, 568, 60, 25},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        auto* w = Form1->findChild<QWidget*>(QString::fromLatin1(p.name));
        // Stops the test at a name that is not found, since the next line reads through the
        // pointer.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), QRect(p.left, p.top, p.width, p.height));
    }
    // Labels keep their place and grow only if this machine's font needs more room.
    const Place labels[] = {{"Label1", 9, 16, 48, 13}, {"Label2", 13, 62, 43, 13}, {"Label3", 120, 62, 36, 13},
                            {"Label4", 8, 16, 77, 13}, {"Label5", 9, 62, 36, 13},  {"Label6", 115, 62, 41, 13}};
    for (const Place& p : labels) {
        SCOPED_TRACE(p.name);
        auto* l = Form1->findChild<QLabel*>(QString::fromLatin1(p.name));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->pos(), QPoint(p.left, p.top));
        EXPECT_GE(l->width(), p.width);
        // A label may be up to 4 pixels wider than listed, so Label3 passes from 36 to 40, but not
        // narrower.
        EXPECT_LE(l->width(), p.width + 4);
        // Whatever width the label took, its text must fit in it without being cut off.
        EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()));
    }
}

// Runs without startUp(), so these are the values the forms have straight after being made, before
// any window is opened or clicked.
TEST_F(Foundation, StartStateOfTheMainWindow) {
    EXPECT_EQ(Form1->TrackBar1->minimum(), 1);
    EXPECT_EQ(Form1->TrackBar1->maximum(), 300);
    EXPECT_EQ(Form1->TrackBar1->value(), 100);
    EXPECT_EQ(Form1->TrackBar2->minimum(), 10);
    EXPECT_EQ(Form1->TrackBar2->maximum(), 25);
    EXPECT_EQ(Form1->TrackBar2->value(), 15);
    EXPECT_FALSE(Form1->Button1->isEnabled());
    EXPECT_TRUE(Form1->Button11->isHidden());
    EXPECT_TRUE(Form1->Panel36->isHidden());
    // Sixteen timers, all stopped at first; the tenth ticks once a second, the others ten times.
    for (int n = 1; n <= 16; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(Form1->Timer(n).Enabled());
        EXPECT_EQ(Form1->Timer(n).Interval(), n == 10 ? 1000 : 100);
    }
    // Collects the squares of the failed elements over the six stored combinations; the literal
    // list below pins the result, so a change in the table or in tableSquare() shows up here.
    std::set<int> red;
    for (int c = 0; c < 6; ++c)
        for (int e : cases::kStoredFailed[c]) red.insert(cases::tableSquare(c, e));
    EXPECT_EQ(red, (std::set<int>{11, 16, 18, 21, 23, 25, 26, 27, 28, 32, 35}));
    for (int n = 1; n <= 46; ++n) {
        // Panel36 is the overlay, already checked as hidden, and not a coloured square.
        if (n == 36) continue;
        SCOPED_TRACE(n);
        EXPECT_EQ(Form1->Panel(n)->Color(), red.count(n) ? clRed : clLime);
        // Squares 6 to 35 form the table and start locked; 1 to 5 and 37 to 46 belong to the
        // schemes and can be clicked at once.
        EXPECT_EQ(Form1->Panel(n)->isEnabled(), n < 6 || n > 35);
    }
    // The menu: "Обзор" with its items, then the "Схема 3" command with Ctrl+X.
    const QList<QAction*> top = Form1->MainMenu1->actions();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text(), "Обзор");
    EXPECT_EQ(top[1], Form1->p1);
    EXPECT_EQ(Form1->p1->text(), "Схема 3");
    EXPECT_EQ(Form1->p1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    QStringList items;
    for (QAction* a : Form1->Other1Menu->actions()) items << a->text();
    EXPECT_TRUE(items.indexOf("Теория") >= 0);
    // Additions of ours after "Теория": the analysis window, the report, the exercise and the
    // structure editor.
    for (const char* added : {"Анализ", "&Отчёт…", "Пе&чать…", "Упражнение", "Конструктор схем"}) items.removeAll(QString::fromUtf8(added));
    // What is left must match in order as well as in content. The additions are taken out by their
    // exact text, ampersands included, so one that is renamed turns up here as an unexpected item.
    EXPECT_EQ(items, QStringList({"Теория", "Управление окнами", "Опции"}));
}

TEST_F(Foundation, ElementClickToggles) {
    goToMain();
    // A square of each scheme: lime to red and back, its element with it, the other schemes' alone.
    const std::pair<int, schemes::Scheme> squares[] = {
        {1, schemes::Scheme::Bridge}, {41, schemes::Scheme::Shuttle}, {37, schemes::Scheme::Plant}};
    const session::Session& s = app::programSession();
    for (auto [n, scheme] : squares) {
        // The element's number is read from the caption, as the panel's own number differs from it
        // in the second and third scheme.
        const int element = Form1->Panel(n)->Caption().toInt();
        for (const QColor& after : {clRed, clLime}) {
            // A real mouse event, not a direct click() call, so that the panel's enabled state
            // decides whether it has an effect.
            QTest::mouseClick(Form1->Panel(n), Qt::LeftButton);
            EXPECT_EQ(Form1->Panel(n)->Color(), after) << n;
            EXPECT_EQ(schemes::contains(s.working(scheme), element), after == clLime) << n;
        }
    }
    // Two clicks per square cancel out, so every scheme is back where it began and the table check
    // below starts from a known state.
    EXPECT_EQ(s.working(), schemes::kAllWorking);
    // Locked table squares ignore clicks; an unlocked one toggles.
    QTest::mouseClick(Form1->Panel(6), Qt::LeftButton);
    EXPECT_EQ(Form1->Panel(6)->Color(), clLime);
    Form1->setTableLocked(false);
    QTest::mouseClick(Form1->Panel(6), Qt::LeftButton);
    EXPECT_EQ(Form1->Panel(6)->Color(), clRed);
    // A table square changes only the stored combination: square 6 marks element 1 as failed in
    // combination 0, while the working elements of the schemes stay untouched.
    EXPECT_EQ(s.storedFailed(0), schemes::bit(1));
    EXPECT_EQ(s.working(), schemes::kAllWorking);
}

// ---- wiring ----

using cases::Line;
// Picks out the lines of one colour and width and keeps them in the order drawn, so comparing the
// result also compares the drawing order.
std::vector<Line> linesOf(const std::vector<toolkit::CanvasOp>& ops, QColor color, int width) {
    std::vector<Line> out;
    for (const auto& op : ops)
        if (op.kind == toolkit::CanvasOp::Line && op.color == color && op.width == width)
            out.push_back({op.from.x(), op.from.y(), op.to.x(), op.to.y()});
    return out;
}

TEST_F(Foundation, WiringLinesAtTheirCoordinates) {
    const std::vector<Line>& bridgeAndShuttle = cases::kWindowWiring;
    const std::vector<Line>& plant = cases::kPlantWiring;
    std::vector<toolkit::CanvasOp> form, box;
    // Two recorders, because the first two schemes are drawn by Paint() on the form's canvas and
    // the plant by pbop() on PaintBox1's.
    Form1->Canvas().setRecorder(&form);
    Form1->PaintBox1->canvas().setRecorder(&box);
    Form1->Paint();
    Form1->pbop();
    EXPECT_EQ(linesOf(form, Qt::black, 2), bridgeAndShuttle);
    // With the filtered list already equal, the same count means the form drew nothing but these
    // black lines of width 2.
    EXPECT_EQ(form.size(), bridgeAndShuttle.size());
    EXPECT_EQ(linesOf(box, Qt::black, 2), plant);
    // Nothing from FormPaint while the overlay covers the two schemes.
    form.clear();
    Form1->p1->trigger();
    // Drops whatever triggering the overlay drew, so only the Paint() that follows is judged.
    form.clear();
    Form1->Paint();
    EXPECT_TRUE(form.empty());
    // The recorders point at local vectors, so they have to be detached before those go out of
    // scope.
    Form1->Canvas().setRecorder(nullptr);
    Form1->PaintBox1->canvas().setRecorder(nullptr);
}

TEST_F(Foundation, WiringPixelsAreBlackOnWhite) {
    goToMain();
    const toolkit::Canvas& c = Form1->Canvas();
    EXPECT_EQ(c.pixel(200, 59), QColor(Qt::black));    // top rail
    EXPECT_EQ(c.pixel(200, 100), QColor(Qt::white));   // inside the bridge
    EXPECT_EQ(c.pixel(20, 123), QColor(Qt::black));    // input lead
    EXPECT_EQ(c.pixel(137, 300), QColor(Qt::black));   // shuttle left rail
}

TEST_F(Foundation, PbopAndPaintBoxPaintGiveIdenticalPixels) {
    toolkit::Surface* box = Form1->PaintBox1;
    box->Repaint();  // background, then PaintBox1Paint
    // A deep copy, so that clearing and redrawing the same canvas cannot change the picture
    // compared with.
    const QImage byPaint = box->canvas().image().copy();
    // Wipes the first drawing. Without it the images would match even if pbop() drew nothing.
    box->canvas().fill(box->rect(), Qt::white);
    Form1->pbop();
    EXPECT_EQ(box->canvas().image(), byPaint);
    // One point on a wire, since two blank images would be equal too.
    EXPECT_EQ(box->canvas().pixel(150, 145), QColor(Qt::black));
}

TEST_F(Foundation, CtrlXTogglesThePlantOverlayWithRepaints) {
    goToMain();
    // Key shortcuts are matched only in the active window, so without this Ctrl+X might not reach
    // the menu command.
    QApplication::setActiveWindow(Form1);
    Form1->Canvas().MoveTo(0, 300);  // a green mark in the covered area must not survive
    Form1->Canvas().Pen.Color = QColor(0, 128, 0);
    Form1->Canvas().Pen.Width = 15;
    // The stroke is 15 wide around y = 300, so the point (50, 300) read later lies well inside it.
    Form1->Canvas().LineTo(100, 300);
    const int boxRepaints = Form1->PaintBox1->repaintCount();
    QTest::keyClick(Form1, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(Form1->Panel36->isVisible());
    EXPECT_GT(Form1->PaintBox1->repaintCount(), boxRepaints);
    EXPECT_EQ(Form1->PaintBox1->canvas().pixel(150, 145), QColor(Qt::black));
    QTest::keyClick(Form1, Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(Form1->Panel36->isVisible());
    // White again where the green stroke was: hiding the overlay has cleared and repainted the
    // form, not just uncovered the old pixels.
    EXPECT_EQ(Form1->Canvas().pixel(50, 300), QColor(Qt::white));
    EXPECT_EQ(Form1->Canvas().pixel(200, 59), QColor(Qt::black));
    // Disabled during a run: the shortcut does nothing.
    Form1->p1->setEnabled(false);
    QTest::keyClick(Form1, Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(Form1->Panel36->isVisible());
}

// ---- the title picture ----

TEST(TitlePicture, DecodesTheEmbeddedJpegAndSurvivesADamagedOne) {
    QFile f(QStringLiteral(":/assets/title.jpg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the title picture is not embedded";
    const QByteArray jpeg = f.readAll();
    const QImage img = toolkit::decodeJpeg(jpeg);
    // The same size as the client area of Form3, which the picture fills.
    EXPECT_EQ(img.size(), QSize(800, 520));
    struct Bad {
        const char* name;
        QByteArray data;
    };
    // Damage at different depths. The scrambled copy keeps its first two bytes and then overwrites
    // every seventh byte below 400 with 0xFF, at 2, 9, 16 and so on, so it still begins like a
    // JPEG.
    const Bad bad[] = {
        {"empty", QByteArray()},
        {"not a jpeg", QByteArray("GIF89a this is something else")},
        {"header only", jpeg.left(300)},
        {"half", jpeg.left(jpeg.size() / 2)},
        {"scrambled markers", [&] { QByteArray b = jpeg; for (int i = 2; i < 400 && i < b.size(); i += 7) b[i] = char(0xFF); return b; }()},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        QString error;
        const QImage out = TForm3::loadTitlePicture(b.data);
        // Either refused (blank) or decoded with libjpeg's recovery: never the end of the process.
        if (out.isNull()) {
            // A blank picture is accepted only when the decoder itself refuses the same bytes and
            // says why.
            EXPECT_TRUE(toolkit::decodeJpeg(b.data, &error).isNull() && !error.isEmpty());
        }
    }
    // The error argument is optional: a refusal must also work with nowhere to put the message.
    EXPECT_TRUE(toolkit::decodeJpeg(QByteArray("junk"), nullptr).isNull());
}

}  // namespace
