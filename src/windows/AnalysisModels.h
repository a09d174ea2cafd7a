#pragma once
// The analysis window's lists and tables as item models over one explanation: data() computes
// every text, colour and mark from it, so the views hold no state of their own.
#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>

#include "analysis/Explain.h"
#include "analysis/Palette.h"
#include "windows/Captions.h"

namespace windows::analysis_view {

using namespace analysis::palette;

// What one scheme's tab shows: the explanation of its state, in a language. The models read it.
struct SchemeState {
    analysis::Explanation x;
    language::Language lang = language::Russian;
};

// A common base: the models announce that everything may have changed.
class ExplanationModel {
public:
    explicit ExplanationModel(const SchemeState& s) : s_(s) {}
    virtual ~ExplanationModel() = default;
    virtual void changed() = 0;

protected:
    const SchemeState& s_;
};

// The minimal path sets or the minimal cut sets, one row each.
class SetListModel : public QAbstractListModel, public ExplanationModel {
    Q_OBJECT
public:
    enum class Kind { Paths, Cuts };
    SetListModel(const SchemeState& s, Kind kind, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void changed() override;
    // No rows at all while the answer is concealed, so a screen reader finds none either.
    void setConcealed(bool concealed);

private:
    Kind kind_;
    bool concealed_ = false;
};

// Element, state, p and Birnbaum importance, one row per element.
class ElementsModel : public QAbstractTableModel, public ExplanationModel {
    Q_OBJECT
public:
    enum Column { Element, State, P, Importance, Columns };
    ElementsModel(const SchemeState& s, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void changed() override;
};

// The 32 combinations and the output, the current combination's row marked and filled.
class StructureModel : public QAbstractTableModel, public ExplanationModel {
    Q_OBJECT
public:
    StructureModel(const SchemeState& s, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void changed() override;
    // The face the current row is set in (the view's, made bold).
    void setBoldFont(const QFont& f) { bold_ = f; }
    // No rows at all while the answer is concealed.
    void setConcealed(bool concealed);

private:
    QFont bold_;
    bool concealed_ = false;
};

}  // namespace windows::analysis_view
