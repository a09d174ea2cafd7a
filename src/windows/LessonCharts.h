#pragma once
// The reliability charts of a lesson of the teacher's own: R(p) of every structure and one
// element with their meetings, R(t) with each element's own λ and the mean times to failure, and
// each structure's importance bars. The lesson is fixed for the widget's life (the analysis makes
// a new one for a new lesson); each chart is worked out only while shown, and again only when
// what it depends on changed — a click in a state changes none of them.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <optional>

#include "analysis/LessonCurves.h"
#include "session/Session.h"

namespace windows::lesson_view {

// A widget that paints with a function, at its own size.
class PaintedArea : public QWidget {
public:
    using Painter = std::function<void(QPainter&, const QRectF&)>;
    explicit PaintedArea(QWidget* parent = nullptr) : QWidget(parent) {}
    void setPainter(Painter p);
    QSize sizeHint() const override { return {640, 420}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Painter painter_;
};

}  // namespace windows::lesson_view

class LessonCharts : public QWidget {
    Q_OBJECT
public:
    LessonCharts(session::Session& s, const structure::Lesson& lesson, language::Language lang, QWidget* parent = nullptr);
    ~LessonCharts() override;

    // From the session: p, λ, the times; nothing is worked out while hidden.
    void refresh();

    QTabWidget* Pages = nullptr;
    windows::lesson_view::PaintedArea* AgainstP = nullptr;
    QLabel* Meetings = nullptr;  // every meeting in words
    windows::lesson_view::PaintedArea* OverTime = nullptr;
    QComboBox* Structure = nullptr;  // whose importance
    QScrollArea* BarsScroll = nullptr;
    windows::lesson_view::PaintedArea* Bars = nullptr;
    QLabel* RestTitle = nullptr;
    QListWidget* Rest = nullptr;  // elements beyond the bars, most important first

    // What is shown now, for tests and the benchmark.
    const analysis::lesson_curves::LessonCurves& curves() const { return *curves_; }
    const std::optional<analysis::lesson_curves::AgainstP>& againstP() const { return againstP_; }
    const std::optional<analysis::lesson_curves::OverTime>& overTime() const { return overTime_; }
    const std::optional<analysis::lesson_curves::Importance>& importance() const { return importance_; }
    // How often each figure was worked out: a click must add nothing.
    int workedOut() const { return workedOut_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showBars();

    session::Session& session_;
    language::Language lang_;
    std::unique_ptr<analysis::lesson_curves::LessonCurves> curves_;
    std::optional<analysis::lesson_curves::AgainstP> againstP_;
    std::optional<analysis::lesson_curves::OverTime> overTime_;
    std::optional<analysis::lesson_curves::Importance> importance_;
    std::vector<double> timeFor_;  // λs, span and mission overTime_ was worked out for
    std::vector<double> psFor_;
    int workedOut_ = 0;
};
