/*
 * Puts the texts of four windows onto their controls in Russian or English, and reads a control's
 * present text back. applyTo() walks one constant table, finds a control by its object name below
 * the window's root and passes the text in the chosen language to setText(), which picks the Qt
 * setter by the control's class. textOf() finds the control the same way and asks the matching
 * getter.
 */
#include "windows/Captions.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "toolkit/Widgets.h"

namespace windows::captions {

using W = Window;
constexpr std::array<Caption, 38> kCaptions = {{
    {W::Options, "GroupBox1", "Элементы", "Components"},
    {W::Options, "GroupBox2", "Язык", "Language"},
    {W::Options, "RadioButton1", "Заблокировать", "Block"},
    {W::Options, "RadioButton2", "Разблокировать", "Release"},
    {W::Options, "RadioButton3", "Русский", "Russian"},
    {W::Options, "RadioButton4", "Английский", "English"},
    {W::Main, "Button4", "Построить", "Construct"},
    {W::Main, "Button1", "Старт", "Start"},
    {W::Main, "Button5", "Очистить", "Clear"},
    {W::Main, "Button2", "Выход", "Exit"},
    {W::Main, "Button3", "Построить", "Construct"},
    {W::Main, "Button6", "Построить", "Construct"},
    {W::Main, "Button7", "Построить", "Construct"},
    {W::Main, "Button8", "Построить", "Construct"},
    {W::Main, "Button9", "Построить", "Construct"},
    {W::Main, "Button10", "Построить", "Construct"},
    {W::Main, "GroupBox2", "Скорость", "Speed"},
    {W::Main, "Label1", "Скорость", "Speed"},
    {W::Main, "Label2", "Высокая", "High"},
    {W::Main, "Label3", "Низкая", "Low"},
    {W::Main, "GroupBox3", "Линия", "Line"},
    {W::Main, "Label4", "Толщина линии", "Line width"},
    {W::Main, "Label5", "Тонкая", "Thin"},
    {W::Main, "Label6", "Толстая", "Fat"},
    {W::Main, "Edit1", "Элемент 1", "Element 1"},
    {W::Main, "Edit2", "Элемент 2", "Element 2"},
    {W::Main, "Edit3", "Элемент 3", "Element 3"},
    {W::Main, "Edit4", "Элемент 4", "Element 4"},
    {W::Main, "Edit5", "Элемент 5", "Element 5"},
    {W::Theory, "Button1", "Выход", "Exit"},
    {W::Title, "Button1", "Далее", "Next"},
    {W::Title, "Button2", "Выход", "Exit"},
    {W::Title, "Button3", "Теория", "Theory"},
    {W::Main, "p1", "Схема 3", "Layout 3"},
    {W::Main, "Other1", "Обзор", "View"},
    {W::Main, "heory1", "Теория", "Theory"},
    {W::Main, "Menu1", "Управление окнами", "Management window"},
    {W::Main, "N1", "Опции", "Options"},
}};
// The windows look a caption up by its control's name, so the table has no keys of its own; what
// the compiler can check is that no entry was left out of the 38.
constexpr bool noEntryMissing() {
    // An array given fewer than 38 rows still compiles, with the rest filled with null pointers.
    // With 37 rows the last entry has a null control, so this loop returns false and the
    // static_assert below stops the build.
    for (const Caption& c : kCaptions)
        if (!c.control || !c.russian || !c.english) return false;
    return true;
}
static_assert(noEntryMissing(), "every caption names its control and has both texts");

namespace {

// Searches for QObject and not QWidget because a menu entry is a QAction, which is no widget. The
// search is recursive, so controls inside group boxes are found; a null root or an unknown name
// gives null.
QObject* control(const QWidget* root, const char* name) {
    return root ? root->findChild<QObject*>(QString::fromLatin1(name), Qt::FindChildrenRecursively) : nullptr;
}

void setText(QObject* o, const QString& text) {
    // Push buttons and radio buttons share this branch through their base class. An object of a
    // class not listed here is left as it is.
    if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(o)) {
        l->setText(text);
        // Has to follow setText(), so that the label is fitted to its new text and not to the old
        // one.
        toolkit::fitLabel(l);
    }
    else if (auto* g = qobject_cast<QGroupBox*>(o)) g->setTitle(text);
    else if (auto* e = qobject_cast<QLineEdit*>(o)) e->setText(text);
    else if (auto* a = qobject_cast<QAction*>(o)) a->setText(text);
}

}  // namespace

// The window has to match as well as the name, since names repeat: Button1 is "Start" on Main but
// "Next" on Title. An entry whose control is not found under root is skipped silently.
void applyTo(Window window, QWidget* root, language::Language lang) {
    for (const Caption& c : kCaptions)
        if (c.window == window)
            if (QObject* o = control(root, c.control)) setText(o, language::Bilingual{c.russian, c.english}.in(lang));
}

// An empty result can mean an empty text, a control of another class or no control at all: a null
// object fails each cast and reaches the last return.
QString textOf(const QWidget* root, const char* name) {
    QObject* o = control(root, name);
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
    if (auto* e = qobject_cast<QLineEdit*>(o)) return e->text();
    if (auto* a = qobject_cast<QAction*>(o)) return a->text();
    return {};
}

}  // namespace windows::captions
