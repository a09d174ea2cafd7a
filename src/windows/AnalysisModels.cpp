/*
 * Qt item models that present the analysis of one scheme: its paths or cuts as a list, its
 * elements as a table, and its states with their output as a second table. They store no rows of
 * their own, as data() works each cell out from s_ when a view asks. After the state or the
 * language changes, changed() has to be called so that views ask again. Concealing the list or the
 * state table makes its row count 0 and so goes through a model reset.
 */
#include "windows/AnalysisModels.h"

#include "analysis/AnalysisTexts.h"

namespace windows::analysis_view {

using analysis::kElements;
using analysis::kStates;
using analysis::texts::kImportanceDecimals;
using analysis::texts::T;
using analysis::texts::text;

namespace {
constexpr int kStructureColumns = kElements + 1;  // the five elements and the output

// Roles other than the two colours get an empty QVariant, which Qt reads as no value, so data()
// can end with this call for any role it has not handled.
QVariant colours(int role, bool good) {
    if (role == Qt::BackgroundRole) return good ? kGoodFill : kBadFill;
    if (role == Qt::ForegroundRole) return good ? kGoodInk : kBadInk;
    return {};
}
}  // namespace

// ---- paths and cuts ----

SetListModel::SetListModel(const SchemeState& s, Kind kind, QObject* parent)
    : QAbstractListModel(parent), ExplanationModel(s), kind_(kind) {}

int SetListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a view is asking for children of a row, and a flat list has none.
    if (parent.isValid() || concealed_) return 0;
    return int(kind_ == Kind::Paths ? s_.x.paths.size() : s_.x.cuts.size());
}

void SetListModel::setConcealed(bool concealed) {
    if (concealed_ == concealed) return;
    // The row count jumps between 0 and the full size, which dataChanged cannot express. The early
    // return spares views a reset that would drop their selection.
    beginResetModel();
    concealed_ = concealed;
    endResetModel();
}

QVariant SetListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto L = s_.lang;
    if (kind_ == Kind::Paths) {
        const analysis::PathState& p = s_.x.paths[std::size_t(index.row())];
        if (role == Qt::DisplayRole) return analysis::texts::pathLine(p, L);
        return colours(role, p.whole());
    }
    const analysis::CutState& c = s_.x.cuts[std::size_t(index.row())];
    if (role == Qt::DisplayRole) return analysis::texts::cutLine(c, L);
    // The sense is the reverse of the paths: a whole path gets the good colours, a complete cut
    // the bad ones.
    return colours(role, !c.complete());
}

void SetListModel::changed() {
    // With no rows, the last index would be row -1 and invalid.
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
}

// ---- elements ----

ElementsModel::ElementsModel(const SchemeState& s, QObject* parent) : QAbstractTableModel(parent), ExplanationModel(s) {}

int ElementsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kElements; }
int ElementsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns; }

QVariant ElementsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Rows count from 0 and elements from 1, so row 2 is element 3. The p and importance arrays
    // count from 0 again, hence e - 1 below.
    const int e = index.row() + 1;
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (index.column() == State) {
        const bool works = analysis::contains(s_.x.working, e);
        if (role == Qt::DisplayRole) return text(works ? T::Working : T::Failed, s_.lang);
        return colours(role, works);
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case Element: return QString::number(e);
    case P: return analysis::texts::pText(s_.x.p[e - 1]);
    case Importance: return QString::number(s_.x.importance[e - 1], 'f', kImportanceDecimals);
    }
    return {};
}

QVariant ElementsModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, o, role);
    // Indexed by column number, so the order here has to follow the column enum.
    static constexpr T heads[Columns] = {T::HeadElement, T::HeadState, T::HeadP, T::HeadImportance};
    return section >= 0 && section < Columns ? text(heads[section], s_.lang) : QVariant();
}

void ElementsModel::changed() {
    emit dataChanged(index(0, 0), index(kElements - 1, Columns - 1));
    // The headings are texts in the current language, so they need refreshing along with the
    // cells.
    emit headerDataChanged(Qt::Horizontal, 0, Columns - 1);
}

// ---- the structure table ----

StructureModel::StructureModel(const SchemeState& s, QObject* parent) : QAbstractTableModel(parent), ExplanationModel(s) {}

int StructureModel::rowCount(const QModelIndex& parent) const { return parent.isValid() || concealed_ ? 0 : kStates; }

void StructureModel::setConcealed(bool concealed) {
    if (concealed_ == concealed) return;
    beginResetModel();
    concealed_ = concealed;
    endResetModel();
}

int StructureModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kStructureColumns; }

QVariant StructureModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const analysis::ElementSet working = analysis::workingOfRow(index.row());
    const bool current = index.row() == s_.x.row;
    // Columns 0 to 4 stand for elements 1 to 5. The last column asks whether the scheme conducts
    // with exactly this row's working set.
    const bool good = index.column() < kElements
                          ? analysis::contains(working, index.column() + 1)
                          : analysis::conducts(analysis::analysisOf(s_.x.scheme).table, working);
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() < kElements) return good ? kWorks : kFails;
        return text(good ? T::Yes : T::No, s_.lang);
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case Qt::FontRole: return current ? QVariant(bold_) : QVariant();
    // The current row's fill replaces the good or bad background, but the ink below still tells
    // the two apart.
    case Qt::BackgroundRole: return current ? kCurrentFill : colours(role, good);
    case Qt::ForegroundRole: return colours(role, good);
    }
    return {};
}

QVariant StructureModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, o, role);
    if (o == Qt::Horizontal)
        return section < kElements ? QString::number(section + 1) : text(T::HeadOutput, s_.lang);
    const QString number = QString::number(section + 1);
    return section == s_.x.row ? kCurrentMark + QLatin1Char(' ') + number : number;
}

void StructureModel::changed() {
    // Concealed, the table has no rows, so the indexes below would be invalid. Revealing it resets
    // the model, and views then read fresh values anyway.
    if (concealed_) return;
    emit dataChanged(index(0, 0), index(kStates - 1, kStructureColumns - 1));
    // The mark of the current row sits in the vertical header, so it has to be redrawn when
    // another row becomes current.
    emit headerDataChanged(Qt::Vertical, 0, kStates - 1);
    emit headerDataChanged(Qt::Horizontal, 0, kStructureColumns - 1);
}

}  // namespace windows::analysis_view
