#include "session/Playback.h"

namespace session {

namespace {
// Big enough for every line of the bridge and shuttle; the lines themselves are kept as vectors.
constexpr QSize kFormSurface(1000, 615);
}  // namespace

Playback::Playback(Session& s) : session_(s) {
    form_.resize(kFormSurface);
    plant_.resize(schemes::kPlantSurface.size());
    for (int n : tracks::kTrackTimers) {
        timers_[std::size_t(n)] = std::make_unique<toolkit::Timer>(tracks::kStartIntervalMs);
        timers_[std::size_t(n)]->OnTimer = [this, n] { session_.run().tick(n); };
    }
    session_.run().setContext(tracks::RunContext{
        &form_, &plant_, [this](int n) -> toolkit::Timer& { return *timers_.at(std::size_t(n)); },
        [] { return tracks::kStartIntervalMs; }, [] { return tracks::kStartPenPx; },
        [] { return schemes::rectsOf(schemes::Scheme::Plant); }});
    session_.setRunner(this);
}

Playback::~Playback() {
    session_.setRunner(nullptr);
    session_.run().setContext({});
}

// The main window's Build without its buttons and surfaces: Clear, then the tracks whose start
// condition holds, their timers enabled in Build's order.
void Playback::buildRun() {
    session_.clear();
    using schemes::Scheme;
    for (int n : session_.run().build(session_.working(), schemes::rectsOf(Scheme::Bridge), schemes::rectsOf(Scheme::Shuttle)))
        timers_[std::size_t(n)]->setEnabled(true);
    session_.runBuilt(session_.run().builtFrom());
}

void Playback::clearRun() {
    tracks::Run& run = session_.run();
    run.resetAll();
    for (int n : tracks::kTrackTimers) timers_[std::size_t(n)]->setEnabled(false);
    run.forgetDrawn();
}

}  // namespace session
