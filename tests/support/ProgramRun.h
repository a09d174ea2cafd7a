#pragma once
// The program itself run as a script would run it: in a folder of the test's, without a display
// and with an X11 platform asked for, as on a server where a script makes handouts.
#include <QProcess>
#include <QStringList>
#include <functional>

#include <gtest/gtest.h>

namespace cases {

struct Outcome {
    int code = -1;
    QString out, err;
};

// env: NAME=value each, added to the environment; unset: names taken out of it.
inline Outcome runProgram(const QString& program, const QString& folder, const QStringList& args,
                          const QStringList& env = {}, const QStringList& unset = {}, int timeoutMs = 60'000,
                          std::function<void()> inChild = {}) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY")}) e.remove(name);
    for (const QString& name : unset) e.remove(name);
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const QString& m : env) e.insert(m.section(QLatin1Char('='), 0, 0), m.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(folder);
    if (inChild) p.setChildProcessModifier(inChild);
    p.start(program, args);
    Outcome o;
    if (!p.waitForFinished(timeoutMs)) {
        ADD_FAILURE() << "the program did not finish: " << args.join(QLatin1Char(' ')).toStdString();
        p.kill();
        p.waitForFinished();
        return o;
    }
    o.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.out = QString::fromUtf8(p.readAllStandardOutput());
    o.err = QString::fromUtf8(p.readAllStandardError());
    return o;
}

}  // namespace cases
