/*
 * Finds out from the environment, and by a trial connection to the X server, whether a window can
 * be shown.
 */
#include "toolkit/Display.h"

#include <QByteArray>
#include <QString>
#include <xcb/xcb.h>

namespace toolkit {

QString displayProblem() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Platforms that need no display server (offscreen, vnc, linuxfb, ...) are Qt's to judge.
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) return {};
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    // With both variables set and no platform chosen, the X display is still the one tested.
    if (platform.startsWith("wayland") || (display.isEmpty() && !wayland.isEmpty())) return {};
    if (display.isEmpty())
        return QStringLiteral("no display found (DISPLAY is not set); start it in a graphical session, "
                              "or with QT_QPA_PLATFORM=offscreen for a run without one");
    int screen = 0;
    // xcb_connect() returns a connection object even on failure, so the error is asked from it and
    // it is disconnected either way.
    xcb_connection_t* c = xcb_connect(display.constData(), &screen);
    const bool failed = xcb_connection_has_error(c) != 0;
    xcb_disconnect(c);
    if (failed) return QStringLiteral("cannot connect to display \"%1\"").arg(QString::fromLocal8Bit(display));
    return {};
}

}  // namespace toolkit
