// The reliability charts and each scheme's logic view in the report. The figures are worked out
// here from the State, once, and go both to the window's painter and to the text under it.
#include "analysis/AnalysisTexts.h"
#include "analysis/ChartTexts.h"
#include "report/Parts.h"
#include "report/ReportTexts.h"

namespace report {

namespace {

using analysis::chart_texts::C;
using Paint = std::function<void(QPainter&, const QRectF&)>;

// A window's painter with what it is to paint; nothing when the State brought no painter.
template <class Painter, class... Args>
Paint bound(const Painter& painter, Args... args) {
    if (!painter) return {};
    return [painter, args...](QPainter& p, const QRectF& r) { painter(p, r, args...); };
}

// A picture as a figure of the report; its text, what it shows, is its description.
Figure figure(QSizeF size, Paint paint, const QString& title, const QString& text) {
    return Figure{size, [paint = std::move(paint)](QPainter& p, QSizeF at) { paint(p, QRectF(QPointF(0, 0), at)); }, title,
                  QString(), text};
}

// A chart under its title, which the picture leaves to the heading, and its figures as the window
// writes them beside it. The chart grows to fill what its page has left.
void addChart(Section& sec, const QString& title, const QString& text, Paint paint) {
    sec.blocks.reserve(sec.blocks.size() + 3);
    sec.blocks.push_back(Heading{title, 3});
    if (paint) {
        Figure f = figure(kChartSize, std::move(paint), title, text);
        f.tallest = kChartTallest;
        sec.blocks.push_back(std::move(f));
    }
    sec.blocks.push_back(Paragraph{text});
}

}  // namespace

void addLogic(Section& sec, const State& s, Scheme scheme) {
    const language::Language L = s.lang;
    const analysis::Analysis& a = analysis::analysisOf(scheme);
    const analysis::FaultTree tree = analysis::faultTree(a);
    const analysis::FaultState lit = analysis::evaluate(tree, s.working[schemes::indexOf(scheme)]);
    const QString text = analysis::chart_texts::logicText(a, lit, L);
    sec.blocks.push_back(Heading{analysis::texts::withoutMnemonic(analysis::chart_texts::text(C::PageLogic, L)), 3});
    sec.blocks.push_back(Paragraph{text});
    if (Paint paint = bound(s.painters.faultTree, tree, lit, L)) {
        Figure f = figure(kTreeSize, std::move(paint), analysis::chart_texts::text(C::TreeName, L), text);
        f.caption = f.title;
        sec.blocks.push_back(std::move(f));
    }
}

std::vector<Section> chartSections(const State& s) {
    const language::Language L = s.lang;
    const analysis::AgainstP p = analysis::againstP(s.p);
    const analysis::OverTime t = analysis::overTime(s.time.rates, s.time.mission);
    const analysis::Importance i = analysis::importance(s.p);
    const Painters& paint = s.painters;
    std::vector<Section> out(3);
    // The charts start a page under a heading of their own, each chart on a page of its own.
    for (Section& sec : out) sec.newPage = true;
    out[0].blocks.push_back(Heading{text(W::ChartsTitle, L), 2});
    addChart(out[0], analysis::chart_texts::text(C::PTitle, L), analysis::chart_texts::againstPText(p, analysis::kAllSchemes, L),
             bound(paint.againstP, p, L));
    addChart(out[1], analysis::chart_texts::text(C::TTitle, L), analysis::chart_texts::overTimeText(t, analysis::kAllSchemes, L),
             bound(paint.overTime, t, s.time.span, L));
    addChart(out[2], analysis::chart_texts::text(C::ImportanceTitle, L).arg(analysis::chart_texts::settingP(s.p.p)),
             analysis::chart_texts::importanceText(i, analysis::kAllSchemes, L), bound(paint.importance, i, L));
    return out;
}

}  // namespace report
