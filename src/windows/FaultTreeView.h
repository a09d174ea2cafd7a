#pragma once
// The fault tree on screen: the analysis window's diagram of the event "no signal at the output",
// drawn by the drawing layer at the view's size and kept until something it shows changes.
#include <QWidget>

#include "analysis/Logic.h"
#include "plot/FaultTreeDrawing.h"

namespace windows::fault_view {

// The diagram on screen, repainted only when the tree, the state, the language or the size change.
class FaultTreeView : public QWidget {
    Q_OBJECT
public:
    explicit FaultTreeView(QWidget* parent = nullptr);
    void setTree(const analysis::FaultTree& tree, const analysis::FaultState& state, language::Language lang);
    const analysis::FaultTree& tree() const { return tree_; }
    const analysis::FaultState& state() const { return state_; }
    language::Language language() const { return lang_; }
    // What is drawn at the view's present size.
    const plot::FaultTreeDrawing& drawing() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    analysis::FaultTree tree_;
    analysis::FaultState state_{};
    language::Language lang_ = language::Russian;
    bool set_ = false;
    mutable plot::FaultTreeDrawing drawing_{};
    mutable bool drawn_ = false;
};

}  // namespace windows::fault_view
