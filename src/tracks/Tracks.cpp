#include "tracks/Tracks.h"

// Placeholder engine: replaced by the segment tables and the tick procedure.
namespace tracks {
BridgeAnchors computeBridgeAnchors(const SquareRects&) { return {}; }
ShuttleAnchors computeShuttleAnchors(const SquareRects&) { return {}; }
bool startsTrack(int, const Snapshot&, const Snapshot&, const Snapshot&) { return false; }
bool TrackState::idle() const {
    for (bool b : SegmentActive) if (b) return false;
    return Progress == 0;
}
void TrackState::reset() { *this = TrackState{}; }
Run::Run(RunContext ctx) : ctx_(std::move(ctx)) {}
TrackState& Run::state(int t) { return states_.at(t); }
const TrackState& Run::state(int t) const { return states_.at(t); }
void Run::resetAll() { for (auto& s : states_) s.reset(); }
void Run::start(int t) { states_.at(t).SegmentActive[0] = true; }
void Run::tick(int) {}
int Run::segmentCount(int) const { return 0; }
}  // namespace tracks
