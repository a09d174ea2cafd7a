// The reliability charts and each scheme's logic view in the report. The figures are worked out
// here from the State, once, and go both to the picture and to the text under it.
#include "analysis/AnalysisTexts.h"
#include "analysis/ChartTexts.h"
#include "plot/ChartPictures.h"
#include "plot/FaultTreeDrawing.h"
#include "report/Parts.h"
#include "report/ReportTexts.h"

namespace report {

namespace {

using analysis::chart_texts::C;
using Paint = std::function<void(QPainter&, const QRectF&)>;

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
    Figure f = figure(kChartSize, std::move(paint), title, text);
    f.tallest = kChartTallest;
    sec.blocks.push_back(std::move(f));
    sec.blocks.push_back(Paragraph{text});
}

// A chart's picture drawn at the size the page gives it. Every curve is drawn, as the window
// draws them; the report's heading stands for the chart's title.
template <class MakePicture>
Paint chart(MakePicture make) {
    return [make](QPainter& p, const QRectF& r) { make(r.size()).paint(p, r); };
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
    Figure f = figure(kTreeSize, [tree, lit, L](QPainter& p, const QRectF& r) { plot::paint(p, r, tree, lit, L); },
                      analysis::chart_texts::text(C::TreeName, L), text);
    f.caption = f.title;
    sec.blocks.push_back(std::move(f));
}

std::vector<Section> chartSections(const State& s) {
    const language::Language L = s.lang;
    const analysis::AgainstP p = analysis::againstP(s.p);
    const analysis::OverTime t = analysis::overTime(s.time.rates, s.time.mission);
    const analysis::Importance i = analysis::importance(s.p);
    using analysis::kAllSchemes;
    using plot::Titled;
    std::vector<Section> out(3);
    // The charts start a page under a heading of their own, each chart on a page of its own.
    for (Section& sec : out) sec.newPage = true;
    out[0].blocks.push_back(Heading{text(W::ChartsTitle, L), 2});
    addChart(out[0], analysis::chart_texts::text(C::PTitle, L), analysis::chart_texts::againstPText(p, analysis::kAllSchemes, L),
             chart([p, L](QSizeF at) { return plot::againstPPicture(p, kAllSchemes, L, at, Titled::No); }));
    addChart(out[1], analysis::chart_texts::text(C::TTitle, L), analysis::chart_texts::overTimeText(t, analysis::kAllSchemes, L),
             chart([t, span = s.time.span, L](QSizeF at) {
                 return plot::overTimePicture(t, span, kAllSchemes, L, at, Titled::No);
             }));
    addChart(out[2], analysis::chart_texts::text(C::ImportanceTitle, L).arg(analysis::chart_texts::settingP(s.p.p)),
             analysis::chart_texts::importanceText(i, analysis::kAllSchemes, L),
             chart([i, L](QSizeF at) { return plot::importancePicture(i, kAllSchemes, L, at, Titled::No); }));
    return out;
}

}  // namespace report
