#pragma once
// A run on any structure, on the current clock: each tick the signal travels one unit of the
// drawing further along every line it can take (structure::Flow), at the interval the main
// window's speed slider sets. Pause holds it where it is; Clear wipes it. An element failed or
// repaired while a run is shown stops and wipes it, so the picture never contradicts the squares.
#include <functional>

#include "structure/Flow.h"
#include "toolkit/Timer.h"
#include "tracks/Tracks.h"

namespace tracks {

class StructureRun {
public:
    // The interval of a tick when none is set: the main window's slider where it starts.
    static constexpr int kDefaultIntervalMs = kStartIntervalMs;
    // Drawing units the signal travels per tick.
    static constexpr double kStep = 1;

    StructureRun(structure::Structure s, structure::Elements working);
    StructureRun(const StructureRun&) = delete;
    StructureRun& operator=(const StructureRun&) = delete;

    const structure::Structure& structure() const { return structure_; }
    const structure::Elements& working() const { return working_; }
    const structure::Route& route() const { return route_; }
    // Another structure, or the same one redrawn: what was shown is wiped.
    void setStructure(structure::Structure s);
    // The element fails or works again; a run shown is stopped and wiped.
    void toggle(int element);
    void setWorking(const structure::Elements& working);

    // Build: a run from the input with the states now, wiping the one before.
    void build();
    // Pause holds the signal where it has got to; a second press goes on.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    void clear();
    void setInterval(int ms);
    int interval() const { return timer_.Interval(); }

    // A run is shown (built and not wiped); its flow and how far it has got.
    bool shown() const { return shown_; }
    // The signal is still on its way: ticks change the picture.
    bool running() const { return timer_.Enabled(); }
    double travel() const { return travel_; }
    const structure::Flow& flow() const { return flow_; }
    // It has left by the output lead.
    bool reachedOutput() const { return shown_ && travel_ >= flow_.output; }

    // After every tick and every change of what is shown.
    std::function<void()> OnChange;

private:
    void tick();
    void changed();

    structure::Structure structure_;
    structure::Elements working_;
    structure::Route route_;
    structure::Flow flow_;
    toolkit::Timer timer_{kDefaultIntervalMs};
    double travel_ = 0;
    bool shown_ = false, paused_ = false;
};

}  // namespace tracks
