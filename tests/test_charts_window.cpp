// The charts and the logic view in the analysis window: live on element clicks, reliabilities,
// rates and the language; saved through their buttons and context menus; reached by keyboard;
// quiet while nothing changes.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLoggingCategory>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

#include "ClosedForms.h"
#include "Fixture.h"
#include "windows/Export.h"
#include "windows/ChartPages.h"
#include "windows/Unit5.h"

using analysis::Scheme;

namespace {

// Fixture for the charts in Form5. It takes the charts pointer after building the form and puts a
// stub in place of the file chooser, so a test sets the answer beforehand and reads afterwards
// what was asked for.
class ChartsWindow : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        goToMain();
        // The form is built here without being opened, so the tests of figures and states run on a
        // window that was never triggered from the menu. The tests that need focus, painting or
        // saving trigger Analysis1 themselves.
        Form5->ensureBuilt();
        charts = Form5->Charts;
        // The stub captures this fixture: it records each request in order and returns whatever
        // answer holds at that moment.
        windows::exporting::setFileChooser([this](QWidget*, const QString& name, std::optional<windows::exporting::Format> only) {
            asked.push_back({name, only});
            return answer;
        });
    }
    void TearDown() override {
        // The chooser is global to the program and its lambda points into this fixture, so it is
        // dropped before the fixture goes away.
        windows::exporting::setFileChooser({});
        AppFixture::TearDown();
    }
    // Switches through the radio button in Form4 rather than by calling retranslate, so the way
    // from the setting to the charts is tested too.
    void toEnglish() { Form4->RadioButton4->setChecked(true); }
    // The texts keep a figure with its sign by no-break spaces; read here as plain spaces.
    QStringList lines(QLabel* l) { return l->text().replace(QChar(0x00A0), QLatin1Char(' ')).split(QLatin1Char('\n')); }
    // Reads a drawn sample, not an interpolated value: p must lie within 1e-12 of a sample point.
    // If there is none, the test is marked as failed and NAN comes back, which no later comparison
    // with a tolerance can accept.
    double curveAt(int curve, double p) {
        for (const QPointF& pt : charts->PChart->curve(curve)->points())
            if (std::abs(pt.x() - p) < 1e-12) return pt.y();
        ADD_FAILURE() << "no sample at " << p;
        return NAN;
    }

    ChartPages* charts = nullptr;
    QString answer;  // what the file chooser answers
    std::vector<std::pair<QString, std::optional<windows::exporting::Format>>> asked;
};

}  // namespace

TEST_F(ChartsWindow, ATabAfterTheSchemesWithFourPagesInBothLanguages) {
    ASSERT_EQ(Form5->Tabs->count(), 4);
    EXPECT_EQ(Form5->Tabs->widget(3), charts);
    EXPECT_EQ(Form5->Tabs->tabText(3), QStringLiteral("&4  Графики и логика"));
    // The ampersands are part of the expected text, since they set the Alt keys of the pages. Both
    // lists follow the page order.
    const QStringList russian = {"Н&адёжность от p", "&Во времени", "З&начимость", "&Логика"};
    const QStringList english = {"Reliability &against p", "Over t&ime", "Imp&ortance", "&Logic"};
    ASSERT_EQ(charts->count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(charts->tabText(i), russian[i]);
    EXPECT_TRUE(lines(charts->P.Figures).front().startsWith(QStringLiteral("При p = 0.90")));
    EXPECT_EQ(charts->PChart->title(), QStringLiteral("Надёжность схемы R в зависимости от надёжности элемента p"));

    toEnglish();
    EXPECT_EQ(Form5->Tabs->tabText(3), QStringLiteral("&4  Charts and logic"));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(charts->tabText(i), english[i]);
    EXPECT_TRUE(lines(charts->P.Figures).front().startsWith(QStringLiteral("At p = 0.90")));
    EXPECT_EQ(charts->PChart->title(), QStringLiteral("Scheme reliability R against element reliability p"));
    // Curves 0 to 2 belong to the three schemes, and curve 3 is the single element they are
    // compared with.
    EXPECT_EQ(charts->PChart->curve(3)->name(), QStringLiteral("One element"));
    EXPECT_EQ(charts->P.saving.SavePng->text(), QStringLiteral("Save as PNG…"));
    EXPECT_EQ(charts->LogicScheme[2]->text(), QStringLiteral("Layout 3"));
    EXPECT_TRUE(lines(charts->Formulas).front().startsWith(QStringLiteral("Signal (by paths): F = x1x4")));
}

// Clicks squares in the main window and expects the tree, its gates and the last line of the
// formulas to follow at once, first for the bridge and then for the shuttle.
TEST_F(ChartsWindow, TheFaultTreeFollowsTheSquaresOfTheChosenScheme) {
    EXPECT_FALSE(charts->Tree->state().top);
    Form1->Panel(1)->click();  // bridge element 1 fails: cut {1, 2} still open
    EXPECT_EQ(charts->Tree->state().failed, analysis::bit(1));
    EXPECT_FALSE(charts->Tree->state().top);
    EXPECT_EQ(lines(charts->Formulas).back(), QStringLiteral("Ни один вентиль И не сработал: сигнал доходит до выхода."));
    Form1->Panel(2)->click();
    EXPECT_TRUE(charts->Tree->state().top);
    // One flag per cut, in the order of the gates. With elements 1 and 2 failed only the first
    // cut, {1, 2}, is complete.
    EXPECT_EQ(charts->Tree->state().firing, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(lines(charts->Formulas).back(), QStringLiteral("Сработал вентиль И разреза {1, 2}: сигнала на выходе нет."));

    // The shuttle's tree, cuts {1}, {2}, {3, 4, 5}, from its own squares.
    charts->LogicScheme[1]->setChecked(true);
    EXPECT_EQ(charts->logicScheme(), Scheme::Shuttle);
    EXPECT_EQ(charts->Tree->tree().gates.size(), 3u);
    EXPECT_FALSE(charts->Tree->state().top);
    EXPECT_TRUE(lines(charts->Formulas).front().endsWith(QStringLiteral("F = x1x2x3 ∨ x1x2x4 ∨ x1x2x5")));
    // Panels 41 to 45 are shuttle elements 1 to 5. With 5 and 4 failed, element 3 still keeps the
    // cut {3, 4, 5} from firing; panel 43 then completes it.
    Form1->Panel(45)->click();  // shuttle element 5
    Form1->Panel(44)->click();
    EXPECT_FALSE(charts->Tree->state().top);
    Form1->Panel(43)->click();
    EXPECT_EQ(charts->Tree->state().firing, (std::vector<bool>{false, false, true}));

    // A stored combination applies to every scheme at once: B1 fails element 1.
    Form1->applyButton(1)->click();
    // The combination replaces the squares clicked before: elements 3 to 5 work again, so the
    // third gate falls silent and only the cut {1} fires.
    EXPECT_EQ(charts->Tree->state().firing, (std::vector<bool>{true, false, false}));
    advance(10000);
}

TEST_F(ChartsWindow, ReliabilitiesMoveExactlyTheCurvesTheyShould) {
    // The common p moves the figures and the importance, but not the curves, which run over p
    // themselves. That is why they are still checked at 0.3 here.
    Form5->CommonP->setValue(0.5);
    EXPECT_EQ(lines(charts->P.Figures).front(), QStringLiteral("При p = 0.50:"));
    EXPECT_EQ(lines(charts->I.Figures).front(), QStringLiteral("Значимость при p = 0.50:"));
    for (Scheme s : analysis::kSchemes)
        EXPECT_NEAR(curveAt(schemes::indexOf(s), 0.3), closed::reliability(s, 0.3), 1e-14);

    // Element 3 failed: the bridge is 2p² - p⁴, the shuttle and plant p²(2p - p²); one element is p.
    Form5->OwnPCheck[2]->setChecked(true);
    // Element 3 is held at 0 while the others run along the axis. At p = 0.3 the bridge gives 0.18
    // - 0.0081 = 0.1719, and the shuttle 0.09 · 0.51 = 0.0459.
    Form5->OwnP[2]->setValue(0.0);
    const double p = 0.3;
    EXPECT_NEAR(curveAt(0, p), 2 * p * p - std::pow(p, 4), 1e-14);
    EXPECT_NEAR(curveAt(1, p), p * p * (2 * p - p * p), 1e-14);
    EXPECT_NEAR(curveAt(2, p), p * p * (2 * p - p * p), 1e-14);
    EXPECT_DOUBLE_EQ(curveAt(3, p), p);
    EXPECT_EQ(lines(charts->P.Figures).front(), QStringLiteral("При p = 0.50 (свои p: 3 = 0.00):"));
    // The crossing moves from 1/2 to where p² + p - 1 = 0.
    ASSERT_EQ(charts->PChart->meetings()->count(), 1);
    EXPECT_NEAR(charts->PChart->meetings()->at(0).x(), (std::sqrt(5.0) - 1) / 2, 1e-12);
    // The importance follows the same values: element 3 of the bridge does not depend on its own p.
    EXPECT_NEAR(charts->importance().value[0][2], closed::importance(Scheme::Bridge, 3, 0.5), 1e-14);
}

TEST_F(ChartsWindow, RatesSpanAndMissionTime) {
    toEnglish();
    // λ = 2 per 1,000 h: 49/60, 9/20 and 8/15 of 500 h.
    charts->Rate->setValue(2.0);
    const QStringList figures = lines(charts->T.Figures);
    for (const char* line : {"Bridge scheme: 408.3 h", "Shuttle scheme: 225.0 h", "Layout 3: 266.7 h", "One element: 500.0 h"})
        EXPECT_TRUE(figures.contains(QString::fromUtf8(line))) << line;
    EXPECT_DOUBLE_EQ(charts->OwnRate[2]->value(), 2.0);  // shows the common rate while not its own

    // Element 3 at 2 among rates 1: the shuttle lives 13/30 of 1,000 h (see the figures' test).
    charts->Rate->setValue(1.0);
    charts->OwnRateCheck[2]->setChecked(true);
    // With a = e^(-t), t in thousands of hours, the shuttle's reliability is a²(2a - 2a³ + a⁴) =
    // 2a³ - 2a⁵ + a⁶. Its integral is 2/3 - 2/5 + 1/6 = 13/30, or 433.3 h. The single element
    // keeps the common rate and so its 1000 h.
    charts->OwnRate[2]->setValue(2.0);
    EXPECT_TRUE(lines(charts->T.Figures).contains(QStringLiteral("Shuttle scheme: 433.3 h")));
    EXPECT_TRUE(lines(charts->T.Figures).contains(QStringLiteral("One element: 1000.0 h")));

    charts->Span->setValue(8000);
    EXPECT_DOUBLE_EQ(charts->TChart->axisEnd(), 8000.0);
    charts->Mission->setValue(250);
    const double x = std::exp(-0.25);  // the element alone at 250 h
    EXPECT_TRUE(lines(charts->T.Figures).contains(QStringLiteral("One element: R = ") + QString::number(x, 'f', 5)));
    // The label rounds to five places, so the unrounded value is compared as well.
    EXPECT_NEAR(charts->overTime().atMission[3], x, 1e-15);

    // A mission time past the axis widens it, and the axis says so; a shorter one puts it back.
    charts->Mission->setValue(9000);
    // The axis ends at the larger of span and mission time: 9000 against 8000 here. The span
    // itself is kept, so a mission time of 500 brings 8000 back.
    EXPECT_DOUBLE_EQ(charts->TChart->axisEnd(), 9000.0);
    EXPECT_EQ(charts->TChart->timeAxis()->titleText(), QStringLiteral("time t, h (axis widened to the mission time)"));
    EXPECT_TRUE(lines(charts->T.Figures).contains(QStringLiteral("At t = 9000.0 h:")));
    charts->Mission->setValue(500);
    EXPECT_DOUBLE_EQ(charts->TChart->axisEnd(), 8000.0);
    EXPECT_EQ(charts->TChart->timeAxis()->titleText(), QStringLiteral("time t, h"));
}

// Saves every picture three ways, as PNG and SVG from the menu actions and as SVG from the button,
// then tries a cancelled choice and a folder that does not exist.
TEST_F(ChartsWindow, EachPictureSavesFromItsButtonAndItsContextMenu) {
    // Qt's SVG renderer reports the bars' hatching patterns as unresolved (see the pictures' test).
    QLoggingCategory::setFilterRules(QStringLiteral("qt.svg.warning=false"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Form1->Analysis1->trigger();
    Form5->Tabs->setCurrentWidget(charts);
    struct Case {
        const char* name;
        ChartPages::Saving* saving;
        QWidget* view;
        const char* suggested;
    };
    const Case cases[] = {
        {"against p", &charts->P.saving, charts->P.View, "reliability-against-p"},
        {"over time", &charts->T.saving, charts->T.View, "reliability-over-time"},
        {"importance", &charts->I.saving, charts->I.View, "importance"},
        {"fault tree", &charts->TreeSaving, charts->Tree, "fault-tree-bridge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With this policy Qt makes the context menu from the widget's own actions, so comparing
        // the action list checks the menu and its order.
        EXPECT_EQ(c.view->contextMenuPolicy(), Qt::ActionsContextMenu);
        EXPECT_EQ(c.view->actions(), (QList<QAction*>{c.saving->SavePng, c.saving->SaveSvg}));
        // Emptied for each picture, so that exactly three requests are expected every time and the
        // indexes below match the order of the triggers.
        asked.clear();

        answer = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".png"));
        c.saving->SavePng->trigger();
        answer = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".svg"));
        c.saving->SaveSvg->trigger();
        // The button names no format to the chooser, yet a chosen name ending in .svg must give a
        // valid SVG file.
        answer = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(" button.svg"));
        c.saving->Save->click();
        ASSERT_EQ(asked.size(), 3u);
        EXPECT_EQ(asked[0], std::make_pair(QString::fromLatin1(c.suggested), std::optional(windows::exporting::Format::Png)));
        EXPECT_EQ(asked[1].second, windows::exporting::Format::Svg);
        EXPECT_EQ(asked[2].second, std::nullopt);  // the button offers both

        QImage png(dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".png")), "PNG");
        EXPECT_FALSE(png.isNull());
        EXPECT_GE(png.width(), 2 * 480);
        EXPECT_TRUE(QSvgRenderer(dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".svg"))).isValid());
        EXPECT_TRUE(QSvgRenderer(dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(" button.svg"))).isValid());
    }
    EXPECT_TRUE(errors.empty());

    // Cancelled: nothing written, nothing said. Unwritable: said once, in the window's language.
    const int before = int(QDir(dir.path()).entryList(QDir::Files).size());
    answer.clear();
    charts->P.saving.Save->click();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), before);
    EXPECT_TRUE(errors.empty());
    answer = dir.filePath(QStringLiteral("no/such/folder/a.png"));
    charts->P.saving.Save->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], QStringLiteral("Не удалось записать файл %1: папки «%2» нет.").arg(answer, dir.filePath(QStringLiteral("no/such/folder"))));
    // The filter rules hold for the whole process; an empty string takes the rule set above away
    // again.
    QLoggingCategory::setFilterRules(QString());
}

TEST_F(ChartsWindow, KeyboardReachesThePagesAndTheirControls) {
    // The keys sent below are Latin letters, which match the English captions; the Russian ones
    // underline Cyrillic letters.
    toEnglish();
    Form1->Analysis1->trigger();
    // QApplication::focusWidget reports focus only in the active window, so the window is
    // activated and the events delivered before any key is sent.
    Form5->activateWindow();
    QApplication::processEvents();
    QTest::keyClick(Form5, Qt::Key_4, Qt::AltModifier);
    EXPECT_EQ(Form5->Tabs->currentWidget(), charts);
    QTest::keyClick(Form5, Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(charts->currentWidget(), charts->T.page);
    QTest::keyClick(Form5, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), charts->Rate);

    std::vector<QWidget*> chain;
    // Follows Tab from the rate field until the focus comes back to it. The limit of 60 ends the
    // loop if the focus never returns, and the empty check lets the first step in before there is
    // a front to compare with.
    for (int i = 0; i < 60 && (chain.empty() || QApplication::focusWidget() != chain.front()); ++i) {
        chain.push_back(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    auto reached = [&](QWidget* w) { return std::find(chain.begin(), chain.end(), w) != chain.end(); };
    // The list mixes controls of the page with those of the window around it, so the chain must
    // leave the page and come back.
    for (QWidget* w : std::initializer_list<QWidget*>{charts->Rate, charts->Span, charts->Mission, charts->OwnRateCheck[0],
                                                      charts->OwnRateCheck[4], charts->T.View, charts->T.Figures,
                                                      charts->T.saving.Save, Form5->CommonP, Form5->CloseButton})
        EXPECT_TRUE(reached(w)) << w->metaObject()->className() << " " << w->objectName().toStdString();

    QTest::keyClick(Form5, Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(charts->currentWidget(), charts->LogicPage);
    EXPECT_EQ(charts->Tree->focusPolicy(), Qt::StrongFocus);
    QTest::keyClick(Form5, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(charts->currentWidget(), charts->I.page);
}

// Nothing changes, nothing is redrawn, and nothing ticks: the charts wait for a change.
TEST_F(ChartsWindow, QuietWhileNothingChanges) {
    Form1->Analysis1->trigger();
    Form5->Tabs->setCurrentWidget(charts);
    QApplication::processEvents();

    struct Painted : QObject {
        int paints = 0;
        // Counts paint events and returns false, so that each one still reaches its widget.
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } painted;
    // Views paint on their viewport, so the filter goes there and not on the view itself.
    const std::vector<QWidget*> watched = {charts->P.View->viewport(), charts->P.Figures, charts->I.View->viewport(),
                                           charts->T.View->viewport(), charts->Tree, charts->Formulas};
    for (int page = 0; page < charts->count(); ++page) {
        SCOPED_TRACE(page);
        // Hidden widgets are not painted, so each page is brought to the front before it is
        // watched.
        charts->setCurrentIndex(page);
        // Showing a page takes a few passes: word-wrapped labels settle their height after layout.
        for (int pass = 0; pass < 10; ++pass) QApplication::processEvents();
        for (QWidget* w : watched) w->installEventFilter(&painted);
        painted.paints = 0;
        // Three calls that hand the window what it already has: the same figures, the same states
        // and the same language.
        Form5->refresh();
        Form5->setStates(Form5->states());
        Form5->retranslate(Form5->Language());
        // Repaints are queued rather than done at once, so without this pass the count would be
        // zero even after a needless update.
        QApplication::processEvents();
        EXPECT_EQ(painted.paints, 0);
        for (QWidget* w : watched) w->removeEventFilter(&painted);
    }

    std::vector<QObject*> objects = {charts, charts->PChart, charts->TChart, charts->IChart,
                                     charts->P.View->scene(), charts->T.View->scene(), charts->I.View->scene()};
    // The loop runs over a copy, because adding children to objects while iterating over it would
    // invalidate the iterators.
    for (QObject* root : std::vector<QObject*>(objects))
        for (QObject* child : root->findChildren<QObject*>()) objects.push_back(child);
    // The dispatcher lists timers for one object at a time, which is why the whole tree of
    // children was gathered first.
    for (QObject* o : objects)
        EXPECT_TRUE(QAbstractEventDispatcher::instance()->registeredTimers(o).isEmpty())
            << o->metaObject()->className() << " " << o->objectName().toStdString();
    for (QChart* c : std::initializer_list<QChart*>{charts->PChart, charts->TChart, charts->IChart})
        EXPECT_EQ(c->animationOptions(), QChart::NoAnimation);
}
