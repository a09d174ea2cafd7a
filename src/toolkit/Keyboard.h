#pragma once
// The classic keyboard rules that Qt orders otherwise: the tab order runs through containers,
// and a window's menu shortcuts come before the focused control's own use of a key.
#include <QWidget>
#include <initializer_list>

namespace toolkit {

// Sets the window's tab order. A control that takes focus is one stop; a container that takes
// none (a group box, a panel) stands for the controls inside it, in their own order. Qt's
// setTabOrder ignores widgets without focus, so naming a group box there moves nothing.
void setTabOrder(std::initializer_list<QWidget*> order);

// From then on, a key that is the shortcut of an enabled menu item of a toolkit window (an
// action of the window or of its menu bar) goes to that item even when the focused control
// would use the key itself (Ctrl+X in an edit box). Disabled items leave the key to the control.
void giveMenuShortcutsPrecedence();

}  // namespace toolkit
