/*
 * Judges from environment variables alone whether a window system is named, then guards Qt's start
 * with a temporary message handler. Between beginPlatformStart() and endPlatformStart() messages
 * collect in g_held; a fatal one ends the process, otherwise they are printed in order once the
 * previous handler is back.
 */
#include "app/Display.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace app {

namespace {
QStringList g_held;
QtMessageHandler g_previous = nullptr;

void startHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
    if (type != QtFatalMsg) {
        g_held << qFormatLogMessage(type, context, msg);
        return;
    }
    const QByteArray display = qgetenv("DISPLAY");
    if (!display.isEmpty())
        std::fprintf(stderr, "korvidan: Cannot connect to display \"%s\".\n", display.constData());
    else
        std::fprintf(stderr, "korvidan: The window system could not be started.\n");
    // Returning from a fatal message would let Qt abort, so the process ends here, without
    // destructors and without printing the held lines.
    std::_Exit(2);
}
}  // namespace

QString displayProblem() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Platforms that need no display server (offscreen, vnc, linuxfb, ...) are Qt's to judge.
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) return {};
    // With only WAYLAND_DISPLAY set, the answer is empty before DISPLAY is looked at.
    if (platform.startsWith("wayland") || !qgetenv("WAYLAND_DISPLAY").isEmpty()) return {};
    if (qgetenv("DISPLAY").isEmpty())
        return QStringLiteral("No display was found (DISPLAY is not set): start the program in a graphical "
                              "session, or with QT_QPA_PLATFORM=offscreen for a run without one.");
    return {};
}

void beginPlatformStart() { g_previous = qInstallMessageHandler(startHandler); }

void endPlatformStart() {
    qInstallMessageHandler(g_previous);
    for (const QString& line : std::as_const(g_held)) std::fprintf(stderr, "%s\n", qPrintable(line));
    g_held.clear();
}

}  // namespace app
