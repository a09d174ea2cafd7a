// The analysis of a lesson of the teacher's own: every figure on every page equal to an
// independent computation (the enumeration of every state, the reference evaluation of the
// blocks), the inspector's single changes equal to a brute-force flip test, clicks changing the
// shared state, and the analysis window switching to the lesson only when asked, its built-in
// pages as they were while there is no other lesson.
#include <QTest>
#include <gtest/gtest.h>
#include <random>

#include "RandomStructures.h"
#include "ShippedLessons.h"
#include "analysis/Engine.h"
#include "toolkit/Form.h"
#include "windows/LessonAnalysis.h"
#include "windows/Unit5.h"

namespace {

structure::Lesson lessonOf(const QString& title, std::vector<structure::Block> logics, int elements) {
    structure::Lesson l;
    l.title = title;
    for (int e = 1; e <= elements; ++e) l.elements.push_back({QStringLiteral("e%1").arg(e), {}, {}, std::nullopt, std::nullopt});
    l.elements[0].p = 0.75;  // one element of its own p, the rest at the lesson's
    for (std::size_t i = 0; i < logics.size(); ++i) l.structures.push_back({QStringLiteral("s%1").arg(i), {}, {}, logics[i], std::nullopt, std::nullopt});
    return l;
}

// A grid of side×side junctions, corner to corner: 2·side·(side−1) elements.
structure::Block grid(int side) {
    structure::Network n;
    n.junctions = side * side;
    n.output = side * side - 1;
    int e = 0;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            if (c + 1 < side) n.wires.push_back({r * side + c, r * side + c + 1, ++e});
            if (r + 1 < side) n.wires.push_back({r * side + c, (r + 1) * side + c, ++e});
        }
    return structure::Block::net(n);
}

// The shipped examples, and generated lessons of 8, 20 and 64 elements and a 112-element grid.
std::vector<structure::Lesson> lessons() {
    std::vector<structure::Lesson> out = cases::shippedLessons();
    out.erase(out.begin());  // the built-in lesson has its own pages
    cases::RandomStructures random;
    for (int n : {8, 20, 64}) {
        std::vector<structure::Block> logics;
        for (int s = 0; s < 3; ++s) logics.push_back(random.tree(n, 4, n <= 8));
        out.push_back(lessonOf(QStringLiteral("random %1").arg(n), logics, n));
    }
    out.push_back(lessonOf(QStringLiteral("grid 8"), {grid(8)}, 112));
    return out;
}

class LessonAnalysisPages : public ::testing::Test {
protected:
    session::Session session;
    LessonAnalysis view{session};
};

TEST_F(LessonAnalysisPages, EveryFigureEqualsAnIndependentComputation) {
    std::mt19937 gen(7);
    for (const structure::Lesson& lesson : lessons()) {
        SCOPED_TRACE(lesson.title.toStdString());
        session.setOwnLesson(lesson);
        const int n = int(lesson.elements.size());
        structure::Elements working;
        for (int e = 1; e <= n; ++e)
            if (gen() % 4 != 0) working.insert(e);
        session.setOwnWorking(working);
        view.refresh();
        ASSERT_EQ(view.pages().size(), lesson.structures.size());
        // A large structure's sets come from a worker; until then its page says so and holds the rest.
        for (std::size_t s = 0; s < lesson.structures.size(); ++s) {
            const bool large = structure::elementsOf(lesson.structures[s].logic).count() > LessonAnalysis::kMostInline;
            const LessonAnalysis::Page& page = *view.pages()[s];
            EXPECT_EQ(page.engine == nullptr, large);
            if (large) {
                EXPECT_TRUE(page.Why->text().contains(QStringLiteral("вычисляются")));
                EXPECT_EQ(page.conducts, structure::conducts(lesson.structures[s].logic, working));
            }
            EXPECT_EQ(page.ElementsModel->rows().size(), std::size_t(structure::elementsOf(lesson.structures[s].logic).count()));
        }
        view.finishFigures();
        EXPECT_TRUE(view.Title->text().contains(QString::number(lesson.elements.size())));
        std::vector<double> p(std::size_t(n), lesson.defaults.p);
        for (int e = 0; e < n; ++e)
            if (lesson.elements[std::size_t(e)].p) p[std::size_t(e)] = *lesson.elements[std::size_t(e)].p;
        for (std::size_t s = 0; s < lesson.structures.size(); ++s) {
            SCOPED_TRACE(lesson.structures[s].id.toStdString());
            const structure::Block& logic = lesson.structures[s].logic;
            const LessonAnalysis::Page& page = *view.pages()[s];
            EXPECT_EQ(page.conducts, structure::conducts(logic, working));
            // The inspector: exactly the elements whose one change flips the reference verdict.
            std::vector<int> flips;
            for (int e : structure::elementsOf(logic).members()) {
                structure::Elements changed = working;
                if (changed.contains(e)) changed -= structure::Elements::of({e});
                else changed.insert(e);
                if (structure::conducts(logic, changed) != page.conducts) flips.push_back(e);
            }
            EXPECT_EQ(page.flips, flips);
            const auto& rows = page.ElementsModel->rows();
            ASSERT_EQ(rows.size(), std::size_t(structure::elementsOf(logic).count()));
            for (const windows::lesson_view::ElementRow& r : rows) {
                EXPECT_EQ(r.working, working.contains(r.element));
                EXPECT_EQ(r.p, p[std::size_t(r.element - 1)]);
                EXPECT_EQ(r.critical, std::count(flips.begin(), flips.end(), r.element) == 1);
            }
            // Every state of a small structure, its output by the reference evaluation, the current one marked.
            const structure::Elements usedSet = structure::elementsOf(logic);
            ASSERT_EQ(page.TableModel != nullptr, usedSet.count() <= LessonAnalysis::kMostTabled);
            if (page.TableModel) {
                ASSERT_EQ(page.TableModel->rowCount(), 1 << usedSet.count());
                const int out = page.TableModel->columnCount() - 1;
                for (int row = 0; row < page.TableModel->rowCount(); ++row) {
                    const structure::Elements state = page.TableModel->stateOf(row);
                    EXPECT_EQ(state - usedSet, structure::Elements());
                    EXPECT_EQ(page.TableModel->data(page.TableModel->index(row, out), Qt::DisplayRole).toString() == QStringLiteral("✔"),
                              structure::conducts(logic, state))
                        << row;
                }
                EXPECT_EQ(page.TableModel->stateOf(page.TableModel->currentRow()), working & usedSet);
            }
            // The 8x8 grid's sets outgrow the window's limit: said in place of the lists.
            EXPECT_EQ(page.setsTooLarge, lesson.title == QStringLiteral("grid 8"));
            if (page.setsTooLarge) {
                EXPECT_TRUE(page.PathsModel->lines().isEmpty());
                EXPECT_TRUE(page.PathsTitle->text().contains(QStringLiteral("слишком много")));
            }
            const std::size_t used = std::size_t(structure::elementsOf(logic).members().back());
            if (used > std::size_t(analysis::kMostEnumerated)) continue;
            // Small enough to enumerate: the sets' counts, R and the importances from every state.
            const std::unique_ptr<analysis::Engine> all = analysis::enumeration(logic);
            const analysis::SetList paths = all->minimalPaths(LessonAnalysis::kListed), cuts = all->minimalCuts(LessonAnalysis::kListed);
            EXPECT_TRUE(page.PathsTitle->text().contains(QString::fromStdString(paths.count.get_str())));
            EXPECT_TRUE(page.CutsTitle->text().contains(QString::fromStdString(cuts.count.get_str())));
            EXPECT_EQ(page.PathsModel->lines().size(), qsizetype(paths.first.size()) + (paths.count > paths.first.size() ? 1 : 0));
            const std::vector<double> q(p.begin(), p.begin() + std::ptrdiff_t(all->elements()));
            EXPECT_NEAR(page.reliability, all->reliability(q), 1e-12);
            const std::vector<double> importance = all->birnbaum(q);
            for (const windows::lesson_view::ElementRow& r : rows) EXPECT_NEAR(r.importance, importance[std::size_t(r.element - 1)], 1e-12);
        }
    }
}

// A click on an element's row toggles it in the shared state; a click on an inspector's line makes
// its change, and the verdict turns.
TEST_F(LessonAnalysisPages, ClicksChangeTheSharedStateAndTheVerdictFollows) {
    // A 2x2 grid: the paths {1, 3} and {2, 4}.
    const structure::Lesson lesson = lessonOf(QStringLiteral("two paths"), {grid(2)}, 4);
    session.setOwnLesson(lesson);
    view.refresh();
    LessonAnalysis::Page& page = *view.pages()[0];
    EXPECT_TRUE(page.conducts);
    EXPECT_EQ(page.InspectorModel->lines().size(), 1) << "no single failure cuts both paths";
    emit page.Elements->clicked(page.ElementsModel->index(0, 0));
    EXPECT_FALSE(session.ownWorking().contains(1));
    view.refresh();
    ASSERT_EQ(page.flips, (std::vector<int>{2, 4})) << "the other path's elements";
    emit page.Inspector->clicked(page.InspectorModel->index(1, 0));
    view.refresh();
    EXPECT_FALSE(page.conducts);
    EXPECT_EQ(page.flips, (std::vector<int>{1, 4})) << "repairing 1 or 4 restores a path";
    EXPECT_TRUE(page.Inspector->model()->data(page.Inspector->model()->index(0, 0)).toString().contains(QStringLiteral("1")));
}

// A click on a state's row puts that state on the structure's elements, the rest as they were.
TEST_F(LessonAnalysisPages, AStatesRowPutsItsState) {
    session.setOwnLesson(lessonOf(QStringLiteral("two paths"), {grid(2)}, 4));
    view.refresh();
    LessonAnalysis::Page& page = *view.pages()[0];
    ASSERT_TRUE(page.TableModel);
    EXPECT_EQ(page.TableModel->currentRow(), 0) << "every element working";
    emit page.Table->clicked(page.TableModel->index(0b1010, 0));  // elements 1 and 3 failed
    EXPECT_EQ(session.ownWorking(), structure::Elements::of({2, 4}));
    view.refresh();
    EXPECT_EQ(page.TableModel->currentRow(), 0b1010);
    EXPECT_TRUE(page.conducts) << "the path {2, 4} is whole";
}

// p and λ typed into the table as people type them: read and in range, they are the element's
// own and R follows; anything else is refused and nothing changes.
TEST_F(LessonAnalysisPages, PAndLambdaAreTypedForAnyElement) {
    const structure::Lesson lesson = lessonOf(QStringLiteral("two paths"), {grid(2)}, 4);
    session.setOwnLesson(lesson);
    view.refresh();
    LessonAnalysis::Page& page = *view.pages()[0];
    windows::lesson_view::ElementsModel& m = *page.ElementsModel;
    const int pColumn = windows::lesson_view::ElementsModel::P, lambdaColumn = windows::lesson_view::ElementsModel::Lambda;
    struct Case {
        int row, column;
        const char* typed;
        bool taken;
    };
    const Case cases[] = {
        {1, pColumn, "0,5", true},   {2, pColumn, "0.25", true},  {3, lambdaColumn, "2,5", true},
        {1, pColumn, "1,5", false},  {1, pColumn, "abc", false},  {1, lambdaColumn, "-1", false},
        {1, pColumn, "1e-1", false}, {0, lambdaColumn, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::vector<double> before = session.ownPs(), lambdasBefore = session.ownLambdas();
        EXPECT_EQ(m.setData(m.index(c.row, c.column), QString::fromUtf8(c.typed), Qt::EditRole), c.taken);
        if (!c.taken) {
            EXPECT_EQ(session.ownPs(), before);
            EXPECT_EQ(session.ownLambdas(), lambdasBefore);
        }
    }
    EXPECT_EQ(session.ownPs(), (std::vector<double>{0.75, 0.5, 0.25, 0.9}));
    EXPECT_EQ(session.ownLambdas()[3], 2.5);
    view.refresh();
    // Two paths {1, 3} and {2, 4}: R = 1 − (1 − p1 p3)(1 − p2 p4).
    EXPECT_NEAR(page.reliability, 1 - (1 - 0.75 * 0.25) * (1 - 0.5 * 0.9), 1e-12);
    EXPECT_EQ(m.rows()[1].p, 0.5);
    EXPECT_EQ(m.rows()[3].lambda, 2.5);
    session.setOwnElementP(2, std::nullopt);
    EXPECT_EQ(session.ownPs()[1], 0.9) << "back to the lesson's";
}

class AnalysisWindowOnALesson : public ::testing::Test {
protected:
    void TearDown() override { toolkit::Application::reset(); }
};

// The built-in lesson's pages stay as they were until the teacher chooses the editor's lesson.
TEST_F(AnalysisWindowOnALesson, TheSelectorAppearsWithALessonAndSwitchesThePages) {
    TForm5 form;
    form.Show();
    EXPECT_FALSE(form.LessonChoice->isVisible());
    EXPECT_TRUE(form.Tabs->isVisible());
    form.session().setOwnLesson(cases::shippedLessons()[1]);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.LessonChoice->isVisible());
    EXPECT_EQ(form.LessonChoice->count(), 2);
    EXPECT_TRUE(form.Tabs->isVisible()) << "the built-in lesson stays until the other is chosen";
    form.LessonChoice->setCurrentIndex(1);
    emit form.LessonChoice->activated(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.session().showsOwnLesson());
    EXPECT_FALSE(form.Tabs->isVisible());
    EXPECT_TRUE(form.Lesson->isVisible());
    EXPECT_EQ(form.Lesson->pages().size(), cases::shippedLessons()[1].structures.size());
    // Hidden, the window works nothing out for a changed lesson; shown again, it does.
    form.Close();
    const auto rows = [&] { return form.Lesson->pages().front()->ElementsModel->rows().size(); };
    EXPECT_EQ(rows(), cases::shippedLessons()[1].elements.size());
    form.session().setOwnLesson(cases::shippedLessons()[2]);
    EXPECT_EQ(rows(), cases::shippedLessons()[1].elements.size());
    form.Show();
    EXPECT_EQ(rows(), cases::shippedLessons()[2].elements.size());
    form.session().setLanguage(language::English);
    form.retranslate(language::English);
    EXPECT_TRUE(form.LessonChoice->currentText().startsWith(QStringLiteral("The structure editor's lesson")));
    // The lesson gone (its editor unfinished again): back to the built-in lesson.
    form.session().setOwnLesson(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.LessonChoice->isVisible());
    EXPECT_TRUE(form.Tabs->isVisible());
    EXPECT_FALSE(form.Lesson->isVisible());
}

}  // namespace
