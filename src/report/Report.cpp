#include "report/Report.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPdfWriter>

#include "files/RegularFile.h"
#include "files/Shown.h"
#include "report/Document.h"
#include "report/Drawing.h"
#include "report/Json.h"
#include "report/ReportTexts.h"

namespace report {

namespace {

const QMarginsF kMarginsMm(18, 14, 18, 14);  // left, top, right, bottom

constexpr double kFigurePngScale = 2;  // PNG pixels per unit of a figure: crisp on paper and screens

constexpr language::Bilingual kNotDrawn{"его не удалось построить.", "it could not be drawn."};

// Moves the objects Qt wrote after `at` by `delta` bytes in the cross-reference table at the
// end of the file (one section of fixed-width entries) and in startxref. False when the table is
// not as Qt writes it.
bool shiftObjects(QByteArray& pdf, qsizetype at, qsizetype delta) {
    const qsizetype table = pdf.lastIndexOf("\nxref\n");
    const qsizetype start = pdf.lastIndexOf("\nstartxref\n");
    if (table < 0 || start < table) return false;
    const qsizetype head = table + 6, headEnd = pdf.indexOf('\n', head);
    const QList<QByteArray> range = pdf.mid(head, headEnd - head).split(' ');
    bool ok = range.size() == 2 && range[0] == "0";
    const int count = ok ? range[1].toInt(&ok) : 0;
    constexpr qsizetype kEntry = 20;  // "0000012345 00000 n \n"
    if (!ok || headEnd + 1 + count * kEntry > start + 1) return false;
    for (qsizetype entry = headEnd + 1; entry < headEnd + 1 + count * kEntry; entry += kEntry) {
        if (pdf.mid(entry + 10, 9) != " 00000 n ") continue;  // the head of the free list
        const qint64 offset = pdf.mid(entry, 10).toLongLong(&ok);
        if (!ok) return false;
        if (offset > at) pdf.replace(entry, 10, QByteArray::number(offset + delta).rightJustified(10, '0'));
    }
    const qsizetype number = start + 11, numberEnd = pdf.indexOf('\n', number);
    const qint64 tableAt = pdf.mid(number, numberEnd - number).toLongLong(&ok);
    if (!ok || numberEnd < 0) return false;
    pdf.replace(number, numberEnd - number, QByteArray::number(tableAt + delta));
    return true;
}

// The PDF's own creation date is the moment Qt wrote it, in the local time zone, whose offset
// gives the stamp another length outside UTC. It takes the report's date in UTC instead, so a
// report of the same state is the same file in every time zone; the objects behind it move.
void stampDate(QByteArray& pdf, const QDateTime& created) {
    const QByteArray key = "/CreationDate (D:";
    const qsizetype at = pdf.indexOf(key);
    if (at < 0 || !created.isValid()) return;
    const qsizetype from = at + key.size();
    const qsizetype end = pdf.indexOf(')', from);
    if (end < 0) return;
    const QByteArray stamp = created.toUTC().toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1() + "Z";
    if (!shiftObjects(pdf, at, stamp.size() - (end - from))) return;
    pdf.replace(from, end - from, stamp);
}

QByteArray pdf(const State& s) { return report::pdf(document(s), s.created); }

QByteArray png(const State& s) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    drawingImage(s).save(&buffer, "PNG");
    return buffer.data();
}

}  // namespace

QByteArray pdf(const Document& d, const QDateTime& created) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(pageLayout());
        writer.setTitle(d.title);
        writer.setCreator(QStringLiteral("KORVIDAN " KORVIDAN_VERSION));
        if (!paintPages(d, writer)) return {};
    }
    QByteArray bytes = buffer.data();
    stampDate(bytes, created);
    return bytes;
}

QByteArray png(const Figure& f) {
    QImage img((f.size * kFigurePngScale).toSize(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(kFigurePngScale, kFigurePngScale);
    f.paint(p, f.size);
    p.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return buffer.data();
}

std::optional<Format> formatOf(const QString& path) {
    static const std::pair<const char*, Format> suffixes[] = {
        {"pdf", Format::Pdf}, {"html", Format::Html}, {"png", Format::Png}, {"svg", Format::Svg}, {"json", Format::Json}};
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (auto [name, format] : suffixes)
        if (suffix == QLatin1String(name)) return format;
    return std::nullopt;
}

QByteArray bytes(const State& s, Format f) {
    switch (f) {
    case Format::Pdf: return pdf(s);
    case Format::Html: {
        const Document d = document(s);
        return html(d);
    }
    case Format::Png: return png(s);
    case Format::Svg: return drawingSvg(s);
    case Format::Json: return json(s);
    }
    return {};
}

QString writeFile(const State& s, const QString& path) { return writeFile(s, path, s.lang); }

QString writeFile(const State& s, const QString& path, language::Language messages) {
    return writeReport(path, messages, [&s](Format f) { return bytes(s, f); });
}

QString writeReport(const QString& path, language::Language messages, const std::function<QByteArray(Format)>& contents) {
    const std::optional<Format> f = formatOf(path);
    if (!f) return text(W::UnknownSuffix, messages).arg(files::shown(QFileInfo(path).fileName()));
    const QByteArray written = contents(*f);
    const QString problem = written.isEmpty() ? kNotDrawn.in(messages) : files::write(path, written, messages);
    return problem.isEmpty() ? problem : text(W::WriteFailed, messages).arg(files::shown(path), problem);
}

QPageLayout pageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, kMarginsMm, QPageLayout::Millimeter);
}

bool printPages(const State& s, QPagedPaintDevice& device) { return paintPages(document(s), device); }

}  // namespace report
