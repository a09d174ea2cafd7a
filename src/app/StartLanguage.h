#pragma once
// The interface language the windows start in, when the command line names one (--language en):
// as if it had been chosen in the options window before the first window showed.
#include "language/Bilingual.h"

namespace app {

void setStartLanguage(language::Language lang);
// Applied by createForms: the session takes it and the title window's captions change at once;
// the windows behind the title follow the session's language as they are built.
void applyStartLanguage();

}  // namespace app
