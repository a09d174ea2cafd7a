#include "windows/Export.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QSvgGenerator>
#include <cmath>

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
    QString path = QFileDialog::getSaveFileName(parent, QString(), suggestedName + QLatin1Char('.') + suffixOf(only.value_or(Format::Png)),
                                                filters.join(QStringLiteral(";;")), &chosen);
    // A name typed without a suffix takes the chosen filter's.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffixOf(chosen == kSvgFilter ? Format::Svg : Format::Png);
    return path;
}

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

Format formatOf(const QString& path) {
    return QFileInfo(path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0 ? Format::Svg : Format::Png;
}

bool save(const Picture& p, const QString& path) {
    const QByteArray bytes = formatOf(path) == Format::Svg ? svg(p) : png(p);
    if (bytes.isEmpty()) return false;
    // Written whole or not at all: an existing picture is not left half overwritten.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) return false;
    return file.commit();
}

void setFileChooser(FileChooser chooser) { g_chooser = std::move(chooser); }

QString chooseFile(QWidget* parent, const QString& suggestedName, std::optional<Format> only) {
    return g_chooser ? g_chooser(parent, suggestedName, only) : dialog(parent, suggestedName, only);
}

bool saveWithDialog(QWidget* parent, const Picture& p, std::optional<Format> only, const QString& failedText) {
    const QString path = chooseFile(parent, p.fileName, only);
    if (path.isEmpty()) return false;
    if (save(p, path)) return true;
    toolkit::ErrorBox(failedText.arg(path));
    return false;
}

}  // namespace exporting
