#pragma once
// Each fuzz target silences Qt's messages (refused input is expected, and its warnings would
// drown the run's log). Included once per target, by its one source file.
#include <QtGlobal>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler(quiet);
    return 0;
}
