// The teacher's side of the exercise window against the real program: a series taken in exam
// mode locks the analysis and the report until it ends and says so in its file (also when the
// file is handed out unanswered and opened by the learner), and the hand-outs made from the
// window are of the series its fields describe, and never while a series is open.
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "Fixture.h"
#include "app/Forms.h"
#include "exercise/ExerciseTexts.h"
#include "exercise/Results.h"
#include "handout/Worksheets.h"
#include "session/Session.h"
#include "windows/StructureEditor.h"
#include "windows/Unit6.h"

using analysis::Scheme;

namespace {

class TeacherTools : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        goToMain();
        ASSERT_TRUE(dir.isValid());
        Form6->Now = [] { return QDateTime(QDate(2026, 5, 20), QTime(10, 0), Qt::UTC); };
        Form6->ConfirmDiscard = [] { return true; };
        Form6->ConfirmAbandon = [] { return true; };
        Form6->AskSavePath = [this](const QString& suggested) { return dir.filePath(suggested); };
        Form1->Exercise1->trigger();
    }
    session::Session& session() { return const_cast<session::Session&>(Form6->session()); }
    void start(const QString& seed, int length) {
        Form6->SeedEdit->setText(seed);
        Form6->LengthSpin->setValue(length);
        Form6->StartButton->click();
    }
    // Says every scheme conducts and checks: right or wrong does not matter here.
    void answerAndCheck() {
        for (Scheme s : analysis::kSchemes) Form6->box(s).Conducts->click();
        Form6->CheckButton->click();
        advance(10000);  // the run Check starts ends
    }
    bool locked() { return session().examLocked(); }
    QJsonObject fileOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }

    QTemporaryDir dir;
};

TEST_F(TeacherTools, AnExamSeriesLocksTheAnalysisAndTheReportUntilItsLastAnswer) {
    // Without exam mode nothing is locked.
    start(QStringLiteral("11"), 2);
    EXPECT_FALSE(locked());
    EXPECT_FALSE(Form6->results()->exam);
    EXPECT_TRUE(Form1->Report1->isEnabled());
    ASSERT_TRUE(Form6->abandon());

    Form6->ExamCheck->setChecked(true);
    start(QStringLiteral("12"), 2);
    ASSERT_TRUE(Form6->results());
    EXPECT_TRUE(Form6->results()->exam);
    EXPECT_TRUE(locked());
    EXPECT_FALSE(Form6->ExamCheck->isEnabled()) << "an exam is not turned off halfway";
    EXPECT_FALSE(Form1->Report1->isEnabled());
    EXPECT_FALSE(Form1->Print1->isEnabled());
    EXPECT_TRUE(Form6->SeriesInfo->text().contains(exercise::texts::text(exercise::texts::X::ExamInfo, language::Russian)));

    // Checked answers do not end it: the next task is still to come.
    answerAndCheck();
    EXPECT_TRUE(locked());
    Form6->NextButton->click();
    EXPECT_TRUE(locked());
    answerAndCheck();
    EXPECT_FALSE(locked()) << "the last answer ends the exam";
    EXPECT_TRUE(Form1->Report1->isEnabled());
    EXPECT_TRUE(Form6->ExamCheck->isEnabled());

    const QString path = dir.filePath(QStringLiteral("exam.json"));
    ASSERT_TRUE(Form6->saveResults(path));
    EXPECT_EQ(fileOf(path)[QStringLiteral("exam")], true);

    // Given up, it ends too.
    start(QStringLiteral("13"), 3);
    EXPECT_TRUE(locked());
    ASSERT_TRUE(Form6->abandon());
    EXPECT_FALSE(locked());
}

TEST_F(TeacherTools, AnExamHandedOutUnansweredLocksTheLearnersAnalysisWhenOpened) {
    Form6->ExamCheck->setChecked(true);
    Form6->LearnerEdit->setText(QStringLiteral("Петров П."));
    start(QStringLiteral("31337"), 3);
    const QString handout = dir.filePath(QStringLiteral("template.json"));
    ASSERT_TRUE(Form6->saveResults(handout));
    ASSERT_TRUE(Form6->abandon());
    Form6->ExamCheck->setChecked(false);
    EXPECT_FALSE(locked());

    ASSERT_TRUE(Form6->openResults(handout));
    EXPECT_TRUE(Form6->results()->exam);
    EXPECT_TRUE(Form6->ExamCheck->isChecked());
    EXPECT_TRUE(locked());
    EXPECT_TRUE(Form6->answering());
    EXPECT_EQ(Form6->results()->learner, QStringLiteral("Петров П."));
}

// Grading a class is reached from the same menu, against the lesson the program works on.
TEST_F(TeacherTools, TheTeacherMenuOpensTheGradingWindow) {
    ASSERT_TRUE(Form6->GradeAction->isEnabled());
    Form6->GradeAction->trigger();
    QWidget* grading = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("GradingWindow")) grading = w;
    ASSERT_TRUE(grading);
    EXPECT_TRUE(grading->isVisible());
}

// On the teacher's lesson the signal runs in the structure editor: its Build before an answer
// shows the answer, as the main window's does for the built-in lesson.
TEST_F(TeacherTools, TheEditorsBuildBeforeAnAnswerMarksTheTaskSeen) {
    StructureEditor* e = app::structureEditor();
    ASSERT_TRUE(e->openExample(QStringLiteral("grid-network.json")));
    session().setShowsOwnLesson(true);
    ASSERT_TRUE(Form6->onOwnLesson());
    start(QStringLiteral("8"), 2);
    ASSERT_TRUE(Form6->lessonResults());
    e->setPlaying(true);
    EXPECT_FALSE(Form6->lessonResults()->tasks[0].seen);
    e->BuildButton->click();
    EXPECT_TRUE(Form6->lessonResults()->tasks[0].seen);
    EXPECT_FALSE(Form6->lessonResults()->tasks[1].seen);
}

// The XML's question names, in order, and the category it files them under.
struct QuizRead {
    QString category;
    QStringList names;
};
QuizRead readQuiz(const QString& path) {
    QFile f(path);
    QuizRead out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    QXmlStreamReader xml(&f);
    QString type;
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement()) {
            xml.readNext();
            continue;
        }
        if (xml.name() == QLatin1String("question")) type = xml.attributes().value(QLatin1String("type")).toString();
        if (xml.name() == QLatin1String("category")) {
            xml.readNextStartElement();  // <text>
            out.category = xml.readElementText();
        } else if (xml.name() == QLatin1String("name")) {
            xml.readNextStartElement();
            out.names << type + QLatin1Char(' ') + xml.readElementText();
        }
    }
    return out;
}

TEST_F(TeacherTools, HandOutsAreOfTheSeriesTheFieldsDescribeAndNotMadeWhileOneIsOpen) {
    Form6->SeedEdit->setText(QStringLiteral("4711"));
    Form6->LengthSpin->setValue(2);
    ASSERT_TRUE(Form6->QuizAction->isEnabled());
    Form6->QuizAction->trigger();
    const QStringList written = QDir(dir.path()).entryList({QStringLiteral("*.xml")});
    ASSERT_EQ(written.size(), 1);
    const QuizRead quiz = readQuiz(dir.filePath(written[0]));
    EXPECT_TRUE(quiz.category.contains(QStringLiteral("4711"))) << quiz.category.toStdString();
    // Two tasks, a verdict question for each of the three schemes, and a cut question for each
    // failing one: worked out from the series itself.
    const std::optional<exercise::Series> series = exercise::deal(4711, 2);
    int failing = 0;
    for (schemes::ElementSet failed : series->tasks)
        for (Scheme s : analysis::kSchemes) failing += analysis::explain(s, schemes::complement(failed), {}).conducts ? 0 : 1;
    EXPECT_EQ(quiz.names.size(), 2 * 3 + failing) << quiz.names.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Form6->SeriesInfo->text().contains(written[0]));

    // Worksheets: learners from the first seed on, each sheet with its own.
    Form6->AskLearners = [](exercise::Seed first) { return first == 4711 ? std::optional<int>(2) : std::nullopt; };
    Form6->SheetsAction->trigger();
    const QStringList pdfs = QDir(dir.path()).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(pdfs.size(), 1);
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(tool.isEmpty()) << "pdftotext is needed";
    QProcess p;
    p.start(tool, {dir.filePath(pdfs[0]), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60'000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Серия № 4711")));
    EXPECT_TRUE(text.contains(QStringLiteral("Серия № 4712")));
    EXPECT_FALSE(text.contains(QStringLiteral("Серия № 4713")));

    // An empty seed field gets a random seed, shown, and the quiz is of it.
    Form6->SeedEdit->clear();
    EXPECT_TRUE(Form6->writeQuiz(dir.filePath(QStringLiteral("random.xml"))));
    const std::optional<exercise::Seed> shown = exercise::parseSeed(Form6->SeedEdit->text(), language::English).value;
    ASSERT_TRUE(shown);
    EXPECT_TRUE(readQuiz(dir.filePath(QStringLiteral("random.xml"))).category.contains(exercise::seedText(*shown)));

    // A seed that is not one is refused under its field, and nothing is written.
    Form6->SeedEdit->setText(QStringLiteral("12ab"));
    EXPECT_FALSE(Form6->writeQuiz(dir.filePath(QStringLiteral("refused.xml"))));
    EXPECT_TRUE(Form6->SeedNote->isVisibleTo(Form6));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("refused.xml"))));

    // While a series is open a hand-out would hold its answers.
    start(QStringLiteral("4711"), 2);
    EXPECT_FALSE(Form6->QuizAction->isEnabled());
    EXPECT_FALSE(Form6->SheetsAction->isEnabled());
    EXPECT_FALSE(Form6->writeQuiz(dir.filePath(QStringLiteral("open.xml"))));
    EXPECT_FALSE(Form6->writeWorksheets(dir.filePath(QStringLiteral("open.pdf")), 1));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("open.xml"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("open.pdf"))));
}

}  // namespace
