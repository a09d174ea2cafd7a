#pragma once
// The program without a window, for teachers' handouts and scripts:
//   korvidan --report FILE [--failed 1,3,5 | --combination B3] [-p 0.85] [--language en|ru]
//   korvidan [--lesson FILE] [--structure ID] [--report FILE] [--export-fault-tree FILE.xml]
//            [--failed ID,… | --combination Bk] [-p 0.85] [--figures LIST] [--language en|ru]
//   korvidan --quiz FILE.xml [--lesson FILE] --seed N [--length K] [--language en|ru] [--quiz-p P]
//   korvidan --worksheets FILE.pdf [--lesson FILE] --seed N [--learners N] [--length K] [--language en|ru]
//   korvidan --grade FILE.csv [--summary FILE.html|FILE.pdf] [--lesson FILE] [--language en|ru] RESULTS.json|FOLDER…
//   korvidan --help | --version
// and the windows in a language of choice, a lesson file opened in the structure editor:
//   korvidan [--language en] [FILE]
// The run is replayed to its end on a virtual clock; no display is needed.
#include <QString>
#include <optional>

#include "language/Bilingual.h"

namespace app {

// Does the command line hold anything but Qt's own options of the windows (-style fusion,
// -platform xcb, …)? Decided before Qt starts: every other argument is this form's, which
// either answers it or refuses it, so that none is passed over in silence.
bool commandLineRequest(int argc, char** argv);

struct CommandLineAnswer {
    std::optional<int> exitCode;                  // answered: the program ends with this code
    language::Language windows = language::Russian;  // else the windows start in this language
    QString editorFile;                              // and open this lesson in the structure editor
};

// Exit codes: 0 written (or help, version), 1 the file (or the help) could not be written, 2 bad
// input; --grade also 1 when some results file was refused. A problem is one line on stderr, one sentence, and no file is left behind. --language
// alone starts the windows instead.
CommandLineAnswer runCommandLine(int argc, char** argv);

}  // namespace app
