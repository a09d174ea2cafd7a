// The analysis window against the real program: the menu item, live verdicts from the main
// window's squares, the squares' screen-reader names, reliability controls, both languages and
// the keyboard.
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QTabBar>
#include <QTest>

#include "Fixture.h"
#include "windows/ChartPages.h"
#include "windows/Captions.h"
#include "windows/Unit5.h"

using analysis::ElementSet;
using analysis::Scheme;

namespace {

// What a list or table view shows in a row (and column).
QString text(QAbstractItemView* v, int row, int column = 0) {
    // Reads the model's display text and not painted pixels, so it also works for rows scrolled
    // out of sight and for windows not yet shown.
    return v->model()->index(row, column).data().toString();
}

const QString kWorks = QStringLiteral("✔");
const QString kFails = QStringLiteral("✘");

// Starts from all elements and clears each failed one, so failedSet({2, 5}) is the working set {1,
// 3, 4}. The cast is needed because ~ widens its operand to int.
ElementSet failedSet(std::initializer_list<int> failed) {
    ElementSet s = analysis::kAllElements;
    for (int e : failed) s &= ElementSet(~analysis::bit(e));
    return s;
}

// Drives the analysis window through the main window's squares and reads back what its views
// display. The helpers parse that text, so the leading marks and the line layout of the captions
// are part of what these tests fix.
class AnalysisWindow : public AppFixture {
protected:
    // The window builds its contents when first shown; most tests look at them before that.
    void SetUp() override {
        // The base set-up comes first, since the next line already uses Form5.
        AppFixture::SetUp();
        Form5->ensureBuilt();
    }
    TForm5::SchemeView& view(Scheme s) { return Form5->view(s); }
    bool verdictConducts(Scheme s) {
        const QString v = view(s).Verdict->text();
        // Without this check a verdict carrying neither mark would pass for one that does not
        // conduct.
        EXPECT_TRUE(v.startsWith(kWorks) || v.startsWith(kFails)) << v.toStdString();
        return v.startsWith(kWorks);
    }
    // The row the structure table marks as the current combination.
    int markedRow(Scheme s) {
        // Stays -1 when no row is marked, which no real row equals, so a missing mark fails the
        // caller's comparison. If a second row is marked, the failure is recorded and the later
        // row is returned.
        int marked = -1;
        QAbstractItemModel* t = view(s).Table->model();
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->headerData(r, Qt::Vertical).toString().startsWith(QStringLiteral("▶"))) {
                EXPECT_EQ(marked, -1) << "two rows marked";
                marked = r;
            }
        return marked;
    }
    // The label holds R on its first line and the formula for equal p after it; only the first is
    // wanted here.
    QString rLine(Scheme s) { return view(s).Reliability->text().section(QLatin1Char('\n'), 0, 0); }
    void toEnglish() { Form4->RadioButton4->setChecked(true); }
};

}  // namespace

// Uses the plain AppFixture on purpose: AnalysisWindow builds the contents in its set-up, and the
// first assertion would then fail.
TEST_F(AppFixture, AnalysisContentsAreBuiltOnFirstShowingAndNamesAreLiveBefore) {
    goToMain();
    ASSERT_FALSE(Form5->built());
    // The square and the language are both changed before the contents exist, so the first showing
    // has to pick up the present state and cannot rely on having been notified.
    Form1->Panel(3)->click();
    EXPECT_EQ(Form1->Panel(3)->accessibleName(), QStringLiteral("Элемент 3, отказ"));
    Form4->RadioButton4->setChecked(true);
    EXPECT_EQ(Form1->Analysis1->text(), QStringLiteral("Analysis"));
    EXPECT_EQ(Form1->Panel(3)->accessibleName(), QStringLiteral("Element 3, failed"));
    Form1->Analysis1->trigger();
    ASSERT_TRUE(Form5->built());
    EXPECT_TRUE(Form5->isVisible());
    EXPECT_TRUE(Form5->Tabs->isVisible());
    // Built in the language of the moment, from the element states of the moment.
    EXPECT_TRUE(Form5->Tabs->tabText(0).contains(QStringLiteral("Bridge")));
    EXPECT_TRUE(text(Form5->view(Scheme::Bridge).Paths, 2).contains(QStringLiteral("3")));
}

TEST_F(AnalysisWindow, MenuItemFollowsTheoryAndTheOthersKeepTheirOrderAndBehaviour) {
    goToMain();
    const QList<QAction*> items = Form1->Other1Menu->actions();
    QStringList names;
    for (QAction* a : items) names << a->objectName();
    // Compares object names rather than captions, so the order is checked independently of the
    // language.
    EXPECT_EQ(names, (QStringList{"heory1", "Analysis1", "Report1", "Print1", "Exercise1", "Editor1", "Menu1", "N1"}));
    EXPECT_EQ(Form1->Analysis1, items[1]);
    EXPECT_EQ(items[1]->text(), QStringLiteral("Анализ"));
    EXPECT_EQ(Form5->windowTitle(), QStringLiteral("Анализ"));

    Form1->Analysis1->trigger();
    EXPECT_TRUE(Form5->isVisible());
    // The analysis and theory windows open beside the main one, and the list of modal windows
    // stays empty. N1 is the contrast: it adds Form4 as the first entry.
    EXPECT_FALSE(Form5->isShownModal());
    EXPECT_TRUE(modalShown.empty());

    Form1->heory1->trigger();
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_TRUE(modalShown.empty());
    Form1->N1->trigger();
    ASSERT_EQ(modalShown.size(), 1u);
    EXPECT_EQ(modalShown[0], Form4);
    Form4->Button1->click();
    Form1->Menu1->trigger();
    EXPECT_TRUE(Form3->isVisible());
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_TRUE(errors.empty());
}

TEST_F(AnalysisWindow, VerdictsAndCurrentRowForTheStoredCombinations) {
    struct Case {
        int column;
        ElementSet working;
        bool bridge, shuttle, plant;
    };
    const Case cases[] = {
        {0, failedSet({}), true, true, true},          {1, failedSet({1}), true, false, false},
        {2, failedSet({1, 3}), true, false, false},    {3, failedSet({1, 3, 5}), false, false, false},
        {4, failedSet({1, 2, 3}), false, false, false}, {5, failedSet({2, 5}), true, false, false},
    };
    goToMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "B" << c.column);
        Form1->applyButton(c.column)->click();
        // Listed in the order of the scheme enumeration, whose value indexes this array and the
        // tabs alike.
        const bool expected[] = {c.bridge, c.shuttle, c.plant};
        for (Scheme s : analysis::kSchemes) {
            const int i = static_cast<int>(s);
            EXPECT_EQ(Form1->working(s), c.working) << i;
            EXPECT_EQ(verdictConducts(s), expected[i]) << i;
            EXPECT_TRUE(Form5->Tabs->tabText(i).contains(expected[i] ? kWorks : kFails)) << i;
            EXPECT_EQ(markedRow(s), analysis::tableRowOf(c.working)) << i;
        }
        // Each apply button starts a run, and the next column is clicked only after simulated time
        // has passed it by.
        advance(10000);  // let the run the apply button started end
    }
}

TEST_F(AnalysisWindow, ClicksUpdatePathsCutsAndVerdictAtOnce) {
    goToMain();
    TForm5::SchemeView& shuttle = view(Scheme::Shuttle);
    // Shuttle cuts are listed {1}, {2}, {3, 4, 5}.
    ASSERT_EQ(shuttle.Cuts->model()->rowCount(), 3);
    // A cut bears the working mark while at least one of its elements works, because it then does
    // not stop the signal. The failing mark means that the cut is complete.
    EXPECT_TRUE(text(shuttle.Cuts, 0).startsWith(kWorks));

    Form1->Panel(41)->click();  // shuttle element 1 fails
    EXPECT_FALSE(verdictConducts(Scheme::Shuttle));
    EXPECT_TRUE(shuttle.Verdict->text().contains(QStringLiteral("{1}")));
    EXPECT_TRUE(text(shuttle.Cuts, 0).startsWith(kFails + QStringLiteral(" {1} — полный")));
    // Element 1 belongs to every shuttle path, so its failure alone breaks them all.
    for (int i = 0; i < shuttle.Paths->model()->rowCount(); ++i)
        EXPECT_TRUE(text(shuttle.Paths, i).contains(QStringLiteral("разорван: отказ 1")));
    EXPECT_TRUE(verdictConducts(Scheme::Bridge));  // the other schemes keep their own squares
    EXPECT_TRUE(verdictConducts(Scheme::Plant));

    // A second click on the square repairs the element, and with all five working the marked row
    // is the first one, row 0.
    Form1->Panel(41)->click();
    EXPECT_TRUE(verdictConducts(Scheme::Shuttle));
    EXPECT_EQ(markedRow(Scheme::Shuttle), 0);

    // Plant element 2 is Panel40: its cut {2, 5} is then open only through 5.
    TForm5::SchemeView& plant = view(Scheme::Plant);
    Form1->Panel(40)->click();
    EXPECT_TRUE(verdictConducts(Scheme::Plant));
    EXPECT_EQ(text(plant.Cuts, 1), QStringLiteral("✔ {2, 5} — не полный: в работе 5"));
    // Panel 46 is plant element 5. With element 2 already failed this completes the cut {2, 5},
    // which stands second in the list after {1}.
    Form1->Panel(46)->click();
    EXPECT_FALSE(verdictConducts(Scheme::Plant));
    EXPECT_EQ(text(plant.Cuts, 1), QStringLiteral("✘ {2, 5} — полный: все отказали"));
    // Rows are elements and count from 0, so row 1 is element 2; column 1 shows its state.
    EXPECT_EQ(text(plant.Elements, 1, 1), QStringLiteral("✘ отказ"));
    EXPECT_EQ(markedRow(Scheme::Plant), analysis::tableRowOf(failedSet({2, 5})));

    // The bridge's verdict names the complete cut that stops the signal.
    for (int n : {1, 2}) Form1->Panel(n)->click();
    EXPECT_FALSE(verdictConducts(Scheme::Bridge));
    EXPECT_TRUE(view(Scheme::Bridge).Verdict->text().contains(QStringLiteral("полный разрез {1, 2}")));
}

TEST_F(AnalysisWindow, EverySquareHasAnAccessibleNameWithItsState) {
    goToMain();
    // Takes the expected word from each square's own colour, so the check holds for any mix of
    // states. The caption fills the %1. Number 36 is skipped, which leaves 45 squares.
    auto expectNames = [](const char* working, const char* failed) {
        for (int n = 1; n <= 46; ++n) {
            if (n == 36) continue;
            toolkit::Panel* p = Form1->Panel(n);
            const QString expected = QString::fromUtf8(p->Color() == clRed ? failed : working).arg(p->Caption());
            EXPECT_EQ(p->accessibleName(), expected) << "Panel" << n;
        }
    };
    // The table starts with red squares, so both words occur from the start.
    EXPECT_EQ(Form1->Panel(11)->accessibleName(), QStringLiteral("Элемент 1, отказ"));
    expectNames("Элемент %1, работает", "Элемент %1, отказ");

    Form1->Panel(3)->click();
    EXPECT_EQ(Form1->Panel(3)->accessibleName(), QStringLiteral("Элемент 3, отказ"));
    // The switch must rename squares in both states without another click: element 3 has failed by
    // now, while square 44 still works.
    toEnglish();
    EXPECT_EQ(Form1->Panel(3)->accessibleName(), QStringLiteral("Element 3, failed"));
    EXPECT_EQ(Form1->Panel(44)->accessibleName(), QStringLiteral("Element 4, working"));

    Form4->RadioButton2->setChecked(true);  // unlock the table
    Form1->Panel(6)->click();
    EXPECT_EQ(Form1->Panel(6)->accessibleName(), QStringLiteral("Element 1, failed"));
    Form1->applyButton(1)->click();  // B1: element 1 fails in every scheme
    expectNames("Element %1, working", "Element %1, failed");
    EXPECT_EQ(Form1->Panel(37)->accessibleName(), QStringLiteral("Element 1, failed"));
}

TEST_F(AnalysisWindow, FollowsTheLanguageSwitch) {
    goToMain();
    // One failed shuttle element gives that scheme a verdict against the signal while the bridge
    // and plant keep conducting, so both wordings can be checked in each language.
    Form1->Panel(41)->click();
    toEnglish();
    EXPECT_EQ(Form5->windowTitle(), QStringLiteral("Analysis"));
    EXPECT_EQ(Form1->Analysis1->text(), QStringLiteral("Analysis"));
    EXPECT_EQ(windows::captions::textOf(Form1, "heory1"), QStringLiteral("Theory"));
    EXPECT_EQ(windows::captions::textOf(Form1, "Menu1"), QStringLiteral("Management window"));
    EXPECT_EQ(view(Scheme::Shuttle).Verdict->text(),
              QStringLiteral("✘ No signal reaches the output:\ncut {1} is complete: all its elements failed"));
    EXPECT_EQ(text(view(Scheme::Bridge).Paths, 0), QStringLiteral("✔ {1, 4} — whole"));
    // The ampersand belongs to the expected text: it makes Alt+1 choose this tab.
    EXPECT_EQ(Form5->Tabs->tabText(0), QStringLiteral("&1  Bridge scheme — ✔ conducts"));
    // The first kElements columns are the elements, numbered from 0, so this index is the column
    // after them, with the outcome.
    EXPECT_EQ(text(view(Scheme::Plant).Table, 0, analysis::kElements), QStringLiteral("✔ yes"));
    EXPECT_EQ(Form5->CloseButton->text(), QStringLiteral("&Close"));

    Form4->RadioButton3->setChecked(true);
    EXPECT_EQ(Form5->windowTitle(), QStringLiteral("Анализ"));
    EXPECT_EQ(Form1->Analysis1->text(), QStringLiteral("Анализ"));
    EXPECT_EQ(view(Scheme::Shuttle).Verdict->text(),
              QStringLiteral("✘ Сигнал не доходит до выхода:\nполный разрез {1}: все его элементы отказали"));
    EXPECT_EQ(text(view(Scheme::Plant).Table, 31, analysis::kElements), QStringLiteral("✘ нет"));
    // A fixed count: adding or removing a caption means changing this number as well.
    EXPECT_EQ(windows::captions::kCaptions.size(), 38u);
}

TEST_F(AnalysisWindow, ReliabilityFollowsTheCommonAndTheOwnValues) {
    goToMain();
    EXPECT_DOUBLE_EQ(Form5->CommonP->value(), 0.90);
    // At p = 0.9 the formula checked next gives 1.62 + 1.458 - 3.2805 + 1.18098 = 0.97848.
    EXPECT_EQ(rLine(Scheme::Bridge), QStringLiteral("Надёжность схемы R = 0.97848"));
    EXPECT_EQ(view(Scheme::Bridge).Reliability->text().section(QLatin1Char('\n'), 1),
              QStringLiteral("при равных p: R(p) = 2p² + 2p³ − 5p⁴ + 2p⁵"));

    Form5->CommonP->setValue(0.5);
    EXPECT_EQ(rLine(Scheme::Bridge), QStringLiteral("Надёжность схемы R = 0.50000"));
    EXPECT_EQ(rLine(Scheme::Shuttle), QStringLiteral("Надёжность схемы R = 0.21875"));
    // Element 1 is in series with the rest of the plant, so its importance is the reliability of
    // that rest: (1 - 0.25)² = 0.5625 at p = 0.5.
    EXPECT_EQ(text(view(Scheme::Plant).Elements, 0, 3), QStringLiteral("0.5625"));  // (2p - p²)²
    EXPECT_DOUBLE_EQ(Form5->OwnP[2]->value(), 0.5);  // shows the common value while not its own

    // Element 3 sure to work makes the bridge two parallel pairs in series: (1 - 0.25)².
    Form5->OwnPCheck[2]->setChecked(true);
    EXPECT_TRUE(Form5->OwnP[2]->isEnabled());
    Form5->OwnP[2]->setValue(1.0);
    EXPECT_EQ(rLine(Scheme::Bridge), QStringLiteral("Надёжность схемы R = 0.56250"));
    EXPECT_EQ(text(view(Scheme::Bridge).Elements, 2, 2), QStringLiteral("1.00"));
    // The common value moves while element 3 still has its own, so the two now differ. Clearing
    // the tick below must therefore bring back 0.6, not the 1.0 entered or the earlier 0.5.
    Form5->CommonP->setValue(0.6);
    EXPECT_DOUBLE_EQ(Form5->OwnP[2]->value(), 1.0);  // an own value stays

    Form5->OwnPCheck[2]->setChecked(false);
    EXPECT_FALSE(Form5->OwnP[2]->isEnabled());
    EXPECT_DOUBLE_EQ(Form5->OwnP[2]->value(), 0.6);
    EXPECT_EQ(text(view(Scheme::Bridge).Elements, 2, 2), QStringLiteral("0.60"));
}

TEST_F(AnalysisWindow, ReadsTheProgramStateWithoutChangingIt) {
    goToMain();
    Form1->Panel(2)->click();
    // Colours are what the squares show of their state, so comparing them before and after reveals
    // a change to any element in any scheme or in the table.
    std::vector<QColor> before;
    for (int n = 1; n <= 46; ++n)
        if (n != 36) before.push_back(Form1->Panel(n)->Color());
    Form1->Analysis1->trigger();
    Form5->CommonP->setValue(0.3);
    Form5->Tabs->setCurrentIndex(2);
    Form5->refresh();
    std::vector<QColor> after;
    for (int n = 1; n <= 46; ++n)
        if (n != 36) after.push_back(Form1->Panel(n)->Color());
    EXPECT_EQ(before, after);
    // No timer may be running afterwards: looking at the analysis must not start a signal run.
    for (int t = 1; t <= 16; ++t) EXPECT_FALSE(Form1->Timer(t).Enabled()) << t;
    EXPECT_TRUE(Form1->Button4->isEnabled());
}

TEST_F(AnalysisWindow, KeyboardReachesEveryControlAndEscapeCloses) {
    goToMain();
    Form1->Analysis1->trigger();
    Form5->activateWindow();
    QApplication::processEvents();
    // Key presses go to the focused widget, and there is none to rely on unless this window is
    // active, so the test stops here otherwise.
    ASSERT_EQ(QApplication::activeWindow(), Form5);

    // Tab walks the whole window and comes back round.
    Form5->CommonP->setFocus();
    Form5->OwnPCheck[0]->setChecked(true);  // its value box becomes reachable
    std::vector<QWidget*> chain;
    // Stops when the focus is back at its starting point. The limit of 40 ends the walk if the
    // focus gets stuck in a smaller ring, and the test for an empty chain keeps front() from being
    // called before the first entry.
    for (int i = 0; i < 40 && (chain.empty() || QApplication::focusWidget() != chain.front()); ++i) {
        chain.push_back(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    auto reached = [&](QWidget* w) { return std::find(chain.begin(), chain.end(), w) != chain.end(); };
    TForm5::SchemeView& bridge = view(Scheme::Bridge);
    for (QWidget* w : std::initializer_list<QWidget*>{Form5->CommonP, Form5->OwnPCheck[0], Form5->OwnP[0],
                                                      Form5->OwnPCheck[4], Form5->Tabs->tabBar(), bridge.Verdict,
                                                      bridge.Paths, bridge.Cuts, bridge.Elements, bridge.Table,
                                                      Form5->CloseButton})
        EXPECT_TRUE(reached(w)) << w->metaObject()->className() << " " << w->objectName().toStdString();
    EXPECT_FALSE(reached(Form5->OwnP[1]));  // disabled until its element gets its own p
    // Tells a completed round from a walk that merely ran into the limit.
    EXPECT_EQ(QApplication::focusWidget(), chain.front());

    // Alt+digit picks a scheme, Alt+p the common reliability.
    QTest::keyClick(Form5, Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(Form5->Tabs->currentIndex(), 1);
    QTest::keyClick(Form5, Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(Form5->Tabs->currentIndex(), 2);
    // The focus is first moved well away from the field, so that Alt+P has something to do.
    view(Scheme::Plant).Table->setFocus();
    QTest::keyClick(Form5, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Form5->CommonP);

    // The key is sent to the table and not to the window, so this also shows that the table does
    // not keep Escape for itself.
    QTest::keyClick(view(Scheme::Plant).Table, Qt::Key_Escape);
    EXPECT_FALSE(Form5->isVisible());
    EXPECT_TRUE(Form1->isVisible());
}

namespace {

// The mnemonics of everything shown at once, in the order found: Alt+key must reach one control.
QStringList shownMnemonics(QWidget* window) {
    // Collects texts with and without an ampersand and leaves the sorting out to the caller. Only
    // visible widgets count, since the same letter may serve again on another page.
    QStringList texts;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible()) texts << b->text();
    // A label passes its shortcut on to its buddy; without one it has no control to reach.
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->isVisible() && l->buddy()) texts << l->text();
    for (QGroupBox* g : window->findChildren<QGroupBox*>())
        if (g->isVisible()) texts << g->title();
    for (QTabWidget* t : window->findChildren<QTabWidget*>())
        if (t->isVisible())
            for (int i = 0; i < t->count(); ++i) texts << t->tabText(i);
    return texts;
}

TEST_F(AnalysisWindow, NoTwoControlsShownTogetherShareAMnemonic) {
    goToMain();
    Form1->Analysis1->trigger();
    // Captions differ between the languages and so may their letters, which is why each page is
    // checked in both.
    for (language::Language lang : {language::Russian, language::English}) {
        (lang == language::English ? Form4->RadioButton4 : Form4->RadioButton3)->setChecked(true);
        // Every scheme tab, then every page of the charts.
        std::vector<std::pair<QTabWidget*, int>> pages;
        for (int i = 0; i < Form5->Tabs->count(); ++i) pages.push_back({Form5->Tabs, i});
        for (int i = 0; i < Form5->Charts->count(); ++i) pages.push_back({Form5->Charts, i});
        for (auto [tabs, index] : pages) {
            // The charts are themselves a page of the outer tabs. Unless that page is brought up
            // first, their controls are hidden and nothing on them would be compared.
            if (tabs == Form5->Charts) Form5->Tabs->setCurrentWidget(Form5->Charts);
            tabs->setCurrentIndex(index);
            // Starts empty for each page, so only controls that can be seen at the same time are
            // compared.
            std::map<QString, QString> keys;
            for (const QString& t : shownMnemonics(Form5)) {
                const int amp = t.indexOf(QLatin1Char('&'));
                // Skips texts without a mnemonic and those ending in a bare ampersand, which have
                // no letter after it.
                if (amp < 0 || amp + 1 >= t.size()) continue;
                // Alt+P and Alt+p are the same key, so letters are compared in lower case: &Close
                // and &common would clash.
                const QString key = t.mid(amp + 1, 1).toLower();
                EXPECT_FALSE(keys.count(key)) << "\"" << t.toStdString() << "\" and \"" << keys[key].toStdString()
                                              << "\" on " << tabs->tabText(index).toStdString();
                keys[key] = t;
            }
        }
    }
}

}  // namespace
