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
#include <array>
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

    // ---- slots ----
    // Build ran on the main window, or a report showed the verdicts: before an answer, the task
    // counts as seen.
    void noteSeen();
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

    windows::exercise_view::SeriesState state_;
    windows::exercise_view::TaskListModel* model_ = nullptr;
    bool built_ = false;
    bool unsaved_ = false;        // answers or a seen mark since the last save, load or new series
    windows::exercise_view::LessonSeriesState own_;
    windows::exercise_view::LessonTaskListModel* lessonModel_ = nullptr;
    bool ownUnsaved_ = false;
    bool shownOwn_ = false;       // the controls show the teacher's lesson
};
