#pragma once
// The report's dialogs: save (PDF, HTML, the drawing as PNG or SVG, JSON) and print, of the
// built-in lesson's report or of any lesson's.
#include <QString>
#include <functional>

#include "report/Report.h"

class QPrinter;
class QWidget;

namespace report {

struct LessonState;

// Asks for a file; the save dialog confirms before an existing file is replaced. True when written.
bool saveWithDialog(QWidget* parent, const State& s);
// Writes the report to the path the dialog gave; a failure shows the error box. True when written.
bool saveTo(const State& s, const QString& path);
// Prints the report's pages, the PDF's, through the print dialog. True when printed.
bool printWithDialog(QWidget* parent, const State& s);
// The same for a lesson's report.
bool saveWithDialog(QWidget* parent, const LessonState& s);
bool printWithDialog(QWidget* parent, const LessonState& s);

// Tests stand in for the user at the dialogs: the path the save dialog gives (empty: cancelled),
// and whether to print on the printer they set up. Empty functions bring the dialogs back.
void setSaveChooser(std::function<QString()> chooser);
void setPrintChooser(std::function<bool(QPrinter&)> chooser);

}  // namespace report
