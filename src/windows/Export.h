#pragma once
// Saving a picture from a window: a save dialog that offers PNG, SVG or both, the name it gives
// back made to match the format chosen, and a failed write reported in the error box.
#include <QString>
#include <functional>
#include <optional>

#include "language/Bilingual.h"
#include "plot/Picture.h"

class QWidget;

namespace windows::exporting {

using plot::Format;

// The name a save dialog gives back, made to name a format the dialog offered (only that one, or
// both): a name ending in an offered format's suffix keeps it, any other gets the chosen format's
// ("chart", "chart.jpg" become "chart.png", "chart.jpg.png" with PNG chosen).
QString withSuffix(const QString& path, Format chosen, std::optional<Format> only);

// Where a picture goes: asks with a save dialog that offers the given formats (both when none is
// given). An empty answer means the user cancelled. Tests answer instead of the dialog.
using FileChooser = std::function<QString(QWidget* parent, const QString& suggestedName, std::optional<Format>)>;
void setFileChooser(FileChooser chooser);  // empty restores the dialog
QString chooseFile(QWidget* parent, const QString& suggestedName, std::optional<Format> only);

// Asks for a file and writes the picture there; a failed write is reported in the error box, in
// lang. Returns whether a file was written.
bool saveWithDialog(QWidget* parent, const plot::Picture& p, std::optional<Format> only, language::Language lang);

}  // namespace windows::exporting
