// Keyboard, mouse, screen-reader and colour details of the real windows, driven offscreen with
// key and mouse events and through the accessibility interfaces.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>

#include "Cases.h"
#include "Fixture.h"
#include "pages/PageLoader.h"

// Colours read as #rrggbb in failure messages.
void PrintTo(const QColor& c, std::ostream* os) { *os << c.name().toStdString(); }

namespace {

class Input : public AppFixture {
protected:
    // On a display the window under the user's hand is the active one; offscreen we say so.
    static void activate(QWidget* w) { QApplication::setActiveWindow(w); }
    static QString focusName() {
        const QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : QStringLiteral("(no focus)");
    }
    // The focused controls' names after each of `count` presses of Tab (or Shift+Tab).
    static QStringList walk(bool forward, int count) {
        QStringList seen;
        for (int i = 0; i < count; ++i) {
            QWidget* f = QApplication::focusWidget();
            if (!f) break;
            if (forward)
                QTest::keyClick(f, Qt::Key_Tab);
            else
                QTest::keyClick(f, Qt::Key_Backtab, Qt::ShiftModifier);
            seen << focusName();
        }
        return seen;
    }
    // Starting on cycle[0]: Tab visits the rest in order and comes round again; Shift+Tab goes
    // the other way.
    static void expectCycle(QWidget* first, const QStringList& cycle) {
        first->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(focusName().toStdString(), cycle.front().toStdString());
        QStringList forward = cycle.mid(1);
        forward << cycle.front();
        EXPECT_EQ(walk(true, int(cycle.size())).join(' ').toStdString(), forward.join(' ').toStdString());
        QStringList backward;
        for (auto i = cycle.size() - 1; i > 0; --i) backward << cycle[i];
        backward << cycle.front();
        first->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(walk(false, int(cycle.size())).join(' ').toStdString(), backward.join(' ').toStdString());
    }
    // A point inside a control in its window's coordinates, for events sent through the window.
    static QPoint inWindow(const QWidget* w) { return w->mapTo(w->window(), w->rect().center()); }
};

// ---- focus order ----

TEST_F(Input, TabWalksTheMainWindowInItsOrderAndRoundAgain) {
    goToMain();
    activate(Form1);
    const QStringList table = {"Edit1",   "Edit2",   "Edit3",   "Edit4",    "Edit5",  "Button6",
                               "Button7", "Button8", "Button9", "Button10", "Button3"};
    const QStringList sliders = {"TrackBar1", "TrackBar2"};
    struct Case {
        const char* name;
        std::function<void()> setUp;
        QStringList cycle;
    };
    const Case cases[] = {
        {"at start: Pause disabled", [] {}, QStringList{"Button4", "Button5", "Button2"} + table + sliders},
        {"after a run: Pause enabled",
         [this] {
             Form1->Button3->click();
             advance(10000);
             ASSERT_TRUE(Form1->Button4->isEnabled() && Form1->Button1->isEnabled());
         },
         QStringList{"Button4", "Button1", "Button5", "Button2"} + table + sliders},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        expectCycle(Form1->Button4, c.cycle);
    }
}

TEST_F(Input, TabWalksTheOptionsWindowThroughEachGroupsSelectedButtonThenOk) {
    goToMain();
    Form1->N1->trigger();
    ASSERT_TRUE(Form4->isVisible());
    activate(Form4);
    expectCycle(Form4->RadioButton1, {"RadioButton1", "RadioButton3", "Button1"});
    QTest::mouseClick(Form4->RadioButton2, Qt::LeftButton);
    QTest::mouseClick(Form4->RadioButton4, Qt::LeftButton);
    expectCycle(Form4->RadioButton2, {"RadioButton2", "RadioButton4", "Button1"});
}

// ---- keys ----

TEST_F(Input, CtrlXInAnElementNameBoxTogglesThePlantSchemeAndLeavesTheText) {
    goToMain();
    activate(Form1);
    for (QLineEdit* edit : {Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit4, Form1->Edit5}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        edit->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), edit);
        edit->selectAll();
        const QString text = edit->text();
        for (const bool shown : {true, false}) {
            QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
            EXPECT_EQ(Form1->Panel36->isVisible(), shown);
            EXPECT_EQ(edit->text().toStdString(), text.toStdString());
        }
    }
}

TEST_F(Input, EnterAndSpacePressTheFocusedPushButtonOnEveryWindow) {
    startUp();
    struct Case {
        const char* name;
        toolkit::Form* window;
        std::function<QPushButton*()> button;  // the analysis window builds its controls when first shown
    };
    const Case cases[] = {
        {"title Далее", Form3, [] { return Form3->Button1; }},
        {"title Выход", Form3, [] { return Form3->Button2; }},
        {"title Теория", Form3, [] { return Form3->Button3; }},
        {"main Очистить", Form1, [] { return Form1->Button5; }},
        {"main Выход", Form1, [] { return Form1->Button2; }},
        {"options Ok", Form4, [] { return Form4->Button1; }},
        {"theory Выход", Form2, [] { return Form2->Button1; }},
        {"analysis close", Form5, [] { return Form5->CloseButton; }},
    };
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Key keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
                        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
                        {"Space", Qt::Key_Space, Qt::NoModifier}};
    for (const Case& c : cases)
        for (const Key& k : keys) {
            SCOPED_TRACE(std::string(c.name) + ", " + k.name);
            c.window->Show();
            activate(c.window);
            QPushButton* b = c.button();
            ASSERT_TRUE(b);
            b->setFocus(Qt::OtherFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), b);
            QSignalSpy clicks(b, &QAbstractButton::clicked);
            QTest::keyClick(b, k.key, k.modifiers);
            EXPECT_EQ(clicks.count(), 1);
        }
    // The presses did what the buttons do: ended the program from both windows, among others.
    EXPECT_EQ(terminations, 3 * 2);
}

// ---- mouse ----

TEST_F(Input, ADoubleClickOnASquareTogglesItOnceAndSingleClicksEachToggle) {
    goToMain();
    Form1->setTableLocked(false);
    QWindow* window = Form1->windowHandle();
    ASSERT_TRUE(window);
    for (int n : {3, 43, 22}) {
        SCOPED_TRACE(n);
        toolkit::Panel* square = Form1->Panel(n);
        const QColor start = square->Color();
        const QColor other = start == clLime ? clRed : clLime;
        QTest::mouseDClick(window, Qt::LeftButton, {}, inWindow(square));
        EXPECT_EQ(square->Color(), other);
        QTest::mouseClick(window, Qt::LeftButton, {}, inWindow(square));
        EXPECT_EQ(square->Color(), start);
        QTest::mouseClick(window, Qt::LeftButton, {}, inWindow(square));
        EXPECT_EQ(square->Color(), other);
    }
    // The plant squares on their overlay behave alike.
    Form1->p1->trigger();
    toolkit::Panel* plant = Form1->Panel(38);
    QTest::mouseDClick(window, Qt::LeftButton, {}, inWindow(plant));
    EXPECT_EQ(plant->Color(), clRed);
}

TEST_F(Input, ADoubleClickOnTheTheoryPageLoadsOnePage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    pages::setProgramDirOverride(dir.path());
    const QRgb colours[2] = {qRgb(200, 30, 30), qRgb(30, 30, 200)};  // "2.bmp", "1.bmp"
    for (int i = 0; i < 2; ++i) {
        QImage page(800, 600, QImage::Format_RGB32);
        page.fill(colours[i]);
        ASSERT_TRUE(page.save(dir.filePath(QString::number(2 - i) + QStringLiteral(".bmp")), "BMP"));
    }
    Form2->Show();
    QWindow* window = Form2->windowHandle();
    ASSERT_TRUE(window);
    const QPoint at(400, 300);
    QTest::mouseDClick(window, Qt::LeftButton, {}, at);
    EXPECT_EQ(Form2->PageSelector(), 1);
    EXPECT_EQ(Form2->Image1->Picture().pixel(0, 0), colours[0]);
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    EXPECT_EQ(Form2->Image1->Picture().pixel(0, 0), colours[1]);
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    EXPECT_EQ(Form2->Image1->Picture().pixel(0, 0), colours[0]);
    EXPECT_TRUE(errors.empty());
    pages::setProgramDirOverride({});
}

// ---- colours ----

// Every pixel inside a group box's frame line that no child covers. The frame's top line is the
// first row, two pixels in from the right, that is not the box's colour.
std::vector<QPoint> uncoveredInside(const QWidget* box, const QImage& shown, const QColor& colour) {
    int top = 0;
    const int x = shown.width() - 3;
    while (top < shown.height() && QColor(shown.pixel(x, top)) == colour) ++top;
    std::vector<QPoint> out;
    const QRect inside = box->rect().adjusted(2, top + 1, -2, -2);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            bool covered = false;
            for (const QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                covered = covered || (child->isVisible() && child->geometry().contains(x, y));
            if (!covered) out.emplace_back(x, y);
        }
    return out;
}

TEST_F(Input, NamedSurfaceColoursAreExactOnScreen) {
    goToMain();
    Form4->Show();
    const QColor btnFace(0xF0, 0xF0, 0xF0);
    struct Case {
        const char* name;
        QWidget* box;
        QColor colour;
    };
    const Case cases[] = {
        {"main GroupBox1", Form1->GroupBox1, QColor(202, 202, 202)},
        {"options GroupBox1", Form4->GroupBox1, btnFace},
        {"options GroupBox2", Form4->GroupBox2, btnFace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage shown = c.box->grab().toImage();
        const std::vector<QPoint> inside = uncoveredInside(c.box, shown, c.colour);
        ASSERT_GT(inside.size(), 1000u);
        int wrong = 0;
        QPoint firstWrong;
        for (QPoint p : inside)
            if (QColor(shown.pixel(p)) != c.colour && wrong++ == 0) firstWrong = p;
        EXPECT_EQ(wrong, 0) << "first at " << firstWrong.x() << "," << firstWrong.y() << ": "
                            << QColor(shown.pixel(firstWrong)).name().toStdString();
    }
    // Plain faces: the options window between and below its group boxes, the main window's
    // white client area and paint box, the strip of the plant overlay beside its paint box.
    struct Face {
        const char* name;
        QWidget* surface;
        QPoint at;
        QColor colour;
    };
    Form1->p1->trigger();
    const Face faces[] = {
        {"options window", Form4, {200, 50}, btnFace},
        {"options window", Form4, {20, 120}, btnFace},
        {"options window", Form4, {390, 130}, btnFace},
        {"main client area", Form1->Client, {380, 500}, Qt::white},
        {"plant paint box", Form1->PaintBox1, {50, 50}, Qt::white},
        {"plant overlay strip", Form1->Panel36, {378, 200}, btnFace},
    };
    for (const Face& f : faces) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(QColor(f.surface->grab().toImage().pixel(f.at)), f.colour);
    }
}

// ---- wiring ----

using cases::Line;

// What the wiring's 2-pixel pen covers for a line: the pixels between its end points, one row
// or column either side of the line.
QRect band(const Line& l) {
    const int x1 = std::min(l[0], l[2]), x2 = std::max(l[0], l[2]);
    const int y1 = std::min(l[1], l[3]), y2 = std::max(l[1], l[3]);
    return l[1] == l[3] ? QRect(QPoint(x1, y1 - 1), QPoint(x2 - 1, y1)) : QRect(QPoint(x1 - 1, y1), QPoint(x1, y2 - 1));
}

// Every pixel of a surface that shows only wiring: black exactly where a line's band lies.
void expectWiringExactly(const toolkit::Canvas& canvas, const std::vector<Line>& lines) {
    int wrong = 0;
    for (int y = 0; y < canvas.size().height(); ++y)
        for (int x = 0; x < canvas.size().width(); ++x) {
            bool onLine = false;
            for (const Line& l : lines) onLine = onLine || band(l).contains(x, y);
            const QColor want = onLine ? QColor(Qt::black) : QColor(Qt::white);
            if (canvas.pixel(x, y) != want && wrong++ < 5) ADD_FAILURE() << "pixel " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Input, WiringLinesEndWhereTheirCoordinatesSay) {
    goToMain();
    const std::vector<Line>& bridgeAndShuttle = cases::kWindowWiring;
    const std::vector<Line>& plant = cases::kPlantWiring;
    {
        SCOPED_TRACE("bridge and shuttle");
        expectWiringExactly(Form1->Canvas(), bridgeAndShuttle);
    }
    {
        SCOPED_TRACE("plant");
        Form1->p1->trigger();
        expectWiringExactly(Form1->PaintBox1->canvas(), plant);
        Form1->p1->trigger();
    }
    // On screen the squares hide the main line of the shuttle scheme but for four pieces.
    const QImage shown = Form1->Client->grab().toImage();
    const std::pair<int, int> pieces[] = {{5, 31}, {87, 163}, {219, 295}, {351, 377}};
    for (auto [from, to] : pieces)
        for (int x = from; x <= to; ++x) EXPECT_EQ(QColor(shown.pixel(x, 349)), QColor(Qt::black)) << x;
    EXPECT_EQ(QColor(shown.pixel(4, 349)), QColor(Qt::white));
    EXPECT_EQ(QColor(shown.pixel(378, 349)), QColor(Qt::white));
}

// ---- screen readers ----

QAccessibleActionInterface* actionsOf(QObject* o) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    return a ? a->actionInterface() : nullptr;
}

TEST_F(Input, ScreenReadersPressElementSquaresThatStayOutOfTheTabChain) {
    goToMain();
    const QString press = QAccessibleActionInterface::pressAction();
    auto pressAll = [&](bool tableUnlocked) {
        for (int n = 1; n <= 46; ++n) {
            if (n == 36) continue;
            SCOPED_TRACE(n);
            toolkit::Panel* square = Form1->Panel(n);
            EXPECT_EQ(square->focusPolicy(), Qt::NoFocus);
            QAccessibleActionInterface* actions = actionsOf(square);
            ASSERT_TRUE(actions);
            EXPECT_TRUE(actions->actionNames().contains(press));
            const bool table = n >= 6 && n <= 35;
            const QColor before = square->Color();
            actions->doAction(press);
            const bool toggles = !table || tableUnlocked;
            EXPECT_EQ(square->Color(), toggles ? (before == clLime ? clRed : clLime) : before);
            // What a screen reader then reads follows the new state.
            EXPECT_EQ(QAccessible::queryAccessibleInterface(square)->text(QAccessible::Name).contains(QStringLiteral("отказ")),
                      square->Color() == clRed);
        }
    };
    pressAll(false);
    QTest::mouseClick(Form4->RadioButton2, Qt::LeftButton);  // unlock the table
    pressAll(true);
    // The overlay panel is no square: it offers nothing to press.
    EXPECT_FALSE(actionsOf(Form1->Panel36) && actionsOf(Form1->Panel36)->actionNames().contains(press));
}

TEST_F(Input, AnAccessiblePressOnOptionsReturnsAtOnceWithTheModalWindowOpen) {
    goToMain();
    toolkit::setModalRunner({});  // the program's own modal showing
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(Form1->Other1Menu);
    ASSERT_TRUE(menu);
    QAccessibleInterface* options = nullptr;
    for (int i = 0; i < menu->childCount(); ++i)
        if (menu->child(i)->text(QAccessible::Name) == QStringLiteral("Опции")) options = menu->child(i);
    ASSERT_TRUE(options && options->actionInterface());
    // Should the press run the modal loop itself, this ends it from inside, and tells.
    bool pressBlocked = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        pressBlocked = true;
        Form4->Close();
    });
    guard.start(0);
    options->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    guard.stop();
    EXPECT_FALSE(pressBlocked);
    EXPECT_TRUE(Form4->isVisible());
    EXPECT_TRUE(Form4->isShownModal());
    EXPECT_EQ(Form4->windowModality(), Qt::ApplicationModal);
    // Modal as ever: the main window takes no input while the options window is open.
    EXPECT_TRUE(QApplication::activeModalWidget() == Form4);
    Form4->Button1->click();
    EXPECT_FALSE(Form4->isVisible());
}

}  // namespace
