/*
 * Mirrors the session's choice of lesson in a two-item combo box: a pick goes to the session, and
 * sync() rebuilds the items from it after ownLessonChanged or a change of language.
 */
#include "windows/LessonSelector.h"

#include <QSignalBlocker>

namespace {

constexpr language::Bilingual kBuiltInChoice{"Встроенный урок: мост, челнок, установка", "The built-in lesson: bridge, shuttle, plant"},
    kOwnChoice{"Урок конструктора схем: «%1»", "The structure editor's lesson: “%1”"}, kChoiceName{"Урок", "Lesson"};

}  // namespace

LessonSelector::LessonSelector(session::Session& s, QWidget* parent) : QComboBox(parent), session_(s) {
    setObjectName(QStringLiteral("LessonChoice"));
    hide();
    // activated comes only from the user, so sync() setting the index cannot write back to the
    // session. Index 1 is the editor's lesson.
    connect(this, &QComboBox::activated, this, [this](int i) { session_.setShowsOwnLesson(i == 1); });
    connect(&s, &session::Session::ownLessonChanged, this, &LessonSelector::sync);
    sync();
}

void LessonSelector::retranslate(language::Language lang) {
    lang_ = lang;
    sync();
}

void LessonSelector::sync() {
    const auto& own = session_.ownLesson();
    setVisible(own.has_value());
    if (!own) return;
    const QSignalBlocker block(this);
    clear();
    addItems({kBuiltInChoice.in(lang_), kOwnChoice.in(lang_).arg(own->title)});
    setAccessibleName(kChoiceName.in(lang_));
    setCurrentIndex(session_.showsOwnLesson() ? 1 : 0);
}
