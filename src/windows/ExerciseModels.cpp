/*
 * Feeds table views with the tasks of an exercise series, one row per task: its number, its failed
 * elements, the judged answers and whether it was seen. TaskListModel has fixed answer columns for
 * the schemes, while LessonTaskListModel takes as many as there are structures. Cells and headings
 * are worked out from the series state on each request, and no verdict is stored here. After the
 * state changes, changed() has to run so that attached views ask again.
 */
#include "windows/ExerciseModels.h"

#include "windows/AnalysisModels.h"
#include "analysis/AnalysisTexts.h"
#include "analysis/Palette.h"
#include "analysis/Text.h"
#include "exercise/ExerciseTexts.h"

namespace windows::exercise_view {

using exercise::texts::X;
using exercise::texts::text;

TaskListModel::TaskListModel(const SeriesState& s, QObject* parent) : QAbstractTableModel(parent), s_(s) {}

// A table has no child rows, so a valid parent gets 0. data() uses this count as its bound before
// indexing results->tasks, so listed() must not exceed the number of tasks there.
int TaskListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : s_.listed(); }
int TaskListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns; }

QVariant TaskListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const exercise::TaskRecord& task = s_.results->tasks[std::size_t(index.row())];
    const auto L = s_.lang;
    const int column = index.column();
    if (column >= Bridge && column <= Plant) {
        // One offset picks both the scheme and its answer: column Bridge gives 0, Bridge + 1 gives
        // 1. The columns, kSchemes and the answer array must therefore keep the same order.
        const analysis::Scheme scheme = analysis::kSchemes[std::size_t(column - Bridge)];
        // An unanswered task has nothing to judge, so it shows the pending text without colours or
        // tooltip. This must come before the dereference below.
        if (!task.answer) return role == Qt::DisplayRole ? text(X::Pending, L) : QVariant();
        const exercise::SchemeAnswer& answer = (*task.answer)[std::size_t(column - Bridge)];
        const bool right = exercise::mark(scheme, task.failed, answer) == exercise::Mark::Right;
        switch (role) {
        case Qt::DisplayRole: return exercise::texts::markedAnswer(scheme, task.failed, answer, L);
        case Qt::AccessibleTextRole:
        case Qt::ToolTipRole: return exercise::texts::judgedAnswer(scheme, task.failed, answer, L);
        case Qt::BackgroundRole: return right ? windows::analysis_view::kGoodFill : windows::analysis_view::kBadFill;
        case Qt::ForegroundRole: return right ? windows::analysis_view::kGoodInk : windows::analysis_view::kBadInk;
        }
        // Alignment requests for answer columns end here too, so only the other columns are
        // centred.
        return {};
    }
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    switch (column) {
    case Number: {
        const QString number = QString::number(index.row() + 1);
        // Rows and s_.current both count from 0, the shown number from 1: with current at 2, the
        // third row reads 3 with the mark before it.
        return index.row() == s_.current ? windows::analysis_view::kCurrentMark + QLatin1Char(' ') + number : number;
    }
    case Failed: return analysis::elementList(task.failed, analysis::kNoElementCell);
    case Seen: return text(task.seen ? X::Yes : X::No, L);
    }
    return {};
}

QVariant TaskListModel::headerData(int section, Qt::Orientation o, int role) const {
    // The base class answers for the vertical header, where it numbers the rows from 1.
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, o, role);
    switch (section) {
    case Number: return text(X::HeadNumber, s_.lang);
    case Failed: return text(X::HeadFailed, s_.lang);
    case Seen: return text(X::HeadSeen, s_.lang);
    }
    if (section >= Bridge && section <= Plant)
        return analysis::texts::schemeName(analysis::kSchemes[std::size_t(section - Bridge)], s_.lang);
    return {};
}

// The state has already been altered by the time this runs, so nothing stands between the two
// calls. A reset also makes views drop their selection and current index.
void TaskListModel::changed() {
    beginResetModel();
    endResetModel();
}

LessonTaskListModel::LessonTaskListModel(const LessonSeriesState& s, QObject* parent) : QAbstractTableModel(parent), s_(s) {}

int LessonTaskListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : s_.listed(); }
int LessonTaskListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : seenColumn() + 1;
}
// This column follows the last structure, so its position is known only at run time: with three
// structures it is FirstStructure + 3, and columnCount() is FirstStructure + 4. That is why it is
// compared with if and cannot be a case label.
int LessonTaskListModel::seenColumn() const { return FirstStructure + int(structures()); }

QVariant LessonTaskListModel::data(const QModelIndex& index, int role) const {
    // Judging and explaining both go through s_.on, so without it every cell stays empty, even in
    // listed rows.
    if (!index.isValid() || index.row() >= rowCount() || !s_.on) return {};
    const exercise::LessonTaskRecord& task = s_.results->tasks[std::size_t(index.row())];
    const auto L = s_.lang;
    const int column = index.column();
    if (column >= FirstStructure && column < seenColumn()) {
        // The same offset selects the structure to mark and its entry in the answer, so both must
        // be in the lesson's order.
        const std::size_t st = std::size_t(column - FirstStructure);
        if (!task.answer) return role == Qt::DisplayRole ? text(X::Pending, L) : QVariant();
        const exercise::LessonAnswer& answer = (*task.answer)[st];
        const bool right = s_.on->mark(st, task.failed, answer) == exercise::Mark::Right;
        switch (role) {
        case Qt::DisplayRole:
            // The sign puts the verdict into the text itself, so it doesn't rest on the cell's
            // colours alone.
            return (right ? analysis::palette::kWorks : analysis::palette::kFails) + QLatin1Char(' ') +
                   exercise::texts::answerText(answer, L);
        case Qt::AccessibleTextRole:
        case Qt::ToolTipRole: {
            QString full = exercise::texts::markText(right, L) + QStringLiteral(": ") + exercise::texts::answerText(answer, L);
            // Only a wrong answer gets the explanation, after the verdict and the answer given.
            if (!right) full += QStringLiteral(". ") + s_.on->explain(st, task.failed, answer, L);
            return full;
        }
        case Qt::BackgroundRole: return right ? windows::analysis_view::kGoodFill : windows::analysis_view::kBadFill;
        case Qt::ForegroundRole: return right ? windows::analysis_view::kGoodInk : windows::analysis_view::kBadInk;
        }
        return {};
    }
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    if (column == Number) {
        const QString number = QString::number(index.row() + 1);
        return index.row() == s_.current ? windows::analysis_view::kCurrentMark + QLatin1Char(' ') + number : number;
    }
    if (column == Failed) return task.failed.empty() ? QString::fromUtf16(analysis::kNoElementCell) : exercise::texts::elementNumbers(task.failed);
    if (column == seenColumn()) return text(task.seen ? X::Yes : X::No, L);
    return {};
}

QVariant LessonTaskListModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, o, role);
    if (section == Number) return text(X::HeadNumber, s_.lang);
    if (section == Failed) return text(X::HeadFailed, s_.lang);
    if (section == seenColumn()) return text(X::HeadSeen, s_.lang);
    // Structure names come from the lesson, so these headings are empty while s_.on is null; the
    // three above don't need it.
    if (s_.on && section >= FirstStructure && section < seenColumn())
        return exercise::texts::structureName(s_.on->lesson().structures[std::size_t(section - FirstStructure)], s_.lang);
    return {};
}

// A different lesson can change the number of columns as well as the rows, which a dataChanged
// signal could not tell the views.
void LessonTaskListModel::changed() {
    beginResetModel();
    endResetModel();
}

}  // namespace windows::exercise_view
