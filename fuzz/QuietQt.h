#pragma once
// Included by each fuzz target once: Qt's warnings about the bad input it is fed would drown the
// fuzzer's own output, so they are dropped before the first input.
#include <QtGlobal>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler(quiet);
    return 0;
}
