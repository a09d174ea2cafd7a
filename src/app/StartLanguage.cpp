#include "app/StartLanguage.h"

#include "app/Forms.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"

namespace app {

namespace {
language::Language g_start = language::Russian;  // the windows' own captions
}  // namespace

void setStartLanguage(language::Language lang) { g_start = lang; }

void applyStartLanguage() {
    if (g_start == language::Russian) return;
    if (Form4)
        Form4->RadioButton4->setChecked(true);
    else if (Form3)
        Form3->retranslate(g_start);
}

}  // namespace app
