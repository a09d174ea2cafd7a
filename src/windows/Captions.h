#pragma once
// The two caption sets: one ordered table of 38 control texts on the four windows.
#include <QWidget>
#include <QString>
#include <array>

#include "language/Bilingual.h"

namespace windows::captions {

enum class Window { Options, Main, Theory, Title };

struct Caption {
    Window window;
    const char* control;  // the control's object name on that window
    const char* russian;
    const char* english;
};

extern const std::array<Caption, 38> kCaptions;

// Assigns, in table order, every entry of one window to that window's controls. Each window
// answers a language switch with this for its own captions.
void applyTo(Window window, QWidget* root, language::Language lang);
// The text a control of a window shows now (button, label, group box, radio button, edit, menu item).
QString textOf(const QWidget* root, const char* control);

}  // namespace windows::captions
