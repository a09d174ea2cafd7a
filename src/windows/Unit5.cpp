/*
 * Presents the analysis of three schemes on tabs, with a charts tab beside them and a separate
 * page for the user's own lesson. The window keeps copies of the session's states, run states,
 * language and lock flags; session signals update a copy and then call refresh(), which recomputes
 * the explanations and pushes them into the models and labels. Edits of p take the opposite way,
 * into the session first, and return through its change signal. Widgets are created on first
 * showing, so methods that touch them return early until then, and the end of the build applies
 * whatever was stored meanwhile.
 */
#include "windows/Unit5.h"

#include "windows/LessonAnalysis.h"

#include <QAction>
#include <QBoxLayout>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>

#include "analysis/AnalysisTexts.h"
#include "analysis/Text.h"
#include "report/ReportTexts.h"
#include "windows/ChartPages.h"
#include "analysis/ChartTexts.h"
#include "windows/Look.h"
#include "windows/ScrollingBody.h"

using analysis::ElementSet;
using analysis::kElements;
using analysis::kStates;
using analysis::Scheme;
using analysis::texts::kPDecimals;
using analysis::texts::kPTypedDecimals;
using analysis::texts::kResultDecimals;
using analysis::texts::T;
using analysis::texts::text;
using analysis::texts::withoutMnemonic;
using namespace windows::analysis_view;

namespace {

constexpr QSize kClientSize(1000, 660);
constexpr int kBodyFontPx = 13;
constexpr int kBannerFontPx = 18;
constexpr int kTableColumns = kElements + 1;  // the five elements and the output
constexpr int kTableRowPx = 24;
constexpr int kTableColumnPx = 46;
constexpr int kListRowsShown = 4;
constexpr int kLockMarginPx = 40;
constexpr int kLockTextPx = 680;  // the lock's lines, short enough to read at a glance
constexpr int kLockGapPx = 12;


QFont bodyFont() { return readingFont(kBodyFontPx); }
QFont boldFont(int px) {
    QFont f = readingFont(px);
    f.setBold(true);
    return f;
}

// Makes a heading without text; retranslate() fills it in. The buddy lets a mnemonic in that text
// move the focus to the list or table below the heading.
QLabel* title(QWidget* buddy) {
    auto* l = new QLabel();
    l->setFont(boldFont(kBodyFontPx));
    l->setBuddy(buddy);
    return l;
}

}  // namespace

TForm5::TForm5(session::Session* shared)
    : toolkit::Form(QStringLiteral("Анализ"), kClientSize, Border::Sizeable), Observing(shared) {
    setObjectName(QStringLiteral("Form5"));
    // Belongs to the window rather than to the print button, so it exists before the contents are
    // built and showLock() can switch it at that stage.
    printAction_ = new QAction(this);
    printAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    printAction_->setShortcutContext(Qt::WindowShortcut);
    connect(printAction_, &QAction::triggered, this, [this] {
        if (!locked_) emit printRequested();
    });
    addAction(printAction_);
    const session::Session& s = session();
    // The signals connected below report later changes only, so the present values are copied
    // first.
    states_ = s.working();
    runStates_ = s.runStates();
    concealed_ = s.seriesOpen();
    locked_ = s.examLocked();
    lang_ = s.language();
    connect(&s, &session::Session::statesChanged, this, &TForm5::setStates);
    connect(&s, &session::Session::runStatesChanged, this, &TForm5::setRunStates);
    connect(&s, &session::Session::seriesOpenChanged, this, &TForm5::setConcealed);
    connect(&s, &session::Session::examLockChanged, this, &TForm5::setLocked);
    connect(&s, &session::Session::pChanged, this, &TForm5::refreshReliability);
    connect(&s, &session::Session::ownLessonChanged, this, &TForm5::showLesson);
    // The contents are built when the window is first shown: nothing of it is needed before,
    // and building it would lengthen the program's start-up.
    showLock();
    // With nothing built yet, this call and the one before it set just the print action's state
    // and the window title.
    retranslate(lang_);
}

void TForm5::setVisible(bool visible) {
    // The contents must exist before the base class shows the window. The showLesson() call has to
    // come after it, because that method tests isVisible().
    if (visible) ensureBuilt();
    toolkit::Form::setVisible(visible);
    // A lesson's page is worked out only while it can be seen: an edit in the structure editor
    // with the window closed costs nothing here.
    if (visible) showLesson();
}

void TForm5::ensureBuilt() {
    if (built_) return;
    // Set before the work starts: showLock() and retranslate() at the end of this method return
    // early while it is false.
    built_ = true;
    setFont(bodyFont());
    const ScrollingBody layout = scrollingBody(this, 10, 8);
    Scroll = layout.scroll;
    QVBoxLayout* root = layout.body;
    QWidget* body = Scroll->widget();
    LockPage = new QWidget(this);
    LockPage->setObjectName(QStringLiteral("LockPage"));
    auto* lock = new QVBoxLayout(LockPage);
    lock->setContentsMargins(kLockMarginPx, kLockMarginPx, kLockMarginPx, kLockMarginPx);
    LockedTitle = new QLabel(LockPage);
    LockedTitle->setFont(boldFont(kBannerFontPx));
    LockedNote = new QLabel(LockPage);
    // A column no wider than kLockTextPx, centred: its lines wrap at its width.
    auto* column = new QWidget(LockPage);
    column->setObjectName(QStringLiteral("LockLines"));
    column->setMaximumWidth(kLockTextPx);
    auto* lines = new QVBoxLayout(column);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(kLockGapPx);
    for (QLabel* l : {LockedTitle, LockedNote}) {
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        l->setFocusPolicy(Qt::TabFocus);  // a screen reader user reaches the reason
        lines->addWidget(l);
    }
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    // The huge stretch factor gives the column nearly the whole row until it reaches its maximum
    // width, after which the two side stretches share the rest. In a row of 920 pixels the column
    // takes 680 and about 120 remain on each side.
    row->addWidget(column, kLockTextPx);
    row->addStretch(1);
    lock->addStretch(1);
    lock->addLayout(row);
    // One part of the free height goes above the lines and two below, so they sit a little over
    // the middle.
    lock->addStretch(2);
    LockPage->hide();
    layout.outer->addWidget(LockPage, 1);

    LessonChoice = new LessonSelector(session(), body);
    root->addWidget(LessonChoice);
    ReliabilityBox = new QWidget(body);
    ReliabilityBox->setObjectName(QStringLiteral("ReliabilityBox"));
    buildReliabilityControls(ReliabilityBox);
    root->addWidget(ReliabilityBox);
    RunNote = new QLabel(body);
    RunNote->setObjectName(QStringLiteral("RunNote"));
    RunNote->setWordWrap(true);
    RunNote->setMargin(4);
    RunNote->setAutoFillBackground(true);
    QPalette notePalette = RunNote->palette();
    notePalette.setColor(QPalette::Window, kCurrentFill);
    RunNote->setPalette(notePalette);
    RunNote->setFocusPolicy(Qt::TabFocus);  // read before the tabs by a screen reader
    RunNote->hide();
    root->addWidget(RunNote);

    Tabs = new QTabWidget(body);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    for (int i = 0; i < 3; ++i) {
        // The scheme has to be set before buildView(), which explains it at once. refreshView()
        // finds a tab through schemes::indexOf(), so the tabs must be added in that same order.
        Views[i].scheme = analysis::kSchemes[i];
        buildView(Views[i]);
        // The caption stays empty here because it depends on the scheme's state; refreshView()
        // writes it.
        Tabs->addTab(Views[i].page, QString());
    }
    Charts = new ChartPages(session());
    Tabs->addTab(Charts, QString());
    root->addWidget(Tabs, 1);
    Lesson = new LessonAnalysis(session(), body);
    Lesson->hide();
    root->addWidget(Lesson, 1);

    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    ReportButton = button("ReportButton");
    PrintButton = button("PrintButton");
    CloseButton = button("CloseButton");
    // Disabled while locked, and checked again: no report leaves a locked window by any way.
    connect(ReportButton, &QPushButton::clicked, this, [this] {
        if (!locked_) emit reportRequested();
    });
    connect(PrintButton, &QPushButton::clicked, this, [this] {
        if (!locked_) emit printRequested();
    });
    connect(CloseButton, &QPushButton::clicked, this, [this] { Close(); });
    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(12, 0, 12, 0);
    bottom->addWidget(ReportButton);
    bottom->addWidget(PrintButton);
    bottom->addStretch(1);
    bottom->addWidget(CloseButton);
    layout.outer->addLayout(bottom);

    // Applies a lock that arrived before the widgets existed. retranslate() then fills in the
    // texts and ends with refresh(), which brings the data.
    showLock();
    retranslate(lang_);
}

void TForm5::buildReliabilityControls(QWidget* box) {
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const analysis::PSetting& now = pSetting();
    auto spin = [box, &now](const char* name) {
        auto* s = new NumberField(box, 0.0, 1.0, kPTypedDecimals, 0.01, now.p, kPDecimals);
        s->setObjectName(QString::fromLatin1(name));
        return s;
    };
    CommonPLabel = new QLabel(box);
    CommonPLabel->setFont(boldFont(kBodyFontPx));
    CommonP = spin("CommonP");
    CommonPLabel->setBuddy(CommonP);
    row->addWidget(CommonPLabel);
    row->addWidget(CommonP);
    row->addSpacing(24);
    OwnPLabel = new QLabel(box);
    row->addWidget(OwnPLabel);
    // The factory refers to the local spin, so it may be called only while this function runs.
    OwnPValues = new OwnValues(box, row, QStringLiteral("OwnP"), [&spin] {
        NumberField* f = spin("OwnP");
        // Five in a row with room for four decimals: stepped by the arrow keys and the wheel.
        f->setButtonSymbols(QAbstractSpinBox::NoButtons);
        return f;
    });
    OwnPCheck = OwnPValues->Check;
    OwnP = OwnPValues->Field;
    // Filled before the edited signal is connected, so the starting values are not sent to the
    // session as an edit.
    OwnPValues->show(now.p, now.own);
    connect(OwnPValues, &OwnValues::edited, this, [this] {
        // Starts from the session's whole setting and replaces the elements' own values, so the
        // common p is kept.
        analysis::PSetting s = session().p();
        s.own = OwnPValues->own();
        session().setPSetting(s);
    });
    row->addStretch(1);
    // The new value comes back through pChanged to refreshReliability(), which redraws everything
    // that depends on p.
    connect(CommonP, &QDoubleSpinBox::valueChanged, this, [this](double p) { session().setP(p); });
}

void TForm5::buildView(SchemeView& v) {
    // Filled before the models are created from v.state. Later refreshes alter the same object and
    // call changed() on the models, so the state and its view must stay together.
    v.state.x = analysis::explain(v.scheme, states_[schemes::indexOf(v.scheme)], reliabilities());
    v.state.lang = lang_;
    v.page = new QWidget();
    auto* grid = new QGridLayout(v.page);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);

    v.Verdict = new QLabel(v.page);
    v.Verdict->setFont(boldFont(kBannerFontPx));
    v.Verdict->setWordWrap(true);
    v.Verdict->setMargin(8);
    v.Verdict->setAutoFillBackground(true);
    v.Verdict->setFocusPolicy(Qt::TabFocus);  // a screen reader user reaches the verdict first
    grid->addWidget(v.Verdict, 0, 0, 1, 3);
    v.Concealed = new QLabel(v.page);
    v.Concealed->setFont(boldFont(kBodyFontPx));
    v.Concealed->setWordWrap(true);
    v.Concealed->setMargin(8);
    v.Concealed->setFocusPolicy(Qt::TabFocus);
    v.Concealed->hide();
    // Shares the grid cell of the verdict; refreshView() shows one of the two and hides the other.
    grid->addWidget(v.Concealed, 0, 0, 1, 3);

    auto list = [&](SetListModel* model) {
        auto* l = new QListView(v.page);
        l->setModel(model);
        // Room for four rows: 4 * (24 + 2) + 6 = 110 pixels, the 2 being the one-pixel spacing
        // above and below a row. Longer lists scroll.
        l->setFixedHeight(kListRowsShown * (kTableRowPx + 2) + 6);
        l->setSpacing(1);
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
        return l;
    };
    v.PathsModel = new SetListModel(v.state, SetListModel::Kind::Paths, v.page);
    v.CutsModel = new SetListModel(v.state, SetListModel::Kind::Cuts, v.page);
    v.Paths = list(v.PathsModel);
    v.PathsTitle = title(v.Paths);
    v.Cuts = list(v.CutsModel);
    v.CutsTitle = title(v.Cuts);
    grid->addWidget(v.PathsTitle, 1, 0);
    grid->addWidget(v.Paths, 2, 0);
    grid->addWidget(v.CutsTitle, 1, 1);
    grid->addWidget(v.Cuts, 2, 1);

    v.ElementsModel = new ElementsModel(v.state, v.page);
    v.Elements = new QTableView(v.page);
    v.Elements->setModel(v.ElementsModel);
    v.Elements->verticalHeader()->hide();
    v.Elements->setTabKeyNavigation(false);  // arrows move between cells, Tab leaves the table
    v.Elements->verticalHeader()->setDefaultSectionSize(kTableRowPx);
    v.Elements->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v.Elements->setSelectionBehavior(QAbstractItemView::SelectRows);
    v.Elements->setSelectionMode(QAbstractItemView::SingleSelection);
    v.Elements->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v.Elements->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v.Elements->horizontalHeader()->setFont(boldFont(kBodyFontPx - 1));
    v.Elements->horizontalHeader()->setHighlightSections(false);
    v.Elements->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call above, which sets the mode of every section and would undo this
    // exception.
    v.Elements->horizontalHeader()->setSectionResizeMode(ElementsModel::State, QHeaderView::Stretch);
    // Both scroll bars are off, so the height has to hold the header and all the rows: 5 * 24 + 4
    // = 124 pixels plus the header. A change of the row height must go through kTableRowPx to keep
    // the last row visible.
    v.Elements->setFixedHeight(v.Elements->horizontalHeader()->sizeHint().height() + kElements * kTableRowPx + 4);
    v.ElementsTitle = title(v.Elements);
    grid->addWidget(v.ElementsTitle, 3, 0, 1, 2);
    grid->addWidget(v.Elements, 4, 0, 1, 2);

    v.Reliability = new QLabel(v.page);
    v.Reliability->setFont(boldFont(kBodyFontPx + 2));
    v.Reliability->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    grid->addWidget(v.Reliability, 5, 0, 1, 2);
    // Row 6 holds nothing on the left and takes the spare height, which pushes the table note down
    // to the bottom.
    grid->setRowStretch(6, 1);

    v.TableModel = new StructureModel(v.state, v.page);
    v.Table = new QTableView(v.page);
    v.Table->setModel(v.TableModel);
    v.Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v.Table->setTabKeyNavigation(false);
    v.Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    v.Table->setSelectionMode(QAbstractItemView::SingleSelection);
    v.Table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v.Table->verticalHeader()->setDefaultSectionSize(kTableRowPx);
    v.Table->verticalHeader()->setMinimumWidth(44);
    v.Table->horizontalHeader()->setHighlightSections(false);
    v.Table->horizontalHeader()->setFont(boldFont(kBodyFontPx - 1));
    v.Table->verticalHeader()->setHighlightSections(false);
    QFont bold = v.Table->font();
    bold.setBold(true);
    v.TableModel->setBoldFont(bold);
    for (int c = 0; c < kElements; ++c) v.Table->setColumnWidth(c, kTableColumnPx - 8);
    // The column after the elements is the output, and it takes the width they leave.
    v.Table->horizontalHeader()->setSectionResizeMode(kElements, QHeaderView::Stretch);
    // The horizontal scroll bar is off, so the width must fit everything: 44 for the row header, 5
    // * 38 for the elements, 84 for the output and 4 to spare make 322 pixels, plus the vertical
    // scroll bar.
    v.Table->setFixedWidth(44 + kElements * (kTableColumnPx - 8) + 84 + v.Table->verticalScrollBar()->sizeHint().width() + 4);
    v.TableTitle = title(v.Table);
    v.TableNote = new QLabel(v.page);
    v.TableNote->setWordWrap(true);
    grid->addWidget(v.TableTitle, 1, 2);
    // Spans rows 2 to 7, so the table runs beside the lists, the element table, the reliability
    // text and the note.
    grid->addWidget(v.Table, 2, 2, 6, 1);
    grid->addWidget(v.TableNote, 7, 0, 1, 2, Qt::AlignBottom);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

void TForm5::setStates(const schemes::States& working) {
    states_ = working;
    refresh();
}

// An empty value means that no run is on screen; refresh() then hides the note about changed
// states.
void TForm5::setRunStates(const std::optional<schemes::States>& atBuild) {
    runStates_ = atBuild;
    refresh();
}

// Switches between the built-in pages and the own lesson. It is called on the session's signal, on
// showing the window and from refresh(), so it has to give the same result when repeated.
void TForm5::showLesson() {
    if (!built_) return;
    const session::Session& s = session();
    const bool own = s.showsOwnLesson();
    // Set before the lesson is refreshed below, so answers that must stay hidden are not drawn
    // first and removed afterwards.
    Lesson->setConcealed(hidesAnswers());
    LessonChoice->retranslate(lang_);
    ReliabilityBox->setVisible(!own);
    Tabs->setVisible(!own);
    Lesson->setVisible(own);
    if (own) RunNote->hide();
    if (own && isVisible()) {
        Lesson->retranslate(lang_);
        Lesson->refresh();
    }
}

// The common end of the session's state, run, p, series and lock changes. Before the contents
// exist it does nothing: the setters have stored their values, and ensureBuilt() finishes with a
// refresh of its own.
void TForm5::refresh() {
    if (!built_) return;
    showLesson();
    // Out of sight behind a lesson's pages, the built-in ones still conceal: a hidden view's rows
    // reach a screen reader all the same.
    for (SchemeView& v : Views) refreshView(v);
    Charts->setConcealed(hidesAnswers());
    if (session().showsOwnLesson()) return;
    // Without a run the text is empty, and an empty text hides the note.
    const QString changed = runStates_ ? analysis::texts::runChangedText(*runStates_, states_, lang_) : QString();
    RunNote->setText(changed);
    RunNote->setAccessibleName(changed);
    RunNote->setVisible(!changed.isEmpty());
    Charts->setInputs(pSetting(), states_, lang_);
}

// Recomputes one scheme from the current states and p, then brings its models, labels and tab into
// line. Nothing is carried over from the previous explanation except the last row scrolled to.
void TForm5::refreshView(SchemeView& v) {
    v.state.x = analysis::explain(v.scheme, states_[schemes::indexOf(v.scheme)], reliabilities());
    v.state.lang = lang_;
    const analysis::Explanation& x = v.state.x;
    const auto& L = lang_;
    const bool concealed = hidesAnswers();
    // The flags go in before changed() is called, so the views reread rows that already conceal
    // their answers. The elements model has no such flag: its table and the reliability text stay
    // visible during concealment.
    v.PathsModel->setConcealed(concealed);
    v.CutsModel->setConcealed(concealed);
    v.TableModel->setConcealed(concealed);
    for (ExplanationModel* m : std::initializer_list<ExplanationModel*>{v.PathsModel, v.CutsModel, v.ElementsModel, v.TableModel})
        m->changed();

    // Concealed, the label holds no text at all: a hidden label's text still reaches a screen reader.
    const QString verdict = concealed ? QString() : analysis::texts::verdict(x, L);
    // Skips the palette work when the verdict reads the same. Concealment leaves the label empty,
    // so the next verdict shown differs from it and brings the colours of the current state along,
    // even if the state changed meanwhile.
    if (v.Verdict->text() != verdict) {
        v.Verdict->setText(verdict);
        v.Verdict->setAccessibleName(verdict);
        QPalette pal = v.Verdict->palette();
        pal.setColor(QPalette::Window, x.conducts ? kGoodFill : kBadFill);
        pal.setColor(QPalette::WindowText, x.conducts ? kGoodInk : kBadInk);
        v.Verdict->setPalette(pal);
    }
    const int index = schemes::indexOf(v.scheme);
    const T tabText = concealed ? T::TabConcealed : x.conducts ? T::TabConducts : T::TabFails;
    // The index counts from zero and the caption from one, so the scheme at index 0 is shown as
    // number 1.
    const QString tab = text(tabText, L).arg(index + 1).arg(analysis::texts::schemeName(v.scheme, L));
    if (Tabs->tabText(index) != tab) Tabs->setTabText(index, tab);

    const analysis::Analysis& result = analysis::analysisOf(v.scheme);
    v.Reliability->setText(text(T::SchemeR, L).arg(x.reliability, 0, 'f', kResultDecimals) + QStringLiteral("\n") +
                           text(T::Polynomial, L).arg(analysis::polynomialText(result.polynomial)));
    // Row numbers are shown from one too: x.row 0 reads as 1. The note names the current row and
    // the count of failing ones, so it is emptied during concealment.
    v.TableNote->setText(concealed ? QString() : text(T::TableNote, L).arg(result.failing).arg(kCurrentMark).arg(x.row + 1));

    // Centred when the current row has to come into view, so the rows around it show too; left
    // alone when it is in view already, so the table does not jump under the reader's eyes.
    if (concealed) {
        v.shownRow = -1;  // brought into view again once the table shows
    } else if (x.row != v.shownRow) {
        // Remembered so that a refresh that keeps the row, such as one after an edit of p or a
        // change of language, leaves the reader's scroll position alone.
        v.shownRow = x.row;
        const QModelIndex first = v.TableModel->index(x.row, 0);
        if (!v.Table->viewport()->rect().contains(v.Table->visualRect(first)))
            v.Table->scrollTo(first, QAbstractItemView::PositionAtCenter);
    }

    v.Concealed->setText(text(T::Concealed, L));
    v.Concealed->setVisible(concealed);
    for (QWidget* w : std::initializer_list<QWidget*>{v.Verdict, v.PathsTitle, v.Paths, v.CutsTitle, v.Cuts, v.TableTitle,
                                                      v.Table, v.TableNote})
        w->setVisible(!concealed);
}

void TForm5::setConcealed(bool concealed) {
    // A repeated value ends here and saves recomputing the three schemes.
    if (concealed_ == concealed) return;
    concealed_ = concealed;
    refresh();
}

void TForm5::setLocked(bool locked) {
    if (locked_ == locked) return;
    locked_ = locked;
    // The lock page replaces the contents, and the focus moves, before the refresh alters the
    // widgets behind it.
    showLock();
    refresh();
}

void TForm5::showLock() {
    // Stands before the guard because this action exists from the constructor on, unlike the
    // buttons.
    printAction_->setEnabled(!locked_);
    if (!built_) return;
    ReportButton->setEnabled(!locked_);
    PrintButton->setEnabled(!locked_);
    if (locked_) {
        // The focus goes to the reason, where a screen reader reads it, before the pages go: left
        // to find its own way it would scroll them on its way out. The control the learner was in
        // gets it back with the rest.
        LockPage->show();
        // Remembered only if the focus was inside the scrolled pages. Otherwise focusBeforeLock_
        // stays empty and unlocking moves no focus.
        if (QWidget* f = focusWidget(); f && Scroll->isAncestorOf(f)) {
            focusBeforeLock_ = f;
            LockedTitle->setFocus();
        }
        Scroll->hide();
    } else {
        // The pages have to be visible before the focus returns, as a control inside a hidden
        // parent cannot take it at once.
        Scroll->show();
        LockPage->hide();
        if (focusBeforeLock_) focusBeforeLock_->setFocus();
        focusBeforeLock_.clear();
    }
}

// Writes the session's values back into the fields, so they also follow changes made outside this
// window, and then recomputes all that rests on p.
void TForm5::refreshReliability() {
    if (!built_) return;
    // An element without its own p shows the common one.
    const analysis::PSetting& now = pSetting();
    showValue(CommonP, now.p);
    OwnPValues->show(now.p, now.own);
    refresh();
}

void TForm5::retranslate(language::Language lang) {
    // Stored even when nothing is built, since ensureBuilt() calls this method again with the
    // stored language.
    lang_ = lang;
    const auto& L = lang_;
    setWindowTitle(text(T::Title, L));
    if (!built_) return;
    CommonPLabel->setText(text(T::CommonP, L));
    // The visible label may carry a mnemonic mark, which is removed from the name a screen reader
    // speaks.
    CommonP->setAccessibleName(withoutMnemonic(text(T::CommonP, L)));
    CommonP->setLanguage(L);
    OwnPLabel->setText(text(T::OwnP, L));
    for (int i = 0; i < kElements; ++i) {
        // Elements are numbered from 1 on screen, so index 0 becomes element 1 and index 4 element
        // 5.
        OwnPCheck[i]->setText(text(T::OwnPCheck, L).arg(i + 1));
        OwnPCheck[i]->setAccessibleName(text(T::OwnPName, L).arg(i + 1));
        OwnP[i]->setAccessibleName(text(T::OwnPName, L).arg(i + 1));
        OwnP[i]->setLanguage(L);
    }
    for (SchemeView& v : Views) {
        v.PathsTitle->setText(text(T::PathsTitle, L));
        v.Paths->setAccessibleName(withoutMnemonic(text(T::PathsTitle, L)));
        v.CutsTitle->setText(text(T::CutsTitle, L));
        v.Cuts->setAccessibleName(withoutMnemonic(text(T::CutsTitle, L)));
        v.ElementsTitle->setText(text(T::ElementsTitle, L));
        v.Elements->setAccessibleName(withoutMnemonic(text(T::ElementsTitle, L)));
        v.TableTitle->setText(text(T::TableTitle, L));
        v.Table->setAccessibleName(withoutMnemonic(text(T::TableTitle, L)));
    }
    // A tab bar lays itself out again on every new text, even an equal one.
    const QString chartsTab = analysis::chart_texts::text(analysis::chart_texts::C::ChartsTab, L);
    // The charts tab is looked up by its widget, so its place after the scheme tabs is not fixed
    // here.
    if (Tabs->tabText(Tabs->indexOf(Charts)) != chartsTab) Tabs->setTabText(Tabs->indexOf(Charts), chartsTab);
    ReportButton->setText(report::text(report::W::ReportButton, L));
    PrintButton->setText(report::text(report::W::PrintButton, L));
    CloseButton->setText(text(T::Close, L));
    for (auto [label, key] : {std::pair{LockedTitle, T::Locked}, std::pair{LockedNote, T::LockedNote}}) {
        label->setText(text(key, L));
        label->setAccessibleName(text(key, L));
    }
    // Verdicts, scheme tabs, notes and model rows also depend on the language, and they are
    // written by the refresh rather than above.
    refresh();
}

void TForm5::keyPressEvent(QKeyEvent* e) {
    // Plain Escape closes the window and goes no further; with a modifier held it is passed to the
    // base class like any other key.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        Close();
        return;
    }
    toolkit::Form::keyPressEvent(e);
}
