/*
 * Shows a teacher's lesson as one tab per structure and sends the user's clicks and edits back to
 * the session. Control runs in a loop: refresh() rebuilds the tabs if the lesson's figures differ
 * from built_, then fill() recomputes each page from the session's working set, p and λ, and the
 * models hand the results to their views. Page i belongs to built_->structures[i] and to tab i, so
 * these three orders must stay the same. Structures over kMostInline elements get their engine
 * from a worker thread, and generation_ tells whether the tabs it was started for still exist.
 * Whatever gives an answer away also passes through concealed_.
 */
#include "windows/LessonAnalysis.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLocale>
#include <QSplitter>
#include <cmath>

#include "analysis/AnalysisTexts.h"
#include "analysis/Palette.h"
#include "plot/ReadingFace.h"
#include "windows/LessonCharts.h"
#include "windows/LessonLogic.h"
#include "windows/NumberField.h"

namespace windows::lesson_view {

namespace {

// The order follows ElementsModel::Column, because headerData() indexes this array by section; a
// new column needs an entry at the same place.
constexpr language::Bilingual kHeaders[] = {{"№", "No."}, {"Название", "Name"}, {"Состояние", "State"},
                                            {"p", "p"},   {"λ, 1/ч", "λ, 1/h"}, {"Значимость", "Importance"}};
constexpr language::Bilingual kWorking{"исправен", "working"}, kFailed{"отказал", "failed"}, kOutput{"Выход", "Output"};

QString number(double v, int digits, language::Language lang) {
    return QLocale(lang == language::Russian ? QLocale::Russian : QLocale::English).toString(v, 'g', digits);
}

}  // namespace

QVariant LinesModel::data(const QModelIndex& index, int role) const {
    // Checked against rowCount(), not the list's size: it is 0 while concealed, so an index kept
    // from before gets no text either.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return lines_[index.row()];
    return {};
}

// The row count jumps between 0 and the full list, which a view only learns from a reset; lines_
// itself is left alone.
void LinesModel::setConcealed(bool concealed) {
    if (concealed == concealed_) return;
    beginResetModel();
    concealed_ = concealed;
    endResetModel();
}

void LinesModel::setLines(QStringList lines) {
    // Equal lines return early because a reset costs the view its selection, and fill() hands over
    // the inspector's lines on every refresh.
    if (lines == lines_) return;
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

QVariant ElementsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || std::size_t(index.row()) >= rows_.size()) return {};
    const ElementRow& r = rows_[std::size_t(index.row())];
    if (role == Qt::BackgroundRole && index.column() == State)
        return r.working ? analysis::palette::kGoodFill : analysis::palette::kBadFill;
    if (role == Qt::FontRole && r.critical) {
        QFont f = plot::readingFont(13);
        f.setBold(true);
        return f;
    }
    // The editor opens with up to 10 digits where the cell shows 6: a p of 0.12345678 is displayed
    // as 0.123457, and opening and confirming the editor must not round it to that.
    if (role == Qt::EditRole && (index.column() == P || index.column() == Lambda))
        return number(index.column() == P ? r.p : r.lambda, 10, lang_);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    switch (index.column()) {
    case Number: return r.element;
    case Name: return r.name;
    case State: return (r.working ? kWorking : kFailed).in(lang_);
    case P: return number(r.p, 6, lang_);
    case Lambda: return number(r.lambda, 6, lang_);
    // NaN means the importance is not worked out yet, as while a worker still builds the engine.
    case Importance: return std::isnan(r.importance) ? QStringLiteral("…") : number(r.importance, 6, lang_);
    }
    return {};
}

Qt::ItemFlags ElementsModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags f = QAbstractTableModel::flags(index);
    return index.column() == P || index.column() == Lambda ? f | Qt::ItemIsEditable : f;
}

// Checks and forwards the typed value without writing rows_. The new figure appears when fill()
// next calls setRows(), so the session stays the one source of p and λ. The callback gets the
// element's number, which need not be the row plus one.
bool ElementsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || std::size_t(index.row()) >= rows_.size()) return false;
    const auto read = windows::field::readNumber(value.toString());
    if (!read) return false;
    const double v = read->value;
    // The tests are written as "not in range" so that NaN, which fails every comparison, is
    // refused too. p may be 0 or 1 themselves, λ any finite value from 0 up, and every other
    // column is refused.
    if (index.column() == P ? !(v >= 0 && v <= 1) : index.column() == Lambda ? !(v >= 0 && std::isfinite(v)) : true) return false;
    if (edited) edited(rows_[std::size_t(index.row())].element, Column(index.column()), v);
    return true;
}

QVariant ElementsModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= Columns) return {};
    return kHeaders[section].in(lang_);
}

// The language comes along with the rows because data() formats numbers and state names only when
// the view asks for them.
void ElementsModel::setRows(std::vector<ElementRow> rows, language::Language lang) {
    beginResetModel();
    rows_ = std::move(rows);
    lang_ = lang;
    endResetModel();
}

// Columns follow elements_, with the output one past the last: three elements give columns 0 to 2
// and the output in column 3. Nothing is stored, so each output cell asks the engine about its
// row's state.
QVariant StatesModel::data(const QModelIndex& index, int role) const {
    if (!engine_ || concealed_ || !index.isValid()) return {};
    const bool output = std::size_t(index.column()) == elements_.size();
    const structure::Elements state = stateOf(index.row());
    const bool works = output ? engine_->conducts(state) : state.contains(elements_[std::size_t(index.column())]);
    // The current row's colour wins over working and failed, so in that row only the cell's sign
    // tells them apart.
    if (role == Qt::BackgroundRole) return index.row() == current_ ? analysis::palette::kCurrentFill : works ? analysis::palette::kGoodFill : analysis::palette::kBadFill;
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return works ? analysis::palette::kWorks : analysis::palette::kFails;
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

QVariant StatesModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Vertical) return concealed_ ? QVariant() : section == current_ ? analysis::palette::kCurrentMark : QVariant(section);
    if (std::size_t(section) < elements_.size()) return elements_[std::size_t(section)];
    return kOutput.in(lang_);
}

// The engine is borrowed from the page and must outlive its use here. The order of elements fixes
// both the columns and the bits of the row number, so stateOf() and setCurrent() depend on it.
void StatesModel::setStructure(const analysis::Engine* engine, std::vector<int> elements, language::Language lang) {
    beginResetModel();
    engine_ = engine;
    elements_ = std::move(elements);
    lang_ = lang;
    endResetModel();
}

// The first element has the highest bit, and a set bit means failed. With elements 1, 2, 3, row 5
// is binary 101: 1 and 3 have failed and the result is {2}. Row 0 gives all of them.
structure::Elements StatesModel::stateOf(int row) const {
    structure::Elements state;
    const std::size_t n = elements_.size();
    for (std::size_t j = 0; j < n; ++j)
        if (!((row >> (n - 1 - j)) & 1)) state.insert(elements_[j]);
    return state;
}

// The inverse of stateOf(): with elements 1, 2, 3 and only 2 working, bits 4 and 1 add up to row
// 5. Working elements this structure does not use have no bit and are ignored.
void StatesModel::setCurrent(const structure::Elements& working) {
    int row = 0;
    const std::size_t n = elements_.size();
    for (std::size_t j = 0; j < n; ++j)
        if (!working.contains(elements_[j])) row |= 1 << (n - 1 - j);
    if (row == current_) return;
    const int before = current_;
    // Stored before the signals, since data() and headerData() read current_ when the view
    // repaints. Both rows are announced: the old one has to lose its mark and the new one to get
    // it.
    current_ = row;
    if (concealed_) return;  // no rows to tell
    for (int r : {before, row}) {
        emit dataChanged(index(r, 0), index(r, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, r, r);
    }
}

void StatesModel::setConcealed(bool concealed) {
    if (concealed == concealed_) return;
    beginResetModel();
    concealed_ = concealed;
    endResetModel();
}

}  // namespace windows::lesson_view

using namespace windows::lesson_view;

namespace {

constexpr language::Bilingual kLessonTitle{"Схем: %1, элементов: %2. Щелчок по элементу меняет его состояние.",
                                           "Structures: %1, elements: %2. A click on an element changes its state."};
constexpr language::Bilingual kConducts{"Сигнал доходит до выхода.", "The signal reaches the output."},
    kBreaks{"Сигнал не доходит до выхода.", "The signal does not reach the output."};
constexpr language::Bilingual kWhyPaths{"Целых минимальных путей: %1, например %2.", "Whole minimal paths: %1, for instance %2."},
    kWhyCuts{"Полных минимальных сечений: %1, например %2.", "Complete minimal cuts: %1, for instance %2."};
constexpr language::Bilingual kInspector{"Что изменит вывод одно изменение:", "What a single change would turn:"},
    kNoFlip{"Никакой одиночный отказ или ремонт вывода не меняет.", "No single failure or repair changes the verdict."},
    kFailFlips{"Отказ элемента %1 оборвёт все пути.", "A failure of element %1 would cut every path."},
    kRepairFlips{"Ремонт элемента %1 восстановит путь.", "A repair of element %1 would restore a path."};
constexpr language::Bilingual kPaths{"Минимальные пути (всего %1):", "Minimal path sets (%1 in all):"},
    kCuts{"Минимальные сечения (всего %1):", "Minimal cut sets (%1 in all):"},
    kMore{"… и ещё %1", "… and %1 more"}, kElementsTitle{"Элементы:", "Elements:"},
    kReliability{"Надёжность схемы R = %1 (при p элементов из таблицы; p и λ меняются двойным щелчком).",
                 "Reliability R = %1 (at each element's p in the table; a double click changes p or λ)."},
    kTable{"Все состояния (▶ — текущее):", "Every state (▶ the current one):"};

constexpr language::Bilingual kWorkingOut{"Минимальные пути и сечения вычисляются…", "Working out the minimal path and cut sets…"},
    kWorkingOutR{"Надёжность схемы вычисляется…", "Working out the reliability…"};
constexpr language::Bilingual kChartsTab{"Графики", "Charts"}, kLogicTab{"Логика", "Logic"};

constexpr language::Bilingual kTooManySets{
    "Минимальных путей и сечений этой схемы слишком много, чтобы перечислить их здесь.",
    "This structure has too many minimal path and cut sets to list them here."};
// A few tenths of a second and some tens of MiB at most for the sets of one structure.
constexpr std::size_t kSetNodes = 300'000;

// Writes a set as "{1, 3}"; the empty set gives "{}".
QString setText(const structure::Elements& s) {
    QStringList members;
    for (int e : s.members()) members << QString::number(e);
    return QLatin1Char('{') + members.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// The counts are arbitrary-precision integers and go straight to decimal text, so none is cut to a
// machine word.
QString countText(const mpz_class& n) { return QString::fromStdString(n.get_str()); }

// The first sets, then a line for the rest.
QStringList listed(const analysis::SetList& l, language::Language lang) {
    QStringList out;
    for (const structure::Elements& s : l.first) out << setText(s);
    // With 1200 sets in all and 500 of them listed, the last line says 700 more. The cast is
    // needed because mpz_class takes unsigned long but not the long long that std::size_t is on
    // some platforms.
    const mpz_class rest = l.count - mpz_class(static_cast<unsigned long>(l.first.size()));
    if (rest > 0) out << kMore.in(lang).arg(countText(rest));
    return out;
}

QLabel* heading(QWidget* parent) {
    auto* l = new QLabel(parent);
    QFont f = plot::readingFont(13);
    f.setBold(true);
    l->setFont(f);
    l->setWordWrap(true);
    return l;
}

}  // namespace

// Creates only the empty frame. built_ starts without a lesson, so the first refresh() that finds
// one in the session builds the tabs.
LessonAnalysis::LessonAnalysis(session::Session& s, QWidget* parent) : QWidget(parent), session_(s) {
    setObjectName(QStringLiteral("LessonAnalysis"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Title = new QLabel(this);
    Title->setWordWrap(true);
    Tabs = new QTabWidget(this);
    layout->addWidget(Title);
    layout->addWidget(Tabs, 1);
    lang_ = s.language();
}

// A worker still at its engine finishes first: it posts to this.
LessonAnalysis::~LessonAnalysis() { workers_.waitForDone(); }

struct LessonAnalysis::Sets {
    std::optional<analysis::SetList> paths, cuts;  // none: beyond the set diagrams' limit
};

// Stores the titles in the page and leaves the labels to showConcealment(), so sets that arrive
// from a worker during a series stay unseen until it ends. An empty Sets gives the "too many"
// message, which fill() uses on purpose.
void LessonAnalysis::showSets(Page& p, Sets sets) {
    p.setsTooLarge = !sets.paths || !sets.cuts;
    if (p.setsTooLarge) {
        // Said, not hidden: the rest of the page still holds for any size.
        p.pathsTitle = kTooManySets.in(lang_);
        p.PathsModel->setLines({});
        p.cutsTitle.clear();
        p.CutsModel->setLines({});
    } else {
        // The title carries the full count, even when the list under it stops at kListed sets.
        p.pathsTitle = kPaths.in(lang_).arg(countText(sets.paths->count));
        p.PathsModel->setLines(listed(*sets.paths, lang_));
        p.cutsTitle = kCuts.in(lang_).arg(countText(sets.cuts->count));
        p.CutsModel->setLines(listed(*sets.cuts, lang_));
    }
    showConcealment(p);
}

// Puts the set titles back from the page's stored copies, but only shows or hides the verdict and
// its reason: their texts are written by fill(), which ends by calling this. The elements table
// and the reliability are not touched here.
void LessonAnalysis::showConcealment(Page& p) {
    const bool hidden = concealed_;
    // Emptied as well as hidden: a hidden label's text or a hidden view's rows still reach a screen reader.
    p.Concealed->setText(hidden ? analysis::texts::text(analysis::texts::T::Concealed, lang_) : QString());
    p.Concealed->setVisible(hidden);
    for (LinesModel* m : {p.InspectorModel, p.PathsModel, p.CutsModel}) m->setConcealed(hidden);
    if (p.TableModel) p.TableModel->setConcealed(hidden);
    p.PathsTitle->setText(hidden ? QString() : p.pathsTitle);
    p.CutsTitle->setText(hidden ? QString() : p.cutsTitle);
    // The states table and its title are null for a structure of more than kMostTabled elements,
    // hence the test in the loop.
    for (QWidget* w : std::initializer_list<QWidget*>{p.Verdict, p.Why, p.InspectorTitle, p.Inspector, p.PathsTitle, p.Paths,
                                                      p.CutsTitle, p.Cuts, p.TableTitle, p.Table})
        if (w) w->setVisible(!hidden);
}

void LessonAnalysis::setConcealed(bool concealed) {
    if (concealed == concealed_) return;
    // Has to be set before the pages are filled, because fill() and showConcealment() read it.
    concealed_ = concealed;
    if (Logic) Logic->setConcealed(concealed);
    // At once, not at the next refresh: nothing of the answers may outlast the series' start.
    if (built_)
        for (std::size_t i = 0; i < pages_.size(); ++i) fill(*pages_[i], built_->structures[i]);
}

// Paths and cuts are given together or not at all: if the cuts outgrow the limit after the paths
// succeeded, the paths are dropped too. It touches no widget, so the worker thread can call it as
// well.
LessonAnalysis::Sets LessonAnalysis::setsOf(const analysis::Engine& e, std::size_t cap) {
    Sets out;
    try {
        out.paths = e.minimalPaths(cap);
        out.cuts = e.minimalCuts(cap);
    } catch (const analysis::TooLarge&) {
        out.paths.reset();
        out.cuts.reset();
    }
    return out;
}

void LessonAnalysis::startSets(Page& p, const structure::Structure& st) {
    p.pathsTitle = kWorkingOut.in(lang_);
    p.PathsModel->setLines({});
    p.cutsTitle.clear();
    p.CutsModel->setLines({});
    showConcealment(p);
    // The worker takes the generation and the page's index instead of a reference, because build()
    // may have destroyed the page by the time the result arrives.
    const int generation = generation_;
    const auto index = std::size_t(std::find_if(pages_.begin(), pages_.end(), [&](const auto& q) { return q.get() == &p; }) - pages_.begin());
    // The engine is the worker's alone until it is handed over: an engine is not shared between threads.
    workers_.start([this, generation, index, logic = st.logic] {
        struct Handover {
            std::unique_ptr<analysis::Engine> engine;
            Sets sets;
        };
        // The engine can only be moved, so it travels in a shared_ptr, which lets the closure
        // holding it be copied.
        auto done = std::make_shared<Handover>();
        done->engine = analysis::diagrams(logic);
        done->engine->limitSetDiagrams(kSetNodes);
        done->sets = setsOf(*done->engine, kListed);
        // Queued to this object's thread, since pages and widgets may only be touched there.
        QMetaObject::invokeMethod(this, [this, generation, index, done] {
            // A rebuild has raised generation_ in the meantime, so these sets belong to tabs that
            // are gone and are dropped along with their engine.
            if (generation != generation_ || index >= pages_.size()) return;
            Page& page = *pages_[index];
            // The order matters: fill() needs the engine in place for the reliability and
            // importances, and setsTooLarge from showSets() before it asks for the paths or cuts
            // of the state.
            page.engine = std::move(done->engine);
            showSets(page, std::move(done->sets));
            fill(page, built_->structures[index]);
        }, Qt::QueuedConnection);
    });
}

// Waiting for the threads is not enough, because each worker leaves its result as a queued call.
// Sending this object's posted calls delivers them now, and each one fills its page before this
// returns.
void LessonAnalysis::finishFigures() {
    workers_.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void LessonAnalysis::build() {
    // Removing and adding tabs would otherwise announce a change of the current tab at each step.
    const QSignalBlocker block(Tabs);
    while (Tabs->count() > 0) {
        QWidget* w = Tabs->widget(0);
        // removeTab() does not delete the widget, so that is done by hand. This loop comes before
        // pages_.clear() because the views' models and click handlers point into the pages and
        // their engines.
        Tabs->removeTab(0);
        delete w;
    }
    pages_.clear();
    ++generation_;
    // Both were tabs and have just been deleted with the others; refresh() and setConcealed() test
    // these pointers.
    Charts = nullptr;
    Logic = nullptr;
    built_ = session_.ownLesson();
    if (!built_) return;
    for (const structure::Structure& st : built_->structures) {
        auto page = std::make_unique<Page>();
        // The page lives on the heap, so its address stays put when pages_ grows; the click
        // handlers below capture p by reference and rely on that.
        Page& p = *page;
        p.page = new QWidget();
        auto* split = new QHBoxLayout(p.page);
        auto* left = new QVBoxLayout();
        auto* right = new QVBoxLayout();
        split->addLayout(left, 1);
        split->addLayout(right, 1);
        p.Concealed = heading(p.page);
        p.Concealed->hide();
        p.Verdict = heading(p.page);
        p.Why = new QLabel(p.page);
        p.Why->setWordWrap(true);
        p.Reliability = new QLabel(p.page);
        p.Reliability->setWordWrap(true);
        p.InspectorTitle = heading(p.page);
        // The model is a child of its view, so deleting the tab's widget frees both.
        const auto list = [&](LinesModel*& model) {
            auto* v = new QListView(p.page);
            v->setUniformItemSizes(true);  // thousands of rows stay instant
            v->setEditTriggers(QAbstractItemView::NoEditTriggers);
            model = new LinesModel(v);
            v->setModel(model);
            return v;
        };
        p.Inspector = list(p.InspectorModel);
        p.PathsTitle = heading(p.page);
        p.Paths = list(p.PathsModel);
        p.CutsTitle = heading(p.page);
        p.Cuts = list(p.CutsModel);
        p.ElementsTitle = heading(p.page);
        p.Elements = new QTableView(p.page);
        p.ElementsModel = new ElementsModel(p.Elements);
        p.Elements->setModel(p.ElementsModel);
        p.Elements->setSelectionBehavior(QAbstractItemView::SelectRows);
        // p and λ are edited in place (a double click, or F2); a click elsewhere on a row toggles it.
        p.Elements->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        p.ElementsModel->edited = [this](int element, ElementsModel::Column column, double v) {
            // setData() lets only p and λ through, so whatever is not p is λ.
            if (column == ElementsModel::P) session_.setOwnElementP(element, v);
            else session_.setOwnElementLambda(element, v);
        };
        p.Elements->verticalHeader()->hide();
        p.Elements->verticalHeader()->setDefaultSectionSize(22);
        p.Elements->horizontalHeader()->setStretchLastSection(true);
        // Fixed widths: measuring thousands of rows for them would cost more than the rows.
        for (auto [column, width] : {std::pair{ElementsModel::Number, 44}, std::pair{ElementsModel::Name, 130},
                                     std::pair{ElementsModel::State, 86}, std::pair{ElementsModel::P, 56}, std::pair{ElementsModel::Lambda, 64}})
            p.Elements->setColumnWidth(column, width);
        for (QWidget* w : std::initializer_list<QWidget*>{p.Concealed, p.Verdict, p.Why, p.Reliability, p.InspectorTitle, p.Inspector})
            left->addWidget(w);
        left->addWidget(p.ElementsTitle);
        left->addWidget(p.Elements, 2);
        right->addWidget(p.PathsTitle);
        right->addWidget(p.Paths, 1);
        right->addWidget(p.CutsTitle);
        right->addWidget(p.Cuts, 1);
        // Only the elements this structure's logic uses, which may be fewer than the lesson has.
        const std::vector<int> used = structure::elementsOf(st.logic).members();
        // A larger structure keeps a null engine here, and its first fill() starts the worker.
        if (int(used.size()) <= kMostInline) {
            p.engine = analysis::diagrams(st.logic);
            p.engine->limitSetDiagrams(kSetNodes);
        }
        // kMostTabled is below kMostInline, so a structure that gets a table already has its
        // engine; raising it past kMostInline would hand the model a null one.
        if (int(used.size()) <= kMostTabled) {
            p.TableTitle = heading(p.page);
            p.Table = new QTableView(p.page);
            p.TableModel = new StatesModel(p.Table);
            p.TableModel->setStructure(p.engine.get(), used, lang_);
            p.Table->setModel(p.TableModel);
            p.Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
            p.Table->verticalHeader()->setDefaultSectionSize(20);
            p.Table->horizontalHeader()->setDefaultSectionSize(34);
            p.Table->horizontalHeader()->setStretchLastSection(true);
            p.Table->setMinimumHeight(180);
            right->addWidget(p.TableTitle);
            right->addWidget(p.Table, 2);
            // A click on a row puts that state on the lesson.
            connect(p.Table, &QTableView::clicked, this, [this, &p](const QModelIndex& i) {
                // Replaces only this structure's part of the state. If 1, 2, 3 and 5 work, the
                // structure uses 2 and 3, and the row says {2}, the session gets {1, 2, 5}. The
                // tab's index serves as the structure's because the structure tabs are added first
                // and in order.
                if (i.isValid()) session_.setOwnWorking((session_.ownWorking() - structure::elementsOf(built_->structures[std::size_t(Tabs->indexOf(p.page))].logic)) | p.TableModel->stateOf(i.row()));
            });
        }
        p.Inspector->setMaximumHeight(110);
        // A click changes the state: an element's row toggles it, an inspector's line makes its change.
        connect(p.Elements, &QTableView::clicked, this, [this, &p](const QModelIndex& i) {
            const auto& rows = p.ElementsModel->rows();
            // Clicks on p and λ do not toggle, since the double click that opens their editor also
            // sends a plain click.
            if (i.isValid() && std::size_t(i.row()) < rows.size() && i.column() != ElementsModel::P && i.column() != ElementsModel::Lambda)
                session_.toggleOwn(rows[std::size_t(i.row())].element);
        });
        connect(p.Inspector, &QListView::clicked, this, [this, &p](const QModelIndex& i) {
            // The line saying that no single change matters has no entry in flips, so a click on
            // it falls outside the range and does nothing.
            if (i.isValid() && std::size_t(i.row()) < p.flips.size()) session_.toggleOwn(p.flips[std::size_t(i.row())]);
        });
        const QString name = lang_ == language::English ? st.nameEn : st.nameRu;
        Tabs->addTab(p.page, name.isEmpty() ? st.id : name);
        pages_.push_back(std::move(page));
    }
    // A lesson without structures gets no tabs at all, and Charts and Logic stay null.
    if (built_->structures.empty()) return;
    Charts = new LessonCharts(session_, *built_, lang_);
    Tabs->addTab(Charts, kChartsTab.in(lang_));
    Logic = new LessonLogic(session_, *built_, lang_);
    // A view built during a series has to be told at once: setConcealed() returns early when the
    // flag does not change and would not reach it later.
    Logic->setConcealed(concealed_);
    Tabs->addTab(Logic, kLogicTab.in(lang_));
}

// Recomputes one page from the session's present state. The verdict and the inspector are worked
// out on each call, the sets once per page, and the reliability and importances only when p has
// changed.
void LessonAnalysis::fill(Page& p, const structure::Structure& st) {
    const structure::Lesson& l = *built_;
    const structure::Elements& working = session_.ownWorking();
    const analysis::Engine* engine = p.engine.get();
    // Covers both the lesson's elements and those the engine counts, so the vectors below reach
    // every index either may use. Missing entries get the lesson's defaults; element e is at [e -
    // 1].
    const std::size_t n = std::max(l.elements.size(), std::size_t(engine ? engine->elements() : 0));
    std::vector<double> ps = session_.ownPs(), lambdas = session_.ownLambdas();
    ps.resize(n, l.defaults.p);
    lambdas.resize(n, l.defaults.lambda);
    // Until the engine is there, the structure itself answers whether a state conducts.
    const auto conducts = [&](const structure::Elements& state) { return engine ? engine->conducts(state) : structure::conducts(st.logic, state); };
    p.conducts = conducts(working);
    // Worked out while concealed too (the inspector's clicks and the figures stay current), only not shown.
    const bool shown = !concealed_;
    p.Verdict->setText(shown ? (p.conducts ? kConducts : kBreaks).in(lang_) : QString());
    p.Why->clear();
    if (shown && !engine) p.Why->setText(kWorkingOut.in(lang_));
    else if (shown && !p.setsTooLarge) try {
            // One example is enough for the sentence, so the cap is 1, while the count still
            // covers all of them. A conducting state is explained by its whole paths, a broken one
            // by its complete cuts.
            const analysis::SetList why = p.conducts ? engine->wholePaths(working, 1) : engine->completeCuts(working, 1);
            p.Why->setText((p.conducts ? kWhyPaths : kWhyCuts).in(lang_).arg(countText(why.count), why.first.empty() ? QString() : setText(why.first.front())));
        } catch (const analysis::TooLarge&) {
            // Leaves the reason empty, and on a page's first fill it also makes the block below
            // show the "too many" message without trying the sets again.
            p.setsTooLarge = true;
        }

    // The inspector: each element the structure uses, flipped alone.
    const structure::Elements used = structure::elementsOf(st.logic);
    p.flips.clear();
    QStringList flips;
    for (int e : used.members()) {
        // Each trial starts from the real state, so changes never add up. For 1 and 2 in series
        // with only 1 working, the failure of 1 leaves the signal cut and is skipped, while the
        // repair of 2 restores it, so flips is {2}.
        structure::Elements changed = working;
        const bool works = working.contains(e);
        if (works) changed -= structure::Elements::of({e});
        else changed.insert(e);
        if (conducts(changed) == p.conducts) continue;
        // Added in step with the text line below, because a click on the inspector's row r toggles
        // flips[r].
        p.flips.push_back(e);
        flips << (works ? kFailFlips : kRepairFlips).in(lang_).arg(e);
    }
    if (flips.isEmpty()) flips << kNoFlip.in(lang_);
    p.InspectorModel->setLines(flips);
    p.InspectorTitle->setText(kInspector.in(lang_));

    // What does not hang on the state is worked out once for the lesson (the sets), or once for
    // each setting of p (R and the importances), not on every click.
    if (!p.figured) {
        // Set before the worker starts, so refreshes that come while it is still running do not
        // start a second one.
        p.figured = true;
        if (!engine) startSets(p, st);
        else if (p.setsTooLarge) showSets(p, {});
        else showSets(p, setsOf(*engine, kListed));
    }
    if (!engine) {
        p.Reliability->setText(kWorkingOutR.in(lang_));
        // With no importances the rows below get NaN, which the table shows as "…".
        p.importance.clear();
    } else if (p.figuredFor != ps) {
        // figuredFor starts empty, so the first pass with an engine always works the figures out.
        // A change of λ alone does not lead here, as only p goes into them.
        p.figuredFor = ps;
        p.reliability = engine->reliability(ps);
        p.Reliability->setText(kReliability.in(lang_).arg(QLocale(lang_ == language::Russian ? QLocale::Russian : QLocale::English).toString(p.reliability, 'g', 10)));
        p.importance = engine->birnbaum(ps);
    }
    const std::vector<double>& importance = p.importance;
    std::vector<ElementRow> rows;
    for (int e : used.members()) {
        // Elements are numbered from 1, so every number the logic uses needs its entry in the
        // lesson's list.
        const structure::Element& el = l.elements[std::size_t(e - 1)];
        ElementRow r;
        r.element = e;
        r.name = lang_ == language::English ? el.nameEn : el.nameRu;
        r.working = working.contains(e);
        r.p = ps[std::size_t(e - 1)];
        r.lambda = lambdas[std::size_t(e - 1)];
        r.importance = std::size_t(e - 1) < importance.size() ? importance[std::size_t(e - 1)] : std::nan("");
        // Left false while concealed: the bold row in the elements table, which stays visible,
        // would name the critical elements.
        r.critical = shown && std::find(p.flips.begin(), p.flips.end(), e) != p.flips.end();
        rows.push_back(r);
    }
    p.ElementsModel->setRows(std::move(rows), lang_);
    if (p.TableModel) {
        p.TableTitle->setText(shown ? kTable.in(lang_) : QString());
        p.TableModel->setCurrent(working);
        // Once the view is laid out, so the row lands in sight.
        if (shown)
            QMetaObject::invokeMethod(p.Table, [&p] { p.Table->scrollTo(p.TableModel->index(p.TableModel->currentRow(), 0)); }, Qt::QueuedConnection);
    }
    p.ElementsTitle->setText(kElementsTitle.in(lang_));
    showConcealment(p);
}

// The same figures: what a drawing's place or a stored combination changes is not analysed.
bool sameFigures(const std::optional<structure::Lesson>& a, const std::optional<structure::Lesson>& b) {
    // Gaining or losing the lesson counts as a change; two absent lessons are equal and cause no
    // rebuild.
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    if (a->title != b->title || a->elements != b->elements || a->defaults != b->defaults || a->structures.size() != b->structures.size())
        return false;
    // Compared in order, so the same structures in another order count as different; pages and
    // tabs go by index.
    for (std::size_t i = 0; i < a->structures.size(); ++i) {
        const structure::Structure &x = a->structures[i], &y = b->structures[i];
        if (x.id != y.id || x.nameRu != y.nameRu || x.nameEn != y.nameEn || x.logic != y.logic) return false;
    }
    return true;
}

void LessonAnalysis::refresh() {
    // Must come first: everything after it pairs pages_ with built_, and build() replaces both.
    // When the lesson is gone, build() has already removed the tabs, so only the title is left to
    // clear.
    if (!sameFigures(session_.ownLesson(), built_)) build();
    if (!built_) {
        Title->clear();
        return;
    }
    Title->setText(kLessonTitle.in(lang_).arg(built_->structures.size()).arg(built_->elements.size()));
    for (std::size_t i = 0; i < pages_.size(); ++i) fill(*pages_[i], built_->structures[i]);
    // Each works out only what is shown and what changed.
    if (Charts) Charts->refresh();
    if (Logic) Logic->refresh();
}

void LessonAnalysis::retranslate(language::Language lang) {
    if (lang == lang_) return;
    lang_ = lang;
    // With no built lesson to match, refresh() rebuilds every page, since many texts are set only
    // once. The engines go too, so large structures are worked out again on the worker.
    built_.reset();  // tab names and texts anew
    refresh();
}
