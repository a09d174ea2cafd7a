#pragma once
// The exercise window's state and its list of tasks as an item model: data() computes every
// answer, mark and explanation from the results, so the view holds nothing of its own.
#include <QAbstractTableModel>
#include <algorithm>
#include <memory>
#include <optional>

#include "exercise/Exercise.h"
#include "exercise/LessonSeries.h"
#include "windows/Captions.h"

namespace windows::exercise_view {

// Everything the exercise window shows of one series: the tasks and their answers, and where
// the learner is. R is the built-in lesson's results or a lesson's of the teacher's own.
template <class R>
struct SeriesOf {
    std::optional<R> results;  // none until a series is given
    int current = -1;          // the task in the task area
    language::Language lang = language::Russian;

    bool started() const { return results.has_value(); }
    const auto& task() const { return results->tasks[std::size_t(current)]; }
    // The current task is waiting for its answer.
    bool answering() const { return started() && !task().answer; }
    // Every task is answered.
    bool finished() const { return started() && unansweredFrom(0) < 0; }
    bool open() const { return started() && !finished(); }
    // The first unanswered task at or after `from`, or -1.
    int unansweredFrom(int from) const {
        if (!started()) return -1;
        for (int i = std::max(from, 0); i < int(results->tasks.size()); ++i)
            if (!results->tasks[std::size_t(i)].answer) return i;
        return -1;
    }
    // The tasks listed: those given so far, and any answered later in a file.
    int listed() const {
        if (!started()) return 0;
        int n = current + 1;
        for (int i = n; i < int(results->tasks.size()); ++i)
            if (results->tasks[std::size_t(i)].answer) n = i + 1;
        return n;
    }
};
using SeriesState = SeriesOf<exercise::Results>;

// A series on the teacher's lesson, with the lesson it was dealt on (kept, so that a lesson edited
// meanwhile does not change the marks).
struct LessonSeriesState : SeriesOf<exercise::LessonResults> {
    std::shared_ptr<const exercise::LessonExercise> on;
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

// The list of tasks on a lesson: a column per structure of it.
class LessonTaskListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Failed, FirstStructure };

    LessonTaskListModel(const LessonSeriesState& s, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void changed();
    int seenColumn() const;

private:
    std::size_t structures() const { return s_.on ? s_.on->structures() : 0; }
    const LessonSeriesState& s_;
};

}  // namespace windows::exercise_view
