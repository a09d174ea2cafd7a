#include "toolkit/Keyboard.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <vector>

#include "toolkit/Form.h"

namespace toolkit {

namespace {

bool takesTabFocus(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }

// The stops a widget stands for, in the window's present focus chain order.
void collectStops(QWidget* w, std::vector<QWidget*>& out) {
    if (takesTabFocus(w)) {
        out.push_back(w);
        return;
    }
    for (QWidget* next = w->nextInFocusChain(); next != w; next = next->nextInFocusChain())
        if (w->isAncestorOf(next) && takesTabFocus(next)) out.push_back(next);
}

// The window's own actions and every item of its menu bar, submenus included.
void collectMenuActions(const QList<QAction*>& actions, QList<QAction*>& out) {
    for (QAction* a : actions) {
        out << a;
        if (const QMenu* sub = a->menu<QMenu*>()) collectMenuActions(sub->actions(), out);
    }
}

bool isMenuShortcut(QWidget* window, const QKeyEvent* key) {
    const QKeySequence pressed(key->keyCombination());
    QList<QAction*> actions;
    collectMenuActions(window->actions(), actions);
    for (const QMenuBar* bar : window->findChildren<QMenuBar*>()) collectMenuActions(bar->actions(), actions);
    for (const QAction* a : actions)
        if (a->isEnabled() && a->isVisible())
            for (const QKeySequence& s : a->shortcuts())
                if (s.matches(pressed) == QKeySequence::ExactMatch) return true;
    return false;
}

// Before a key reaches the shortcut map, the focused control is asked whether it wants the key
// itself; a line edit says yes to Ctrl+X. Declining on its behalf lets the menu have it.
class MenuShortcutsFirst final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* receiver, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride || !receiver->isWidgetType()) return false;
        auto* window = qobject_cast<Form*>(static_cast<QWidget*>(receiver)->window());
        if (!window || !isMenuShortcut(window, static_cast<QKeyEvent*>(e))) return false;
        e->ignore();
        return true;
    }
};

}  // namespace

void setTabOrder(std::initializer_list<QWidget*> order) {
    std::vector<QWidget*> stops;
    for (QWidget* w : order) collectStops(w, stops);
    for (std::size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
}

void giveMenuShortcutsPrecedence() {
    static QPointer<MenuShortcutsFirst> filter;  // owned by the application object
    if (filter) return;
    filter = new MenuShortcutsFirst(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace toolkit
