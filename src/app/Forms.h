#pragma once
// The five windows, created once at start-up and never destroyed: program-wide references.
#include <QString>

#include "session/Session.h"

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class StructureEditor;

extern TForm1* Form1;
extern TForm2* Form2;
extern TForm3* Form3;
extern TForm4* Form4;
// The analysis window, created after the four.
extern TForm5* Form5;
// The exercise window, created after the analysis window.
extern TForm6* Form6;

namespace app {
// When the windows hidden behind the title window are built: at once, or once the title window
// has been painted (the user sees it sooner; a title command that needs them builds them first).
enum class Build { AllNow, HiddenAfterTitlePaint };
// Start-up steps after the QApplication exists: fonts and style, then the windows in the order
// Form3, Form1, Form4, Form2 (Form3 becomes the application's main window), the analysis and
// exercise windows, and the connections between them.
void createForms(Build build = Build::AllNow);
// The program's fonts and style, for the windows and for a report written without them.
void installLook();
// The structure editor, made when it is first asked for (from the menu, or for a file to open),
// so start-up does not pay for it.
StructureEditor* structureEditor();
// A lesson file given on the command line: the windows behind the title are built, and the
// editor opens the file, or says why it cannot.
void openInEditor(const QString& path);
// The program's state, which every window shows; made by createForms().
session::Session& programSession();
// Tests: delete the windows of an earlier createForms().
void destroyForms();
}  // namespace app
