#pragma once
// The report of what the windows show now, gathered where the windows are known.
#include "report/Report.h"

namespace app {

// The main window's squares, green lines and applied combination; the analysis window's p,
// failure rates, times and language; the exercise window's series, if one was given; the time
// of asking.
report::State reportState();

}  // namespace app
