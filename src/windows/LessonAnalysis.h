#pragma once
// The analysis of a lesson of the teacher's own, of any size, as the analysis window shows it in
// place of the three schemes: one tab per structure with the verdict and why (the whole paths or
// the complete cuts of the state), the minimal path and cut sets with their exact counts, the
// elements with state, p, λ and importance, and the inspector: which single repair or failure
// flips the verdict (the Birnbaum-critical elements of the state). A click on an element's row or
// on an inspector's line makes that change. Every figure comes from the exact engine.
#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QLabel>
#include <QListView>
#include <QTabWidget>
#include <QTableView>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <vector>

#include "analysis/Engine.h"
#include "language/Bilingual.h"
#include "session/Session.h"

class LessonCharts;
class LessonLogic;

namespace windows::lesson_view {

// Lines of text, for lists that may run to thousands of rows.
class LinesModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() || concealed_ ? 0 : int(lines_.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    void setLines(QStringList lines);
    const QStringList& lines() const { return lines_; }
    // No rows at all while the answers are concealed, so a screen reader finds none either; the
    // lines come back as they were.
    void setConcealed(bool concealed);

private:
    QStringList lines_;
    bool concealed_ = false;
};

// One row per element: number, name, state, p, λ, Birnbaum importance at the lesson's p.
struct ElementRow {
    int element = 0;
    QString name;
    bool working = true;
    double p = 0, lambda = 0, importance = 0;
    bool critical = false;  // its one change flips the verdict
};

class ElementsModel : public QAbstractTableModel {
public:
    enum Column { Number, Name, State, P, Lambda, Importance, Columns };
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Columns; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void setRows(std::vector<ElementRow> rows, language::Language lang);
    const std::vector<ElementRow>& rows() const { return rows_; }
    // p and λ are typed as people type numbers; a value read and in range goes to the callback,
    // anything else is refused and the cell keeps its value.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    std::function<void(int element, Column column, double value)> edited;

private:
    std::vector<ElementRow> rows_;
    language::Language lang_ = language::Russian;
};

// Every state of a structure of at most ten elements, one row each (row 0 all working, the bits
// of the row number the failed elements from the last), and the output; the current state's row
// marked. Worked out row by row as the view asks, so 1024 rows cost what is on screen.
class StatesModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() || !engine_ || concealed_ ? 0 : 1 << elements_.size(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() || !engine_ ? 0 : int(elements_.size()) + 1; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void setStructure(const analysis::Engine* engine, std::vector<int> elements, language::Language lang);
    void setCurrent(const structure::Elements& working);
    // The working elements of a row.
    structure::Elements stateOf(int row) const;
    int currentRow() const { return current_; }
    // No rows while the answers are concealed: any row's output is an answer.
    void setConcealed(bool concealed);

private:
    const analysis::Engine* engine_ = nullptr;
    bool concealed_ = false;
    std::vector<int> elements_;
    int current_ = 0;
    language::Language lang_ = language::Russian;
};

}  // namespace windows::lesson_view

class LessonAnalysis : public QWidget {
    Q_OBJECT
public:
    // Rows of a minimal set list before "and N more": enough to read, few enough to stay instant.
    static constexpr std::size_t kListed = 500;
    // Structures of up to this many elements show every state; larger ones the inspector alone.
    static constexpr int kMostTabled = 10;
    // The engine and the minimal sets of a larger structure are worked out on a worker thread:
    // they may take a second or two, and the window answers clicks meanwhile.
    static constexpr int kMostInline = 24;

    explicit LessonAnalysis(session::Session& s, QWidget* parent = nullptr);
    ~LessonAnalysis() override;

    // From the session: the lesson (tabs built again when its structures change), its state.
    void refresh();
    void retranslate(language::Language lang);
    // While a learner answers a series, everything that would give an answer away (the verdicts
    // and why, the inspector and the critical elements, the sets, the states table, the lit fault
    // tree) is emptied and hidden and a sentence says why; p, R and the charts stay.
    void setConcealed(bool concealed);
    bool concealed() const { return concealed_; }

    struct Page {
        QWidget* page = nullptr;
        QLabel* Concealed = nullptr;  // in the verdict's place while a series is open
        QLabel* Verdict = nullptr;
        QLabel* Why = nullptr;           // the whole paths or complete cuts of the state
        QLabel* InspectorTitle = nullptr;
        QListView* Inspector = nullptr;  // the single changes that flip the verdict
        QLabel* PathsTitle = nullptr;    // with the exact count
        QListView* Paths = nullptr;
        QLabel* CutsTitle = nullptr;
        QListView* Cuts = nullptr;
        QLabel* ElementsTitle = nullptr;
        QTableView* Elements = nullptr;
        QLabel* Reliability = nullptr;
        QLabel* TableTitle = nullptr;  // the states, for a structure of at most kMostTabled elements
        QTableView* Table = nullptr;
        windows::lesson_view::StatesModel* TableModel = nullptr;
        windows::lesson_view::LinesModel* InspectorModel = nullptr;
        windows::lesson_view::LinesModel* PathsModel = nullptr;
        windows::lesson_view::LinesModel* CutsModel = nullptr;
        windows::lesson_view::ElementsModel* ElementsModel = nullptr;
        // The exact engine; for a large structure none until the worker that builds it and
        // works out its minimal sets hands it over (the verdict and the inspector meanwhile come
        // from the structure itself).
        std::unique_ptr<analysis::Engine> engine;
        std::vector<int> flips;  // the inspector's elements, by row
        bool conducts = false;
        bool figured = false;  // the sets are there
        QString pathsTitle, cutsTitle;  // with their counts, shown again once no series is open
        std::vector<double> figuredFor;  // the p that R and the importances were worked out for
        bool setsTooLarge = false;  // its set diagrams outgrew their limit: no lists, no counts
        double reliability = 0;
        std::vector<double> importance;  // Birnbaum's, [e - 1]
    };
    QLabel* Title = nullptr;  // which lesson it is
    QTabWidget* Tabs = nullptr;
    // The last two tabs: the charts and the logic view of every structure.
    LessonCharts* Charts = nullptr;
    LessonLogic* Logic = nullptr;
    const std::vector<std::unique_ptr<Page>>& pages() const { return pages_; }
    // Waits for the worker's sets and shows them: what a test or a report needs before reading.
    void finishFigures();

private:
    void build();
    void fill(Page& page, const structure::Structure& st);
    // The minimal sets on the page, from the engine that worked them out.
    struct Sets;
    static Sets setsOf(const analysis::Engine& e, std::size_t cap);
    void showSets(Page& page, Sets sets);
    void startSets(Page& page, const structure::Structure& st);
    // Shows or hides what gives answers away, as concealed_ says.
    void showConcealment(Page& page);

    session::Session& session_;
    language::Language lang_ = language::Russian;
    bool concealed_ = false;
    std::vector<std::unique_ptr<Page>> pages_;
    std::optional<structure::Lesson> built_;  // the lesson the tabs were built for
    int generation_ = 0;  // of the tabs: a worker's sets for tabs since rebuilt are dropped
    QThreadPool workers_;
};
