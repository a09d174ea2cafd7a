#pragma once
// The two caption sets: one ordered table of 38 control texts on the four windows.
#include <QObject>
#include <QString>
#include <array>
#include <functional>

namespace language {

enum Language { Russian, English };
enum class Window { Options, Main, Theory, Title };

struct Caption {
    Window window;
    const char* control;  // the control's object name on that window
    const char* russian;
    const char* english;
};

extern const std::array<Caption, 38> kCaptions;

// Assigns every entry's text, in table order, on all four windows (hidden ones too).
void apply(Language lang);
// The text a control shows now (button, label, group box, radio button, edit, menu item).
QString textOf(Window window, const char* control);

// The language the options window has selected (its Russian radio button checked or not).
Language current();
// Windows outside the caption set follow a switch: f runs at the end of every apply() for as
// long as owner lives.
void onChanged(QObject* owner, std::function<void(Language)> f);

}  // namespace language
