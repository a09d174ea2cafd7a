// A run on any structure, on the virtual clock: it grows a unit per tick at the interval set,
// ends on the verdict's picture, holds under Pause, and is wiped by Clear and by any change of an
// element's state while it is shown.
#include <gtest/gtest.h>

#include "RandomStructures.h"
#include "structure/Lesson.h"
#include "toolkit/Timer.h"
#include "tracks/StructureRun.h"

namespace {

using structure::Block;
using structure::Elements;

class StructureRunTest : public ::testing::Test {
protected:
    void SetUp() override { toolkit::Clock::setCurrent(&clock); }
    void TearDown() override { toolkit::Clock::setCurrent(nullptr); }
    static structure::Structure of(Block logic) {
        structure::Structure s;
        s.logic = std::move(logic);
        return s;
    }
    toolkit::VirtualClock clock;
};

TEST_F(StructureRunTest, ItGrowsAUnitPerTickAndStopsOnTheVerdictsPicture) {
    tracks::StructureRun run(of(Block::series({Block::of(1), Block::parallel({Block::of(2), Block::of(3)})})), Elements::of({1, 3}));
    int changes = 0;
    run.OnChange = [&] { ++changes; };
    run.setInterval(20);
    EXPECT_FALSE(run.shown());
    run.build();
    ASSERT_TRUE(run.running());
    const double total = run.flow().total;
    ASSERT_GT(total, 10);
    clock.advance(20 * 10);
    EXPECT_DOUBLE_EQ(run.travel(), 10 * tracks::StructureRun::kStep);
    EXPECT_FALSE(run.reachedOutput());
    ASSERT_TRUE(clock.advanceUntil([&] { return !run.running(); }, 20 * qint64(total + 5)));
    EXPECT_DOUBLE_EQ(run.travel(), total);
    EXPECT_TRUE(run.reachedOutput()) << "1 and 3 work: the structure conducts";
    EXPECT_EQ(clock.armedCount(), 0) << "a finished run leaves no timer armed";
    EXPECT_GE(changes, int(total));
}

TEST_F(StructureRunTest, PauseHoldsItAndClearWipesIt) {
    tracks::StructureRun run(of(Block::series({Block::of(1), Block::of(2)})), Elements::of({1, 2}));
    run.build();
    clock.advance(run.interval() * 5);
    run.setPaused(true);
    const double held = run.travel();
    clock.advance(run.interval() * 50);
    EXPECT_DOUBLE_EQ(run.travel(), held);
    EXPECT_TRUE(run.shown());
    run.setPaused(false);
    clock.advance(run.interval() * 5);
    EXPECT_GT(run.travel(), held);
    run.clear();
    EXPECT_FALSE(run.shown());
    EXPECT_FALSE(run.running());
    EXPECT_EQ(run.travel(), 0);
}

// The picture never contradicts the squares: a state changed while a run is shown (on its way
// or finished) stops and wipes it; with nothing shown the change is only the squares'.
TEST_F(StructureRunTest, AnElementChangedWhileARunIsShownWipesIt) {
    for (bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "finished run" : "run on its way");
        tracks::StructureRun run(of(Block::parallel({Block::of(1), Block::of(2)})), Elements::of({1, 2}));
        run.build();
        if (finished)
            clock.advanceUntil([&] { return !run.running(); }, 100'000);
        else
            clock.advance(run.interval() * 3);
        run.toggle(2);
        EXPECT_FALSE(run.shown());
        EXPECT_FALSE(run.running());
        EXPECT_EQ(run.working(), Elements::of({1}));
        EXPECT_EQ(clock.armedCount(), 0);
        run.toggle(2);
        EXPECT_EQ(run.working(), Elements::of({1, 2}));
        EXPECT_FALSE(run.shown());
    }
}

// Over random structures on the virtual clock: the run leaves by the output exactly when the
// structure conducts, and not before its flow says.
TEST_F(StructureRunTest, TheOutputIsReachedExactlyWhenTheStructureConducts) {
    cases::RandomStructures random;
    for (int i = 0; i < 120 && !HasFailure(); ++i) {
        const int elements = random.pick(1, 7);
        tracks::StructureRun run(of(random.tree(elements, random.pick(0, 3), true)), Elements());
        run.setInterval(1);
        const Elements working = Elements::fromMask(std::uint64_t(random.pick(0, (1 << elements) - 1)));
        run.setWorking(working);
        run.build();
        bool early = false;
        clock.advanceUntil(
            [&] {
                early = early || (run.reachedOutput() && run.travel() < run.flow().output);
                return !run.running();
            },
            1'000'000);
        SCOPED_TRACE("structure " + std::to_string(i));
        EXPECT_FALSE(run.running());
        EXPECT_DOUBLE_EQ(run.travel(), run.flow().total) << "ran to its end";
        EXPECT_FALSE(early);
        EXPECT_EQ(run.reachedOutput(), structure::conducts(run.structure().logic, working));
    }
}

}  // namespace
