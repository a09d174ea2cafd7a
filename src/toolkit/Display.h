#pragma once
#include <QString>

namespace toolkit {
// Empty when a window can be shown; otherwise one sentence saying why not (no display, or a
// display that does not answer). Checked before Qt starts, which would abort instead.
QString displayProblem();
}
