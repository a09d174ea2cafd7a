// Pictures made into images, PNG and SVG bytes, and files.
#include "plot/Picture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSvgGenerator>
#include <cmath>

#include "analysis/ChartTexts.h"
#include "files/RegularFile.h"
#include "files/Shown.h"

namespace plot {

namespace {

// The picture's own words for a refusal of its name.
constexpr language::Bilingual kNotAPictureName{"у рисунка может быть только расширение .png или .svg.",
                                               "a picture's name can only end in .png or .svg."};

}  // namespace

// Returns the suffix without its dot, the form formatOf compares against.
QString suffixOf(Format f) { return f == Format::Png ? QStringLiteral("png") : QStringLiteral("svg"); }

QImage image(const Picture& p, double scale) {
    // Rounded up so a fractional edge keeps its pixels: a width of 100.3 at scale 2 gives 201, not
    // 200.
    const QSize pixels(int(std::ceil(p.size.width() * scale)), int(std::ceil(p.size.height() * scale)));
    QImage img(pixels, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, so painting uses logical coordinates and p.size below stays
    // unscaled; otherwise scale 2 would fill only the top left quarter.
    img.setDevicePixelRatio(scale);
    // A new QImage holds uninitialised pixels.
    img.fill(Qt::white);
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    p.paint(painter, QRectF(QPointF(0, 0), p.size));
    painter.end();
    return img;
}

QByteArray png(const Picture& p, double scale) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image(p, scale).save(&buffer, "PNG");
    return bytes;
}

QByteArray svg(const Picture& p) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    // The nominal size is rounded to whole units, while the view box keeps the exact one.
    generator.setSize(p.size.toSize());
    generator.setViewBox(QRectF(QPointF(0, 0), p.size));
    generator.setTitle(p.title);
    QPainter painter(&generator);
    painter.setRenderHint(QPainter::Antialiasing);
    p.paint(painter, QRectF(QPointF(0, 0), p.size));
    // Ending the painter completes the SVG document, so it must come before bytes is returned.
    painter.end();
    return bytes;
}

std::optional<Format> formatOf(const QString& path) {
    // Only what follows the last dot counts: "tree.v2.PNG" is a PNG, but "tree.v2" is refused.
    const QString suffix = QFileInfo(path).suffix();
    for (Format f : {Format::Png, Format::Svg})
        if (suffix.compare(suffixOf(f), Qt::CaseInsensitive) == 0) return f;
    if (suffix.isEmpty()) return Format::Png;
    return std::nullopt;
}

QString save(const Picture& p, const QString& path, language::Language lang) {
    const std::optional<Format> f = formatOf(path);
    // Stands as the answer unless a format is found; then the result of the write replaces it,
    // empty on success.
    QString problem = kNotAPictureName.in(lang);
    if (f) {
        const QByteArray bytes = *f == Format::Svg ? svg(p) : png(p);
        problem = files::write(path, bytes, lang);
    }
    if (problem.isEmpty()) return problem;
    // The path is filled in before the reason is appended, so a "%1" inside the reason stays
    // untouched.
    return analysis::chart_texts::text(analysis::chart_texts::C::SaveFailed, lang).arg(files::shown(path)) + QStringLiteral(": ") + problem;
}

}  // namespace plot
