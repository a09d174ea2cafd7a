#pragma once
// Which lesson the analysis, exercise and report windows work on: the built-in one (the default,
// and always the main window's) or the one the structure editor holds. One choice for all of
// them, kept by the session; each window shows this selector, and it is there only while there
// is a choice, so the built-in lesson's windows look as they always did.
#include <QComboBox>

#include "language/Bilingual.h"
#include "session/Session.h"

class LessonSelector : public QComboBox {
    Q_OBJECT
public:
    LessonSelector(session::Session& s, QWidget* parent);
    // Items, visibility and the current item from the session, in this language.
    void sync();
    void retranslate(language::Language lang);

private:
    session::Session& session_;
    language::Language lang_ = language::Russian;
};
