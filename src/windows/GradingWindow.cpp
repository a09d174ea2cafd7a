/*
 * Grades a list of results files and shows the outcome as a table, a list of refusals and a
 * summary. Opening, dropping or clearing files, a new language, a changed lesson and showing the
 * window all end in regrade, which grades the whole list afresh and hands over to showGrades. The
 * table reads through a sorting proxy from a model that only borrows grades_, so the model must be
 * detached before grades_ changes. Both save methods write from the same grades_. showGrading
 * keeps one window at a time, tied to one session.
 */
#include "windows/GradingWindow.h"

#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <algorithm>

#include "exercise/ExerciseTexts.h"
#include "report/Document.h"
#include "windows/Look.h"

namespace {

using Text = language::Bilingual;
using report::grading::Head;

constexpr QSize kClientSize(1060, 700);
constexpr int kBodyFontPx = 13;
constexpr int kTableStretch = 1;
constexpr int kSummaryStretch = 1;

constexpr Text kTitle{"Оценка класса", "Grading a class"};
constexpr Text kLesson{"Урок: %1", "Lesson: %1"};
constexpr Text kOpen{"&Открыть результаты…", "&Open results…"};
constexpr Text kClear{"О&чистить", "C&lear"};
constexpr Text kSaveTable{"Сохранить &таблицу…", "Save &table…"};
constexpr Text kSaveSummary{"Сохранить &итоги…", "Save &summary…"};
constexpr Text kClose{"&Закрыть", "&Close"};
constexpr Text kRefused{"Отклонены:", "Refused:"};
constexpr Text kHint{"Откройте файлы результатов учеников (или перетащите их сюда): они будут оценены по этому уроку.",
                     "Open the learners' results files (or drop them here): they are graded against this lesson."};
constexpr Text kOpenFilter{"Результаты упражнения (*.json)", "Exercise results (*.json)"};
constexpr Text kTableFilter{"Таблица CSV (*.csv)", "CSV table (*.csv)"};
constexpr Text kSummaryFilter{"Страница HTML (*.html);;Документ PDF (*.pdf)", "HTML page (*.html);;PDF document (*.pdf)"};
constexpr Text kNotSaved{"Не удалось сохранить «%1»: %2", "Cannot save \"%1\": %2"};
constexpr char kTableName[] = "grades.csv";
constexpr char kSummaryName[] = "class-summary.html";

// The columns before and after the structures' scores: who, the overall score and what looks
// wrong first, in sight without scrolling; the file's name last.
constexpr Head kLeading[] = {Head::Learner, Head::Group, Head::Seed, Head::Exam, Head::Overall, Head::Problems};
constexpr Head kTrailing[] = {Head::Seen, Head::Unanswered, Head::File};
constexpr int kProblemsColumn = 5;
// showGrades sets this column's width by number, so reordering kLeading without changing the
// number stops the build.
static_assert(kLeading[kProblemsColumn] == Head::Problems);
constexpr int kProblemsPx = 300;  // wider problems wrap
constexpr int kLeadingCount = int(std::size(kLeading));

QPushButton* button(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(true);
    return b;
}

// The sort key of a score: 7 right of 9 gives about 0.78. With nothing answered it is -1, which
// avoids a division by zero and sorts such a learner below one who answered and got everything
// wrong.
double share(const exercise::Tally& t) { return t.answered > 0 ? double(t.right) / t.answered : -1.0; }

}  // namespace

namespace windows::grading_view {

// The table is flat, so a valid parent has no rows. Without grades there are none either, which is
// how setGrades(nullptr) empties the view.
int GradesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !grades_ ? 0 : int(grades_->rows.size());
}

int GradesModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !grades_) return 0;
    return kLeadingCount + int(grades_->structureNames.size()) + int(std::size(kTrailing));
}

// Uses the same three column ranges as data(): the leading heads, one column per structure, the
// trailing heads. A change to one method's ranges needs the same change in the other and in
// columnCount.
QVariant GradesModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || !grades_) return {};
    const int structures = int(grades_->structureNames.size());
    if (section < kLeadingCount) return report::grading::headText(kLeading[section], grades_->lang);
    if (section < kLeadingCount + structures) return grades_->structureNames[section - kLeadingCount];
    return report::grading::headText(kTrailing[section - kLeadingCount - structures], grades_->lang);
}

QVariant GradesModel::data(const QModelIndex& index, int role) const {
    // Two roles are answered: the text to show and the key to sort by. The proxy asks for the
    // second, the view for the first.
    if (!grades_ || !index.isValid() || (role != Qt::DisplayRole && role != Qt::UserRole)) return {};
    const report::grading::GradeRow& r = grades_->rows[std::size_t(index.row())];
    const language::Language lang = grades_->lang;
    const bool key = role == Qt::UserRole;
    const int structures = int(grades_->structureNames.size());
    const int c = index.column();
    if (c >= kLeadingCount && c < kLeadingCount + structures) {
        const exercise::Tally& t = r.structures[std::size_t(c - kLeadingCount)];
        return key ? QVariant(share(t)) : QVariant(exercise::texts::tallyText(t, lang));
    }
    // The structures push the trailing columns to the right. With six leading columns and three
    // structures, columns 6 to 8 are scores and column 9 is kTrailing[9 - 6 - 3], that is Seen.
    switch (c < kLeadingCount ? kLeading[c] : kTrailing[c - kLeadingCount - structures]) {
    case Head::Learner: return r.learner;
    case Head::Group: return r.group;
    case Head::File: return r.file;
    // A seed that is present sorts as a number, so 9 comes before 10. A row without one gives the
    // cell's text for both roles.
    case Head::Seed: return key && r.seed ? QVariant(qulonglong(*r.seed)) : QVariant(report::grading::seedCell(r, lang));
    case Head::Exam: return report::grading::examCell(r.exam, lang);
    case Head::Overall: return key ? QVariant(share(r.overall)) : QVariant(exercise::texts::tallyText(r.overall, lang));
    case Head::Seen: return key ? QVariant(r.seen) : QVariant(QString::number(r.seen));
    case Head::Unanswered: return key ? QVariant(r.unanswered) : QVariant(QString::number(r.unanswered));
    case Head::Problems: return r.problems.join(QStringLiteral("; "));
    // Neither kLeading nor kTrailing holds this head, so no column leads here.
    case Head::Status: break;
    }
    return {};
}

// Keeps the pointer and not a copy. Whoever replaces or destroys the grades has to pass nullptr
// first, as regrade and the window's destructor do. The reset also makes the proxy and the view
// drop what they remember of the old rows.
void GradesModel::setGrades(const report::grading::ClassGrades* grades) {
    beginResetModel();
    grades_ = grades;
    endResetModel();
}

}  // namespace windows::grading_view

GradingWindow::GradingWindow(session::Session* shared)
    : toolkit::Form(kTitle.in(language::Russian), kClientSize, Border::Sizeable), Observing(shared) {
    setObjectName(QStringLiteral("GradingWindow"));
    setFont(readingFont(kBodyFontPx));
    setAcceptDrops(true);
    lang_ = session().language();

    LessonLabel = new QLabel(this);
    LessonLabel->setWordWrap(true);
    OpenButton = button(this, "OpenButton");
    ClearButton = button(this, "ClearButton");
    model_ = new windows::grading_view::GradesModel(this);
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(model_);
    // Sorting goes by the keys and not by the shown text, in which "10" would come before "9".
    sorted_->setSortRole(Qt::UserRole);
    GradesTable = new QTableView(this);
    GradesTable->setObjectName(QStringLiteral("GradesTable"));
    GradesTable->setModel(sorted_);
    GradesTable->setSortingEnabled(true);
    // Until a column is chosen, the rows stay in the grades' order: by group, then learner.
    GradesTable->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    GradesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    GradesTable->verticalHeader()->hide();
    GradesTable->setWordWrap(true);
    RefusedLabel = new QLabel(this);
    RefusedLabel->setWordWrap(true);
    // File names and reasons are shown literally, so a "<" in one is not taken for markup.
    RefusedLabel->setTextFormat(Qt::PlainText);
    SummaryView = new QTextBrowser(this);
    SummaryView->setObjectName(QStringLiteral("SummaryView"));
    SaveTableButton = button(this, "SaveTableButton");
    SaveSummaryButton = button(this, "SaveSummaryButton");
    CloseButton = button(this, "CloseButton");

    auto* top = new QHBoxLayout;
    top->addWidget(LessonLabel, 1);
    top->addWidget(OpenButton);
    top->addWidget(ClearButton);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(SaveTableButton);
    bottom->addWidget(SaveSummaryButton);
    bottom->addStretch(1);
    bottom->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(GradesTable, kTableStretch);
    layout->addWidget(RefusedLabel);
    layout->addWidget(SummaryView, kSummaryStretch);
    layout->addLayout(bottom);

    // The dialog's title is the button's caption without its mnemonic mark: "&Open results…" gives
    // "Open results…". It is read at the time of asking, and so follows the language.
    AskOpenPaths = [this] {
        return QFileDialog::getOpenFileNames(this, OpenButton->text().remove(QLatin1Char('&')), {}, kOpenFilter.in(lang_));
    };
    AskSavePath = [this](const QString& suggested, bool summary) {
        return QFileDialog::getSaveFileName(this, (summary ? SaveSummaryButton : SaveTableButton)->text().remove(QLatin1Char('&')),
                                            suggested, (summary ? kSummaryFilter : kTableFilter).in(lang_));
    };
    Now = [] { return QDateTime::currentDateTime(); };

    connect(OpenButton, &QPushButton::clicked, this, [this] {
        if (const QStringList paths = AskOpenPaths(); !paths.isEmpty()) openFiles(paths);
    });
    connect(ClearButton, &QPushButton::clicked, this, [this] { clearFiles(); });
    connect(SaveTableButton, &QPushButton::clicked, this, [this] {
        if (const QString path = AskSavePath(QString::fromLatin1(kTableName), false); !path.isEmpty()) saveTable(path);
    });
    connect(SaveSummaryButton, &QPushButton::clicked, this, [this] {
        if (const QString path = AskSavePath(QString::fromLatin1(kSummaryName), true); !path.isEmpty()) saveSummary(path);
    });
    connect(CloseButton, &QPushButton::clicked, this, [this] { Close(); });
    connect(&session(), &session::Session::languageChanged, this, [this](language::Language lang) { retranslate(lang); });
    // An edit of the teacher's lesson changes the marks of files already open, so they are graded
    // again at once.
    connect(&session(), &session::Session::ownLessonChanged, this, [this] { regrade(); });
    // Sets the captions and, through regrade, fills the table and the summary for the first time.
    // It has to stay last, once every widget and the model exist.
    retranslate(lang_);
}

GradingWindow::~GradingWindow() {
    // The table outlives the grades it shows (children go after members), and asks for its
    // heads once more as the window closes.
    model_->setGrades(nullptr);
}

void GradingWindow::openFiles(const QStringList& paths) {
    for (const QString& path : paths) paths_ << (QFileInfo(path).isDir() ? report::grading::resultsFilesIn(path) : QStringList{path});
    // A file opened twice is graded once and keeps its first place in the list.
    paths_.removeDuplicates();
    regrade();
}

void GradingWindow::clearFiles() {
    paths_.clear();
    regrade();
}

void GradingWindow::regrade() {
    const std::optional<structure::Lesson>& own = session().ownLesson();
    if (session().showsOwnLesson() && own) {
        // The exercise is built again only when the lesson's identity differs. regrade also runs
        // on each showing and language change, where the lesson is usually the same.
        if (!lesson_ || lesson_->identity() != exercise::identityOf(*own)) lesson_ = std::make_shared<const exercise::LessonExercise>(*own);
    } else {
        // Drops the teacher's lesson when the session no longer shows it, so that grade() receives
        // a null pointer.
        lesson_.reset();
    }
    // Detaches the model before grades_ is overwritten; otherwise the proxy and the table would
    // still hold rows of grades that have changed under them.
    model_->setGrades(nullptr);
    grades_ = report::grading::grade(paths_, lesson_.get(), lang_);
    showGrades();
}

void GradingWindow::showGrades() {
    model_->setGrades(&grades_);
    GradesTable->resizeColumnsToContents();
    // Caps the problems column after it was fitted: contents 450 wide get 300, contents 120 wide
    // keep 120. Row heights are fitted afterwards, because they depend on where the text wraps at
    // the final width.
    GradesTable->setColumnWidth(kProblemsColumn, std::min(GradesTable->columnWidth(kProblemsColumn), kProblemsPx));
    GradesTable->resizeRowsToContents();
    LessonLabel->setText(kLesson.in(lang_).arg(grades_.lesson));
    QStringList refused;
    // Both values go into one arg() call, so a "%2" inside a file name is not replaced by the
    // reason.
    for (const report::grading::RefusedFile& f : grades_.refused) refused << QStringLiteral("%1 — %2").arg(f.file, f.why);
    RefusedLabel->setText(kRefused.in(lang_) + QLatin1Char('\n') + refused.join(QLatin1Char('\n')));
    RefusedLabel->setVisible(!refused.isEmpty());
    if (paths_.isEmpty()) SummaryView->setPlainText(kHint.in(lang_));
    else SummaryView->setHtml(QString::fromUtf8(report::html(summaryShown())));
    SaveTableButton->setEnabled(!paths_.isEmpty());
    SaveSummaryButton->setEnabled(!paths_.isEmpty());
    ClearButton->setEnabled(!paths_.isEmpty());
}

// Trims its own copy of the summary. saveSummary has the document made anew from grades_, so these
// cuts don't reach the saved file.
report::Document GradingWindow::summaryShown() const {
    // The page's running head and title repeat what the window's title and lesson line say.
    report::Document d = report::grading::classSummary(grades_, Now());
    d.runningHead.clear();
    d.date.clear();
    // classSummary has to give at least one section, since front() needs one. The first block is
    // removed only if it is a heading, so a summary that starts with something else stays whole.
    std::vector<report::Block>& blocks = d.sections.front().blocks;
    if (!blocks.empty() && std::holds_alternative<report::Heading>(blocks.front())) blocks.erase(blocks.begin());
    return d;
}

bool GradingWindow::saveTable(const QString& path) {
    // The writer is given the grades and not the proxy, so a sort order chosen in the table
    // doesn't carry over to the file.
    if (const QString problem = report::grading::writeGradesCsv(grades_, path, lang_); !problem.isEmpty()) {
        toolkit::ErrorBox(kNotSaved.in(lang_).arg(QFileInfo(path).fileName(), problem));
        return false;
    }
    return true;
}

bool GradingWindow::saveSummary(const QString& path) {
    // Now is asked again at this moment, so the summary is dated when it is saved and not when the
    // files were graded.
    if (const QString problem = report::grading::writeClassSummary(grades_, Now(), path, lang_); !problem.isEmpty()) {
        toolkit::ErrorBox(kNotSaved.in(lang_).arg(QFileInfo(path).fileName(), problem));
        return false;
    }
    return true;
}

void GradingWindow::retranslate(language::Language lang) {
    // Must be set before regrade, which passes it to grade(): the table's heads and cells take
    // their language from the grades, so new captions alone would leave them in the old one.
    lang_ = lang;
    setWindowTitle(kTitle.in(lang));
    OpenButton->setText(kOpen.in(lang));
    ClearButton->setText(kClear.in(lang));
    SaveTableButton->setText(kSaveTable.in(lang));
    SaveSummaryButton->setText(kSaveSummary.in(lang));
    CloseButton->setText(kClose.in(lang));
    regrade();
}

void GradingWindow::dragEnterEvent(QDragEnterEvent* e) {
    // Accepts anything with URLs; whether they name local files is sorted out on the drop.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void GradingWindow::dropEvent(QDropEvent* e) {
    QStringList paths;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    // With no local file among the URLs, say only web links, the drop is left unaccepted and the
    // list unchanged.
    if (paths.isEmpty()) return;
    e->acceptProposedAction();
    openFiles(paths);
}

void GradingWindow::showEvent(QShowEvent* e) {
    // The lesson the session works on may have changed while the window was hidden.
    regrade();
    toolkit::Form::showEvent(e);
}

namespace windows {

GradingWindow* showGrading(session::Session& session) {
    static QPointer<GradingWindow> window;
    // Another session gets a window of its own. Deleting the old one clears the QPointer, so the
    // next test finds none and makes a new window.
    if (window && &window->session() != &session) delete window;
    if (!window) {
        window = new GradingWindow(&session);
        // It shows this session alone, and goes with it.
        GradingWindow* made = window;
        // The window is also the connection's context. If it is deleted first, the connection goes
        // with it and the lambda can't delete it a second time.
        QObject::connect(&session, &QObject::destroyed, made, [made] { delete made; });
    }
    window->Show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace windows
