#pragma once
// A picture is a paint function and a size, so a view, an export and a report draw the very same
// thing; here it becomes an image, PNG or SVG bytes, or a file.
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

#include "language/Bilingual.h"

namespace plot {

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
QString suffixOf(Format f);
// Written whole or not at all, over a regular file only (see files/RegularFile.h). Empty on
// success, else one line in lang that names the path and says why not.
QString save(const Picture& p, const QString& path, language::Language lang);

}  // namespace plot
