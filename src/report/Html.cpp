// The HTML writer: one self-contained file, the drawing embedded as SVG, a style sheet that
// prints each section's page breaks as the PDF has them.
#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

#include "analysis/Palette.h"
#include "report/Document.h"

namespace report {

namespace {

constexpr int kSvgDpi = 96;  // a figure's pixels at the usual screen size, for its printed size

// Escaping comes first; the other way round the inserted break would itself be escaped. The text
// a<b, a newline and c gives a&lt;b<br>c.
QString escaped(const QString& s) { return s.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); }

// The names are the style sheet's selectors, so a change here needs one there. Plain gives an
// empty string, which callers take as no class.
QString toneClass(Tone t) {
    switch (t) {
    case Tone::Good: return QStringLiteral("good");
    case Tone::Bad: return QStringLiteral("bad");
    case Tone::Current: return QStringLiteral("current");
    case Tone::Plain: break;
    }
    return {};
}

QString styleSheet() {
    using namespace analysis::palette;
    // The numbered markers take the palette's colours in the order given to arg(). A percent sign
    // with no digit after it, as in 100%;, is left alone, so plain percentages can stand in the
    // sheet.
    return QStringLiteral(
               "body{font-family:'DejaVu Sans',Verdana,sans-serif;color:#202020;max-width:54em;margin:1.5em auto;"
               "padding:0 1em;line-height:1.4}"
               "header{display:flex;justify-content:space-between;color:#6a6a6a;font-size:.8em;"
               "border-bottom:1px solid #b8b8b8;padding-bottom:.3em}"
               "h1{font-size:1.6em;margin:.8em 0 .4em}h2{font-size:1.25em;margin:1.6em 0 .5em}"
               "h3{font-size:1em;margin:1em 0 .3em}p{margin:.25em 0}p.small{font-size:.85em;color:#6a6a6a}"
               "p.strong{font-weight:bold}"
               "p.good,p.bad{font-weight:bold;padding:.6em .8em;border-radius:.3em;margin:.6em 0}"
               ".good{background:%1;color:%2}.bad{background:%3;color:%4}.current{background:%5;font-weight:bold}"
               "table{border-collapse:collapse;width:100%;margin:.4em 0 1em;font-size:.9em}"
               "th,td{border:1px solid #b8b8b8;padding:.25em .5em;text-align:left;vertical-align:middle}"
               "th{background:#ececec}.c{text-align:center}table.compact{font-size:.8em}"
               "table.compact td,table.compact th{padding:.1em .4em}"
               "figure{margin:.5em 0 1em}figure img{width:100%;height:auto}"
               "figcaption{font-size:.85em;font-style:italic;color:#6a6a6a}"
               "@media print{body{max-width:none;margin:0}section.page{break-before:page}"
               "table,figure,p.good,p.bad{break-inside:avoid}}")
        .arg(kGoodFill.name(), kGoodInk.name(), kBadFill.name(), kBadInk.name(), kCurrentFill.name());
}

// The level becomes the tag, 2 giving h2, and %1 fills both the opening and the closing one.
// Filling tag and text in one arg() call keeps a %1 inside the heading from being replaced.
QString block(const Heading& h) {
    const QString tag = QStringLiteral("h%1").arg(h.level);
    return QStringLiteral("<%1>%2</%1>\n").arg(tag, escaped(h.text));
}

// Classes add up: a small paragraph in the bad tone gets "bad small". With none, the attribute is
// left out altogether.
QString block(const Paragraph& p) {
    QStringList classes;
    if (!toneClass(p.tone).isEmpty()) classes << toneClass(p.tone);
    if (p.small) classes << QStringLiteral("small");
    if (p.strong) classes << QStringLiteral("strong");
    const QString attr = classes.isEmpty() ? QString() : QStringLiteral(" class=\"%1\"").arg(classes.join(QLatin1Char(' ')));
    return QStringLiteral("<p%1>%2</p>\n").arg(attr, escaped(p.text));
}

// Cells are appended to the output one by one, so a percent sign in one cell's text is not touched
// when the next is filled.
QString block(const Table& t) {
    QString out = t.compact ? QStringLiteral("<table class=\"compact\">\n<thead><tr>") : QStringLiteral("<table>\n<thead><tr>");
    for (const Column& c : t.columns)
        out += QStringLiteral("<th%1>%2</th>").arg(c.centred ? QStringLiteral(" class=\"c\"") : QString(), escaped(c.head));
    out += QStringLiteral("</tr></thead>\n<tbody>\n");
    for (const auto& row : t.rows) {
        out += QStringLiteral("<tr>");
        // Runs over the columns, not the cells: each row must hold at least as many cells as there
        // are columns, and further ones would not be shown.
        for (std::size_t c = 0; c < t.columns.size(); ++c) {
            QStringList classes;
            if (t.columns[c].centred) classes << QStringLiteral("c");
            if (!toneClass(row[c].tone).isEmpty()) classes << toneClass(row[c].tone);
            const QString attr = classes.isEmpty() ? QString() : QStringLiteral(" class=\"%1\"").arg(classes.join(QLatin1Char(' ')));
            out += QStringLiteral("<td%1>%2</td>").arg(attr, escaped(row[c].text));
        }
        out += QStringLiteral("</tr>\n");
    }
    return out + QStringLiteral("</tbody>\n</table>\n");
}

// The drawing goes into the address of the image as base64, so the page needs no second file. The
// description is escaped without line breaks turned to tags, since it stands in an attribute.
QString block(const Figure& f) {
    const QString caption = f.caption.isEmpty() ? QString() : QStringLiteral("<figcaption>%1</figcaption>").arg(escaped(f.caption));
    return QStringLiteral("<figure><img alt=\"%1\" src=\"data:image/svg+xml;base64,%2\">%3</figure>\n")
        .arg(f.description.toHtmlEscaped(), QString::fromLatin1(svg(f).toBase64()), caption);
}

}  // namespace

// Paints the figure into memory. The generator writes its document when the painter ends, so end()
// has to come before the buffer is read.
QByteArray svg(const Figure& f) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator gen;
    gen.setOutputDevice(&buffer);
    // The SVG's size is in whole pixels while the figure paints with its exact size, so a width of
    // 300.4 is drawn in a frame of 300.
    const QSize size = f.size.toSize();
    gen.setSize(size);
    // The view box matches the size, so one painter unit is one pixel and the browser can scale
    // the drawing to the page's width.
    gen.setViewBox(QRect(QPoint(0, 0), size));
    gen.setResolution(kSvgDpi);
    gen.setTitle(f.title);
    gen.setDescription(f.description);
    QPainter p(&gen);
    f.paint(p, f.size);
    p.end();
    return buffer.data();
}

QByteArray html(const Document& d) {
    // Title and running head are escaped without break tags, as a title element shows a tag as
    // text. All five values go in with one arg() call, so markers inside them are not filled
    // again.
    QString out = QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n"
                                 "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                                 "<title>%2</title>\n<style>%3</style>\n</head>\n<body>\n"
                                 "<header><span>%4</span><span>%5</span></header>\n<main>\n")
                      .arg(d.lang == language::Russian ? QStringLiteral("ru") : QStringLiteral("en"), d.title.toHtmlEscaped(),
                           styleSheet(), d.runningHead.toHtmlEscaped(), d.date.toHtmlEscaped());
    for (const Section& s : d.sections) {
        // The class only has an effect in print, where the style sheet starts a new page at it.
        out += s.newPage ? QStringLiteral("<section class=\"page\">\n") : QStringLiteral("<section>\n");
        // Picks the block() overload for the kind of block held; a kind without an overload does
        // not compile.
        for (const Block& b : s.blocks) out += std::visit([](const auto& x) { return block(x); }, b);
        out += QStringLiteral("</section>\n");
    }
    out += QStringLiteral("</main>\n</body>\n</html>\n");
    return out.toUtf8();
}

}  // namespace report
