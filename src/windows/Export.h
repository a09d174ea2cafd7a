#pragma once
// Pictures of the charts and the fault tree as PNG and SVG files. A picture is a paint function
// and a size, so the view, the export and a report draw the very same thing.
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

#include "language/Bilingual.h"

class QWidget;

namespace exporting {

// Paints the picture into a rectangle of the picture's size.
using Paint = std::function<void(QPainter&, const QRectF&)>;

struct Picture {
    Paint paint;
    QSizeF size;        // in logical pixels
    QString title;      // the SVG's title
    QString fileName;   // suggested, without a suffix
};

enum class Format { Png, Svg };

// An image of size * scale pixels that shows at the logical size (device pixel ratio = scale):
// a PNG stays sharp when printed or shown on a screen of twice the density.
constexpr double kPngScale = 2.0;
QImage image(const Picture& p, double scale = kPngScale);
QByteArray png(const Picture& p, double scale = kPngScale);
QByteArray svg(const Picture& p);

// The format a file name asks for by its suffix, PNG when it has none; nothing for another
// suffix (".jpg", ".pdf"), whose name would promise what the bytes are not.
std::optional<Format> formatOf(const QString& path);
// The name a save dialog gives back, made to name a format the dialog offered (only that one, or
// both): a name ending in an offered format's suffix keeps it, any other gets the chosen format's
// ("chart", "chart.jpg" become "chart.png", "chart.jpg.png" with PNG chosen).
QString withSuffix(const QString& path, Format chosen, std::optional<Format> only);
// Written whole or not at all, over a regular file only (see files/RegularFile.h). Empty on
// success, else one line in lang that names the path and says why not.
QString save(const Picture& p, const QString& path, language::Language lang);

// Where a picture goes: asks with a save dialog that offers the given formats (both when none is
// given). An empty answer means the user cancelled. Tests answer instead of the dialog.
using FileChooser = std::function<QString(QWidget* parent, const QString& suggestedName, std::optional<Format>)>;
void setFileChooser(FileChooser chooser);  // empty restores the dialog
QString chooseFile(QWidget* parent, const QString& suggestedName, std::optional<Format> only);

// Asks for a file and writes the picture there; a failed write is reported in the error box, in
// lang. Returns whether a file was written.
bool saveWithDialog(QWidget* parent, const Picture& p, std::optional<Format> only, language::Language lang);

}  // namespace exporting
