/*
 * Plays a signal through a structure on a timer. build() computes the flow for the current element
 * states and starts the clock, and each tick adds kStep to the distance travelled until it reaches
 * the flow's total. Changing an element or the structure stops and wipes a run that is shown.
 * Changes to the picture are reported through changed(), which calls OnChange if one is set.
 */
#include "tracks/StructureRun.h"

#include <utility>

namespace tracks {

StructureRun::StructureRun(structure::Structure s, structure::Elements working)
    : structure_(std::move(s)), working_(std::move(working)), route_(structure::routeOf(structure_)) {
    timer_.OnTimer = [this] { tick(); };
}

void StructureRun::setStructure(structure::Structure s) {
    structure_ = std::move(s);
    // The route is derived from the structure, and build() passes both to flowOf, so they have to
    // change together.
    route_ = structure::routeOf(structure_);
    clear();
}

void StructureRun::toggle(int element) {
    structure::Elements w = working_;
    w.flip(element);
    setWorking(w);
}

void StructureRun::setWorking(const structure::Elements& working) {
    if (working == working_) return;
    working_ = working;
    // The lines on screen were built from the states before: they go with them.
    if (shown_) {
        timer_.setEnabled(false);
        shown_ = false;
        paused_ = false;
        travel_ = 0;
    }
    changed();
}

void StructureRun::build() {
    flow_ = structure::flowOf(structure_, route_, working_);
    travel_ = 0;
    shown_ = true;
    paused_ = false;
    timer_.setEnabled(true);
    changed();
}

void StructureRun::setPaused(bool paused) {
    if (!shown_ || paused == paused_) return;
    paused_ = paused;
    // A run that has already reached its total stays stopped on resume, as no tick could move it
    // further.
    timer_.setEnabled(!paused_ && travel_ < flow_.total);
    changed();
}

void StructureRun::clear() {
    timer_.setEnabled(false);
    const bool was = shown_;
    shown_ = false;
    paused_ = false;
    travel_ = 0;
    if (was) changed();
}

void StructureRun::setInterval(int ms) { timer_.setInterval(ms); }

void StructureRun::tick() {
    travel_ += kStep;
    if (travel_ >= flow_.total) {
        // Clamped so travel never exceeds the flow: with a total of 7.5, the eighth tick gives
        // 7.5, not 8.
        travel_ = flow_.total;
        timer_.setEnabled(false);
    }
    changed();
}

void StructureRun::changed() {
    if (OnChange) OnChange();
}

}  // namespace tracks
