#pragma once
// The logic view of a lesson of the teacher's own: a structure chosen, its Boolean forms (in
// full when small, abbreviated with exact counts when large) and its fault tree lit by the
// current state, in a view that zooms (Ctrl+wheel, + and −), pans (drag, scroll bars) and fits.
// A click on a folded box unfolds it; "fold back" folds everything again. The forms and the cut
// sets are worked out once per structure, only while shown; a click in a state relights the tree.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <memory>
#include <optional>

#include "analysis/LessonCurves.h"
#include "plot/LessonChartDrawing.h"
#include "session/Session.h"

namespace windows::lesson_view {

// The tree at a zoom: its size is the tree's times the zoom; a click (a press and release without
// a drag) reports the point in the tree's own coordinates, a drag pans the scroll area around it.
class TreeCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TreeCanvas(QScrollArea* area);
    void setDrawing(const plot::lesson_charts::TreeDrawing* d);
    void setZoom(double zoom);
    double zoom() const { return zoom_; }

signals:
    void clickedAt(QPointF treePoint);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void resizeToTree();
    QScrollArea* area_;
    const plot::lesson_charts::TreeDrawing* drawing_ = nullptr;
    double zoom_ = 1;
    QPoint pressed_;
    QPoint scrollAtPress_;
    bool dragged_ = false;
};

}  // namespace windows::lesson_view

class LessonLogic : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMinZoom = 0.1, kMaxZoom = 4, kZoomStep = 1.25;

    LessonLogic(session::Session& s, const structure::Lesson& lesson, language::Language lang, QWidget* parent = nullptr);
    ~LessonLogic() override;

    // From the session: the state lights the tree; nothing is worked out while hidden.
    void refresh();
    void zoomBy(double factor);
    void fit();
    // While a learner answers a series the forms and the lit tree are emptied and hidden, and a
    // sentence says why; the structure chosen and its unfolding come back with them.
    void setConcealed(bool concealed);
    bool concealed() const { return concealed_; }

    QWidget* Content = nullptr;  // everything but the sentence below
    QLabel* Concealed = nullptr;
    QComboBox* Structure = nullptr;
    QLabel* Forms = nullptr;
    QPushButton* ZoomIn = nullptr;
    QPushButton* ZoomOut = nullptr;
    QPushButton* Fit = nullptr;
    QPushButton* FoldBack = nullptr;
    QScrollArea* TreeArea = nullptr;
    windows::lesson_view::TreeCanvas* Tree = nullptr;

    // What is shown now, for tests.
    std::size_t structure() const { return shown_; }
    const analysis::lesson_curves::Tree& tree() const { return tree_; }
    const analysis::lesson_curves::Folding& folding() const { return folding_; }
    const analysis::lesson_curves::Light& light() const { return light_; }
    const plot::lesson_charts::TreeDrawing& drawing() const { return drawing_; }
    const analysis::lesson_curves::Forms& forms() const { return forms_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void choose(std::size_t s);
    void showForms();
    void relight();
    void unfold(QPointF at);

    session::Session& session_;
    language::Language lang_;
    std::unique_ptr<analysis::lesson_curves::LessonCurves> curves_;
    std::size_t shown_ = 0;
    bool chosen_ = false;  // the forms and cut sets of shown_ are there
    bool autoFit_ = true;
    bool concealed_ = false;  // fitted to the view as it is resized, until a zoom of the user's
    analysis::lesson_curves::Forms forms_;
    analysis::lesson_curves::Tree tree_;
    analysis::lesson_curves::Folding folding_;
    analysis::lesson_curves::Light light_;
    std::optional<structure::Elements> litFor_;
    plot::lesson_charts::TreeDrawing drawing_;
};
