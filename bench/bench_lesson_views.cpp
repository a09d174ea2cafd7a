// Figures for the teacher's own lesson in the analysis window: a lesson of 100 elements (25
// series groups of four in parallel, 20 parallel groups of five in series, a chain of 20 bridges),
// a click toggling one element through the session and the window refreshed as the program
// refreshes it, then every visible page painted (grab()), with each of the charts' pages and the
// logic view shown in turn; the figures' first working-out alongside. Prints medians against the
// one frame (16 ms) a click should take; never judges them.
#include <QApplication>
#include <cstdio>

#include "Families.h"
#include "analysis/LessonCurves.h"
#include "session/Session.h"
#include "stats.h"
#include "windows/LessonAnalysis.h"
#include "windows/LessonCharts.h"
#include "windows/LessonLogic.h"

namespace {

constexpr double kFrameMs = 16;
constexpr int kElements = 100;

structure::Block groups(int count, int size, bool seriesInside) {
    std::vector<structure::Block> outer;
    for (int g = 0; g < count; ++g) {
        std::vector<structure::Block> inner;
        for (int e = 1; e <= size; ++e) inner.push_back(structure::Block::of(g * size + e));
        outer.push_back(seriesInside ? structure::Block::series(inner) : structure::Block::parallel(inner));
    }
    return seriesInside ? structure::Block::parallel(outer) : structure::Block::series(outer);
}

structure::Lesson lesson() {
    structure::Lesson l;
    l.title = QStringLiteral("100 elements");
    for (int e = 1; e <= kElements; ++e) l.elements.push_back({QStringLiteral("e%1").arg(e), {}, {}, std::nullopt, std::nullopt});
    const structure::Block logics[] = {groups(25, 4, true), groups(20, 5, false), structure::Block::net(families::bridges(20))};
    for (std::size_t i = 0; i < std::size(logics); ++i)
        l.structures.push_back({QStringLiteral("s%1").arg(i), {}, {}, logics[i], std::nullopt, std::nullopt});
    return l;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const structure::Lesson l = lesson();
    std::printf("bench_lesson_views: a lesson of %d elements, %zu structures\n", kElements, l.structures.size());
    std::printf("the figures worked out once, when a page is first shown:\n");
    const analysis::lesson_curves::LessonCurves curves(l);
    measure("againstP() (curves, meetings)", 3, [&] { (void)curves.againstP(); }, Unit::Milli, 1);
    measure("overTime() (curves, mean lives)", 3, [&] { (void)curves.overTime(std::vector<double>(kElements, 1e-3), 1e-3, 3000, 500); }, Unit::Milli, 1);
    measure("importance()", 10, [&] { (void)curves.importance(std::vector<double>(kElements, 0.9)); }, Unit::Milli, 1);

    session::Session session;
    session.setOwnLesson(l);
    LessonAnalysis view(session);
    view.resize(1100, 760);
    view.show();
    view.refresh();
    int next = 0;
    // A click as the program makes it: the session toggles, the window refreshes, the visible
    // pages repaint.
    const auto click = [&](QWidget* shown) {
        return [&, shown] {
            session.toggleOwn(1 + (next++ * 37) % kElements);
            view.refresh();
            (void)shown->grab();
        };
    };
    double worst = 0;
    view.Tabs->setCurrentWidget(view.Charts);
    static const char* const kPages[] = {"R(p)", "R(t)", "importance"};
    for (int page = 0; page < view.Charts->Pages->count(); ++page) {
        view.Charts->Pages->setCurrentIndex(page);
        view.refresh();
        char what[80];
        std::snprintf(what, sizeof what, "click, charts page \"%s\" shown and repainted", kPages[page]);
        worst = std::max(worst, measure(what, 100, click(view.Charts), Unit::Milli, 5));
    }
    view.Tabs->setCurrentWidget(view.Logic);
    for (int s = 0; s < view.Logic->Structure->count(); ++s) {
        view.Logic->Structure->setCurrentIndex(s);
        view.refresh();
        char what[80];
        std::snprintf(what, sizeof what, "click, logic view of structure %d shown and repainted", s + 1);
        worst = std::max(worst, measure(what, 100, click(view.Logic), Unit::Milli, 5));
    }
    std::printf("summary: the slowest median from a click to every visible page repainted is %.2f ms (one frame: %.0f ms)\n",
                worst, kFrameMs);
    return 0;
}
