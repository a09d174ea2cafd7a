// A lesson's charts and each structure's logic view in its report, from the same widget-free
// figures and paintings the windows use. The figures are worked out once, for the structures small
// enough to chart in a moment, and the document's pictures keep them alive.
#include <algorithm>

#include "analysis/LessonCurves.h"
#include "language/TextTable.h"
#include "plot/LessonChartDrawing.h"
#include "report/LessonFigures.h"
#include "report/LessonSections.h"
#include "report/Parts.h"
#include "report/ReportTexts.h"

namespace report {

namespace {

namespace lc = analysis::lesson_curves;
namespace charts = plot::lesson_charts;
using language::Language;

enum class C { AgainstP, OverTime, Importance, Logic, TooLargeForms, TooLargeTree, LeftOut, TreeCaption, Count };

constexpr language::Entry<C> kTexts[] = {
    {C::AgainstP, "Надёжность R(p) при одном p для всех элементов", "Reliability R(p) with one p for every element"},
    {C::OverTime, "Надёжность R(t) при λ элементов", "Reliability R(t) at each element's λ"},
    {C::Importance, "Значимость элементов структуры «%1»", "Importance of the elements of \"%1\""},
    {C::Logic, "Логика структуры", "The structure's logic"},
    {C::TooLargeForms, "Булевы формы не выписаны: минимальных путей и сечений слишком много.",
     "The Boolean forms are not written out: there are too many minimal paths and cuts."},
    {C::TooLargeTree, "Дерево отказов не построено: минимальных сечений слишком много.",
     "The fault tree is not drawn: there are too many minimal cuts."},
    {C::LeftOut, "Графики и логика не построены для структур: %1 — они слишком велики, чтобы строить их быстро.",
     "The charts and the logic are not drawn for: %1 — too large to work out in a moment."},
    {C::TreeCaption, "Дерево отказов в состоянии отчёта: горят события, которые произошли.",
     "The fault tree in the report's state: the events that happened are lit."},
};
using Texts = language::TextTable<kTexts>;
QString tx(C key, Language lang) { return Texts::text(key, lang); }

// A structure is charted when its diagram, or the walk it is answered from, is at most this big:
// a chart samples R at hundreds of points, a pass over it each.
constexpr std::size_t kMostChartedSize = 50000;
// Wider than the built-in lesson's charts: a lesson's legend names its structures beside each chart.
constexpr QSizeF kLessonChartSize(800, 460);
constexpr double kLessonChartTallest = 680;
// The tree's height at most this share of its width: a tall one still fits on a page.
constexpr double kTallestTree = 1.1;
// Meetings of the curves listed under the chart.
constexpr std::size_t kListedMeetings = 12;

// The charts' figures, shared by every picture that shows them.
struct Worked {
    explicit Worked(structure::Lesson lesson) : curves(std::move(lesson)) {}
    lc::LessonCurves curves;
    lc::AgainstP againstP;
    lc::OverTime overTime;
    lc::Importance importance;
    double p = 0;
    Language lang = language::Russian;
};

Figure chart(const std::shared_ptr<const Worked>& w, const QString& title, const QString& text,
             void (*paint)(QPainter&, const QRectF&, const Worked&)) {
    Figure f{kLessonChartSize, [w, paint](QPainter& p, QSizeF at) { paint(p, QRectF(QPointF(0, 0), at), *w); }, title, QString(), text};
    f.tallest = kLessonChartTallest;
    return f;
}

}  // namespace

struct LessonCharts::Data {
    std::shared_ptr<Worked> worked;
    std::vector<int> charted;  // lesson structure indices, in the curves' order
    QStringList leftOut;
};

LessonCharts::LessonCharts(const LessonState& s, const std::vector<int>& structures, const std::vector<std::size_t>& sizes)
    : data_(std::make_shared<Data>()), state_(s) {
    const Language L = s.request.lang;
    structure::Lesson charted = s.lesson;
    charted.structures.clear();
    for (std::size_t i = 0; i < structures.size(); ++i) {
        const structure::Structure& st = s.lesson.structures[std::size_t(structures[i])];
        if (sizes[i] > kMostChartedSize) {
            data_->leftOut << lc::structureName(st, L);
            continue;
        }
        data_->charted.push_back(structures[i]);
        charted.structures.push_back(st);
    }
    if (data_->charted.empty()) return;
    auto w = std::make_shared<Worked>(std::move(charted));
    const int n = int(s.lesson.elements.size());
    std::vector<double> ps, lambdas;
    for (int e = 1; e <= n; ++e) {
        ps.push_back(pOf(s.lesson, e));
        lambdas.push_back(lambdaOf(s.lesson, e));
    }
    const structure::Defaults& d = s.lesson.defaults;
    w->p = d.p;
    w->lang = L;
    w->againstP = w->curves.againstP();
    w->overTime = w->curves.overTime(lambdas, d.lambda, d.mission, d.mission);
    w->importance = w->curves.importance(ps);
    data_->worked = std::move(w);
}

std::vector<Section> LessonCharts::sections() const {
    const Language L = state_.request.lang;
    if (data_->charted.empty() && data_->leftOut.isEmpty()) return {};
    // One section a chart, so that each keeps to one page.
    std::vector<Section> out(1);
    out[0].newPage = true;
    out[0].blocks.push_back(Heading{text(W::ChartsTitle, L), 2});
    if (!data_->leftOut.isEmpty())
        out[0].blocks.push_back(Paragraph{tx(C::LeftOut, L).arg(data_->leftOut.join(QStringLiteral(", "))), Tone::Plain, true});
    const std::shared_ptr<const Worked> w = data_->worked;
    if (!w) return out;
    const QString meetings = charts::meetingLines(w->curves, w->againstP, L, kListedMeetings).join(QLatin1Char('\n'));
    out[0].blocks.push_back(Heading{tx(C::AgainstP, L), 3});
    out[0].blocks.push_back(chart(w, tx(C::AgainstP, L), meetings, [](QPainter& p, const QRectF& r, const Worked& x) {
        charts::paintAgainstP(p, r, x.curves, x.againstP, x.p, x.lang);
    }));
    out[0].blocks.push_back(Paragraph{meetings, Tone::Plain, true});
    Section& time = out.emplace_back();
    time.blocks.push_back(Heading{tx(C::OverTime, L), 3});
    time.blocks.push_back(chart(w, tx(C::OverTime, L), tx(C::OverTime, L), [](QPainter& p, const QRectF& r, const Worked& x) {
        charts::paintOverTime(p, r, x.curves, x.overTime, x.lang);
    }));
    for (std::size_t i = 0; i < data_->charted.size(); ++i) {
        const QString title = tx(C::Importance, L).arg(lc::structureName(w->curves.lesson().structures[i], L));
        const double height = charts::importanceHeight(charts::barsOf(w->curves, w->importance, i).shown.size());
        Section& bars = out.emplace_back();
        bars.blocks.push_back(Heading{title, 3});
        bars.blocks.push_back(Figure{QSizeF(kLessonChartSize.width(), height),
                                     [w, i](QPainter& p, QSizeF at) {
                                         charts::paintImportance(p, QRectF(QPointF(0, 0), at), w->curves, w->importance, i, w->lang);
                                     },
                                     title, QString(), title});
    }
    return out;
}

void LessonCharts::addLogic(Section& sec, int structure) const {
    const auto at = std::find(data_->charted.begin(), data_->charted.end(), structure);
    if (at == data_->charted.end()) return;
    const Language L = state_.request.lang;
    const std::size_t i = std::size_t(at - data_->charted.begin());
    const lc::LessonCurves& curves = data_->worked->curves;
    sec.blocks.push_back(Heading{tx(C::Logic, L), 3});
    const lc::Forms forms = curves.forms(i, L);
    if (forms.tooLarge) {
        sec.blocks.push_back(Paragraph{tx(C::TooLargeForms, L), Tone::Plain, true});
    } else {
        for (const QString& line : {forms.paths, forms.cuts, forms.failure}) sec.blocks.push_back(Paragraph{line});
    }
    const lc::Tree tree = curves.tree(i);
    if (tree.tooLarge) {
        sec.blocks.push_back(Paragraph{tx(C::TooLargeTree, L), Tone::Plain, true});
        return;
    }
    const structure::Elements working = structure::Elements::all(int(state_.lesson.elements.size())) - state_.request.failed;
    const lc::Folding folding;
    auto drawing = std::make_shared<const charts::TreeDrawing>(
        charts::treeDrawing(tree, folding, lc::light(curves.engine(i), tree, working, folding), L));
    // As wide as a chart at least, and never taller than a page has room for.
    const QSizeF own = drawing->size;
    const QSizeF size(std::max({own.width(), kLessonChartSize.width(), own.height() / kTallestTree}), std::max(own.height(), 1.0));
    sec.blocks.push_back(Figure{size, [drawing](QPainter& p, QSizeF at) { charts::paintFitted(p, QRectF(QPointF(0, 0), at), *drawing); },
                                tx(C::Logic, L), tx(C::TreeCaption, L), tx(C::TreeCaption, L)});
}

}  // namespace report
