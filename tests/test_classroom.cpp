// What a classroom needs beyond the figures: the learner named on the results, no answers lost
// when the program ends, the analysis and exercise windows usable on a small screen and beside the
// main window, and the run on screen never taken for the states the squares show now.
#include <QApplication>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "Fixture.h"
#include "analysis/AnalysisTexts.h"
#include "app/ReportState.h"
#include "exercise/ExerciseTexts.h"
#include "report/Report.h"

using analysis::Scheme;

namespace {

class Classroom : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        goToMain();
        Form6->Now = [] { return QDateTime(QDate(2025, 3, 3), QTime(9, 30), Qt::UTC); };
        Form6->AskSavePath = [this](const QString& suggested) {
            suggestions.push_back(suggested);
            return savePath;
        };
        ASSERT_TRUE(dir.isValid());
    }
    void openExercise() { Form1->Exercise1->trigger(); }
    // A seeded series with its first task answered and checked, not saved.
    void answerOne() {
        openExercise();
        Form6->SeedEdit->setText(QStringLiteral("20240917"));
        Form6->LengthSpin->setValue(3);
        Form6->StartButton->click();
        for (TForm6::SchemeBox& b : Form6->Boxes) b.Conducts->click();
        Form6->CheckButton->click();
        advance(10000);
    }

    QTemporaryDir dir;
    QString savePath;
    std::vector<QString> suggestions;
};

// Text of any script as a keyboard layout or an input method delivers it.
void type(QWidget* w, const QString& text) {
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

}  // namespace

// ---- the learner's name and group ----

TEST(SuggestedFileName, NamesTheLearnerTheGroupTheDayAndTheSeedAndNothingElse) {
    const QDateTime day(QDate(2025, 3, 3), QTime(23, 30), Qt::UTC);
    struct Case {
        const char* learner;
        const char* group;
        std::optional<exercise::Seed> seed;
        language::Language lang;
        const char* expected;
    };
    const Case cases[] = {
        {"Иванова А.", "ИТ-21", 123456, language::Russian, "Иванова-А-ИТ-21-2025-03-03-123456.json"},
        {"", "", 7, language::Russian, "упражнение-2025-03-03-7.json"},
        {"", "", std::nullopt, language::English, "exercise-2025-03-03-B0-B5.json"},
        {"", "9Б", 7, language::English, "9Б-2025-03-03-7.json"},
        // Nothing of a path, a quote or a control character reaches the name.
        {"../../etc/passwd", "a\"b\nc", 7, language::English, "etc-passwd-a-b-c-2025-03-03-7.json"},
        // Letters of any script stay, including those outside the basic plane; symbols go.
        {"李雷 😀 𝒜", "", 7, language::English, "李雷-𝒜-2025-03-03-7.json"},
        {"  ", " - ", 7, language::Russian, "упражнение-2025-03-03-7.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.learner);
        exercise::Results r;
        r.seed = c.seed;
        r.date = day;
        r.learner = QString::fromUtf8(c.learner);
        r.group = QString::fromUtf8(c.group);
        EXPECT_EQ(exercise::texts::suggestedFileName(r, c.lang), QString::fromUtf8(c.expected));
    }
    exercise::Results longName;
    longName.seed = 1;
    longName.date = day;
    longName.learner = QString(500, QLatin1Char('x'));
    EXPECT_LE(exercise::texts::suggestedFileName(longName, language::English).size(), 80);
}

TEST_F(Classroom, TheLearnersNameAndGroupGoWithTheSeriesIntoTheWindowTheFileNameAndTheReport) {
    openExercise();
    type(Form6->LearnerEdit, QStringLiteral("Иванова А."));
    type(Form6->GroupEdit, QStringLiteral("ИТ-21"));
    Form6->SeedEdit->setText(QStringLiteral("20240917"));
    Form6->StartButton->click();
    ASSERT_TRUE(Form6->results());
    EXPECT_EQ(Form6->results()->learner, QStringLiteral("Иванова А."));
    EXPECT_EQ(Form6->results()->group, QStringLiteral("ИТ-21"));
    EXPECT_TRUE(Form6->SeriesInfo->text().contains(QStringLiteral("Ученик: Иванова А. · группа ИТ-21")))
        << Form6->SeriesInfo->text().toStdString();

    // Corrected during the series: the series takes the new name.
    Form6->LearnerEdit->clear();
    type(Form6->LearnerEdit, QStringLiteral("Иванова Анна"));
    EXPECT_EQ(Form6->results()->learner, QStringLiteral("Иванова Анна"));

    savePath = dir.filePath(QStringLiteral("mine.json"));
    Form6->SaveButton->click();
    ASSERT_EQ(suggestions.size(), 1u);
    EXPECT_EQ(suggestions[0], QStringLiteral("Иванова-Анна-ИТ-21-2025-03-03-20240917.json"));

    const QString html = QString::fromUtf8(report::bytes(app::reportState(), report::Format::Html));
    EXPECT_TRUE(html.contains(QStringLiteral("Ученик: Иванова Анна · группа ИТ-21")));
}

// ---- ending the program ----

// Every way the program ends asks first while answers are not saved, and only then.
TEST_F(Classroom, EveryWayOfEndingAsksBeforeUnsavedAnswersAreLost) {
    struct Way {
        const char* what;
        std::function<void()> end;
    };
    const Way ways[] = {
        {"main window's close box", [] { Form1->close(); }},
        {"main window's Выход", [] { Form1->Button2->click(); }},
        {"title window's Выход",
         [] {
             Form1->Menu1->trigger();
             Form3->Button2->click();
         }},
        {"title window closed", [] { Form3->close(); }},
    };
    struct Answer {
        const char* what;
        bool unsaved;
        TForm6::Keep choice;
        bool chooseFile;  // a file is chosen in the save dialog
        bool ends;
    };
    const Answer answers[] = {
        {"nothing unsaved", false, TForm6::Keep::GoBack, false, true},
        {"save", true, TForm6::Keep::Save, true, true},
        {"save, then the dialog is cancelled", true, TForm6::Keep::Save, false, false},
        {"discard", true, TForm6::Keep::Discard, false, true},
        {"go back", true, TForm6::Keep::GoBack, false, false},
    };
    for (const Way& way : ways)
        for (const Answer& a : answers) {
            SCOPED_TRACE(std::string(way.what) + ", " + a.what);
            TearDown();
            SetUp();
            terminations = endQuestions = 0;
            if (a.unsaved) answerOne();
            const exercise::Results before = Form6->results().value_or(exercise::Results{});
            endChoice = a.choice;
            savePath = a.chooseFile ? dir.filePath(QStringLiteral("saved.json")) : QString();
            if (!savePath.isEmpty()) QFile::remove(savePath);
            way.end();
            EXPECT_EQ(endQuestions, a.unsaved ? 1 : 0);
            EXPECT_EQ(terminations, a.ends ? 1 : 0);
            EXPECT_EQ(a.chooseFile, QFileInfo::exists(savePath));
            if (!a.ends) {
                // Going back changes nothing: the answers, and a window to go on in.
                EXPECT_EQ(Form6->results().value_or(exercise::Results{}), before);
                EXPECT_TRUE(Form1->isVisible() || Form3->isVisible());
                EXPECT_TRUE(Form6->unsavedAnswers());
            }
        }
}

// Answers once saved, or only a Build before answering, end the program without a question.
TEST_F(Classroom, SavedAnswersOrNoAnswersEndTheProgramAtOnce) {
    openExercise();
    Form6->StoredButton->click();
    Form1->Button4->click();  // seen, but nothing answered
    Form1->close();
    EXPECT_EQ(endQuestions, 0);
    EXPECT_EQ(terminations, 1);

    TearDown();
    SetUp();
    terminations = endQuestions = 0;
    answerOne();
    ASSERT_TRUE(Form6->saveResults(dir.filePath(QStringLiteral("saved.json"))));
    Form1->close();
    EXPECT_EQ(endQuestions, 0);
    EXPECT_EQ(terminations, 1);
}

// ---- window sizes and places ----

TEST(WindowFit, ASizeableWindowShrinksToTheScreenButNotBelowItsMinimum) {
    struct Case {
        QSize wanted, frame;
        QRect screen;
        QSize minimum, expected;
    };
    const Case cases[] = {
        {{1000, 660}, {10, 40}, {0, 0, 1920, 1080}, {480, 320}, {1000, 660}},
        {{1000, 660}, {10, 40}, {0, 0, 1024, 768}, {480, 320}, {1000, 660}},
        {{760, 700}, {10, 40}, {0, 0, 1024, 740}, {480, 320}, {760, 700}},
        {{760, 700}, {10, 40}, {0, 0, 1024, 700}, {480, 320}, {760, 660}},
        {{1000, 660}, {10, 40}, {0, 0, 800, 600}, {480, 320}, {790, 560}},
        {{1000, 660}, {10, 40}, {0, 0, 400, 300}, {480, 320}, {480, 320}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toolkit::fittedSize(c.wanted, c.frame, c.screen, c.minimum), c.expected)
            << c.screen.width() << "x" << c.screen.height();
}

TEST(WindowFit, TheAnalysisWindowGoesBesideTheMainWindowWhereThereIsRoom) {
    const QSize analysis(1010, 700);
    struct Case {
        const char* what;
        QRect main, screen;
        QPoint expected;
    };
    const Case cases[] = {
        {"room on the right", {0, 50, 1010, 690}, {0, 0, 2560, 1440}, {1010, 50}},
        {"room on the left only", {1500, 50, 1010, 690}, {0, 0, 2560, 1440}, {490, 50}},
        {"no room: the side with more, against the screen's edge", {300, 100, 1010, 690}, {0, 0, 1920, 1080}, {910, 100}},
        {"no room, more on the left", {800, 100, 1010, 690}, {0, 0, 1920, 1080}, {0, 100}},
        {"a low main window: kept on the screen", {0, 600, 1010, 690}, {0, 0, 2560, 1080}, {1010, 380}},
        {"a second screen to the right", {1920, 0, 1010, 690}, {1920, 0, 2560, 1440}, {2930, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(toolkit::besideOf(c.main, analysis, c.screen), c.expected) << c.what;
}

// On a 1024×768 screen, and at their smallest, both windows keep every control within reach:
// in view, or in the part that scrolls.
TEST_F(Classroom, TheAnalysisAndExerciseWindowsKeepEveryControlWithinReachOnASmallScreen) {
    openExercise();
    Form1->Analysis1->trigger();
    const QRect smallScreen(0, 0, 1024, 768);
    const QSize frame(10, 40);
    for (toolkit::Form* w : std::initializer_list<toolkit::Form*>{Form5, Form6}) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_LT(w->minimumWidth(), w->maximumWidth()) << "resizable";
        EXPECT_LT(w->minimumHeight(), smallScreen.height() / 2) << "what does not fit scrolls";
        QScrollArea* scroll = w == Form5 ? Form5->Scroll : Form6->Scroll;
        for (const QSize size : {toolkit::fittedSize(w->designSize(), frame, smallScreen, w->minimumSize()), w->minimumSize()}) {
            SCOPED_TRACE(size.width());
            w->resize(size);
            QApplication::processEvents();
            EXPECT_LE(w->width() + frame.width(), smallScreen.width());
            EXPECT_LE(w->height() + frame.height(), smallScreen.height());
            // At the size it is designed for, nothing needs to scroll.
            if (w->size() == w->designSize())
                EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible() || scroll->verticalScrollBar()->isVisible());
            for (QWidget* c : w->findChildren<QWidget*>()) {
                if (c->focusPolicy() == Qt::NoFocus || !c->isVisibleTo(w) || scroll->isAncestorOf(c)) continue;
                const QRect inWindow(c->mapTo(w, QPoint(0, 0)), c->size());
                EXPECT_TRUE(w->rect().contains(inWindow)) << c->objectName().toStdString();
                // Whole, not squeezed so that its caption is cut.
                EXPECT_GE(c->width(), c->minimumSizeHint().width()) << c->objectName().toStdString();
            }
        }
    }
}

// ---- the run on screen and the squares now ----

TEST_F(Classroom, TheAnalysisAndTheReportSayWhichElementsChangedSinceTheBuild) {
    Form1->Analysis1->trigger();
    EXPECT_TRUE(Form5->RunNote->isHidden());
    Form1->Button4->click();
    advance(10000);
    EXPECT_TRUE(Form5->RunNote->isHidden()) << "the lines show the squares";
    Form1->Panel(3)->click();   // bridge element 3
    Form1->Panel(41)->click();  // shuttle element 1
    ASSERT_FALSE(Form5->RunNote->isHidden());
    const QString note = Form5->RunNote->text();
    EXPECT_TRUE(note.contains(QStringLiteral("Мостиковая схема — элементы 3"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("Челночная схема — элементы 1"))) << note.toStdString();
    EXPECT_FALSE(note.contains(QStringLiteral("Схема 3"))) << note.toStdString();
    const QString html = QString::fromUtf8(report::bytes(app::reportState(), report::Format::Html));
    EXPECT_TRUE(html.contains(note.toHtmlEscaped())) << "the report says it too";

    Form1->Panel(3)->click();  // back as built
    Form1->Panel(41)->click();
    EXPECT_TRUE(Form5->RunNote->isHidden());
    Form1->Panel(3)->click();
    EXPECT_FALSE(Form5->RunNote->isHidden());
    Form1->Button5->click();  // Clear: no lines, nothing to mistake
    EXPECT_TRUE(Form5->RunNote->isHidden());
    EXPECT_FALSE(app::reportState().runStates.has_value());

    Form5->retranslate(language::English);
    Form1->Button4->click();
    advance(10000);
    Form1->Panel(37)->click();  // plant element 1
    EXPECT_TRUE(Form5->RunNote->text().contains(QStringLiteral("Layout 3, elements 1"))) << Form5->RunNote->text().toStdString();
}
