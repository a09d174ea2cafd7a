#pragma once
// A run without a window: the tracks tick on the current clock and draw on canvases of their
// own, from squares where the layout puts them and with the sliders where the main window starts
// them. The command line reports such a run; tests check where it ends.
#include <array>
#include <memory>

#include "session/Session.h"
#include "toolkit/Canvas.h"
#include "toolkit/Timer.h"

namespace session {

class Playback : private Runner {
public:
    // Runs the session's runs from now on, until destroyed.
    explicit Playback(Session& s);
    ~Playback() override;
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Some track still has a segment to draw: the clock's owner runs it on until there is none.
    bool drawing() const { return session_.run().drawing(); }

private:
    void buildRun() override;
    void clearRun() override;

    Session& session_;
    std::array<std::unique_ptr<toolkit::Timer>, tracks::kTrackTimers.back() + 1> timers_;
    toolkit::Canvas form_, plant_;
};

}  // namespace session
