// The combination table and its apply buttons, the options window's element lock, the two
// caption sets.
#include <QTest>
#include <set>

#include "Cases.h"
#include "Fixture.h"
#include "windows/Captions.h"

namespace {

using Table = AppFixture;

std::set<int> enabledTrackTimers() {
    std::set<int> on;
    for (int n : tracks::kTrackTimers)
        if (Form1->Timer(n).Enabled()) on.insert(n);
    return on;
}

std::vector<toolkit::Button*> lockedButtons() {
    return {Form1->Button4, Form1->Button5, Form1->Button3, Form1->Button6, Form1->Button7,
            Form1->Button8, Form1->Button9, Form1->Button10};
}

struct Column {
    int column;
    std::set<int> failed;
    std::set<int> tracks;  // track timers Build starts
};
// The six stored combinations and what Build makes of them.
const Column kColumns[] = {
    {0, cases::kStoredFailed[0], {9, 4, 5, 6, 7, 1, 2, 3, 11, 12, 13, 14}},
    {1, cases::kStoredFailed[1], {9, 5, 7, 8, 15}},
    {2, cases::kStoredFailed[2], {9, 5, 7, 8, 15}},
    {3, cases::kStoredFailed[3], {9, 7, 8, 15}},
    {4, cases::kStoredFailed[4], {9, 8, 15}},
    {5, cases::kStoredFailed[5], {9, 4, 6, 8, 1, 2, 11, 12, 13, 14}},
};

TEST_F(Table, EachColumnAppliedToAllThreeSchemesAndBuilt) {
    goToMain();
    for (const Column& c : kColumns) {
        SCOPED_TRACE(c.column);
        // Scheme squares set by hand beforehand are overwritten.
        QTest::mouseClick(Form1->Panel(4), Qt::LeftButton);
        QTest::mouseClick(Form1->Panel(44), Qt::LeftButton);
        Form1->applyButton(c.column)->click();
        for (const auto& squares : cases::kSchemeSquares)
            for (int e = 1; e <= 5; ++e)
                EXPECT_EQ(Form1->Panel(squares[e])->Color(), c.failed.count(e) ? clRed : clLime) << "element " << e;
        EXPECT_EQ(enabledTrackTimers(), c.tracks);
        for (toolkit::Button* b : lockedButtons()) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_FALSE(Form1->p1->isEnabled());
        EXPECT_TRUE(Form1->Button1->isEnabled());
        // The table itself never changes.
        for (int e = 1; e <= 5; ++e)
            EXPECT_EQ(Form1->Panel(cases::tableSquare(c.column, e))->Color(), c.failed.count(e) ? clRed : clLime);
        // The watchers give the buttons back before the next column.
        advance(6000);
        EXPECT_TRUE(Form1->applyButton(c.column)->isEnabled());
    }
}

TEST_F(Table, ApplyingTwiceGivesTheSameRunFromAWipedCanvas) {
    goToMain();
    Form1->Button10->click();
    advance(6000);
    std::vector<toolkit::CanvasOp> ops;
    Form1->Canvas().setRecorder(&ops);
    Form1->Button10->click();
    Form1->Canvas().setRecorder(nullptr);
    // Clear erased before Build started the same tracks afresh.
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.front().kind, toolkit::CanvasOp::Rectangle);
    EXPECT_EQ(ops.front().color, QColor(Qt::white));
    EXPECT_EQ(enabledTrackTimers(), (std::set<int>{9, 4, 6, 8, 1, 2, 11, 12, 13, 14}));
    for (int n : tracks::kTrackTimers) EXPECT_EQ(Form1->run.state(n).Progress, 0) << n;
}

TEST_F(Table, PlantSquaresAreSetWhileTheOverlayIsHidden) {
    goToMain();
    ASSERT_TRUE(Form1->Panel36->isHidden());
    Form1->Button8->click();  // B3: 1, 3, 5 failed
    EXPECT_EQ(Form1->Panel(37)->Color(), clRed);  // element 1
    EXPECT_EQ(Form1->Panel(38)->Color(), clRed);  // element 3
    EXPECT_EQ(Form1->Panel(46)->Color(), clRed);  // element 5
    EXPECT_EQ(Form1->Panel(40)->Color(), clLime);
    EXPECT_EQ(Form1->Panel(39)->Color(), clLime);
}

TEST_F(Table, EditedSquareChangesWhatItsButtonCopies) {
    goToMain();
    // Locked: clicks do nothing.
    QTest::mouseClick(Form1->Panel(22), Qt::LeftButton);
    EXPECT_EQ(Form1->Panel(22)->Color(), clLime);
    Form1->N1->trigger();
    Form4->RadioButton2->click();  // unlock
    Form4->Button1->click();
    QTest::mouseClick(Form1->Panel(22), Qt::LeftButton);  // B3, element 2
    EXPECT_EQ(Form1->Panel(22)->Color(), clRed);
    EXPECT_EQ(Form1->Panel(2)->Color(), clLime);  // schemes unchanged until the button
    Form1->Button8->click();
    for (int sq : {2, 42, 40}) EXPECT_EQ(Form1->Panel(sq)->Color(), clRed) << sq;
    // Scheme clicks after an apply change the schemes, not the table.
    Form1->Panel(2)->click();
    EXPECT_EQ(Form1->Panel(22)->Color(), clRed);
}

TEST_F(Table, FocusOrderInsideTheTable) {
    QWidget* expected[] = {Form1->Edit1,   Form1->Edit2,   Form1->Edit3,   Form1->Edit4,
                           Form1->Edit5,   Form1->Button6, Form1->Button7, Form1->Button8,
                           Form1->Button9, Form1->Button10, Form1->Button3};
    for (std::size_t i = 1; i < std::size(expected); ++i) {
        QWidget* next = expected[i - 1]->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus || !next->isEnabled()) next = next->nextInFocusChain();
        EXPECT_EQ(next, expected[i]) << i;
    }
    for (int n = 6; n <= 35; ++n) EXPECT_EQ(Form1->Panel(n)->focusPolicy(), Qt::NoFocus) << n;
}

// ---- options window: the element lock ----

using Options = AppFixture;

TEST_F(Options, LockActsOnSelectionOnlyAndSurvivesReopening) {
    goToMain();
    Form1->N1->trigger();
    // Clicking the already selected "Заблокировать" changes nothing.
    Form4->RadioButton1->click();
    for (int n = 6; n <= 35; ++n) EXPECT_FALSE(Form1->Panel(n)->isEnabled());
    Form4->RadioButton2->click();
    for (int n = 6; n <= 35; ++n) EXPECT_TRUE(Form1->Panel(n)->isEnabled()) << n;
    Form4->Button1->click();
    EXPECT_FALSE(Form4->isVisible());
    Form1->N1->trigger();
    EXPECT_TRUE(Form4->RadioButton2->isChecked());
    EXPECT_TRUE(Form1->Panel(20)->isEnabled());
    // The lock touches nothing but the thirty squares' enabled flags.
    Form1->Button3->click();
    const QColor before = Form1->Panel(11)->Color();
    Form4->RadioButton1->click();
    for (int n = 6; n <= 35; ++n) EXPECT_FALSE(Form1->Panel(n)->isEnabled());
    EXPECT_EQ(Form1->Panel(11)->Color(), before);
    EXPECT_FALSE(Form1->Button4->isEnabled());  // still locked by the run
    EXPECT_TRUE(Form1->Panel(1)->isEnabled());
    EXPECT_TRUE(Form1->Edit1->isEnabled());
}

// ---- the interface language ----

using Languages = AppFixture;

TEST_F(Languages, StartTextsDifferFromTheRussianSetInThreeEntries) {
    const std::set<std::string> differing = {"RadioButton4", "Button1/Main", "Label4"};
    for (const auto& c : windows::captions::kCaptions) {
        const QString now = windows::captions::textOf(windowOf(c.window), c.control);
        const std::string key = std::string(c.control) + (c.window == windows::captions::Window::Main && std::string(c.control) == "Button1" ? "/Main" : "");
        SCOPED_TRACE(key);
        if (differing.count(key))
            EXPECT_NE(now, QString::fromUtf8(c.russian));
        else
            EXPECT_EQ(now, QString::fromUtf8(c.russian));
    }
    EXPECT_EQ(Form4->RadioButton4->text(), "Англиийский");
    EXPECT_EQ(Form1->Label4->text(), "Толшина линии");
    EXPECT_EQ(Form1->Button1->text(), "Пауза");
    // Clicking the already selected "Русский" changes nothing.
    Form4->RadioButton3->click();
    EXPECT_EQ(Form1->Label4->text(), "Толшина линии");
}

TEST_F(Languages, BothSetsEntryByEntryOnAllWindowsHiddenOnesToo) {
    goToMain();  // the title window is hidden now, the theory and options windows too
    Form1->Edit3->setText(QStringLiteral("Турбина"));
    for (auto [button, lang] : {std::pair{Form4->RadioButton4, language::English}, {Form4->RadioButton3, language::Russian}}) {
        button->click();
        for (const auto& c : windows::captions::kCaptions) {
            SCOPED_TRACE(c.control);
            EXPECT_EQ(windows::captions::textOf(windowOf(c.window), c.control), QString::fromUtf8(lang == language::English ? c.english : c.russian));
        }
    }
    EXPECT_EQ(Form1->Edit3->text(), "Элемент 3");
    EXPECT_EQ(Form1->Button1->text(), "Старт");
    EXPECT_EQ(Form4->RadioButton4->text(), "Английский");
    // Texts that never change.
    Form4->RadioButton4->click();
    EXPECT_EQ(Form4->windowTitle(), "Опции");
    EXPECT_EQ(Form4->Button1->text(), "Ok");
    EXPECT_EQ(Form1->Button11->text(), "Help");
    EXPECT_EQ(Form1->windowTitle(), "KORVIDAN");
    EXPECT_EQ(Form1->Panel(3)->Caption(), "3");
    EXPECT_EQ(Form3->windowTitle(), "Form3");
    // Every one of the 38 entries names a control that exists.
    for (const auto& c : windows::captions::kCaptions) EXPECT_FALSE(windows::captions::textOf(windowOf(c.window), c.control).isEmpty()) << c.control;
}

TEST_F(Languages, SwitchDuringARunAndDuringAPause) {
    goToMain();
    Form1->Button4->click();
    EXPECT_EQ(Form1->Button1->text(), "Пауза");
    advance(250);
    const auto running = enabledTrackTimers();
    Form4->RadioButton4->click();  // during the run
    EXPECT_EQ(Form1->Button1->text(), "Start");
    EXPECT_EQ(enabledTrackTimers(), running);  // the run goes on
    Form1->Button1->click();  // the next press toggles the timers and reads "Pause"
    EXPECT_EQ(Form1->Button1->text(), "Pause");
    for (int n : tracks::kTrackTimers) EXPECT_EQ(Form1->Timer(n).Enabled(), !running.count(n)) << n;
    // Switch while paused: "Старт", and the next press toggles back.
    Form4->RadioButton3->click();
    EXPECT_EQ(Form1->Button1->text(), "Старт");
    Form1->Button1->click();
    EXPECT_EQ(Form1->Button1->text(), "Пауза");
    EXPECT_EQ(enabledTrackTimers(), running);
}

TEST_F(Languages, BuildCaptionsPauseInTheSelectedLanguage) {
    goToMain();
    Form4->RadioButton4->click();
    EXPECT_FALSE(Form1->Button1->isEnabled());  // before the first Build: disabled, "Start"
    EXPECT_EQ(Form1->Button1->text(), "Start");
    Form1->Button4->click();
    EXPECT_EQ(Form1->Button1->text(), "Pause");
    Form1->Button5->click();
    EXPECT_EQ(Form1->Button1->text(), "Pause");  // Clear keeps the caption
    Form4->RadioButton3->click();
    advance(10000);
    Form1->Button4->click();
    EXPECT_EQ(Form1->Button1->text(), "Пауза");
}

TEST_F(Languages, SwitchKeepsLockAndColours) {
    goToMain();
    Form4->RadioButton2->click();
    Form1->Panel(7)->click();
    Form4->RadioButton4->click();
    EXPECT_TRUE(Form1->Panel(7)->isEnabled());
    EXPECT_EQ(Form1->Panel(7)->Color(), clRed);
    EXPECT_TRUE(Form4->RadioButton2->isChecked());
}

}  // namespace
