// The exercise window against the real program: series dealt through the window, answers marked
// and explained, the main window's schemes and runs, the analysis window keeping the answer
// hidden, Build before answering, the results file, the menu, both languages and the keyboard.
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include "Cases.h"
#include "Fixture.h"
#include "exercise/Results.h"
#include "analysis/AnalysisTexts.h"
#include "analysis/ChartTexts.h"
#include "report/View.h"
#include "windows/ChartPages.h"
#include "windows/Unit6.h"

using analysis::ElementSet;
using analysis::Scheme;

namespace {

ElementSet setOf(std::initializer_list<int> elements) {
    ElementSet s = 0;
    for (int e : elements) s |= analysis::bit(e);
    return s;
}

std::vector<ElementSet> tasksOf(const exercise::Results& r) {
    std::vector<ElementSet> out;
    for (const exercise::TaskRecord& t : r.tasks) out.push_back(t.failed);
    return out;
}

// The three schemes as the main window's squares show them, for a combination of failed elements.
schemes::States shown(ElementSet failed) {
    const ElementSet working = schemes::complement(failed);
    return {working, working, working};
}

// One scheme's answer and what the window must make of it.
struct Said {
    bool conducts;
    std::initializer_list<int> cut;
    bool right;
    const char* why;  // a part of the explanation of a wrong answer
};

class ExerciseWindow : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        goToMain();
        Form6->Now = [] { return QDateTime(QDate(2025, 3, 3), QTime(9, 30), Qt::UTC); };
        Form6->ConfirmDiscard = [this] {
            ++confirmations;
            return discard;
        };
    }
    void open() { Form1->Exercise1->trigger(); }
    void startSeed(const QString& seed, int length = exercise::kDefaultTasks) {
        Form6->SeedEdit->setText(seed);
        Form6->LengthSpin->setValue(length);
        Form6->StartButton->click();
    }
    static void answer(Scheme s, bool conducts, std::initializer_list<int> cut = {}) {
        TForm6::SchemeBox& b = Form6->box(s);
        (conducts ? b.Conducts : b.Fails)->click();
        for (int e : cut) b.Cut[std::size_t(e - 1)]->click();
    }
    const exercise::Results& results() { return *Form6->results(); }
    // Lets the run a Check or Build started end, so the locked controls are back.
    void finishRun() { advance(10000); }

    int confirmations = 0;
    bool discard = true;
};

// The first ten tasks of seed 20240917, as the dealing tests pin them.
const std::vector<ElementSet> kSeries20240917 = {setOf({5}),       setOf({1, 2}),    setOf({1, 2, 5}), setOf({1}),
                                                 setOf({2, 4, 5}), setOf({1, 2, 3}), setOf({3, 5}),    setOf({1, 2, 3, 4}),
                                                 setOf({1, 5}),    setOf({2, 4})};

}  // namespace

TEST_F(ExerciseWindow, TheSameSeedDealsTheSameSeriesAndPutsItsFirstTaskOnTheSchemes) {
    QSignalSpy builds(Form1, &TForm1::buildStarted);
    open();
    ASSERT_TRUE(Form6->isVisible());
    EXPECT_FALSE(Form6->results());
    EXPECT_FALSE(Form6->SaveButton->isEnabled());

    startSeed(QStringLiteral("20240917"));
    ASSERT_TRUE(Form6->results());
    EXPECT_EQ(tasksOf(results()), kSeries20240917);
    EXPECT_EQ(results().seed, exercise::Seed(20240917));
    EXPECT_TRUE(Form6->SeriesInfo->text().contains(QStringLiteral("20240917")));
    EXPECT_EQ(Form6->currentTask(), 0);
    EXPECT_TRUE(Form6->answering());
    // Applied as an apply button applies a column, but without the run.
    EXPECT_EQ(Form1->states(), shown(setOf({5})));
    EXPECT_EQ(builds.count(), 0);
    EXPECT_FALSE(Form1->Button1->isEnabled());
    for (int n : tracks::kTrackTimers) EXPECT_FALSE(Form1->Timer(n).Enabled()) << n;

    // Typed in groups, and shorter: the start of the same series.
    startSeed(QStringLiteral(" 2024 0917 "), 3);
    EXPECT_EQ(tasksOf(results()), std::vector<ElementSet>(kSeries20240917.begin(), kSeries20240917.begin() + 3));
    EXPECT_EQ(Form6->SeedEdit->text(), QStringLiteral("20240917"));

    // A seed that is not a number is refused and explained; the series stays.
    const exercise::Results before = results();
    startSeed(QStringLiteral("2024-0917"));
    EXPECT_EQ(results(), before);
    EXPECT_FALSE(Form6->SeedNote->isHidden());
    EXPECT_TRUE(Form6->SeedNote->text().contains(QStringLiteral("«-»"))) << Form6->SeedNote->text().toStdString();
    startSeed(QStringLiteral("7"), 1);
    EXPECT_TRUE(Form6->SeedNote->isHidden());
    EXPECT_EQ(tasksOf(results()), exercise::deal(7, 1)->tasks);

    // The stored combinations B0..B5 in their order, without a seed.
    Form6->StoredButton->click();
    ASSERT_EQ(results().tasks.size(), cases::kStoredFailed.size());
    for (std::size_t c = 0; c < cases::kStoredFailed.size(); ++c)
        EXPECT_EQ(results().tasks[c].failed, schemes::complement(cases::workingOf(cases::kStoredFailed[c]))) << c;
    EXPECT_FALSE(results().seed);
    EXPECT_TRUE(Form6->SeriesInfo->text().contains(QStringLiteral("B0–B5")));

    // A random series shows the seed it was dealt from, so it can be given to others.
    Form6->LengthSpin->setValue(5);
    Form6->RandomButton->click();
    const auto typed = exercise::parseSeed(Form6->SeedEdit->text(), language::English);
    ASSERT_TRUE(typed);
    EXPECT_EQ(results().seed, typed.value);
    EXPECT_EQ(tasksOf(results()), exercise::deal(*typed.value, 5)->tasks);
    EXPECT_EQ(Form1->states(), shown(results().tasks[0].failed));
    EXPECT_EQ(builds.count(), 0);
    EXPECT_EQ(confirmations, 0) << "nothing answered, nothing to lose";
    EXPECT_TRUE(errors.empty());
}

TEST_F(ExerciseWindow, AnswersAreMarkedAndWrongOnesExplainedForEverySchemeKind) {
    // The stored combinations: B0 none failed, B1 {1}, B2 {1, 3}, B3 {1, 3, 5}, B4 {1, 2, 3}, B5 {2, 5}.
    // Bridge cuts {1,2} {4,5} {1,3,5} {2,3,4}; shuttle {1} {2} {3,4,5}; plant {1} {2,5} {3,4}.
    const struct {
        Said bridge, shuttle, plant;
    } tasks[] = {
        {{true, {}, true, ""}, {true, {}, true, ""}, {true, {}, true, ""}},
        {{true, {}, true, ""},
         {true, {}, false, "разрез {1} полный"},
         {false, {1}, true, ""}},
        {{false, {1, 3}, false, "путь {2, 5} цел"},
         {false, {1}, true, ""},
         {false, {3, 4}, false, "Разрез {3, 4} не полный: работает элемент 4"}},
        {{false, {1, 2}, false, "Разрез {1, 2} не полный: работает элемент 2"},
         {false, {3, 4, 5}, false, "работает элемент 4"},
         {false, {1}, true, ""}},
        {{false, {1, 2}, true, ""},
         {false, {}, false, "Не выбран ни один элемент разреза"},
         {true, {}, false, "разрез {1} полный"}},
        {{false, {4}, false, "путь {1, 4} цел"},
         {false, {2, 5}, false, "меньший разрез {2}"},
         {false, {2}, false, "{2} — не разрез"}},
    };
    QSignalSpy builds(Form1, &TForm1::buildStarted);
    open();
    Form6->StoredButton->click();
    exercise::Score expected;
    for (std::size_t t = 0; t < std::size(tasks); ++t) {
        SCOPED_TRACE(::testing::Message() << "B" << t);
        ASSERT_EQ(Form6->currentTask(), int(t));
        const ElementSet failed = results().tasks[t].failed;
        EXPECT_EQ(Form1->states(), shown(failed));
        const Said said[] = {tasks[t].bridge, tasks[t].shuttle, tasks[t].plant};
        EXPECT_FALSE(Form6->CheckButton->isEnabled());
        for (Scheme s : analysis::kSchemes) {
            EXPECT_FALSE(Form6->CheckButton->isEnabled()) << "every scheme needs a verdict first";
            answer(s, said[int(s)].conducts, said[int(s)].cut);
        }
        // Squares changed by hand meanwhile do not change what the run shows.
        Form1->Panel(cases::squaresOf(Scheme::Bridge)[4])->click();
        ASSERT_TRUE(Form6->CheckButton->isEnabled());
        Form6->CheckButton->click();

        EXPECT_EQ(builds.count(), int(t) + 1) << "Check runs Build";
        EXPECT_EQ(Form1->states(), shown(failed));
        EXPECT_TRUE(Form1->Button1->isEnabled());
        ASSERT_TRUE(results().tasks[t].answer);
        EXPECT_FALSE(results().tasks[t].seen) << "the run Check starts comes after the answer";
        for (Scheme s : analysis::kSchemes) {
            const int i = int(s);
            SCOPED_TRACE(i);
            const exercise::SchemeAnswer stored = (*results().tasks[t].answer)[std::size_t(i)];
            EXPECT_EQ(stored.conducts, said[i].conducts);
            EXPECT_EQ(stored.cut, said[i].conducts ? ElementSet(0) : setOf(said[i].cut));
            const QString mark = Form6->box(s).Mark->text();
            EXPECT_FALSE(Form6->box(s).Mark->isHidden());
            if (said[i].right) {
                EXPECT_EQ(mark, QStringLiteral("✔ Верно."));
            } else {
                EXPECT_TRUE(mark.startsWith(QStringLiteral("✘ Неверно. "))) << mark.toStdString();
                EXPECT_TRUE(mark.contains(QString::fromUtf8(said[i].why))) << mark.toStdString();
            }
            EXPECT_FALSE(Form6->box(s).Conducts->isEnabled()) << "a checked answer stays as given";
            ++expected.schemes[std::size_t(i)].answered;
            ++expected.overall.answered;
            if (said[i].right) {
                ++expected.schemes[std::size_t(i)].right;
                ++expected.overall.right;
            }
        }
        EXPECT_EQ(exercise::score(results()), expected);
        finishRun();
        if (t + 1 < std::size(tasks)) {
            ASSERT_TRUE(Form6->NextButton->isEnabled());
            Form6->NextButton->click();
            for (Scheme s : analysis::kSchemes) EXPECT_TRUE(Form6->box(s).Mark->isHidden());
        }
    }

    // The end: a score per scheme and overall, every task listed with its answers.
    EXPECT_FALSE(Form6->NextButton->isEnabled());
    EXPECT_FALSE(Form6->CheckButton->isEnabled());
    EXPECT_TRUE(Form6->TaskTitle->text().startsWith(QStringLiteral("Серия окончена")));
    EXPECT_EQ(Form6->ScoreText->text(), QStringLiteral("Мостиковая схема: 3 из 6 (50\u202f%)  ·  Челночная схема: 2 из 6 "
                                                       "(33\u202f%)  ·  Схема 3: 3 из 6 (50\u202f%)\nВсего: 8 из 18 (44\u202f%)"));
    QAbstractItemModel* list = Form6->ResultsTable->model();
    ASSERT_EQ(list->rowCount(), 6);
    auto cell = [&](int row, int column) { return list->index(row, column).data().toString(); };
    using Column = windows::exercise_view::TaskListModel;
    EXPECT_EQ(cell(2, Column::Failed), QStringLiteral("1, 3"));
    EXPECT_EQ(cell(2, Column::Bridge), QStringLiteral("✘ не проходит {1, 3}"));
    EXPECT_EQ(cell(2, Column::Shuttle), QStringLiteral("✔ не проходит {1}"));
    EXPECT_EQ(cell(1, Column::Shuttle), QStringLiteral("✘ проходит"));
    EXPECT_EQ(cell(0, Column::Seen), QStringLiteral("нет"));
    EXPECT_TRUE(list->index(5, Column::Plant).data(Qt::AccessibleTextRole).toString().contains(QStringLiteral("неверно")));

    // Another language words every mark and explanation anew.
    Form4->RadioButton4->setChecked(true);
    EXPECT_TRUE(Form6->box(Scheme::Plant).Mark->text().startsWith(QStringLiteral("✘ Wrong. {2} is not a cut set")));
    EXPECT_EQ(Form6->box(Scheme::Bridge).Mark->text(), QStringLiteral("✘ Wrong. The signal reaches the output: path {1, 4} "
                                                                      "is whole, all its elements work."));
    EXPECT_EQ(cell(1, Column::Shuttle), QStringLiteral("✘ conducts"));
    EXPECT_EQ(list->headerData(Column::Plant, Qt::Horizontal).toString(), QStringLiteral("Layout 3"));
    EXPECT_TRUE(Form6->ScoreText->text().endsWith(QStringLiteral("Overall: 8 of 18 (44\u202f%)")));
    EXPECT_TRUE(errors.empty());
}

namespace {

// Every text that would say whether a scheme of the current state conducts, and why: its verdict,
// its minimal paths and cuts with their states, the logic view's formulas.
QStringList answerTexts() {
    QStringList out;
    for (Scheme s : analysis::kSchemes) {
        const analysis::Explanation x = analysis::explain(s, Form5->states()[schemes::indexOf(s)], Form5->reliabilities());
        out << analysis::texts::verdict(x, Form5->Language());
        for (const analysis::PathState& p : x.paths) out << analysis::texts::pathLine(p, Form5->Language());
        for (const analysis::CutState& c : x.cuts) out << analysis::texts::cutLine(c, Form5->Language());
    }
    return out;
}

// Every name, description and value the window offers a screen reader, hidden parts included.
void accessibleTexts(QAccessibleInterface* node, QStringList& out, int depth = 0) {
    if (!node || depth > 12) return;
    for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
        if (const QString text = node->text(t); !text.isEmpty()) out << text;
    for (int i = 0; i < node->childCount(); ++i) accessibleTexts(node->child(i), out, depth + 1);
}

}  // namespace

// The concealment belongs to the series: from its first task until every task is answered or the
// series is abandoned, whether the exercise window is shown or not, on every tab and for a screen
// reader too.
TEST_F(ExerciseWindow, TheAnalysisWindowHidesTheAnswersWhileTheSeriesIsOpen) {
    Form1->Analysis1->trigger();
    auto hidden = [](Scheme s) {
        TForm5::SchemeView& v = Form5->view(s);
        const bool answerHidden = v.Verdict->isHidden() && v.Paths->isHidden() && v.Cuts->isHidden() &&
                                  v.Table->isHidden() && v.TableNote->isHidden() && !v.Concealed->isHidden();
        const bool answerShown = !v.Verdict->isHidden() && !v.Paths->isHidden() && !v.Cuts->isHidden() &&
                                 !v.Table->isHidden() && !v.TableNote->isHidden() && v.Concealed->isHidden();
        EXPECT_TRUE(answerHidden || answerShown) << "half hidden";
        // Hidden means empty too: a hidden label or list still reads out to a screen reader.
        EXPECT_EQ(answerHidden, v.Verdict->text().isEmpty());
        EXPECT_EQ(answerHidden, v.PathsModel->rowCount() == 0);
        EXPECT_EQ(answerHidden, v.CutsModel->rowCount() == 0);
        EXPECT_EQ(answerHidden, v.TableModel->rowCount() == 0);
        // The tab names the scheme only: a mark there would give the verdict away.
        const QString tab = Form5->Tabs->tabText(int(s));
        EXPECT_EQ(answerHidden, !tab.contains(QStringLiteral("✔")) && !tab.contains(QStringLiteral("✘"))) << tab.toStdString();
        return answerHidden;
    };
    bool firstLook = true;
    auto allHidden = [&](bool expected) {
        for (Scheme s : analysis::kSchemes) EXPECT_EQ(hidden(s), expected) << int(s);
        EXPECT_EQ(Form5->concealed(), expected);
        // The logic page is hidden whole: with the squares in view, the cuts give the verdict away.
        ChartPages* charts = Form5->Charts;
        EXPECT_EQ(charts->LogicContent->isHidden(), expected);
        EXPECT_EQ(charts->TreeConcealed->isHidden(), !expected);
        EXPECT_EQ(charts->Formulas->text().isEmpty(), expected);
        EXPECT_EQ(charts->Tree->accessibleDescription().isEmpty(), expected);
        QStringList offered;
        accessibleTexts(QAccessible::queryAccessibleInterface(Form5), offered);
        const QString all = offered.join(QLatin1Char('\n'));
        // Concealed, none of the answer is there. Shown, it is, as the first look proves (later
        // looks would need the accessibility of a real desktop to refresh the list items).
        for (const QString& answer : answerTexts())
            if (expected || firstLook) {
                EXPECT_EQ(all.contains(answer), !expected) << answer.toStdString();
            }
        firstLook = false;
    };
    allHidden(false);
    open();
    allHidden(false);  // no series yet
    Form6->StoredButton->click();
    allHidden(true);
    EXPECT_TRUE(Form5->view(Scheme::Bridge).Concealed->text().contains(QStringLiteral("«Проверить»")));
    Form1->Panel(1)->click();  // the analysis follows the squares, still hidden
    allHidden(true);

    // Checked, the task's answer is known, but the rest of the series is still to be answered.
    for (Scheme s : analysis::kSchemes) answer(s, true);
    Form6->CheckButton->click();
    allHidden(true);
    finishRun();
    Form6->NextButton->click();
    allHidden(true);

    // Closing the exercise window changes nothing; neither does opening it again.
    Form6->CloseButton->click();
    EXPECT_FALSE(Form6->isVisible());
    allHidden(true);
    open();
    allHidden(true);
    Form5->retranslate(language::English);
    EXPECT_TRUE(Form5->view(Scheme::Plant).Concealed->text().contains(QStringLiteral("Answer first")));
    EXPECT_EQ(Form5->Tabs->tabText(2), QStringLiteral("&3  Layout 3"));
    Form5->retranslate(language::Russian);

    // Abandoning asks first; going back keeps everything hidden.
    endChoice = TForm6::Keep::GoBack;
    Form6->AbandonButton->click();
    EXPECT_EQ(endQuestions, 1) << "an answer is not saved";
    allHidden(true);
    endChoice = TForm6::Keep::Discard;
    Form6->AbandonButton->click();
    EXPECT_EQ(endQuestions, 2);
    EXPECT_FALSE(Form6->results().has_value());
    allHidden(false);
    EXPECT_FALSE(Form6->AbandonButton->isEnabled());

    // A series of one task: once it is answered, the series is finished and nothing is hidden.
    startSeed(QStringLiteral("20240917"), 1);
    allHidden(true);
    Form6->close();
    for (Scheme s : analysis::kSchemes) answer(s, true);
    Form6->check();
    allHidden(false);
}

// Abandoning a series with nothing unsaved asks only whether to drop the tasks not yet answered.
TEST_F(ExerciseWindow, AbandoningWithNothingUnsavedAsksOnlyWhetherToDropTheRest) {
    int asked = 0;
    bool agree = false;
    Form6->ConfirmAbandon = [&] {
        ++asked;
        return agree;
    };
    open();
    Form6->StoredButton->click();
    EXPECT_TRUE(Form6->AbandonButton->isEnabled());
    EXPECT_FALSE(Form6->abandon());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Form6->seriesOpen());
    agree = true;
    EXPECT_TRUE(Form6->abandon());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(endQuestions, 0);
    EXPECT_FALSE(Form6->seriesOpen());
    EXPECT_FALSE(Form5->concealed());
}

TEST_F(AppFixture, AnAnalysisWindowFirstShownDuringATaskIsBuiltHidingTheAnswer) {
    goToMain();
    Form1->Exercise1->trigger();
    Form6->StoredButton->click();
    ASSERT_FALSE(Form5->built());
    Form1->Analysis1->trigger();
    ASSERT_TRUE(Form5->built());
    for (Scheme s : analysis::kSchemes) {
        EXPECT_TRUE(Form5->view(s).Verdict->isHidden()) << int(s);
        EXPECT_FALSE(Form5->view(s).Concealed->isHidden()) << int(s);
    }
}

// A report shows the verdicts and the cuts: one saved or printed while a task waits for its answer
// counts as seeing it; one given up at its dialog does not.
TEST_F(ExerciseWindow, AReportBeforeAnsweringMarksTheTaskAsSeen) {
    QTemporaryDir dir;
    struct Case {
        const char* what;
        std::function<void()> make;
        bool seen;
    };
    const Case cases[] = {
        {"saved from the main window", [] { Form1->Report1->trigger(); }, true},
        {"printed from the analysis window", [] { Form5->PrintButton->click(); }, true},
        {"save dialog cancelled", [] { Form1->Report1->trigger(); }, false},
        {"print dialog cancelled", [] { Form1->Print1->trigger(); }, false},
    };
    open();
    Form1->Analysis1->trigger();
    Form6->LengthSpin->setValue(int(std::size(cases)));
    Form6->SeedEdit->setText(QStringLiteral("7"));
    Form6->startTyped();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const QString path = cases[i].seen ? dir.filePath(QStringLiteral("r%1.json").arg(i)) : QString();
        report::setSaveChooser([path] { return path; });
        report::setPrintChooser([&, i](QPrinter& printer) {
            printer.setOutputFileName(dir.filePath(QStringLiteral("p%1.pdf").arg(i)));
            return cases[i].seen;
        });
        cases[i].make();
        EXPECT_EQ(results().tasks[i].seen, cases[i].seen);
        for (Scheme s : analysis::kSchemes) answer(s, true);
        Form6->CheckButton->click();
        finishRun();
        Form6->NextButton->click();
    }
    report::setSaveChooser({});
    report::setPrintChooser({});
    EXPECT_TRUE(errors.empty());
}

TEST_F(ExerciseWindow, ABuildBeforeAnsweringMarksTheTaskAsSeen) {
    open();
    Form6->StoredButton->click();
    EXPECT_TRUE(Form6->SeenNote->isHidden());
    Form1->Button4->click();
    EXPECT_TRUE(results().tasks[0].seen);
    EXPECT_FALSE(Form6->SeenNote->isHidden());
    finishRun();
    for (Scheme s : analysis::kSchemes) answer(s, true);
    Form6->CheckButton->click();
    finishRun();
    EXPECT_TRUE(results().tasks[0].seen) << "an answer does not clear the mark";

    // An apply button runs Build too.
    Form6->NextButton->click();
    EXPECT_TRUE(Form6->SeenNote->isHidden());
    Form1->applyButton(3)->click();
    EXPECT_TRUE(results().tasks[1].seen);
    finishRun();
    for (Scheme s : analysis::kSchemes) answer(s, false, {1});
    Form6->CheckButton->click();
    finishRun();

    // Answered first, then built: not seen.
    Form6->NextButton->click();
    for (Scheme s : analysis::kSchemes) answer(s, false, {1});
    Form6->CheckButton->click();
    finishRun();
    Form1->Button4->click();
    finishRun();
    EXPECT_FALSE(results().tasks[2].seen);

    // A Build while the window is closed counts as well: the task is still open.
    Form6->NextButton->click();
    Form6->close();
    Form1->Button4->click();
    EXPECT_TRUE(results().tasks[3].seen);

    QAbstractItemModel* list = Form6->ResultsTable->model();
    const char* expected[] = {"да", "да", "нет", "да"};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(list->index(row, windows::exercise_view::TaskListModel::Seen).data().toString(), QString::fromUtf8(expected[row]));
}

TEST_F(ExerciseWindow, ResultsGoToAFileAndComeBackExactly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    open();
    startSeed(QStringLiteral("20240917"), 3);
    answer(Scheme::Bridge, true);
    answer(Scheme::Shuttle, false, {3});
    answer(Scheme::Plant, true);
    Form6->CheckButton->click();
    finishRun();
    Form6->NextButton->click();
    Form1->Button4->click();  // seen, and left open
    finishRun();
    const exercise::Results played = results();

    const QString path = dir.filePath(QStringLiteral("class-7b.json"));
    ASSERT_TRUE(Form6->saveResults(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), exercise::toJson(played));
    file.close();

    // Saved, so a new series asks nothing; then the file brings the work back where it stopped.
    Form6->StoredButton->click();
    EXPECT_EQ(confirmations, 0);
    ASSERT_TRUE(Form6->openResults(path));
    EXPECT_EQ(results(), played);
    EXPECT_EQ(Form6->currentTask(), 1);
    EXPECT_TRUE(Form6->answering());
    EXPECT_EQ(Form1->states(), shown(setOf({1, 2})));
    EXPECT_EQ(Form6->SeedEdit->text(), QStringLiteral("20240917"));
    EXPECT_EQ(Form6->LengthSpin->value(), 3);
    EXPECT_EQ(Form6->ResultsTable->model()->rowCount(), 2);
    EXPECT_FALSE(Form6->SeenNote->isHidden());
    EXPECT_TRUE(errors.empty());

    // A finished series is shown as it ended and leaves the schemes alone.
    exercise::Results finished = played;
    for (exercise::TaskRecord& t : finished.tasks) t.answer = exercise::TaskAnswer{};
    const QString finishedPath = dir.filePath(QStringLiteral("finished.json"));
    ASSERT_EQ(exercise::saveFile(finished, finishedPath, language::Russian), QString());
    Form1->Panel(1)->click();
    const schemes::States squares = Form1->states();
    ASSERT_TRUE(Form6->openResults(finishedPath));
    EXPECT_EQ(results(), finished);
    EXPECT_EQ(Form6->currentTask(), 2);
    EXPECT_FALSE(Form6->answering());
    EXPECT_EQ(Form1->states(), squares);
    EXPECT_TRUE(Form6->TaskTitle->text().startsWith(QStringLiteral("Серия окончена")));
    EXPECT_EQ(Form6->ResultsTable->model()->rowCount(), 3);
}

TEST_F(ExerciseWindow, ADamagedOrForeignFileIsRefusedWithAMessageAndChangesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    open();
    startSeed(QStringLiteral("20240917"), 2);
    answer(Scheme::Bridge, true);
    answer(Scheme::Shuttle, true);
    answer(Scheme::Plant, true);
    Form6->CheckButton->click();
    finishRun();
    Form6->NextButton->click();
    const exercise::Results before = results();
    const schemes::States squares = Form1->states();
    const QByteArray good = exercise::toJson(before);

    const struct {
        const char* name;
        QByteArray bytes;
        const char* why;  // a part of the message
    } cases[] = {
        {"empty.json", QByteArray(), "Файл пуст"},
        {"truncated.json", good.left(good.size() / 2), "не JSON"},
        {"wrong-type.json", QByteArray(good).replace("\"seen\": false", "\"seen\": \"no\""), "true или false"},
        {"element-6.json", QByteArray(good).replace("\"failed\": [\n                5\n", "\"failed\": [\n                6\n"),
         "элемента 6 нет"},
        {"other-program.json", QByteArray("{\"name\": \"korvidan\", \"version\": \"1.0.0\"}"), "не результаты упражнения"},
        {"a-list.json", QByteArray("[1, 2, 3]"), "не результаты упражнения"},
        {"picture.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "не JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.bytes, good) << "the damage was not made";
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        errors.clear();
        EXPECT_FALSE(Form6->openResults(path));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].contains(QString::fromLatin1(c.name))) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(QString::fromUtf8(c.why))) << errors[0].toStdString();
        EXPECT_EQ(results(), before);
        EXPECT_EQ(Form6->currentTask(), 1);
        EXPECT_TRUE(Form6->answering());
        EXPECT_EQ(Form1->states(), squares);
    }
    EXPECT_EQ(confirmations, 0) << "nothing to replace the answers with";

    errors.clear();
    EXPECT_FALSE(Form6->openResults(dir.filePath(QStringLiteral("missing.json"))));
    EXPECT_EQ(errors.size(), 1u);

    // A save that cannot be made says so and leaves nothing behind.
    errors.clear();
    const QString nowhere = dir.filePath(QStringLiteral("no-such-folder/results.json"));
    EXPECT_FALSE(Form6->saveResults(nowhere));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Не удалось сохранить")));
    EXPECT_FALSE(QFile::exists(nowhere));
    EXPECT_EQ(results(), before);
}

TEST_F(ExerciseWindow, AnswersNotYetSavedAreReplacedOnlyWhenTheLearnerAgrees) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString other = dir.filePath(QStringLiteral("other.json"));
    ASSERT_EQ(exercise::saveFile(exercise::resultsFor(*exercise::deal(1, 1), QDateTime::currentDateTimeUtc()), other,
                                 language::Russian),
              QString());
    open();
    Form6->StoredButton->click();
    for (Scheme s : analysis::kSchemes) answer(s, true);
    Form6->CheckButton->click();
    finishRun();
    const exercise::Results answered = results();

    discard = false;
    const std::function<void()> replacements[] = {
        [this] { startSeed(QStringLiteral("5")); },
        [] { Form6->RandomButton->click(); },
        [] { Form6->StoredButton->click(); },
        [&] { Form6->openResults(other); },
    };
    for (const auto& replace : replacements) replace();
    EXPECT_EQ(confirmations, int(std::size(replacements)));
    EXPECT_EQ(results(), answered);
    EXPECT_EQ(Form6->currentTask(), 0);

    discard = true;
    Form6->openResults(other);
    EXPECT_EQ(confirmations, int(std::size(replacements)) + 1);
    EXPECT_EQ(results().seed, exercise::Seed(1));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ExerciseWindow, TheMenuItemComesAfterAnalysisAndFollowsTheLanguage) {
    QStringList names;
    for (QAction* a : Form1->Other1Menu->actions()) names << a->objectName();
    EXPECT_EQ(names, (QStringList{"heory1", "Analysis1", "Report1", "Print1", "Exercise1", "Editor1", "Menu1", "N1"}));
    EXPECT_EQ(Form1->Exercise1->text(), QStringLiteral("Упражнение"));
    EXPECT_EQ(Form6->windowTitle(), QStringLiteral("Упражнение"));
    EXPECT_FALSE(Form6->built()) << "built when first shown";
    open();
    EXPECT_TRUE(Form6->isVisible());
    EXPECT_FALSE(Form6->isShownModal());
    EXPECT_TRUE(modalShown.empty());

    Form4->RadioButton4->setChecked(true);
    EXPECT_EQ(Form1->Exercise1->text(), QStringLiteral("Exercise"));
    EXPECT_EQ(Form6->windowTitle(), QStringLiteral("Exercise"));
    EXPECT_EQ(Form6->CheckButton->text(), QStringLiteral("Chec&k"));
    // A refused seed is explained again in the new language.
    startSeed(QStringLiteral("x"));
    EXPECT_TRUE(Form6->SeedNote->text().contains(QStringLiteral("not \"x\"")));
    Form4->RadioButton3->setChecked(true);
    EXPECT_TRUE(Form6->SeedNote->text().contains(QStringLiteral("не «x»")));
    EXPECT_EQ(Form1->Exercise1->text(), QStringLiteral("Упражнение"));
}

TEST_F(ExerciseWindow, EveryMnemonicOfTheWindowIsItsOwnInBothLanguages) {
    open();
    Form6->StoredButton->click();
    for (language::Language lang : {language::Russian, language::English}) {
        Form6->retranslate(lang);
        QStringList texts;
        for (QAbstractButton* b : Form6->findChildren<QAbstractButton*>()) texts << b->text();
        for (QLabel* l : Form6->findChildren<QLabel*>())
            if (l->buddy()) texts << l->text();
        for (QGroupBox* g : Form6->findChildren<QGroupBox*>()) texts << g->title();
        std::map<QString, QString> keys;
        for (const QString& t : texts) {
            const int amp = t.indexOf(QLatin1Char('&'));
            if (amp < 0 || amp + 1 >= t.size()) continue;
            const QString key = t.mid(amp + 1, 1).toLower();
            EXPECT_FALSE(keys.count(key)) << "\"" << t.toStdString() << "\" and \"" << keys[key].toStdString() << "\"";
            keys[key] = t;
        }
        EXPECT_GE(keys.size(), 12u) << "the series, answers, results and buttons each have a key";
    }
}

TEST_F(ExerciseWindow, OneTaskIsPlayedWithTheKeyboardAlone) {
    open();
    Form6->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), Form6);
    auto key = [](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        // A Cyrillic letter goes with its text: QTest words only ASCII keys itself.
        if (k > 0x7f && k < Qt::Key_Escape)
            QTest::sendKeyEvent(QTest::Click, focus ? focus : Form6, Qt::Key(k), QString(QChar(k).toLower()), m);
        else
            QTest::keyClick(focus ? focus : Form6, Qt::Key(k), m);
    };

    // Alt+С reaches the seed, Alt+Д the length; Enter in either starts the series.
    key(u'С', Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), Form6->SeedEdit);
    QTest::keyClicks(Form6->SeedEdit, QStringLiteral("20240917"));
    key(u'Д', Qt::AltModifier);
    ASSERT_TRUE(Form6->LengthSpin->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == Form6->LengthSpin);
    key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
    key(Qt::Key_Return);
    ASSERT_TRUE(Form6->results());
    ASSERT_EQ(tasksOf(results()), (std::vector<ElementSet>{setOf({5}), setOf({1, 2})}));

    // The first answer has the focus: Space says it conducts; Alt+2 and Alt+3 go to the others.
    EXPECT_EQ(QApplication::focusWidget(), Form6->box(Scheme::Bridge).Conducts);
    key(Qt::Key_Space);
    key(u'2', Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Form6->box(Scheme::Shuttle).Conducts);
    key(Qt::Key_Space);
    key(u'3', Qt::AltModifier);
    key(Qt::Key_Space);
    key(Qt::Key_Return);  // Check
    ASSERT_TRUE(results().tasks[0].answer);
    for (Scheme s : analysis::kSchemes) EXPECT_EQ(Form6->box(s).Mark->text(), QStringLiteral("✔ Верно.")) << int(s);
    finishRun();

    // Next has the focus; on the second task a cut is picked with arrows, Tab and Space.
    ASSERT_EQ(QApplication::focusWidget(), Form6->NextButton);
    key(Qt::Key_Return);
    ASSERT_EQ(Form6->currentTask(), 1);
    const std::pair<Scheme, std::vector<int>> picks[] = {
        {Scheme::Bridge, {1, 2}}, {Scheme::Shuttle, {1}}, {Scheme::Plant, {1}}};
    for (const auto& [scheme, cut] : picks) {
        SCOPED_TRACE(int(scheme));
        key(u'1' + int(scheme), Qt::AltModifier);
        // The first answer again, even where the last task left the focus on its mark.
        ASSERT_EQ(QApplication::focusWidget(), Form6->box(scheme).Conducts);
        key(Qt::Key_Right);  // from "reaches" to "does not"
        key(Qt::Key_Space);  // chosen: the elements open
        for (int e = 1; e <= cut.back(); ++e) {
            key(Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), Form6->box(scheme).Cut[std::size_t(e - 1)]);
            if (std::find(cut.begin(), cut.end(), e) != cut.end()) key(Qt::Key_Space);
        }
    }
    key(Qt::Key_Return);
    ASSERT_TRUE(results().tasks[1].answer);
    const exercise::TaskAnswer expected = {{{false, setOf({1, 2})}, {false, setOf({1})}, {false, setOf({1})}}};
    EXPECT_EQ(*results().tasks[1].answer, expected);
    EXPECT_EQ(exercise::score(results()).overall, (exercise::Tally{6, 6}));
    EXPECT_EQ(QApplication::focusWidget(), Form6->SaveButton) << "the series is over: saving comes next";

    key(Qt::Key_Escape);
    EXPECT_FALSE(Form6->isVisible());
}

TEST_F(ExerciseWindow, TabReachesEveryControlInTheOrderOfWork) {
    open();
    Form6->StoredButton->click();
    Form6->box(Scheme::Bridge).Fails->click();  // its elements become reachable
    Form6->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), Form6);
    Form6->SeedEdit->setFocus();
    std::vector<QWidget*> chain;
    for (int i = 0; i < 60 && (chain.empty() || QApplication::focusWidget() != chain.front()); ++i) {
        chain.push_back(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), chain.front()) << "Tab comes round";
    auto at = [&](QWidget* w) { return std::find(chain.begin(), chain.end(), w) - chain.begin(); };
    // Tab enters a scheme's pair of verdicts once; the arrows choose between them.
    auto verdict = [&](Scheme s) { return std::min(at(Form6->box(s).Conducts), at(Form6->box(s).Fails)); };
    TForm6::SchemeBox& bridge = Form6->box(Scheme::Bridge);
    const std::pair<const char*, std::ptrdiff_t> order[] = {
        {"seed", at(Form6->SeedEdit)},        {"start", at(Form6->StartButton)},   {"random", at(Form6->RandomButton)},
        {"teacher", at(Form6->TeacherButton)}, {"stored", at(Form6->StoredButton)},  {"task", at(Form6->TaskTitle)},      {"bridge", verdict(Scheme::Bridge)},
        {"bridge 1", at(bridge.Cut[0])},      {"bridge 5", at(bridge.Cut[4])},     {"shuttle", verdict(Scheme::Shuttle)},
        {"plant", verdict(Scheme::Plant)},    {"results", at(Form6->ResultsTable)}, {"save", at(Form6->SaveButton)},
        {"open", at(Form6->OpenButton)},      {"close", at(Form6->CloseButton)},
    };
    for (std::size_t i = 0; i < std::size(order); ++i) {
        SCOPED_TRACE(order[i].first);
        EXPECT_LT(order[i].second, std::ptrdiff_t(chain.size())) << "not reached";
        if (i > 0) {
            EXPECT_GT(order[i].second, order[i - 1].second);
        }
    }
    EXPECT_EQ(at(Form6->box(Scheme::Shuttle).Cut[0]), std::ptrdiff_t(chain.size())) << "closed until it is said to fail";
}

// Built alone, the window sends its tasks, runs and series to a session of its own.
TEST(ExerciseWindowAlone, PutsTheTaskTheRunAndTheConcealmentOnItsSession) {
    toolkit::VirtualClock clock;
    toolkit::Clock::setCurrent(&clock);
    toolkit::Application::setTerminateHook([] {});  // alone, it is the first window and so the main one
    {
        TForm6 window;
        session::Session& s = window.session();
        s.toggle(Scheme::Bridge, 4);  // the task's states replace the learner's
        QSignalSpy apply(&s, &session::Session::statesChanged), build(&s, &session::Session::runBuiltFor),
            answering(&s, &session::Session::seriesOpenChanged), changed(&window, &TForm6::resultsChanged);
        window.startStored();
        ASSERT_EQ(apply.count(), 1);
        EXPECT_EQ(s.working(), schemes::kAllWorking);  // B0: nothing failed
        // The series asks for concealment, shown or not.
        ASSERT_EQ(answering.count(), 1);
        EXPECT_TRUE(answering[0][0].toBool());
        window.Show();
        EXPECT_EQ(answering.count(), 1);
        window.noteSeen();
        EXPECT_TRUE(window.results()->tasks[0].seen);
        for (TForm6::SchemeBox& b : window.Boxes) b.Conducts->click();
        s.toggle(Scheme::Plant, 2);
        window.check();
        ASSERT_EQ(build.count(), 1);
        EXPECT_EQ(build[0][0].value<session::Reason>(), session::Reason::Check);
        EXPECT_EQ(s.working(), schemes::kAllWorking) << "Check puts the task back before the run";
        EXPECT_EQ(s.runStates(), schemes::kAllWorking);
        EXPECT_TRUE(s.exercise()->tasks[0].answer.has_value());
        EXPECT_EQ(answering.count(), 1) << "five tasks are still to be answered";
        window.next();
        for (ElementSet w : s.working()) EXPECT_EQ(w, cases::workingOf({1}));  // B1
        window.Close();
        EXPECT_EQ(answering.count(), 1) << "closing the window does not end the series";
        window.ConfirmAbandon = [] { return true; };
        window.ConfirmEnd = [] { return TForm6::Keep::Discard; };
        ASSERT_TRUE(window.abandon());
        ASSERT_EQ(answering.count(), 2);
        EXPECT_FALSE(answering[1][0].toBool());
        EXPECT_GE(changed.count(), 4);
    }
    toolkit::Application::setTerminateHook({});
    toolkit::Clock::setCurrent(nullptr);
    toolkit::Application::reset();
}
