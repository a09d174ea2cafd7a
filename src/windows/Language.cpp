/*
 * Switches the four main forms between Russian and English. apply looks up each control of the
 * caption table by its object name, sets its text, and then calls the listeners that registered
 * through onChanged. The language is not stored here: current() reads it from a radio button on
 * the options form.
 */
#include "windows/Language.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include "app/Forms.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "toolkit/Widgets.h"

namespace language {

using W = Window;
// A row is found by window and object name together, since names repeat: Button1 is in three
// windows. A control renamed in its form no longer matches and silently keeps its old text. Adding
// a row means raising the 38, or the build fails.
const std::array<Caption, 38> kCaptions = {{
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

namespace {

QWidget* windowOf(Window w) {
    switch (w) {
    case W::Options: return Form4;
    case W::Main: return Form1;
    case W::Theory: return Form2;
    case W::Title: return Form3;
    }
    return nullptr;
}

QObject* control(Window w, const char* name) {
    QWidget* win = windowOf(w);
    // A form that doesn't exist gives null, and apply then passes over its captions.
    if (!win) return nullptr;
    const QString n = QString::fromLatin1(name);
    // Looks for a QObject and not a QWidget, because menu entries are actions and not widgets.
    if (QObject* o = win->findChild<QObject*>(n, Qt::FindChildrenRecursively)) return o;
    return nullptr;
}

struct Listener {
    QPointer<QObject> owner;
    std::function<void(Language)> f;
};
// Made on first use, so code that runs during static initialisation can register too.
std::vector<Listener>& listeners() {
    static std::vector<Listener> all;
    return all;
}

void setText(QObject* o, const QString& text) {
    if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(o)) {
        l->setText(text);
        toolkit::fitLabel(l);
    }
    else if (auto* g = qobject_cast<QGroupBox*>(o)) g->setTitle(text);
    else if (auto* e = qobject_cast<QLineEdit*>(o)) e->setText(text);
    else if (auto* a = qobject_cast<QAction*>(o)) a->setText(text);
}

}  // namespace

// The captions are set before the listeners run, so a listener that calls textOf gets the new
// wording.
void apply(Language lang) {
    for (const Caption& c : kCaptions)
        if (QObject* o = control(c.window, c.control))
            setText(o, QString::fromUtf8(lang == Russian ? c.russian : c.english));
    auto& all = listeners();
    std::erase_if(all, [](const Listener& l) { return l.owner.isNull(); });
    // Walks a copy, because a listener may call onChanged and so reallocate the vector; one added
    // that way is first called at the next apply. The owner is tested again, as an earlier
    // listener may have destroyed it.
    for (const Listener& l : std::vector<Listener>(all))
        if (!l.owner.isNull()) l.f(lang);
}

// Russian is the answer while the options form doesn't exist.
Language current() { return Form4 && !Form4->RadioButton3->isChecked() ? English : Russian; }

// There is nothing to unregister: once the owner is destroyed its QPointer is null, and the next
// apply drops the entry without calling it.
void onChanged(QObject* owner, std::function<void(Language)> f) {
    listeners().push_back({owner, std::move(f)});
}

// Reads the control's present text and not the table. A control that isn't found gives an empty
// string, since qobject_cast passes null through.
QString textOf(Window window, const char* name) {
    QObject* o = control(window, name);
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
    if (auto* e = qobject_cast<QLineEdit*>(o)) return e->text();
    if (auto* a = qobject_cast<QAction*>(o)) return a->text();
    return {};
}

}  // namespace language
