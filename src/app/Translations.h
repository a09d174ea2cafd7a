#pragma once
// Qt's own texts (the file and print dialogs, standard buttons, the menus of text fields) in the
// interface language, from the translations Qt installs on the system.
#include "language/Bilingual.h"

namespace app {

// Russian installs Qt's Russian catalogue, read from Qt's translations directory the first time
// it is needed; English removes it. Where the catalogue is not installed, Qt's English stays.
void followLanguage(language::Language lang);

}  // namespace app
