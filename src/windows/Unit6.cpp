/*
 * Deals series of failure tasks and marks the learner's verdicts and cuts. Two parallel states run
 * through it, state_ for the built-in lesson and own_ for the teacher's, and onOwnLesson() picks
 * the one that an action concerns. A series enters through begin(), beginOwn() or openResults().
 * enterTask() then puts its task on the session, check() stores the answer, and next() moves to a
 * task still open. Changes to a series are passed on by refreshing the controls, telling the
 * session and emitting resultsChanged(). Controls exist only after ensureBuilt(), hence the many
 * tests of built_.
 */
#include "windows/Unit6.h"

#include <functional>
#include <tuple>

#include <QBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QMessageBox>
#include <QScrollArea>
#include <QSignalBlocker>

#include "exercise/Results.h"
#include "windows/AnalysisModels.h"
#include "analysis/AnalysisTexts.h"
#include "exercise/ExerciseTexts.h"
#include "handout/MoodleQuiz.h"
#include "handout/Worksheets.h"
#include "structure/LessonFile.h"
#include "windows/Look.h"
#include "windows/ScrollingBody.h"

using windows::exercise_view::LessonSeriesState;

using analysis::Scheme;
using exercise::texts::text;
using exercise::texts::X;

namespace {

constexpr QSize kClientSize(760, 700);
constexpr int kBodyFontPx = 13;
constexpr int kTitleFontPx = 17;
constexpr int kTableRowPx = 24;
constexpr int kSeedEditPx = 170;  // twenty digits, the largest seed
constexpr int kTableRowsShown = 3;  // at the least; more when the answers leave room
constexpr int kGroupEditPx = 140;
constexpr int kLearnerChars = 100;
// A lesson of more elements than this is made ready for exercises on a worker: its engines take
// seconds to build on the largest lessons.
constexpr std::size_t kPreparedInline = 24;
constexpr int kDefaultLearners = 30;

QFont boldFont(int px) {
    QFont f = readingFont(px);
    f.setBold(true);
    return f;
}

// Right and wrong are told by a mark and a word first; the fill repeats it.
void paintMark(QLabel* label, bool right) {
    // A label's Window colour is painted only with autoFillBackground set, which the labels passed
    // here switch on when they are made. A new label without it would change its ink but not its
    // fill.
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, right ? windows::analysis_view::kGoodFill : windows::analysis_view::kBadFill);
    pal.setColor(QPalette::WindowText, right ? windows::analysis_view::kGoodInk : windows::analysis_view::kBadInk);
    label->setPalette(pal);
}

// The name becomes the object name, by which the button can be found whatever its caption in the
// current language. The caption itself is left empty here and set in retranslate().
QPushButton* button(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(true);  // Enter presses the button that has the focus
    return b;
}

}  // namespace

namespace {

// The parts of every answer box: the verdict's two buttons, the cut's label and row (its check
// boxes added by the caller), and the mark under them.
struct AnswerBox {
    // Box is the Qt parent of the other widgets and of the button group, so deleting Box frees
    // them all. These pointers own nothing and must not be used after that.
    QGroupBox* Box;
    QRadioButton *Conducts, *Fails;
    QButtonGroup* Verdict;
    QLabel *CutLabel, *Mark;
};

// Shared by the built-in schemes and the teacher's structures, which differ only in the cut's
// check boxes. addCut is called once, during this call, after the cut's label is in the row and
// before the stretch, so its boxes stand right of the label. Because it runs before the return,
// callers may capture their locals by reference in it.
AnswerBox answerBox(QWidget* parent, const QString& name, const std::function<void(QHBoxLayout*, QGroupBox*)>& addCut) {
    AnswerBox b;
    b.Box = new QGroupBox(parent);
    b.Box->setObjectName(name);
    auto* col = new QVBoxLayout(b.Box);
    col->setContentsMargins(8, 2, 8, 4);
    col->setSpacing(3);
    b.Conducts = new QRadioButton(b.Box);
    b.Fails = new QRadioButton(b.Box);
    b.Verdict = new QButtonGroup(b.Box);
    b.Verdict->addButton(b.Conducts);
    b.Verdict->addButton(b.Fails);
    b.CutLabel = new QLabel(b.Box);
    auto* row = new QHBoxLayout();
    row->setSpacing(4);
    row->addWidget(b.Conducts);
    row->addSpacing(8);
    row->addWidget(b.Fails);
    row->addSpacing(16);
    row->addWidget(b.CutLabel);
    addCut(row, b.Box);
    row->addStretch(1);
    b.Mark = new QLabel(b.Box);
    b.Mark->setWordWrap(true);
    b.Mark->setAutoFillBackground(true);
    b.Mark->setMargin(3);
    // A label takes no focus by default; with this, Tab stops at the explanation, so it can be
    // read from the keyboard once an answer is checked.
    b.Mark->setFocusPolicy(Qt::TabFocus);
    col->addLayout(row);
    col->addWidget(b.Mark);
    return b;
}

}  // namespace

// Only the language, the title and two session signals are set up here. The language has to be in
// state_ before retranslate() is called, and as built_ is still false that call stops after the
// title. The signals may arrive before any control exists, so what they lead to must cope with an
// unbuilt window.
TForm6::TForm6(session::Session* shared)
    : toolkit::Form(QStringLiteral("Упражнение"), kClientSize, Border::Sizeable), Observing(shared) {
    setObjectName(QStringLiteral("Form6"));
    state_.lang = session().language();
    // The learner's own Build before the answer shows it; the run Check builds comes after.
    connect(&session(), &session::Session::runBuiltFor, this, [this](session::Reason why) {
        if (why == session::Reason::Learner) noteSeenOf(false);
    });
    // Covers edits to the teacher's lesson as well as switching between it and the built-in one,
    // so the handler has to work out again which of them is current.
    connect(&session(), &session::Session::ownLessonChanged, this, [this] { lessonSwitched(); });
    // Built when first shown, as the analysis window is: start-up does not pay for it.
    retranslate(state_.lang);
}

// The number is changed before the wait, not after: a queued job compares it first thing and
// returns at once, so closing costs at most the one lesson already being built. The wait itself is
// needed because the jobs read members of this form.
TForm6::~TForm6() {
    // What is queued is dropped; what runs is waited for, its answer then going nowhere.
    preparation_ = -1;
    preparer_.waitForDone();
}

// The contents are built before the base class shows the form, so it first appears complete.
void TForm6::setVisible(bool visible) {
    if (visible) ensureBuilt();
    toolkit::Form::setVisible(visible);
    if (visible && onOwnLesson()) currentLessonExercise();  // made ready before it is asked for
}

void TForm6::ensureBuilt() {
    if (built_) return;
    // Set before the work, not after it: resetInputs() and retranslate() below return early while
    // it is false, and a nested call to ensureBuilt() must not build everything twice.
    built_ = true;
    setFont(readingFont(kBodyFontPx));
    // Created in the order Tab walks them: the lesson, the series, the answers, Check and Next, the
    // results, the file buttons.
    // Both hidden on the built-in lesson, where the window looks as it always has.
    LessonChoice = new LessonSelector(session(), this);
    LessonTitle = new QLabel(this);
    LessonTitle->setObjectName(QStringLiteral("LessonTitle"));
    LessonTitle->setFont(boldFont(kBodyFontPx));
    LessonTitle->setWordWrap(true);
    LessonTitle->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    LessonTitle->hide();
    buildSeriesBox();
    buildTaskArea();
    CheckButton = button(this, "CheckButton");
    NextButton = button(this, "NextButton");
    connect(CheckButton, &QPushButton::clicked, this, [this] { check(); });
    connect(NextButton, &QPushButton::clicked, this, [this] { next(); });
    buildResults();
    SaveButton = button(this, "SaveButton");
    OpenButton = button(this, "OpenButton");
    CloseButton = button(this, "CloseButton");
    connect(SaveButton, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(OpenButton, &QPushButton::clicked, this, [this] { openClick(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { Close(); });

    // The buttons at the bottom go to the outer layout, not into the scrolled body, so Check and
    // Next stay in view however small the window is made.
    const ScrollingBody layout = scrollingBody(this, 8, 6);
    Scroll = layout.scroll;
    QVBoxLayout* root = layout.body;
    root->addWidget(LessonChoice, 0, Qt::AlignLeft);
    root->addWidget(LessonTitle);
    root->addWidget(SeriesBox);
    root->addWidget(TaskArea);
    root->addWidget(ScoreText);
    auto* heading = new QHBoxLayout();
    heading->addWidget(ResultsTitle);
    heading->addSpacing(16);
    heading->addWidget(ResultsNote, 1);
    root->addLayout(heading);
    root->addWidget(ResultsTable, 1);  // the one part that gives way when the answers need room
    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(12, 0, 12, 0);
    bottom->addWidget(CheckButton);
    bottom->addWidget(NextButton);
    bottom->addStretch(1);
    bottom->addWidget(SaveButton);
    bottom->addWidget(OpenButton);
    bottom->addWidget(CloseButton);
    layout.outer->addLayout(bottom);
    // A Minimum vertical policy makes the size hint the least height, so the layout cannot squeeze
    // the answers. The table, with the only stretch in the column, takes what is left.
    for (QWidget* w : std::initializer_list<QWidget*>{SeriesBox, TaskArea, ScoreText})
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    resetInputs();
    // The controls have just been made in their built-in arrangement. Recording that lets
    // showLessonControls() see a difference when the teacher's lesson is current; with a true here
    // it would return without switching anything.
    shownOwn_ = false;
    showLessonControls(onOwnLesson());
    retranslate(state_.lang);
}

void TForm6::buildSeriesBox() {
    SeriesBox = new QGroupBox(this);
    SeriesBox->setObjectName(QStringLiteral("SeriesBox"));
    auto* col = new QVBoxLayout(SeriesBox);
    col->setContentsMargins(8, 4, 8, 6);
    col->setSpacing(4);
    LearnerLabel = new QLabel(SeriesBox);
    LearnerEdit = new QLineEdit(SeriesBox);
    LearnerEdit->setObjectName(QStringLiteral("LearnerEdit"));
    LearnerLabel->setBuddy(LearnerEdit);
    GroupLabel = new QLabel(SeriesBox);
    GroupEdit = new QLineEdit(SeriesBox);
    GroupEdit->setObjectName(QStringLiteral("GroupEdit"));
    GroupEdit->setMaximumWidth(kGroupEditPx);
    GroupLabel->setBuddy(GroupEdit);
    ExamCheck = new QCheckBox(SeriesBox);
    ExamCheck->setObjectName(QStringLiteral("ExamCheck"));
    for (QLineEdit* e : {LearnerEdit, GroupEdit}) {
        e->setMaxLength(kLearnerChars);
        // textEdited comes from typing alone, not from setText(). So openResults() can fill these
        // fields from a file without marking the series just loaded as unsaved.
        connect(e, &QLineEdit::textEdited, this, [this] { learnerEdited(); });
    }
    SeedLabel = new QLabel(SeriesBox);
    SeedEdit = new QLineEdit(SeriesBox);
    SeedEdit->setObjectName(QStringLiteral("SeedEdit"));
    SeedEdit->setMinimumWidth(kSeedEditPx);
    SeedLabel->setBuddy(SeedEdit);
    // A seed is read when a series starts; mended text takes the mark away at once.
    connect(SeedEdit, &QLineEdit::textChanged, this, [this](const QString& typed) {
        // Only takes a mark away. Text that cannot be read gets its mark in typedSeed(), so a
        // learner halfway through typing is not told off.
        if (exercise::parseSeed(typed, state_.lang)) windows::field::mark(SeedEdit, {});
    });
    LengthLabel = new QLabel(SeriesBox);
    LengthSpin = new NumberField(SeriesBox, exercise::kMinTasks, exercise::kMaxTasks, 0, 1, exercise::kDefaultTasks);
    LengthSpin->setObjectName(QStringLiteral("LengthSpin"));
    LengthLabel->setBuddy(LengthSpin);
    StartButton = button(SeriesBox, "StartButton");
    RandomButton = button(SeriesBox, "RandomButton");
    TeacherButton = button(SeriesBox, "TeacherButton");
    // QPushButton::setMenu() does not take ownership, so the button is made the menu's parent to
    // have it freed with it.
    auto* teacher = new QMenu(TeacherButton);
    QuizAction = teacher->addAction(QString(), this, [this] { handoutClick(true); });
    SheetsAction = teacher->addAction(QString(), this, [this] { handoutClick(false); });
    teacher->addSeparator();
    GradeAction = teacher->addAction(QString(), this, [this] {
        // The window that grades is reached through a callback that may be empty;
        // refreshTeacherTools() greys the action out in that case, and this test covers a trigger
        // all the same.
        if (OpenGrading) OpenGrading();
    });
    TeacherButton->setMenu(teacher);
    StoredButton = button(SeriesBox, "StoredButton");
    AbandonButton = button(SeriesBox, "AbandonButton");
    SeedNote = new QLabel(SeriesBox);
    SeedNote->setWordWrap(true);
    SeedNote->setAutoFillBackground(true);
    SeedNote->setMargin(3);
    SeedNote->hide();
    // The note tells of refused seeds and nothing else, so its colours are set once here and only
    // its text and visibility change later.
    paintMark(SeedNote, false);
    SeriesInfo = new QLabel(SeriesBox);
    SeriesInfo->setObjectName(QStringLiteral("SeriesInfo"));
    SeriesInfo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto* who = new QHBoxLayout();
    who->addWidget(LearnerLabel);
    who->addWidget(LearnerEdit, 1);
    who->addSpacing(8);
    who->addWidget(GroupLabel);
    who->addWidget(GroupEdit);
    who->addSpacing(8);
    who->addWidget(ExamCheck);
    auto* first = new QHBoxLayout();
    first->addWidget(SeedLabel);
    first->addWidget(SeedEdit);
    first->addSpacing(8);
    first->addWidget(LengthLabel);
    first->addWidget(LengthSpin);
    first->addSpacing(8);
    first->addWidget(StartButton);
    first->addWidget(RandomButton);
    first->addWidget(TeacherButton);  // its hand-outs are of the seed and length beside it
    first->addStretch(1);
    auto* second = new QHBoxLayout();
    second->addWidget(SeriesInfo, 1);
    second->addWidget(StoredButton);
    second->addWidget(AbandonButton);
    col->addLayout(who);
    col->addLayout(first);
    col->addWidget(SeedNote);
    col->addLayout(second);

    connect(StartButton, &QPushButton::clicked, this, [this] { startTyped(); });
    connect(RandomButton, &QPushButton::clicked, this, [this] { startRandom(); });
    connect(StoredButton, &QPushButton::clicked, this, [this] { startStored(); });
    connect(AbandonButton, &QPushButton::clicked, this, [this] { abandon(); });
}

void TForm6::buildTaskArea() {
    TaskArea = new QWidget(this);
    TaskArea->setObjectName(QStringLiteral("TaskArea"));
    auto* col = new QVBoxLayout(TaskArea);
    col->setContentsMargins(0, 2, 0, 0);
    col->setSpacing(4);
    TaskTitle = new QLabel(TaskArea);
    TaskTitle->setFont(boldFont(kTitleFontPx));
    TaskTitle->setFocusPolicy(Qt::TabFocus);  // a screen reader meets the task before the answers
    TaskText = new QLabel(TaskArea);
    TaskText->setFont(boldFont(kBodyFontPx));
    Hint = new QLabel(TaskArea);
    Hint->setWordWrap(true);
    SeenNote = new QLabel(TaskArea);
    SeenNote->setWordWrap(true);
    SeenNote->setAutoFillBackground(true);
    SeenNote->setMargin(3);
    paintMark(SeenNote, false);
    auto* heading = new QHBoxLayout();
    heading->addWidget(TaskTitle);
    heading->addSpacing(16);
    heading->addWidget(TaskText, 1, Qt::AlignBaseline);
    col->addLayout(heading);
    col->addWidget(Hint);
    col->addWidget(SeenNote);

    // Position i in Boxes, in analysis::kSchemes and in a stored TaskAnswer must mean the same
    // scheme: check() writes answers by position, while refreshBox() reads them back through
    // schemes::indexOf().
    for (std::size_t i = 0; i < Boxes.size(); ++i) {
        SchemeBox& b = Boxes[i];
        b.scheme = analysis::kSchemes[i];
        const AnswerBox a = answerBox(TaskArea, QStringLiteral("Box%1").arg(i + 1), [&](QHBoxLayout* row, QGroupBox* box) {
            // Elements count from 1 and the array from 0, so element 5 of the second scheme sits
            // in Cut[4] of Boxes[1] and is named Cut2_5.
            for (int e = 1; e <= analysis::kElements; ++e) {
                QCheckBox* c = new QCheckBox(QString::number(e), box);
                c->setObjectName(QStringLiteral("Cut%1_%2").arg(i + 1).arg(e));
                b.Cut[std::size_t(e - 1)] = c;
                row->addWidget(c);
            }
        });
        // The two structs are different types, so the pointers are copied across member by member.
        // Both lists must keep the same order: Conducts and Fails share a type, and swapping them
        // on one side would compile and turn the verdicts round.
        std::tie(b.Box, b.Conducts, b.Fails, b.Verdict, b.CutLabel, b.Mark) = std::tie(a.Box, a.Conducts, a.Fails, a.Verdict, a.CutLabel, a.Mark);
        // The choice of verdict decides whether the cut can be ticked and whether Check can be
        // pressed, so a toggle works out both anew.
        connect(b.Verdict, &QButtonGroup::buttonToggled, this, [this] { refreshInputs(); });
        col->addWidget(b.Box);
    }
    StructureArea = new QWidget(TaskArea);
    StructureArea->setObjectName(QStringLiteral("StructureArea"));
    auto* structures = new QVBoxLayout(StructureArea);
    structures->setContentsMargins(0, 0, 0, 0);
    structures->setSpacing(4);
    // Matches shownOwn_ being false after building; showLessonControls() shows this area and hides
    // the scheme boxes together.
    StructureArea->hide();
    col->addWidget(StructureArea);
}

void TForm6::buildResults() {
    ScoreText = new QLabel(this);
    ScoreText->setObjectName(QStringLiteral("ScoreText"));
    ScoreText->setFont(boldFont(kBodyFontPx));
    ScoreText->setWordWrap(true);
    ScoreText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Both models are made now and live as long as the form. showLessonControls() swaps them on
    // the one table, which does not own its model.
    model_ = new windows::exercise_view::TaskListModel(state_, this);
    lessonModel_ = new windows::exercise_view::LessonTaskListModel(own_, this);
    ResultsTable = new QTableView(this);
    ResultsTable->setObjectName(QStringLiteral("ResultsTable"));
    ResultsTable->setModel(model_);
    ResultsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultsTable->setTabKeyNavigation(false);  // arrows move between cells, Tab leaves the table
    ResultsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    ResultsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    ResultsTable->verticalHeader()->hide();
    ResultsTable->verticalHeader()->setDefaultSectionSize(kTableRowPx);
    ResultsTable->horizontalHeader()->setFont(boldFont(kBodyFontPx - 1));
    ResultsTable->horizontalHeader()->setHighlightSections(false);
    ResultsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (int c = windows::exercise_view::TaskListModel::Bridge; c <= windows::exercise_view::TaskListModel::Plant; ++c)
        ResultsTable->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    // With rows of 24 px and three to show, this is 24 * (3 + 1) + 4 = 100 px, one row's height
    // and a little more than the rows themselves need.
    ResultsTable->setMinimumHeight(kTableRowPx * (kTableRowsShown + 1) + 4);
    ResultsTitle = new QLabel(this);
    ResultsTitle->setFont(boldFont(kBodyFontPx));
    ResultsTitle->setBuddy(ResultsTable);
    ResultsNote = new QLabel(this);
}

// ---- series ----

std::optional<exercise::Seed> TForm6::typedSeed(bool randomWhenEmpty) {
    // Gives the seed in the field, or nothing after showing why it was refused and putting the
    // focus on it. With randomWhenEmpty an empty field is first filled with a random seed. As that
    // seed is written into the field, a second call reads the same one, which handoutClick() and
    // writeHandout() count on.
    ensureBuilt();
    if (randomWhenEmpty && SeedEdit->text().trimmed().isEmpty()) SeedEdit->setText(exercise::seedText(exercise::randomSeed()));
    const exercise::Outcome<exercise::Seed> seed = exercise::parseSeed(SeedEdit->text(), state_.lang);
    // Marks the field with the error, or takes an earlier mark away when the seed was read and the
    // error is empty.
    windows::field::mark(SeedEdit, seed.error);
    if (!seed) {
        SeedNote->setText(QStringLiteral("✘ ") + seed.error);
        SeedNote->show();
        SeedEdit->setFocus();
        SeedEdit->selectAll();
        return std::nullopt;
    }
    SeedNote->hide();
    return *seed.value;
}

// Returns true only if a series has begun by the time it returns. For a large lesson still being
// made ready it gives false, although the series may start later through whenPrepared_, which then
// writes the seed into the field itself.
bool TForm6::startTyped() {
    const std::optional<exercise::Seed> seed = typedSeed(false);
    if (!seed || LengthSpin->focusIfUnread()) return false;
    // Both branches are negated, so this reads as: begin on whichever lesson is current, and leave
    // if that did not happen. The dealing is done by beginOwn() itself on the teacher's lesson,
    // but here on the built-in one.
    if (onOwnLesson() ? !beginOwn(*seed, int(LengthSpin->value())) : !begin(exercise::deal(*seed, int(LengthSpin->value()))))
        return false;
    // Writes back the seed as the program spells it, which may differ from what was typed.
    SeedEdit->setText(exercise::seedText(*seed));
    return true;
}

// Whatever is in the seed field is ignored, so a note about it is put away. The new seed appears
// in the field only once a series has begun: a learner who declines to give up unsaved answers
// keeps the seed shown before.
void TForm6::startRandom() {
    ensureBuilt();
    const exercise::Seed seed = exercise::randomSeed();
    SeedNote->hide();
    if (LengthSpin->focusIfUnread()) return;
    const bool begun = onOwnLesson() ? beginOwn(seed, int(LengthSpin->value())) : begin(exercise::deal(seed, int(LengthSpin->value())));
    if (begun) SeedEdit->setText(exercise::seedText(seed));
}

// Goes straight to begin(), hence always to state_, the built-in lesson's side. StoredButton is
// hidden while the teacher's lesson is shown.
void TForm6::startStored() {
    // The combinations as the program ships them, so every learner's B0..B5 are the same.
    begin(exercise::storedSeries(schemes::storedFailed()));
}

// Replaces the built-in lesson's series. The series is tested before the learner is asked about
// unsaved answers, so nobody agrees to drop them for a series that cannot be dealt. On false
// nothing has changed.
bool TForm6::begin(const std::optional<exercise::Series>& series) {
    if (!series || !mayDiscard()) return false;
    // Now, when set, supplies the date in place of the clock.
    state_.results = exercise::resultsFor(*series, Now ? Now() : QDateTime::currentDateTimeUtc());
    // A series can begin before the window has been shown. There are then no fields to read, and
    // the learner, group and exam mark stay as resultsFor() made them.
    if (built_) {
        state_.results->learner = LearnerEdit->text().trimmed();
        state_.results->group = GroupEdit->text().trimmed();
        state_.results->exam = ExamCheck->isChecked();
    }
    state_.current = 0;
    // A series without answers has nothing to lose, so the flag starts down. An answer, an edited
    // name or a look at the solution raises it.
    unsaved_ = false;
    enterTask();
    return true;
}

// The teacher's lesson ready for exercises: at once for a small one, else none while it is made
// ready on the worker (which this starts).
std::shared_ptr<const exercise::LessonExercise> TForm6::currentLessonExercise() {
    // Lessons are compared by content, so an exercise is reused until the lesson itself differs.
    // The running series' own is tried first, then the last one made ready. Failing both, 24
    // elements are still built here on the spot, while 25 go to the worker and the caller gets
    // null for now.
    const std::optional<structure::Lesson>& lesson = session().ownLesson();
    if (!lesson) return nullptr;
    if (own_.on && own_.on->lesson() == *lesson) return own_.on;
    if (prepared_ && prepared_->lesson() == *lesson) return prepared_;
    if (lesson->elements.size() <= kPreparedInline) return prepared_ = std::make_shared<const exercise::LessonExercise>(*lesson);
    startPreparing();
    return nullptr;
}

void TForm6::startPreparing() {
    const std::optional<structure::Lesson>& lesson = session().ownLesson();
    // Asking again for the lesson already under way does nothing, so callers may ask as often as
    // they like without queueing it twice.
    if (!lesson || (preparingFor_ && *preparingFor_ == *lesson)) return;
    preparingFor_ = *lesson;
    // The number tells this request from older ones. The worker compares it before building and
    // prepared() compares it again afterwards.
    const int generation = ++preparation_;
    // With one thread the jobs run in turn. If requests 4 and 5 are queued while 3 is being built,
    // preparation_ is 5 by the time 4 is reached, so 4 returns unbuilt and 5 goes ahead.
    preparer_.setMaxThreadCount(1);
    // An edit in the structure editor makes another lesson: one made ready for an older one is
    // skipped before it starts.
    preparer_.start([this, generation, lesson = *lesson]() mutable {
        // The job works on its own copy of the lesson, because the session's may be edited while
        // this runs.
        if (preparation_ != generation) return;
        auto made = std::make_shared<const exercise::LessonExercise>(std::move(lesson));
        // Queued to the form, so prepared() runs on the form's thread, where controls may be
        // touched. Calling it directly would refresh widgets from the worker.
        QMetaObject::invokeMethod(this, [this, generation, made] { prepared(generation, made); }, Qt::QueuedConnection);
    });
    // Lets the series line say that the lesson is being made ready.
    refresh();
}

void TForm6::prepared(int generation, std::shared_ptr<const exercise::LessonExercise> made) {
    // A newer request has been made since: this result is dropped, and preparingFor_ is left alone
    // as it now speaks of that newer one.
    if (generation != preparation_) return;
    // Left set, it would make startPreparing() refuse this same lesson if it were ever needed
    // again after prepared_ had moved on to another.
    preparingFor_.reset();
    prepared_ = std::move(made);
    const std::optional<structure::Lesson>& lesson = session().ownLesson();
    if (lesson && !(prepared_->lesson() == *lesson) && onOwnLesson()) {
        startPreparing();  // the lesson changed meanwhile: what waits, waits for the new one
        return;
    }
    // The waiting action is taken out of whenPrepared_ before it runs. beginOwn() and
    // openResults() assign to that member, which would otherwise destroy the function while it is
    // executing. It is dropped without running if the learner has gone back to the built-in
    // lesson.
    if (std::function<void()> then = std::exchange(whenPrepared_, {}); then && onOwnLesson()) then();
    refresh();
}

void TForm6::finishPreparation() {
    // Makes the wait synchronous. waitForDone() lets the worker finish, and sendPostedEvents()
    // then delivers its queued call to prepared() here, without a return to the event loop. It
    // loops because prepared() may find the lesson changed and start over.
    while (preparing()) {
        preparer_.waitForDone();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

bool TForm6::beginOwn(exercise::Seed seed, int length) {
    // The teacher's counterpart of begin(), in up to two rounds. If the lesson is not ready, the
    // first round keeps the request and returns false; prepared() later calls the kept function,
    // which comes back here and finds the exercise made.
    const std::shared_ptr<const exercise::LessonExercise> on = currentLessonExercise();
    if (!on) {
        // Asked now, while the learner is there; the series starts once the lesson is ready.
        if (!preparing() || !mayDiscard()) return false;
        // The learner has already agreed to drop these answers. With the flag down, mayDiscard()
        // has nothing to ask about when the second round reaches it.
        ownUnsaved_ = false;
        // Seed and length are captured by value, so what starts is the series asked for, even if
        // the fields are edited during the wait. A later request replaces this one.
        whenPrepared_ = [this, seed, length] {
            if (beginOwn(seed, length) && built_) SeedEdit->setText(exercise::seedText(seed));
        };
        return false;
    }
    // The tasks are dealt before the question about unsaved answers, so a length or seed the
    // lesson cannot deal changes nothing.
    const std::optional<std::vector<exercise::Elements>> tasks = on->deal(seed, length);
    if (!tasks || !mayDiscard()) return false;
    // A series has been found to start now, so an older request still waiting must not replace it
    // later.
    whenPrepared_ = {};
    // The exercise is kept with the results it dealt. Marks, names and explanations come from it,
    // so an edit in the structure editor does not alter a series under way.
    own_.on = on;
    own_.results = on->resultsFor(*tasks, seed, Now ? Now() : QDateTime::currentDateTimeUtc());
    if (built_) {
        own_.results->learner = LearnerEdit->text().trimmed();
        own_.results->group = GroupEdit->text().trimmed();
        own_.results->exam = ExamCheck->isChecked();
    }
    own_.current = 0;
    ownUnsaved_ = false;
    enterTask();
    return true;
}

// Callers ask this after the new series or file has proved usable and before they touch the old
// results, so a refusal leaves everything as it was. ConfirmDiscard, when set, answers in place of
// the message box.
bool TForm6::mayDiscard() {
    if (!unsaved()) return true;
    if (ConfirmDiscard) return ConfirmDiscard();
    return QMessageBox::question(this, windowTitle(), text(X::DiscardQuestion, state_.lang)) == QMessageBox::Yes;
}

// Puts the current task on the main window and opens it for an answer.
void TForm6::enterTask() {
    // Expects results and current to be set already, as task() is read below. The inputs are
    // cleared first, so that the refresh in changed() judges Check by empty boxes and not by the
    // previous task's answer.
    resetInputs();
    if (onOwnLesson()) {
        // The two lessons are told the opposite halves of the same fact. The teacher's takes the
        // working elements, so with 2 and 5 failed out of six the other four are passed; the
        // built-in one takes the failed set as it is.
        session().setOwnWorking(structure::Elements::all(own_.on->elements()) - own_.task().failed);
        // The cut's check boxes depend on which elements failed, so these boxes are made anew for
        // each task, unlike the built-in schemes' fixed ones.
        buildStructureBoxes();
    } else {
        session().put(state_.task().failed);
    }
    changed();
    if (!built_) return;
    if (onOwnLesson()) {
        if (!StructureBoxes.empty()) StructureBoxes.front().Conducts->setFocus();
        return;
    }
    // A box sends Alt+digit back to the control last focused in it, which may be a mark now
    // hidden: each task starts every box at its first answer, and the focus at the first box.
    for (auto b = Boxes.rbegin(); b != Boxes.rend(); ++b) b->Conducts->setFocus();
}

void TForm6::resetInputs() {
    if (!built_) return;
    for (SchemeBox& b : Boxes) {
        // Clearing the buttons would otherwise run refreshInputs() for each toggle with the boxes
        // half reset. Callers refresh once afterwards.
        const QSignalBlocker quiet(b.Verdict);
        // An exclusive group keeps one button checked: let go of that rule to clear both.
        b.Verdict->setExclusive(false);
        // Done while the group is not exclusive. In an exclusive group Qt ignores
        // setChecked(false) on the button that is checked, and the last verdict would stay in view
        // for the next task.
        b.Conducts->setChecked(false);
        b.Fails->setChecked(false);
        b.Verdict->setExclusive(true);
        for (QCheckBox* c : b.Cut) c->setChecked(false);
    }
}

void TForm6::check() {
    // Also reached from the Enter key, so the button's state is tested here too: it is enabled
    // only when every box has a verdict.
    if (!built_ || !answering() || !CheckButton->isEnabled()) return;
    if (onOwnLesson()) {
        checkOwn();
        return;
    }
    exercise::TaskAnswer answer;
    for (std::size_t i = 0; i < Boxes.size(); ++i) {
        exercise::SchemeAnswer& a = answer[i];
        // Ticks are read even where the verdict is that the scheme conducts, since a greyed box
        // keeps its tick. normalised() sees the answer before it is stored, so later marking and
        // saving work from the same form of it.
        a.conducts = Boxes[i].Conducts->isChecked();
        for (int e = 1; e <= analysis::kElements; ++e)
            if (Boxes[i].Cut[std::size_t(e - 1)]->isChecked()) a.cut |= analysis::bit(e);
        a = exercise::normalised(a);
    }
    state_.results->tasks[std::size_t(state_.current)].answer = answer;
    unsaved_ = true;
    // Comes after the answer is stored and before the focus is moved, because it is this refresh
    // that enables or disables NextButton.
    changed();
    // The squares again, in case the learner changed them meanwhile: the run shows the task.
    session().put(state_.task().failed);
    // Built with the reason Check, which the handler in the constructor passes over. The learner's
    // own builds carry another reason and count as a look at the solution.
    session().build(session::Reason::Check);
    if (NextButton->isEnabled())
        NextButton->setFocus();
    else
        SaveButton->setFocus();
}

namespace {

// The next task waiting for its answer, after the current one and then from the start.
template <class S>
bool goOn(S& s) {
    // Refuses to leave a task that still waits for its answer. A negative index means none was
    // found: with ten tasks, the last one current and only index 2 open, the search from 10 fails
    // and the one from 0 gives 2. A finished series returns false and stays where it is.
    if (!s.started() || s.answering()) return false;
    int n = s.unansweredFrom(s.current + 1);
    if (n < 0) n = s.unansweredFrom(0);
    if (n < 0) return false;
    s.current = n;
    return true;
}

template <class S>
bool anyAnswer(const S& s, bool unsaved) {
    // Narrower than the unsaved flag alone. A mere look at the solution or an edited name raises
    // the flag, but does not count as answers to be kept.
    if (!unsaved || !s.started()) return false;
    for (const auto& t : s.results->tasks)
        if (t.answer) return true;
    return false;
}

}  // namespace

void TForm6::next() {
    // goOn() moves current first, and enterTask() then shows whatever task that is.
    if (onOwnLesson() ? goOn(own_) : goOn(state_)) enterTask();
}

bool TForm6::unsavedAnswers() const {
    return onOwnLesson() ? anyAnswer(own_, ownUnsaved_) : anyAnswer(state_, unsaved_);
}

// Gives up the open series of the current lesson. With unsaved answers the question offers to save
// them as well; without any, a plain yes or no is enough, so the learner is asked once in either
// case. Returns false, with the series untouched, if there is none open or the learner goes back.
bool TForm6::abandon() {
    if (onOwnLesson() ? !own_.open() : !state_.open()) return false;
    if (unsavedAnswers()) {
        if (!mayEndOf(onOwnLesson())) return false;
    } else {
        const bool agreed = ConfirmAbandon ? ConfirmAbandon()
                                           : QMessageBox::question(this, windowTitle(), text(X::AbandonQuestion, state_.lang)) ==
                                                 QMessageBox::Yes;
        if (!agreed) return false;
    }
    if (onOwnLesson()) {
        // Results and current are cleared together. Leaving current at an old index would point
        // into a series that no longer exists. The other lesson's series is not touched.
        own_.results.reset();
        own_.current = -1;
    } else {
        state_.results.reset();
        state_.current = -1;
    }
    unsaved() = false;
    resetInputs();
    changed();
    return true;
}

bool TForm6::mayEnd() {
    // The current lesson's series is the one the learner sees; abandoning asks about it only.
    return mayEndOf(onOwnLesson()) && mayEndOf(!onOwnLesson());
}

// True means the series may be let go: it has no unsaved answers, they were saved now, or the
// learner chose to drop them. Asking for the lesson as a parameter lets mayEnd() cover the one not
// shown too.
bool TForm6::mayEndOf(bool own) {
    if (!(own ? anyAnswer(own_, ownUnsaved_) : anyAnswer(state_, unsaved_))) return true;
    // Going back is the starting value, and closing the box without a choice also comes out as
    // that, so doubt never loses answers.
    Keep choice = Keep::GoBack;
    if (ConfirmEnd) {
        choice = ConfirmEnd();
    } else {
        QMessageBox box(QMessageBox::Question, windowTitle(), text(X::EndQuestion, state_.lang),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, isVisible() ? this : nullptr);
        box.setDefaultButton(QMessageBox::Save);
        const int answer = box.exec();
        choice = answer == QMessageBox::Save ? Keep::Save : answer == QMessageBox::Discard ? Keep::Discard : Keep::GoBack;
    }
    switch (choice) {
    // Saving may itself fail or be cancelled in the file dialog. That gives false, and the series
    // is kept rather than ended unsaved.
    case Keep::Save: return saveClickOf(own);
    case Keep::Discard: return true;
    case Keep::GoBack: return false;
    }
    return false;
}

// The name and group belong to the series given: typing them during a series puts them on it.
void TForm6::learnerEdited() {
    const bool own = onOwnLesson();
    // Before a series there is nothing to write to; begin(), beginOwn() read the fields when one
    // starts. A finished series still takes the change, as started() stays true for it.
    if (own ? !own_.started() : !state_.started()) return;
    QString& learnerKept = own ? own_.results->learner : state_.results->learner;
    QString& groupKept = own ? own_.results->group : state_.results->group;
    const QString learner = LearnerEdit->text().trimmed(), group = GroupEdit->text().trimmed();
    // Names are compared after trimming, so a space typed at the end does not make the series
    // unsaved.
    if (learnerKept == learner && groupKept == group) return;
    learnerKept = learner;
    groupKept = group;
    unsaved() = true;
    refresh();
    tellSession();
    emit resultsChanged();
}

void TForm6::noteSeen() { noteSeenOf(onOwnLesson()); }

// The main window's Build shows the built-in lesson whichever lesson this window is on.
void TForm6::noteSeenOf(bool own) {
    if (own) {
        // A task counts as seen only while its answer is still awaited, and once. Looking after
        // Check is expected and leaves no trace.
        if (!own_.answering() || own_.task().seen) return;
        own_.results->tasks[std::size_t(own_.current)].seen = true;
        ownUnsaved_ = true;
    } else {
        if (!state_.answering() || state_.task().seen) return;
        state_.results->tasks[std::size_t(state_.current)].seen = true;
        unsaved_ = true;
    }
    changed();
}

// ---- results file ----

bool TForm6::saveResults(const QString& path) {
    // Writes the current lesson's series, open or finished, to the path. The writers return an
    // error text, empty on success, and the unsaved flag is lowered only then, so a failed save is
    // still asked about later.
    const bool own = onOwnLesson();
    if (own ? !own_.started() : !state_.started()) return false;
    const QString error = own ? exercise::saveFile(*own_.results, *own_.on, path, state_.lang)
                              : exercise::saveFile(*state_.results, path, state_.lang);
    if (!error.isEmpty()) {
        toolkit::ErrorBox(error);
        return false;
    }
    unsaved() = false;
    return true;
}

bool TForm6::openResults(const QString& path) {
    if (onOwnLesson()) {
        const std::shared_ptr<const exercise::LessonExercise> on = currentLessonExercise();
        if (!on) {
            // The file can be read only against a ready exercise, so the request is kept with its
            // path and repeated by prepared(). The false returned now does not mean that the file
            // was refused.
            if (preparing()) whenPrepared_ = [this, path] { openResults(path); };
            return false;
        }
        whenPrepared_ = {};
        // Loaded into a local first. A file that cannot be read, or a learner who will not drop
        // the current answers, leaves the running series as it is.
        const exercise::Outcome<exercise::LessonResults> loaded = exercise::loadFile(path, *on, state_.lang);
        if (!loaded) {
            toolkit::ErrorBox(text(X::OpenFailed, state_.lang).arg(QFileInfo(path).fileName(), loaded.error));
            return false;
        }
        if (!mayDiscard()) return false;
        own_.on = on;
        own_.results = *loaded.value;
        const int open = own_.unansweredFrom(0);
        // With an unanswered task, the series opens at the first of them. With none, the last one
        // is shown: for five answered tasks current becomes 4.
        own_.current = open >= 0 ? open : int(own_.results->tasks.size()) - 1;
        ownUnsaved_ = false;
        if (built_) {
            // What the file holds is shown in the fields, so they agree with the series now on
            // screen. Any note about a refused seed refers to text that is being replaced.
            SeedNote->hide();
            LearnerEdit->setText(own_.results->learner);
            GroupEdit->setText(own_.results->group);
            ExamCheck->setChecked(own_.results->exam);
            SeedEdit->setText(exercise::seedText(own_.results->seed));
            LengthSpin->setValue(int(own_.results->tasks.size()));
        }
        if (open >= 0) {
            enterTask();
        } else {
            // enterTask() is skipped for a finished series, as it would set the session's elements
            // for an answer. The boxes still have to be made here, since the refresh fills in
            // existing ones only.
            buildStructureBoxes();
            changed();
        }
        return true;
    }
    const exercise::Outcome<exercise::Results> loaded = exercise::loadFile(path, state_.lang);
    if (!loaded) {
        toolkit::ErrorBox(text(X::OpenFailed, state_.lang).arg(QFileInfo(path).fileName(), loaded.error));
        return false;
    }
    if (!mayDiscard()) return false;
    state_.results = *loaded.value;
    const int open = state_.unansweredFrom(0);
    state_.current = open >= 0 ? open : int(state_.results->tasks.size()) - 1;
    unsaved_ = false;
    if (built_) {
        SeedNote->hide();
        LearnerEdit->setText(state_.results->learner);
        GroupEdit->setText(state_.results->group);
        ExamCheck->setChecked(state_.results->exam);
        // A series of the stored combinations has no seed; the seed and length fields then keep
        // what they had.
        if (state_.results->seed) {
            SeedEdit->setText(exercise::seedText(*state_.results->seed));
            LengthSpin->setValue(int(state_.results->tasks.size()));
        }
    }
    // Work left in the file goes on where it stopped; a finished series is only shown.
    if (open >= 0)
        enterTask();
    else
        changed();
    return true;
}

// Returns true only when a file has been written, which mayEndOf() relies on to let a series go.
// AskSavePath, when set, gives the path in place of the dialog; an empty path means cancelled.
bool TForm6::saveClickOf(bool own) {
    if (own ? !own_.started() : !state_.started()) return false;
    const auto L = state_.lang;
    const QString suggested = own ? exercise::texts::suggestedFileName(*own_.results, L)
                                  : exercise::texts::suggestedFileName(*state_.results, L);
    QString path = AskSavePath ? AskSavePath(suggested)
                               : QFileDialog::getSaveFileName(isVisible() ? this : nullptr, text(X::SaveTitle, L), suggested,
                                                              text(X::FileFilter, L));
    if (path.isEmpty()) return false;
    // Only a name without any suffix is completed: "group1" becomes "group1.json", while a suffix
    // the user typed is respected.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".json");
    // saveResults() writes the current lesson's series, so it serves only when that is the one
    // meant.
    if (own == onOwnLesson()) return saveResults(path);
    // Asked at the end about the series of the lesson not shown.
    const QString error = own ? exercise::saveFile(*own_.results, *own_.on, path, L) : exercise::saveFile(*state_.results, path, L);
    if (!error.isEmpty()) {
        toolkit::ErrorBox(error);
        return false;
    }
    (own ? ownUnsaved_ : unsaved_) = false;
    return true;
}

void TForm6::openClick() {
    const auto L = state_.lang;
    const QString path = QFileDialog::getOpenFileName(this, text(X::OpenTitle, L), QString(), text(X::FileFilter, L));
    if (!path.isEmpty()) openResults(path);
}

// ---- hand-outs ----

// While a series is open the hand-outs are not made: a quiz's marking and a worksheet's key hold
// the answers of a series a learner could deal with the same seed. The exam mark is the open
// series' and is kept until it ends.
void TForm6::refreshTeacherTools() {
    // seriesOpen() rather than the current lesson's state is asked, in step with the same test in
    // writeHandout().
    const bool open = seriesOpen();
    QuizAction->setEnabled(!open);
    SheetsAction->setEnabled(!open);
    GradeAction->setEnabled(bool(OpenGrading));
    ExamCheck->setEnabled(!open);
}

void TForm6::handoutClick(bool quiz) {
    const auto L = state_.lang;
    // An empty seed field is filled with a random seed here, so the file name suggested below and
    // the hand-out written after it carry the same seed.
    const std::optional<exercise::Seed> seed = typedSeed(true);
    if (!seed || LengthSpin->focusIfUnread()) return;
    // A quiz does not depend on the number of learners, so it keeps this 1 and is not asked about.
    // For worksheets, no number means cancelled.
    std::optional<int> learners = 1;
    if (!quiz) {
        if (AskLearners) {
            learners = AskLearners(*seed);
        } else {
            bool ok = false;
            const int n = QInputDialog::getInt(this, text(X::SheetsTitle, L), text(X::LearnersLabel, L).arg(exercise::seedText(*seed)),
                                               kDefaultLearners, 1, handout::kMostLearners, 1, &ok);
            learners = ok ? std::optional<int>(n) : std::nullopt;
        }
        if (!learners) return;
    }
    const QString lesson = onOwnLesson() ? session().ownLesson()->title : text(X::Title, L);
    // Characters that Windows forbids in file names become underscores, as a lesson's title is
    // free text: "A/B: bridge" with seed 7 gives "A_B_ bridge 7.xml" for a quiz. Both values go
    // through one arg() call, so a "%2" inside a title is not taken for a place to fill.
    const QString suggested = QStringLiteral("%1 %2.%3").arg(lesson, exercise::seedText(*seed), quiz ? QStringLiteral("xml") : QStringLiteral("pdf"))
                                  .replace(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|])")), QStringLiteral("_"));
    QString path = AskSavePath ? AskSavePath(suggested)
                               : QFileDialog::getSaveFileName(this, text(quiz ? X::QuizTitle : X::SheetsTitle, L), suggested,
                                                              text(quiz ? X::QuizFilter : X::SheetsFilter, L));
    if (path.isEmpty()) return;
    const QString suffix = quiz ? QStringLiteral(".xml") : QStringLiteral(".pdf");
    // Unlike a results file, a hand-out must end in its own suffix: a quiz saved as "test.pdf"
    // becomes "test.pdf.xml", and "test.XML" is left alone.
    if (!path.endsWith(suffix, Qt::CaseInsensitive)) path += suffix;
    if (quiz ? writeQuiz(path) : writeWorksheets(path, *learners))
        SeriesInfo->setText(text(X::HandoutWritten, L).arg(QDir::toNativeSeparators(path)));
}

bool TForm6::writeQuiz(const QString& path) {
    return writeHandout(path, 1, true);
}

bool TForm6::writeWorksheets(const QString& path, int learners) {
    return writeHandout(path, learners, false);
}

bool TForm6::writeHandout(const QString& path, int learners, bool quiz) {
    // May be called without the dialogs, through writeQuiz() or writeWorksheets(), so it builds
    // the controls and tests for an open series and a readable seed itself.
    ensureBuilt();
    if (seriesOpen()) return false;
    const std::optional<exercise::Seed> seed = typedSeed(true);
    if (!seed) return false;
    const int length = int(LengthSpin->value());
    std::shared_ptr<const exercise::LessonExercise> on;
    std::function<std::vector<structure::Elements>(exercise::Seed)> deal;
    if (onOwnLesson()) {
        on = currentLessonExercise();
        if (!on) {
            // A first null may only mean that the worker is busy. After the wait the lesson is
            // asked for again, and a second null ends the attempt.
            finishPreparation();  // a hand-out is written at once: the teacher waits for it
            on = currentLessonExercise();
        }
        if (!on) return false;
        // The exercise is captured as a shared pointer, so it lives as long as this function does.
        // A series that cannot be dealt comes out as an empty list.
        deal = [on, length](exercise::Seed s) { return on->deal(s, length).value_or(std::vector<structure::Elements>{}); };
    } else {
        // Made on first use and kept for the rest of the run, as the built-in lesson is the same
        // each time.
        static const auto builtIn = std::make_shared<const exercise::LessonExercise>(structure::builtInLesson());
        on = builtIn;
        deal = [length](exercise::Seed s) { return handout::tasksOf(*exercise::deal(s, length)); };
    }
    const auto L = state_.lang;
    // The quiz gets one series, dealt here from the seed. The worksheets get the dealing function
    // itself along with the number of learners, and call for series as they need them.
    const QString problem = quiz ? handout::writeMoodleQuiz(*on, {*seed, deal(*seed), L, std::nullopt}, path, L)
                                 : handout::writeWorksheets(*on, {*seed, learners, length, L, QDateTime::currentDateTimeUtc(), deal}, path, L);
    if (!problem.isEmpty()) {
        toolkit::ErrorBox(problem);
        return false;
    }
    return true;
}

// ---- showing ----

// The series with its answers and whether it is open go to the session: the analysis keeps the
// answers hidden meanwhile, the report shows them.
void TForm6::changed() {
    // The order lets those who hear resultsChanged() find both the window and the session already
    // up to date.
    refresh();
    tellSession();
    emit resultsChanged();
}

bool TForm6::examOpen() const {
    // Both lessons count, whichever is shown, so switching lessons during an exam does not lift
    // its lock.
    return (state_.open() && state_.results->exam) || (own_.open() && own_.results->exam);
}

void TForm6::tellSession() {
    // The built-in results go with seriesOpen(), not with state_.open() alone. The teacher's
    // series is passed separately below.
    session().setExercise(state_.results, seriesOpen());
    session().setExamLocked(examOpen());
    std::optional<exercise::GivenSeries> lesson;
    // The results mean little without the exercise that dealt them, so they are handed over
    // together or not at all.
    if (own_.results && own_.on) lesson = exercise::GivenSeries{*own_.results, own_.on};
    session().setLessonSeries(std::move(lesson));
}

// Both halves are needed: code that finds this true goes on to dereference session().ownLesson()
// without a further test.
bool TForm6::onOwnLesson() const { return session().showsOwnLesson() && session().ownLesson().has_value(); }

// The current lesson changed, or the teacher's lesson did: the controls follow.
void TForm6::lessonSwitched() {
    // Nothing is lost by leaving here, as ensureBuilt() reads the current lesson when it makes the
    // controls.
    if (!built_) return;
    showLessonControls(onOwnLesson());
    // A large lesson shown here is made ready meanwhile, so Start finds it ready.
    if (isVisible() && onOwnLesson() && session().ownLesson()->elements.size() > kPreparedInline) currentLessonExercise();
    refresh();
}

void TForm6::showLessonControls(bool own) {
    if (own) {
        // Set before the early return below, since the teacher may edit one lesson into another of
        // a different size while it stays the current one, and the greatest length depends on the
        // number of elements.
        LengthSpin->setMaximum(exercise::LessonExercise::maxTasksFor(int(session().ownLesson()->elements.size())));
    }
    if (own == shownOwn_) return;
    shownOwn_ = own;
    for (SchemeBox& b : Boxes) b.Box->setVisible(!own);
    StructureArea->setVisible(own);
    LessonTitle->setVisible(own);
    StoredButton->setVisible(!own);
    // The cast gives both sides of the choice one type. A new model brings other columns, so their
    // resize modes are set again below: fit to contents first, then stretch for the answer
    // columns.
    ResultsTable->setModel(own ? static_cast<QAbstractItemModel*>(lessonModel_) : model_);
    ResultsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (int c = 0; c < ResultsTable->model()->columnCount(); ++c) {
        const bool answers = own ? c >= windows::exercise_view::LessonTaskListModel::FirstStructure && c < lessonModel_->seenColumn()
                                 : c >= windows::exercise_view::TaskListModel::Bridge && c <= windows::exercise_view::TaskListModel::Plant;
        if (answers) ResultsTable->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    }
    if (!own) LengthSpin->setMaximum(exercise::kMaxTasks);
    // A series may have been left on this lesson earlier; its task's boxes are made again so the
    // following refresh can fill them.
    if (own) buildStructureBoxes();
}

QString TForm6::dateText(const QDateTime& d) const {
    // The date is written by the window's language, not the system's, and in local time; series
    // are dated in UTC when they begin.
    const QLocale locale(state_.lang == language::Russian ? QLocale::Russian : QLocale::English);
    return locale.toString(d.toLocalTime(), QLocale::ShortFormat);
}

void TForm6::refresh() {
    // The one place that brings the controls in line with the state. It reads the state and writes
    // the widgets, so it may be called at any time and more often than needed.
    if (!built_) return;
    if (onOwnLesson()) {
        refreshOwn();
        return;
    }
    const auto L = state_.lang;
    const bool started = state_.started();

    if (!started) {
        SeriesInfo->setText(text(X::NoSeries, L));
    } else {
        const exercise::Results& r = *state_.results;
        const QString count = QString::number(r.tasks.size());
        QString info = r.seed ? text(X::SeriesSeeded, L).arg(exercise::seedText(*r.seed), count, dateText(r.date))
                              : text(X::SeriesStored, L).arg(count, dateText(r.date));
        // The info is built from the middle outwards: the learner's line is put before the series
        // line and the exam line after it, and either may be missing.
        if (const QString who = exercise::texts::learnerText(r, L); !who.isEmpty()) info = who + QLatin1Char('\n') + info;
        if (r.exam) info += QLatin1Char('\n') + text(X::ExamInfo, L);
        SeriesInfo->setText(info);
    }
    SaveButton->setEnabled(started);
    AbandonButton->setEnabled(seriesOpen());
    refreshTeacherTools();

    const exercise::Score score = started ? exercise::score(*state_.results) : exercise::Score{};
    if (!started) {
        TaskTitle->setText(QString());
        TaskText->setText(QString());
        Hint->setText(text(X::StartHint, L));
    } else {
        // current counts from 0 and the title from 1, so index 0 of five tasks reads as task 1 of
        // 5.
        const QString title = text(X::TaskTitle, L).arg(state_.current + 1).arg(state_.results->tasks.size());
        TaskTitle->setText(state_.finished() ? text(X::Finished, L) + QStringLiteral(" · ") + title : title);
        TaskText->setText(exercise::texts::combinationText(state_.task().failed, L));
        Hint->setText(state_.answering()  ? text(X::AnswerHint, L)
                      : state_.finished() ? text(X::FinishedHint, L).arg(exercise::texts::tallyText(score.overall, L))
                                          : text(X::CheckedHint, L));
    }
    SeenNote->setText(text(X::Seen, L));
    SeenNote->setVisible(started && state_.task().seen);
    // The task and its combination are two labels on screen. Joined here, a screen reader speaks
    // both when the focus reaches the title.
    TaskTitle->setAccessibleName(TaskTitle->text() + QStringLiteral(". ") + TaskText->text());

    // refreshBox() sets the verdicts with the group's signals blocked, so refreshInputs() must
    // follow to bring the enabled states in line.
    for (SchemeBox& b : Boxes) refreshBox(b);
    refreshInputs();

    if (score.overall.answered == 0) {
        ScoreText->setText(text(X::NothingAnswered, L));
    } else {
        QStringList parts;
        for (Scheme s : analysis::kSchemes)
            parts << text(X::ScoreScheme, L).arg(analysis::texts::schemeName(s, L),
                                                 exercise::texts::tallyText(score.schemes[std::size_t(schemes::indexOf(s))], L));
        ScoreText->setText(parts.join(QStringLiteral("  ·  ")) + QLatin1Char('\n') +
                           text(X::ScoreOverall, L).arg(exercise::texts::tallyText(score.overall, L)));
    }
    // The model is told of the change before the scroll, so the index asked for is of the rows as
    // they are now.
    model_->changed();
    if (started) ResultsTable->scrollTo(model_->index(state_.current, 0));
}

// One scheme's box: open for an answer, or showing the answer given with its mark.
void TForm6::refreshBox(SchemeBox& b) {
    const auto L = state_.lang;
    const int index = schemes::indexOf(b.scheme);
    b.Box->setTitle(QStringLiteral("&%1  %2").arg(index + 1).arg(analysis::texts::schemeName(b.scheme, L)));
    b.Conducts->setText(text(X::Conducts, L));
    b.Fails->setText(text(X::Fails, L));
    b.CutLabel->setText(text(X::CutLabel, L));
    const QString scheme = analysis::texts::schemeName(b.scheme, L);
    for (int e = 1; e <= analysis::kElements; ++e)
        b.Cut[std::size_t(e - 1)]->setAccessibleName(text(X::CutName, L).arg(scheme).arg(e));

    // While an answer is awaited, the function leaves here and does not touch the verdict or the
    // ticks, so a refresh or a change of language keeps what the learner has chosen so far.
    const bool checked = state_.started() && !state_.answering();
    b.Mark->setVisible(checked);
    if (!checked) return;
    const exercise::ElementSet failed = state_.task().failed;
    const exercise::SchemeAnswer& answer = (*state_.task().answer)[std::size_t(index)];
    {
        const QSignalBlocker quiet(b.Verdict);
        // The order works for either answer. In an exclusive group the first call cannot clear a
        // checked Conducts, but checking Fails right after it does.
        b.Conducts->setChecked(answer.conducts);
        b.Fails->setChecked(!answer.conducts);
    }
    for (int e = 1; e <= analysis::kElements; ++e) b.Cut[std::size_t(e - 1)]->setChecked(analysis::contains(answer.cut, e));
    // The mark is worked out from the stored answer each time and not kept, so the explanation
    // also follows a change of language.
    const bool right = exercise::mark(b.scheme, failed, answer) == exercise::Mark::Right;
    b.Mark->setText(right ? text(X::Right, L) : text(X::Wrong, L).arg(exercise::explain(b.scheme, failed, answer, L)));
    paintMark(b.Mark, right);
}

// What can be pressed: the answer while the task is open, Check once every scheme has a verdict.
void TForm6::refreshInputs() {
    if (!built_) return;
    if (onOwnLesson()) {
        const bool open = own_.answering();
        // Without any boxes the loop below would leave this true and Check would open for an empty
        // answer, so it starts false in that case.
        bool allSaid = !StructureBoxes.empty();
        for (StructureBox& b : StructureBoxes) {
            b.Conducts->setEnabled(open);
            b.Fails->setEnabled(open);
            // A cut makes sense only for a structure said to fail. The boxes are greyed, not
            // cleared, so a learner who changes the verdict and back finds the ticks again.
            b.CutLabel->setEnabled(open && b.Fails->isChecked());
            for (auto& [e, c] : b.Cut) c->setEnabled(open && b.Fails->isChecked());
            allSaid = allSaid && b.Verdict->checkedButton() != nullptr;
        }
        CheckButton->setEnabled(open && allSaid);
        // Next waits until the current task is checked, then stays available as long as some task
        // anywhere in the series is unanswered, including earlier ones.
        NextButton->setEnabled(own_.started() && !open && own_.unansweredFrom(0) >= 0);
        return;
    }
    const bool open = state_.answering();
    bool allSaid = true;
    for (SchemeBox& b : Boxes) {
        b.Conducts->setEnabled(open);
        b.Fails->setEnabled(open);
        b.CutLabel->setEnabled(open && b.Fails->isChecked());
        for (QCheckBox* c : b.Cut) c->setEnabled(open && b.Fails->isChecked());
        allSaid = allSaid && b.Verdict->checkedButton() != nullptr;
    }
    CheckButton->setEnabled(open && allSaid);
    // The same rule as for the teacher's lesson: the current task done, and another one still
    // open.
    const bool more = state_.started() && !open && state_.unansweredFrom(0) >= 0;
    NextButton->setEnabled(more);
}

void TForm6::retranslate(language::Language lang) {
    // Both states carry the language, so it is set in both even if one lesson is not shown;
    // switching lessons then needs no translating. Before the window is built only this and the
    // title are done, and ensureBuilt() calls again for the rest.
    state_.lang = lang;
    own_.lang = lang;
    setWindowTitle(text(X::Title, lang));
    if (!built_) return;
    SeriesBox->setTitle(text(X::SeriesBox, lang));
    SeedLabel->setText(text(X::SeedLabel, lang));
    LengthLabel->setText(text(X::LengthLabel, lang));
    LearnerLabel->setText(text(X::LearnerLabel, lang));
    GroupLabel->setText(text(X::GroupLabel, lang));
    AbandonButton->setText(text(X::Abandon, lang));
    StartButton->setText(text(X::Start, lang));
    RandomButton->setText(text(X::Random, lang));
    StoredButton->setText(text(X::Stored, lang));
    SaveButton->setText(text(X::Save, lang));
    OpenButton->setText(text(X::Open, lang));
    CheckButton->setText(text(X::Check, lang));
    NextButton->setText(text(X::Next, lang));
    ResultsTitle->setText(text(X::ResultsTitle, lang));
    ResultsTable->setAccessibleName(analysis::texts::withoutMnemonic(text(X::ResultsTitle, lang)));
    ResultsNote->setText(text(X::ResultsNote, lang));
    CloseButton->setText(text(X::Close, lang));
    ExamCheck->setText(text(X::ExamMode, lang));
    ExamCheck->setToolTip(text(X::ExamTip, lang));
    TeacherButton->setText(text(X::Teacher, lang));
    QuizAction->setText(text(X::QuizAction, lang));
    SheetsAction->setText(text(X::SheetsAction, lang));
    GradeAction->setText(text(X::GradeAction, lang));
    // A refused seed is told again in the new language.
    if (SeedNote->isVisibleTo(this) || windows::field::isMarked(SeedEdit)) {
        const auto seed = exercise::parseSeed(SeedEdit->text(), lang);
        if (!seed) SeedNote->setText(QStringLiteral("✘ ") + seed.error);
        windows::field::mark(SeedEdit, seed.error);
    }
    LengthSpin->setLanguage(lang);
    LessonChoice->retranslate(lang);
    // The boxes exist only for a started series, so this does nothing otherwise, and
    // labelStructureBox() may count on own_.on.
    for (StructureBox& b : StructureBoxes) labelStructureBox(b);
    refresh();
}

// ---- the teacher's lesson ----

// A box per structure of the lesson for the task in the task area, its cut offered among the
// task's failed elements that the structure uses.
void TForm6::buildStructureBoxes() {
    // Deleting the group box takes its buttons, labels and button group with it. The old boxes go
    // even if no new ones follow, so none of an ended series stay behind.
    for (StructureBox& b : StructureBoxes) delete b.Box;
    StructureBoxes.clear();
    if (!own_.started() || !own_.on) return;
    const exercise::LessonExercise& on = *own_.on;
    const exercise::Elements failed = own_.task().failed;
    for (std::size_t i = 0; i < on.structures(); ++i) {
        // This reference is good only until the next emplace_back(), which may move the elements.
        // The cut lambda uses it within this turn of the loop, and the connection below captures
        // this and not the box.
        StructureBox& b = StructureBoxes.emplace_back();
        b.structure = i;
        const AnswerBox a = answerBox(StructureArea, QStringLiteral("StructureBox%1").arg(i + 1), [&](QHBoxLayout* row, QGroupBox* box) {
            // Only elements both failed and used can be ticked: with 2 and 5 failed and a
            // structure of 1, 2 and 3, a single box for 2 is made. Each is kept with its element's
            // number, as its position no longer tells it.
            for (int e : (failed & on.uses(i)).members()) {
                auto* c = new QCheckBox(box);
                c->setObjectName(QStringLiteral("StructureCut%1_%2").arg(i + 1).arg(e));
                b.Cut.emplace_back(e, c);
                row->addWidget(c);
            }
        });
        std::tie(b.Box, b.Conducts, b.Fails, b.Verdict, b.CutLabel, b.Mark) = std::tie(a.Box, a.Conducts, a.Fails, a.Verdict, a.CutLabel, a.Mark);
        connect(b.Verdict, &QButtonGroup::buttonToggled, this, [this] { refreshInputs(); });
        StructureArea->layout()->addWidget(b.Box);
        labelStructureBox(b);
    }
}

// A structure box's words in the current language; the answer in it stays.
void TForm6::labelStructureBox(StructureBox& b) {
    const auto L = state_.lang;
    // The names come from the lesson the series was dealt from, not from the editor's current one,
    // so own_.on must be set before this is called.
    const structure::Lesson& lesson = own_.on->lesson();
    const QString name = exercise::texts::structureName(lesson.structures[b.structure], L);
    // Alt+1..9 reach the first nine boxes, as they reach the built-in schemes' boxes.
    constexpr std::size_t kMnemonicBoxes = 9;
    // The tenth box and later ones get their plain name, since a single digit cannot address them.
    b.Box->setTitle(b.structure < kMnemonicBoxes ? QStringLiteral("&%1  %2").arg(b.structure + 1).arg(name) : name);
    b.Conducts->setText(text(X::Conducts, L));
    b.Fails->setText(text(X::Fails, L));
    b.CutLabel->setText(text(X::CutLabel, L));
    for (auto& [e, c] : b.Cut) {
        c->setText(exercise::namedElements(lesson, exercise::Elements::of({e}), L));
        c->setAccessibleName(text(X::CutName, L).arg(name).arg(e));
    }
}

void TForm6::checkOwn() {
    exercise::LessonTaskAnswer answer;
    // The boxes were made in the order of the structures, so the answers line up with them and
    // refreshOwn() can find each by b.structure.
    for (const StructureBox& b : StructureBoxes) {
        exercise::LessonAnswer& a = answer.emplace_back();
        a.conducts = b.Conducts->isChecked();
        for (const auto& [e, c] : b.Cut)
            if (c->isChecked()) a.cut.insert(e);
        a = exercise::normalised(a);
    }
    // From here the task counts as answered. The order is the same as in check(): store, set the
    // elements, refresh, then choose the focus by what the refresh enabled.
    own_.results->tasks[std::size_t(own_.current)].answer = answer;
    ownUnsaved_ = true;
    // The state again, in case the learner changed it meanwhile: the editor shows the task.
    session().setOwnWorking(structure::Elements::all(own_.on->elements()) - own_.task().failed);
    changed();
    if (NextButton->isEnabled())
        NextButton->setFocus();
    else
        SaveButton->setFocus();
}

void TForm6::refreshOwn() {
    const auto L = state_.lang;
    const bool started = own_.started();
    // During a series its own lesson is described, even if the editor has since changed it; before
    // one, the lesson as it stands now. The second case needs an own lesson to exist, which
    // refresh() has tested.
    const structure::Lesson& lesson = started ? own_.on->lesson() : *session().ownLesson();
    const exercise::LessonIdentity identity = started ? own_.on->identity() : exercise::identityOf(lesson);
    LessonTitle->setText(text(X::LessonLine, L)
                             .arg(identity.title)
                             .arg(lesson.elements.size())
                             .arg(lesson.structures.size())
                             .arg(exercise::shortHash(identity.hash)));
    if (!started) {
        SeriesInfo->setText(text(X::NoSeries, L));
    } else {
        const exercise::LessonResults& r = *own_.results;
        QString info = text(X::SeriesSeeded, L).arg(exercise::seedText(r.seed), QString::number(r.tasks.size()), dateText(r.date));
        if (const QString who = exercise::texts::learnerText(r.learner, r.group, L); !who.isEmpty())
            info = who + QLatin1Char('\n') + info;
        if (r.exam) info += QLatin1Char('\n') + text(X::ExamInfo, L);
        SeriesInfo->setText(info);
    }
    // Added after either text above, since a lesson can be made ready while an earlier series is
    // still shown.
    if (preparing()) SeriesInfo->setText(SeriesInfo->text() + QLatin1Char('\n') + text(X::Preparing, L));
    SaveButton->setEnabled(started);
    AbandonButton->setEnabled(own_.open());
    refreshTeacherTools();

    const exercise::LessonScore score = started ? own_.on->score(*own_.results) : exercise::LessonScore{};
    if (!started) {
        TaskTitle->setText(QString());
        TaskText->setText(QString());
        Hint->setText(text(X::LessonStartHint, L));
    } else {
        const QString title = text(X::TaskTitle, L).arg(own_.current + 1).arg(own_.results->tasks.size());
        TaskTitle->setText(own_.finished() ? text(X::Finished, L) + QStringLiteral(" · ") + title : title);
        TaskText->setText(exercise::texts::combinationText(lesson, own_.task().failed, L));
        Hint->setText(own_.answering()  ? text(X::LessonAnswerHint, L)
                      : own_.finished() ? text(X::FinishedHint, L).arg(exercise::texts::tallyText(score.overall, L))
                                        : text(X::LessonCheckedHint, L));
    }
    SeenNote->setText(text(X::Seen, L));
    SeenNote->setVisible(started && own_.task().seen);
    TaskTitle->setAccessibleName(TaskTitle->text() + QStringLiteral(". ") + TaskText->text());

    const bool checked = started && !own_.answering();
    for (StructureBox& b : StructureBoxes) {
        b.Mark->setVisible(checked);
        // Skips boxes still awaiting an answer, and those whose structure has no entry in the
        // stored one, before it is indexed below.
        if (!checked || b.structure >= own_.task().answer->size()) continue;
        const exercise::LessonAnswer& answer = (*own_.task().answer)[b.structure];
        {
            const QSignalBlocker quiet(b.Verdict);
            b.Conducts->setChecked(answer.conducts);
            b.Fails->setChecked(!answer.conducts);
        }
        for (auto& [e, c] : b.Cut) c->setChecked(answer.cut.contains(e));
        const exercise::Elements& failed = own_.task().failed;
        const bool right = own_.on->mark(b.structure, failed, answer) == exercise::Mark::Right;
        b.Mark->setText(right ? text(X::Right, L) : text(X::Wrong, L).arg(own_.on->explain(b.structure, failed, answer, L)));
        paintMark(b.Mark, right);
    }
    // Runs after the loop because the verdicts were set with signals blocked, and the cut's boxes
    // and Check depend on them.
    refreshInputs();

    if (score.overall.answered == 0) {
        ScoreText->setText(text(X::NothingAnswered, L));
    } else {
        QStringList parts;
        for (std::size_t i = 0; i < score.structures.size(); ++i)
            parts << text(X::ScoreScheme, L).arg(exercise::texts::structureName(own_.on->lesson().structures[i], L),
                                                 exercise::texts::tallyText(score.structures[i], L));
        ScoreText->setText(parts.join(QStringLiteral("  ·  ")) + QLatin1Char('\n') +
                           text(X::ScoreOverall, L).arg(exercise::texts::tallyText(score.overall, L)));
    }
    lessonModel_->changed();
    // The number of answer columns follows the number of structures, which can change without the
    // switch handled in showLessonControls(), so the stretch is set again on each refresh.
    for (int c = lessonModel_->FirstStructure; c < lessonModel_->seenColumn(); ++c)
        ResultsTable->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    if (started) ResultsTable->scrollTo(lessonModel_->index(own_.current, 0));
}

void TForm6::keyPressEvent(QKeyEvent* e) {
    // Enter on the number pad carries the keypad modifier and counts as plain; with Ctrl, Alt or
    // Shift the key goes on to the base class.
    const bool plain = e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier;
    if (e->key() == Qt::Key_Escape && plain) {
        Close();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && plain) {
        QWidget* focus = focusWidget();
        // Enter in the seed or length field starts that series; in the task, it checks or goes on.
        if (focus == SeedEdit || (focus && LengthSpin && LengthSpin->isAncestorOf(focus)) || focus == LengthSpin) {
            startTyped();
            return;
        }
        if (!focus || focus == this || (TaskArea && TaskArea->isAncestorOf(focus))) {
            // At most one of the two is enabled, Check while the task is open and Next after it,
            // so repeated Enter walks through the series. The key is used up even when neither is.
            if (CheckButton && CheckButton->isEnabled())
                check();
            else if (NextButton && NextButton->isEnabled())
                next();
            return;
        }
    }
    // Reached with the focus on a button outside the task area, among other cases, so Enter there
    // is left to the usual handling.
    toolkit::Form::keyPressEvent(e);
}
