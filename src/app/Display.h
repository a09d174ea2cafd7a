#pragma once
// Whether windows can be shown at all, and a failed start of the display told in one line.
#include <QString>

namespace app {
// Empty when nothing speaks against showing windows; otherwise one sentence saying why not
// (no display named at all). Checked before Qt starts, which would abort instead.
QString displayProblem();

// Around the QApplication's construction: a display that does not answer makes Qt end the
// process with an abort and a core dump; this turns that into one line and exit code 2.
// Qt's own messages of the start are held back until it has succeeded.
void beginPlatformStart();
void endPlatformStart();
}  // namespace app
