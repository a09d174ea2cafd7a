#include "app/StartLanguage.h"

#include "app/Forms.h"
#include "windows/Unit3.h"
#include "session/Session.h"

namespace app {

namespace {
language::Language g_start = language::Russian;  // the windows' own captions
}  // namespace

void setStartLanguage(language::Language lang) { g_start = lang; }

void applyStartLanguage() {
    if (g_start == language::Russian) return;
    programSession().setLanguage(g_start);
    // Before the windows behind it exist, the title window is the only one to follow.
    if (!Form4 && Form3) Form3->retranslate(g_start);
}

}  // namespace app
