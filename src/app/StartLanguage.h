#pragma once
// The interface language the windows start in, when the command line names one (--language en):
// as if it had been chosen in the options window before the first window showed.
#include "language/Bilingual.h"

namespace app {

void setStartLanguage(language::Language lang);
// Applied by createForms as the windows are built: the title window's captions at once, the
// rest through the options window's language button, so every window retranslates as it does
// when the user chooses.
void applyStartLanguage();

}  // namespace app
