// Each window built on its own, without the others: what it offers is signals and slots, and it
// needs nothing but what is passed in.
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "Cases.h"
#include "toolkit/Form.h"
#include "toolkit/Timer.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"

namespace {

using schemes::Scheme;

// Builds one window per test, drives it through its buttons and menu actions, and reads the
// outcome from signal spies and captions. No other window stands behind it, so a request to open
// one ends at the spy, and the test itself passes a new language on with retranslate. The fixture
// installs a program-wide clock, modal runner and error sink before each test and clears them
// afterwards. The clock and the sink both refer to members of the fixture, so they have to be
// detached before it is destroyed.
class Alone : public ::testing::Test {
protected:
    void SetUp() override {
        toolkit::Clock::setCurrent(&clock);
        // The empty runner lets a modal form return at once instead of waiting for a user.
        toolkit::setModalRunner([](toolkit::Form&) {});
        toolkit::setErrorSink([this](const QString& t) { errors.push_back(t); });
    }
    void TearDown() override {
        toolkit::setModalRunner({});
        toolkit::setErrorSink({});
        toolkit::Clock::setCurrent(nullptr);
        toolkit::Application::reset();
    }
    toolkit::VirtualClock clock;
    std::vector<QString> errors;
};

TEST_F(Alone, TitleWindowAsksForTheNextWindowAndTheTheory) {
    TForm3 title;
    QSignalSpy next(&title, &TForm3::nextRequested), theory(&title, &TForm3::theoryRequested);
    // Shown first, because a window that was never shown is invisible anyway and the check after
    // Button1 would prove nothing.
    title.Show();
    title.Button3->click();
    EXPECT_EQ(theory.count(), 1);
    EXPECT_TRUE(title.isVisible());
    title.Button1->click();
    EXPECT_EQ(next.count(), 1);
    EXPECT_FALSE(title.isVisible());  // it hides itself once the next window was asked for
    title.retranslate(language::English);
    EXPECT_EQ(title.Button1->text(), QStringLiteral("Next"));
}

TEST_F(Alone, OptionsWindowOffersTheLockAndTheLanguage) {
    TForm4 options;
    QSignalSpy lock(&options.session(), &session::Session::tableLockChanged),
        lang(&options.session(), &session::Session::languageChanged);
    // The lock starts on, so this click sends false, the next one sends true, and the repeated one
    // leaves the count at 2.
    options.RadioButton2->click();
    options.RadioButton1->click();
    options.RadioButton1->click();  // already selected: nothing new
    // Fatal on a wrong count, since the lines below index into the recorded signals.
    ASSERT_EQ(lock.count(), 2);
    EXPECT_FALSE(lock[0][0].toBool());
    EXPECT_TRUE(lock[1][0].toBool());
    options.RadioButton4->click();
    ASSERT_EQ(lang.count(), 1);
    EXPECT_EQ(lang[0][0].value<language::Language>(), language::English);
    // Its own captions follow only when the language reaches it.
    EXPECT_EQ(options.GroupBox2->title(), QStringLiteral("Язык"));
    options.retranslate(language::English);
    EXPECT_EQ(options.GroupBox2->title(), QStringLiteral("Language"));
    // Chosen elsewhere (at start, by a command), the session's choices show on its buttons.
    options.session().setTableLocked(false);
    // English back to Russian is one change, as is the lock going from true to false above, so the
    // totals end at 2 and 3. The buttons that follow the session must not send a second signal of
    // their own.
    options.session().setLanguage(language::Russian);
    EXPECT_TRUE(options.RadioButton2->isChecked());
    EXPECT_TRUE(options.RadioButton3->isChecked());
    EXPECT_EQ(lock.count(), 3);
    EXPECT_EQ(lang.count(), 2);
}

TEST_F(Alone, MainWindowReportsItsStatesAndRequests) {
    TForm1 main;
    QSignalSpy states(&main.session(), &session::Session::statesChanged);
    QSignalSpy theory(&main, &TForm1::theoryRequested), options(&main, &TForm1::optionsRequested),
        analysis(&main, &TForm1::analysisRequested), title(&main, &TForm1::titleRequested);
    EXPECT_EQ(main.states(), schemes::kAllWorking);

    // The subscript is the element number: square 3 fails element 3 of the shuttle, and the bridge
    // must stay untouched.
    main.Panel(cases::squaresOf(Scheme::Shuttle)[3])->click();
    ASSERT_EQ(states.count(), 1);
    const auto after = states[0][0].value<schemes::States>();
    EXPECT_EQ(after[int(Scheme::Shuttle)], cases::workingOf({3}));
    EXPECT_EQ(after[int(Scheme::Bridge)], schemes::kAllElements);

    main.applyButton(5)->click();  // B5: elements 2 and 5 failed in all three schemes
    // Taking the last signal leaves open how many the click sends; only the final states matter.
    for (schemes::ElementSet s : states.last()[0].value<schemes::States>()) EXPECT_EQ(s, cases::workingOf({2, 5}));

    main.heory1->trigger();
    main.N1->trigger();
    main.Analysis1->trigger();
    // Needed for the visibility check below: Menu1 has to hide a window that was really on screen.
    main.Show();
    main.Menu1->trigger();
    EXPECT_EQ(theory.count(), 1);
    EXPECT_EQ(options.count(), 1);
    EXPECT_EQ(analysis.count(), 1);
    EXPECT_EQ(title.count(), 1);
    EXPECT_FALSE(main.isVisible());

    // The lock goes through the session; the language arrives as a slot call.
    main.setTableLocked(false);
    EXPECT_TRUE(main.Panel(cases::tableSquare(0, 1))->isEnabled());
    main.retranslate(language::English);
    EXPECT_EQ(main.Button4->text(), QStringLiteral("Construct"));
    EXPECT_EQ(main.Analysis1->text(), QStringLiteral("Analysis"));
    // Element 2 is still failed from B5, so neither unlocking the table nor changing the language
    // may reset the states.
    EXPECT_EQ(main.Panel(cases::squaresOf(Scheme::Bridge)[2])->accessibleName(), QStringLiteral("Element 2, failed"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(Alone, AnalysisWindowExplainsTheStatesItIsGiven) {
    TForm5 analysis;
    analysis.ensureBuilt();
    schemes::States s = schemes::kAllWorking;
    // Only the plant gets failures, so the bridge's verdict serves as the contrast with all
    // elements working.
    s[int(Scheme::Plant)] = cases::workingOf({3, 4});
    analysis.setStates(s);
    EXPECT_TRUE(analysis.view(Scheme::Plant).Verdict->text().startsWith(QStringLiteral("✘")));
    EXPECT_TRUE(analysis.view(Scheme::Plant).Verdict->text().contains(QStringLiteral("{3, 4}")));
    EXPECT_TRUE(analysis.view(Scheme::Bridge).Verdict->text().startsWith(QStringLiteral("✔")));
    // No second setStates follows: the window has to reword its verdict from the states it already
    // holds.
    analysis.retranslate(language::English);
    EXPECT_EQ(analysis.windowTitle(), QStringLiteral("Analysis"));
    EXPECT_TRUE(analysis.view(Scheme::Plant).Verdict->text().contains(QStringLiteral("cut {3, 4} is complete")));
}

TEST_F(Alone, TheoryWindowFollowsTheLanguageItIsGiven) {
    TForm2 theory;
    // English comes first so that the Russian check can't pass merely on the caption the window
    // was built with.
    theory.retranslate(language::English);
    EXPECT_EQ(theory.Button1->text(), QStringLiteral("Exit"));
    theory.retranslate(language::Russian);
    EXPECT_EQ(theory.Button1->text(), QStringLiteral("Выход"));
}

}  // namespace
