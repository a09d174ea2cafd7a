#include "windows/Export.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QSvgGenerator>
#include <cmath>

#include "analysis/ChartTexts.h"
#include "files/RegularFile.h"
#include "files/Shown.h"
#include "toolkit/Form.h"

namespace exporting {

namespace {

FileChooser g_chooser;

const QString kPngFilter = QStringLiteral("PNG (*.png)");
const QString kSvgFilter = QStringLiteral("SVG (*.svg)");

QString suffixOf(Format f) { return f == Format::Png ? QStringLiteral("png") : QStringLiteral("svg"); }

QString dialog(QWidget* parent, const QString& suggestedName, std::optional<Format> only) {
    QStringList filters;
    if (!only || *only == Format::Png) filters << kPngFilter;
    if (!only || *only == Format::Svg) filters << kSvgFilter;
    QString chosen = only && *only == Format::Svg ? kSvgFilter : kPngFilter;
    const QString path = QFileDialog::getSaveFileName(parent, QString(), suggestedName + QLatin1Char('.') + suffixOf(only.value_or(Format::Png)),
                                                      filters.join(QStringLiteral(";;")), &chosen);
    return path.isEmpty() ? path : withSuffix(path, chosen == kSvgFilter ? Format::Svg : Format::Png, only);
}

// The picture's own words for a refusal of its name.
constexpr language::Bilingual kNotAPictureName{"у рисунка может быть только расширение .png или .svg.",
                                               "a picture's name can only end in .png or .svg."};

}  // namespace

QImage image(const Picture& p, double scale) {
    const QSize pixels(int(std::ceil(p.size.width() * scale)), int(std::ceil(p.size.height() * scale)));
    QImage img(pixels, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(scale);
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
    generator.setSize(p.size.toSize());
    generator.setViewBox(QRectF(QPointF(0, 0), p.size));
    generator.setTitle(p.title);
    QPainter painter(&generator);
    painter.setRenderHint(QPainter::Antialiasing);
    p.paint(painter, QRectF(QPointF(0, 0), p.size));
    painter.end();
    return bytes;
}

std::optional<Format> formatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    for (Format f : {Format::Png, Format::Svg})
        if (suffix.compare(suffixOf(f), Qt::CaseInsensitive) == 0) return f;
    if (suffix.isEmpty()) return Format::Png;
    return std::nullopt;
}

QString withSuffix(const QString& path, Format chosen, std::optional<Format> only) {
    const QString suffix = QFileInfo(path).suffix();
    for (Format f : {Format::Png, Format::Svg})
        if ((!only || f == *only) && suffix.compare(suffixOf(f), Qt::CaseInsensitive) == 0) return path;
    return path + QLatin1Char('.') + suffixOf(chosen);
}

QString save(const Picture& p, const QString& path, language::Language lang) {
    const std::optional<Format> f = formatOf(path);
    QString problem = kNotAPictureName.in(lang);
    if (f) {
        const QByteArray bytes = *f == Format::Svg ? svg(p) : png(p);
        problem = files::write(path, bytes, lang);
    }
    if (problem.isEmpty()) return problem;
    return analysis::chart_texts::text(analysis::chart_texts::C::SaveFailed, lang).arg(files::shown(path)) + QStringLiteral(": ") + problem;
}

void setFileChooser(FileChooser chooser) { g_chooser = std::move(chooser); }

QString chooseFile(QWidget* parent, const QString& suggestedName, std::optional<Format> only) {
    return g_chooser ? g_chooser(parent, suggestedName, only) : dialog(parent, suggestedName, only);
}

bool saveWithDialog(QWidget* parent, const Picture& p, std::optional<Format> only, language::Language lang) {
    const QString path = chooseFile(parent, p.fileName, only);
    if (path.isEmpty()) return false;
    const QString problem = save(p, path, lang);
    if (problem.isEmpty()) return true;
    toolkit::ErrorBox(problem);
    return false;
}

}  // namespace exporting
