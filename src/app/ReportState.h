#pragma once
// The report of what the program shows now: its session, at this moment.
#include "report/Report.h"
#include "session/Session.h"

namespace app {

// The squares, green lines and applied combination, p, failure rates and times, the language and
// the series given, from a session; created at the given time.
report::State reportState(const session::Session& s, const QDateTime& created);
// The same of the program's own session, now.
report::State reportState();

}  // namespace app
