#pragma once
// The program without a window, for teachers' handouts and scripts:
//   korvidan --report FILE [--failed 1,3,5 | --combination B3] [--p 0.85] [--language en|ru]
//   korvidan --help | --version
// The run is replayed to its end on a virtual clock; no display is needed.

namespace app {

// Does the command line ask for this form rather than the windows? Decided before Qt starts:
// any argument in the long form ("--…"), or -h, -? or -v. Qt's own options are single-dash.
bool commandLineRequest(int argc, char** argv);

// Exit codes: 0 written (or help, version), 1 the file could not be written, 2 bad input. A
// problem is one line on stderr, and no file is left behind.
int runCommandLine(int argc, char** argv);

}  // namespace app
