#pragma once
// The exercise window: a series of tasks dealt from a seed (or the stored combinations B0..B5),
// each put on the main window's schemes without a run. The learner says for every scheme whether
// the signal reaches the output, and which complete minimal cut stops it; Check runs Build, then
// marks and explains each answer. A score, the list of tasks, and the results in a file on request.
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableView>
#include <QThreadPool>
#include <array>
#include <atomic>
#include <functional>
#include <optional>

#include "exercise/Exercise.h"
#include "schemes/Schemes.h"
#include "toolkit/Form.h"
#include "windows/Observing.h"
#include "windows/NumberField.h"
#include "windows/ExerciseModels.h"
#include "windows/Captions.h"
#include "windows/LessonSelector.h"

class TForm6 : public toolkit::Form, public Observing {
    Q_OBJECT
public:
    explicit TForm6(session::Session* shared = nullptr);
    ~TForm6() override;

    // One scheme's answer: the verdict, the cut picked, and once checked its mark.
    struct SchemeBox {
        analysis::Scheme scheme;
        QGroupBox* Box;
        QButtonGroup* Verdict;
        QRadioButton* Conducts;
        QRadioButton* Fails;
        QLabel* CutLabel;
        std::array<QCheckBox*, analysis::kElements> Cut;  // elements 1..5
        QLabel* Mark;  // right, or wrong and why
    };

    // One structure's answer on a lesson of the teacher's own: as a scheme's, the cut offered
    // among the failed elements the structure uses only, so a large lesson gives a short list.
    struct StructureBox {
        std::size_t structure = 0;
        QGroupBox* Box = nullptr;
        QButtonGroup* Verdict = nullptr;
        QRadioButton* Conducts = nullptr;
        QRadioButton* Fails = nullptr;
        QLabel* CutLabel = nullptr;
        std::vector<std::pair<int, QCheckBox*>> Cut;  // element, its box
        QLabel* Mark = nullptr;
    };

    // ---- controls, built when the window is first shown ----
    LessonSelector* LessonChoice = nullptr;  // there only while the editor holds a lesson
    QLabel* LessonTitle = nullptr;           // which lesson a series on the teacher's lesson is on
    QWidget* StructureArea = nullptr;        // the structure boxes, on the teacher's lesson
    std::vector<StructureBox> StructureBoxes;
    QScrollArea* Scroll = nullptr;  // all but the buttons, when the window is made small
    QGroupBox* SeriesBox = nullptr;
    QLabel* SeedLabel = nullptr;
    QLineEdit* SeedEdit = nullptr;  // the series' seed, to type or to copy
    QLabel* LengthLabel = nullptr;
    NumberField* LengthSpin = nullptr;
    QLabel* LearnerLabel = nullptr;
    QLineEdit* LearnerEdit = nullptr;  // the learner's name, optional, kept with the results
    QLabel* GroupLabel = nullptr;
    QLineEdit* GroupEdit = nullptr;
    QPushButton* StartButton = nullptr;
    QPushButton* RandomButton = nullptr;
    QPushButton* StoredButton = nullptr;
    QCheckBox* ExamCheck = nullptr;  // the next series is taken as an exam
    QPushButton* SaveButton = nullptr;
    QPushButton* OpenButton = nullptr;
    QLabel* SeriesInfo = nullptr;  // the series given: seed, length, date
    QLabel* SeedNote = nullptr;    // why a typed seed was refused
    QWidget* TaskArea = nullptr;
    QLabel* TaskTitle = nullptr;
    QLabel* TaskText = nullptr;  // the failed and working elements
    QLabel* Hint = nullptr;
    QLabel* SeenNote = nullptr;
    std::array<SchemeBox, 3> Boxes{};
    QPushButton* CheckButton = nullptr;
    QPushButton* NextButton = nullptr;
    QPushButton* AbandonButton = nullptr;
    QLabel* ScoreText = nullptr;
    QLabel* ResultsTitle = nullptr;
    QTableView* ResultsTable = nullptr;
    QLabel* ResultsNote = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* TeacherButton = nullptr;  // hand-outs and grading, in its menu
    QAction* QuizAction = nullptr;
    QAction* SheetsAction = nullptr;
    QAction* GradeAction = nullptr;

    SchemeBox& box(analysis::Scheme s) { return Boxes[std::size_t(schemes::indexOf(s))]; }

    // The series with the answers so far; none before the first series. A report reads them here
    // and follows resultsChanged().
    const std::optional<exercise::Results>& results() const { return state_.results; }
    // A series on the teacher's lesson, kept apart from the built-in one, with its lesson.
    const std::optional<exercise::LessonResults>& lessonResults() const { return own_.results; }
    const exercise::LessonExercise* lessonExercise() const { return own_.on.get(); }
    // The window works on the teacher's lesson: it is the current lesson.
    bool onOwnLesson() const;
    // The task in the task area: an index into the current lesson's tasks, -1 without a series.
    int currentTask() const { return onOwnLesson() ? own_.current : state_.current; }
    // A task is open and waiting for its answer.
    bool answering() const { return onOwnLesson() ? own_.answering() : state_.answering(); }
    // Some task of a series still waits for its answer: the answers stay hidden elsewhere.
    bool seriesOpen() const { return state_.open() || own_.open(); }
    // Answers given since the last save, load or new series.
    bool unsavedAnswers() const;
    language::Language Language() const { return state_.lang; }

    void ensureBuilt();
    bool built() const { return built_; }
    void setVisible(bool visible) override;

    // ---- what the buttons do ----
    // A series from the typed seed and length; a refused seed is explained under the field.
    bool startTyped();
    void startRandom();
    void startStored();
    // Marks the answer given, then runs Build on the main window so the run shows the truth.
    void check();
    void next();
    // Ends a series before its last task, once the learner agrees; the answers show again.
    bool abandon();
    // Asked before the program ends: true once unsaved answers are saved or given up, false
    // when the learner goes back.
    bool mayEnd();
    // False after an error box, or when the learner keeps answers not yet saved.
    bool saveResults(const QString& path);
    bool openResults(const QString& path);
    // Hand-outs of the series the seed and length fields describe, on the current lesson: a quiz
    // for the course platform, and worksheets for this many learners. None while a series is
    // open, since both hold the answers.
    bool writeQuiz(const QString& path);
    bool writeWorksheets(const QString& path, int learners);
    // A large lesson is made ready for exercises on a worker, the window answering meanwhile; a
    // series or a file asked for then starts or opens once it is ready.
    bool preparing() const { return preparingFor_.has_value(); }
    void finishPreparation();

    // Asked before answers not yet saved give way to others; by default in a message box.
    std::function<bool()> ConfirmDiscard;
    // Asked before the program ends or a series is abandoned with answers not yet saved.
    enum class Keep { Save, Discard, GoBack };
    std::function<Keep()> ConfirmEnd;
    // Asked before a series is abandoned when nothing is lost but the tasks not yet answered.
    std::function<bool()> ConfirmAbandon;
    // The file to save to, from the suggested name; empty when the learner gives up. A file
    // dialog by default.
    std::function<QString(const QString& suggested)> AskSavePath;
    // When a series is given; the system clock by default.
    std::function<QDateTime()> Now;
    // How many learners worksheets are for, the first one's seed given; none gives up. A dialog
    // by default.
    std::function<std::optional<int>(exercise::Seed first)> AskLearners;
    // Opens the window that grades a class's results files; the program sets it.
    std::function<void()> OpenGrading;

    // ---- slots ----
    // Build ran on the main window, or a report showed the verdicts: before an answer, the task
    // counts as seen.
    void noteSeen();
    // The structure editor's Build: the teacher's lesson, whichever lesson this window shows.
    void noteOwnSeen() { noteSeenOf(true); }
    void retranslate(language::Language lang);

signals:
    void resultsChanged();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildSeriesBox();
    void buildTaskArea();
    void buildResults();
    bool begin(const std::optional<exercise::Series>& series);
    bool mayDiscard();
    void enterTask();
    void resetInputs();
    void changed();
    // The series and whether one is open, to the session.
    void tellSession();
    void refresh();
    void refreshInputs();
    void refreshBox(SchemeBox& b);
    void learnerEdited();
    bool saveClick() { return saveClickOf(onOwnLesson()); }
    bool saveClickOf(bool own);
    bool mayEndOf(bool own);
    bool& unsaved() { return onOwnLesson() ? ownUnsaved_ : unsaved_; }
    void lessonSwitched();
    void showLessonControls(bool own);
    std::shared_ptr<const exercise::LessonExercise> currentLessonExercise();
    bool beginOwn(exercise::Seed seed, int length);
    void buildStructureBoxes();
    void labelStructureBox(StructureBox& b);
    void noteSeenOf(bool own);
    void checkOwn();
    void refreshOwn();
    QString suggestedFileName() const;
    void openClick();
    QString dateText(const QDateTime& d) const;
    // The seed typed, or a random one put in the field when it is empty; none, explained under
    // the field, when the text is not a seed.
    std::optional<exercise::Seed> typedSeed(bool randomWhenEmpty);
    void startPreparing();
    void prepared(int generation, std::shared_ptr<const exercise::LessonExercise> made);
    void handoutClick(bool quiz);
    bool writeHandout(const QString& path, int learners, bool quiz);
    void refreshTeacherTools();
    // A series taken in exam mode is open.
    bool examOpen() const;

    windows::exercise_view::SeriesState state_;
    windows::exercise_view::TaskListModel* model_ = nullptr;
    bool built_ = false;
    bool unsaved_ = false;        // answers or a seen mark since the last save, load or new series
    windows::exercise_view::LessonSeriesState own_;
    windows::exercise_view::LessonTaskListModel* lessonModel_ = nullptr;
    bool ownUnsaved_ = false;
    bool shownOwn_ = false;       // the controls show the teacher's lesson

    // The teacher's lesson made ready for exercises, the one being made, and what waits for it.
    std::shared_ptr<const exercise::LessonExercise> prepared_;
    std::optional<structure::Lesson> preparingFor_;
    std::function<void()> whenPrepared_;
    std::atomic<int> preparation_{0};  // the latest preparation asked for; read by the worker
    QThreadPool preparer_;
};
