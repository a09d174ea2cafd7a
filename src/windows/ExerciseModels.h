#pragma once
// The exercise window's state and its list of tasks as an item model: data() computes every
// answer, mark and explanation from the results, so the view holds nothing of its own.
#include <QAbstractTableModel>
#include <optional>

#include "exercise/Exercise.h"
#include "windows/Captions.h"

namespace windows::exercise_view {

// Everything the exercise window shows: the series and its answers, and where the learner is.
struct SeriesState {
    std::optional<exercise::Results> results;  // none until a series is given
    int current = -1;                          // the task in the task area
    language::Language lang = language::Russian;

    bool started() const { return results.has_value(); }
    const exercise::TaskRecord& task() const { return results->tasks[std::size_t(current)]; }
    // The current task is waiting for its answer.
    bool answering() const { return started() && !task().answer; }
    // Every task is answered.
    bool finished() const;
    // The first unanswered task at or after `from`, or -1.
    int unansweredFrom(int from) const;
    // The tasks listed: those given so far, and any answered later in a file.
    int listed() const;
};

class TaskListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Failed, Bridge, Shuttle, Plant, Seen, Columns };
    static_assert(Plant - Bridge + 1 == int(analysis::kSchemes.size()), "a column per scheme");

    TaskListModel(const SeriesState& s, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    // The state changed: rows may have come or gone.
    void changed();

private:
    const SeriesState& s_;
};

}  // namespace windows::exercise_view
