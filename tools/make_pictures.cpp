// Draws every picture the program embeds: `make_pictures OUTDIR`.
// title.jpg (title window), theory.bmp (theory page), header1.bmp / header2.bmp (combination
// table headers), korvidan.ico plus hicolor PNGs (application icon), hicolor PNGs of the lesson
// file icon. Everything is drawn from code, so the pictures can be regenerated and reviewed like
// any other source.
// `make_pictures --page FILE` draws the theory window's second page, which ships beside the
// program rather than inside it: the three schemes with their minimal paths and cuts.
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtEndian>
#include <QHash>
#include <algorithm>
#include <climits>
#include <array>
#include <cstdio>
#include <vector>

#include "analysis/AnalysisTexts.h"
#include "analysis/Explain.h"
#include "analysis/Text.h"
#include "schemes/Schemes.h"
#include "schemes/Wiring.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Fonts and text placement

QString tahoma = QStringLiteral("Tahoma");
const QString dejavu = QStringLiteral("DejaVu Sans");

void registerFonts() {
    for (const char* f : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(f));
        if (id < 0)
            std::fprintf(stderr, "warning: font %s not found, falling back\n", f);
        else
            tahoma = QFontDatabase::applicationFontFamilies(id).value(0, tahoma);
    }
    for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                          "DejaVuSans-BoldOblique.ttf", "DejaVuSans-ExtraLight.ttf"})
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/") +
                                          QString::fromLatin1(f));
}

QFont font(const QString& family, int px, bool bold = false, bool italic = false, bool aa = true) {
    // The free Tahoma's bold cut is hardly heavier than its regular one: bold text uses DejaVu.
    QFont f(bold ? dejavu : family);
    f.setPixelSize(px);
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(aa ? QFont::PreferAntialias : QFont::NoAntialias);
    return f;
}

// Ink box of a text drawn with its baseline at y = 0 and its origin at x = 0.
QRectF ink(const QFont& f, const QString& text) {
    QPainterPath p;
    p.addText(0, 0, f, text);
    return p.boundingRect();
}

// Largest pixel size (and, if needed, a narrower stretch) whose ink fits into box; the text is
// then drawn centred in box. The texts' rows and columns are fixed, so fitting the ink keeps
// every caption at its place whatever the font's metrics.
QFont fitFont(QFont f, const QString& text, const QRect& box) {
    int lo = 4, hi = 200;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        f.setPixelSize(mid);
        if (ink(f, text).height() <= box.height() + 0.5)
            lo = mid;
        else
            hi = mid - 1;
    }
    f.setPixelSize(lo);
    const double w = ink(f, text).width();
    if (w > box.width()) {
        f.setStretch(std::max(72, int(100.0 * box.width() / w)));
        while (ink(f, text).width() > box.width() + 0.5 && f.pixelSize() > 4)
            f.setPixelSize(f.pixelSize() - 1);
    }
    return f;
}

enum class HAlign { Left, Centre, Right };

// Draws text so that its ink box lands at box (vertically centred, horizontally as asked).
void drawInk(QPainter& p, const QFont& f, const QString& text, const QRect& box,
             HAlign h = HAlign::Centre) {
    const QRectF r = ink(f, text);
    double x = box.left() - r.left();
    if (h == HAlign::Centre)
        x = box.left() + (box.width() - r.width()) / 2.0 - r.left();
    else if (h == HAlign::Right)
        x = box.right() + 1 - r.right();
    const double y = box.top() + (box.height() - r.height()) / 2.0 - r.top();
    p.setFont(f);
    p.drawText(QPointF(std::round(x), std::round(y)), text);
}

void fitInk(QPainter& p, const QFont& f, const QString& text, const QRect& box,
            HAlign h = HAlign::Centre) {
    drawInk(p, fitFont(f, text, box), text, box, h);
}

// A line of text with subscripted pieces, e.g. e + sub(i).
struct Piece {
    QString text;
    bool sub = false;
};

QRectF piecesInk(const QFont& f, const std::vector<Piece>& pieces, std::vector<QPointF>* at = nullptr) {
    QFont s = f;
    s.setPixelSize(std::max(4, int(f.pixelSize() * 0.62)));
    QPainterPath path;
    double x = 0;
    for (const Piece& pc : pieces) {
        const QFont& use = pc.sub ? s : f;
        const double y = pc.sub ? f.pixelSize() * 0.22 : 0;
        if (at)
            at->push_back(QPointF(x, y));
        path.addText(x, y, use, pc.text);
        x += QFontMetricsF(use).horizontalAdvance(pc.text);
    }
    return path.boundingRect();
}

void drawPieces(QPainter& p, QFont f, const std::vector<Piece>& pieces, const QRect& box) {
    int lo = 4, hi = 200;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        f.setPixelSize(mid);
        const QRectF r = piecesInk(f, pieces);
        if (r.height() <= box.height() + 0.5 && r.width() <= box.width() + 0.5)
            lo = mid;
        else
            hi = mid - 1;
    }
    f.setPixelSize(lo);
    QFont s = f;
    s.setPixelSize(std::max(4, int(f.pixelSize() * 0.62)));
    std::vector<QPointF> at;
    const QRectF r = piecesInk(f, pieces, &at);
    const double ox = std::round(box.left() + (box.width() - r.width()) / 2.0 - r.left());
    const double oy = std::round(box.top() + (box.height() - r.height()) / 2.0 - r.top());
    for (size_t i = 0; i < pieces.size(); ++i) {
        p.setFont(pieces[i].sub ? s : f);
        p.drawText(QPointF(ox + at[i].x(), oy + at[i].y()), pieces[i].text);
    }
}

// ---------------------------------------------------------------------------------------------
// Writers

void put16(QByteArray& b, quint16 v) {
    b.append(char(v & 0xff)).append(char(v >> 8));
}
void put32(QByteArray& b, quint32 v) {
    put16(b, quint16(v & 0xffff));
    put16(b, quint16(v >> 16));
}

// BITMAPINFOHEADER, written bottom-up; heightField lets the icon writer double the height.
void putInfoHeader(QByteArray& b, int w, int heightField, int bits, quint32 imageSize, int colours) {
    put32(b, 40);
    put32(b, quint32(w));
    put32(b, quint32(heightField));
    put16(b, 1);
    put16(b, quint16(bits));
    put32(b, 0);  // BI_RGB
    put32(b, imageSize);
    put32(b, 3780);  // 96 dpi
    put32(b, 3780);
    put32(b, quint32(colours));
    put32(b, 0);
}

// 24-bit uncompressed Windows bitmap. Written by hand so the header is exactly the classic one.
// Qt writes a picture without alpha as a bottom-up 24-bit BMP, as the page loader expects.
bool writeBmp24(const QImage& src, const QString& path) {
    return src.convertToFormat(QImage::Format_RGB32).save(path, "BMP");
}

bool writeJpeg(const QImage& img, const QString& path) {
    QImageWriter w(path, "jpeg");
    w.setQuality(94);
    w.setProgressiveScanWrite(false);  // the title picture must stay a baseline JPEG
    return w.write(img.convertToFormat(QImage::Format_RGB32));
}

// ---------------------------------------------------------------------------------------------
// Shared drawing

const QColor ink_blue(46, 46, 121);
const QColor lime(0, 255, 0);
const QColor red(255, 0, 0);

// A raised square with a light upper-left and a dark lower-right edge, like a toolkit panel.
void bevelBox(QPainter& p, const QRect& r, const QColor& fill, int edge = 2) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(r, fill);
    const QColor hi = fill.lighter(165), lo = fill.darker(190);
    for (int i = 0; i < edge; ++i) {
        const QRect q = r.adjusted(i, i, -i, -i);
        p.setPen(hi);
        p.drawLine(q.left(), q.top(), q.right(), q.top());
        p.drawLine(q.left(), q.top(), q.left(), q.bottom());
        p.setPen(lo);
        p.drawLine(q.left(), q.bottom(), q.right(), q.bottom());
        p.drawLine(q.right(), q.top(), q.right(), q.bottom());
    }
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(-1, -1, 0, 0));
    p.restore();
}

void arrowHead(QPainter& p, QPointF tip, double dx, double size) {
    QPolygonF tri;
    tri << tip << QPointF(tip.x() - dx * size, tip.y() - size * 0.55)
        << QPointF(tip.x() - dx * size, tip.y() + size * 0.55);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(p.pen().color());
    p.setBrush(QColor(20, 20, 20));
    p.drawPolygon(tri);
    p.restore();
}

// ---------------------------------------------------------------------------------------------
// Title picture

QImage titlePicture() {
    QImage img(800, 520, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient bg(0, 0, 0, 520);
    bg.setColorAt(0.0, QColor(236, 244, 253));
    bg.setColorAt(0.55, QColor(205, 224, 246));
    bg.setColorAt(1.0, QColor(172, 201, 235));
    p.fillRect(img.rect(), bg);
    // A soft light behind the name.
    QRadialGradient glow(400, 110, 330);
    glow.setColorAt(0.0, QColor(255, 255, 255, 150));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRect(0, 0, 800, 300), glow);

    // Maker line, top right.
    p.setPen(QColor(70, 90, 130));
    drawInk(p, font(tahoma, 12), QStringLiteral("Учебная лаборатория KORVIDAN"), QRect(500, 12, 284, 12),
            HAlign::Right);

    // The name: blue capitals with a thin white rim and a soft shadow.
    {
        QFont f = font(tahoma, 98, true);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 5);
        const QString name = QStringLiteral("KORVIDAN");
        QPainterPath path;
        path.addText(0, 0, f, name);
        const QRectF r = path.boundingRect();
        path.translate(std::round(400 - r.center().x()), std::round(52 - r.top()));
        p.setPen(Qt::NoPen);
        for (int i = 6; i >= 1; --i) {
            p.setBrush(QColor(20, 40, 90, 14));
            p.drawPath(path.translated(i * 0.7 + 1, i * 0.9 + 1));
        }
        QLinearGradient fill(0, path.boundingRect().top(), 0, path.boundingRect().bottom());
        fill.setColorAt(0.0, QColor(52, 112, 222));
        fill.setColorAt(0.5, QColor(22, 70, 180));
        fill.setColorAt(1.0, QColor(12, 40, 128));
        p.setPen(QPen(QColor(255, 255, 255, 220), 2.0));
        p.setBrush(fill);
        p.drawPath(path);
    }

    // Rule under the name.
    {
        QLinearGradient rule(150, 0, 650, 0);
        rule.setColorAt(0.0, QColor(40, 80, 170, 0));
        rule.setColorAt(0.5, QColor(40, 80, 170, 200));
        rule.setColorAt(1.0, QColor(40, 80, 170, 0));
        p.fillRect(QRectF(150, 178, 500, 2), rule);
    }

    // Subtitle and its second line.
    p.setPen(QColor(24, 44, 110));
    drawInk(p, font(tahoma, 27, true), QStringLiteral("Комбинаторная логика отказавших элементов"),
            QRect(0, 196, 800, 26));
    p.setPen(QColor(44, 66, 128));
    drawInk(p, font(tahoma, 19), QStringLiteral("(физические компоненты и логические элементы)"),
            QRect(0, 236, 800, 22));

    // Credits block at the left.
    {
        const QRect card(28, 292, 416, 128);
        p.setPen(QPen(QColor(255, 255, 255, 170), 1));
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        struct Line {
            const char* role;
            const char* who;
        } lines[] = {
            {"Постановка задачи и методика:", "преподаватель курса"},
            {"Программа и графика:", "группа разработчиков"},
        };
        int y = card.top() + 18;
        for (const Line& l : lines) {
            p.setPen(QColor(40, 60, 120));
            p.setFont(font(tahoma, 14, true));
            p.drawText(QPoint(card.left() + 18, y + 12), QString::fromUtf8(l.role));
            p.setPen(QColor(30, 40, 80));
            p.setFont(font(tahoma, 15));
            p.drawText(QPoint(card.left() + 18, y + 32), QString::fromUtf8(l.who));
            y += 44;
        }
        p.setPen(QColor(60, 80, 130));
        p.setFont(font(tahoma, 13, false, false));
        p.drawText(QPoint(card.left() + 18, y + 12),
                   QStringLiteral("При участии студентов, тестировщиков и рецензентов курса"));
    }

    // A small bridge structure on the right: two branches, a bridge element, one failed element,
    // and the signal line that reaches the output around it.
    {
        const QColor wire(40, 50, 80), signal(0, 128, 0);
        const int cx = 610, top = 300, bottom = 400, mid = 350;
        const int xin = 470, xout = 760, xa = 560, xb = 670;
        QPainterPath wiring;
        wiring.moveTo(xin, mid);
        wiring.lineTo(xin + 30, mid);
        wiring.moveTo(xin + 30, top);
        wiring.lineTo(xin + 30, bottom);
        wiring.moveTo(xin + 30, top);
        wiring.lineTo(xout - 30, top);
        wiring.moveTo(xin + 30, bottom);
        wiring.lineTo(xout - 30, bottom);
        wiring.moveTo(cx, top);
        wiring.lineTo(cx, bottom);
        wiring.moveTo(xout - 30, top);
        wiring.lineTo(xout - 30, bottom);
        wiring.moveTo(xout - 30, mid);
        wiring.lineTo(xout, mid);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(wire, 2, Qt::SolidLine, Qt::SquareCap));
        p.drawPath(wiring);
        // Signal: from the input along the lower branch, around the failed element, to the output.
        QPainterPath sig;
        sig.moveTo(xin, mid);
        sig.lineTo(xin + 30, mid);
        sig.lineTo(xin + 30, bottom);
        sig.lineTo(xout - 30, bottom);
        sig.lineTo(xout - 30, mid);
        sig.lineTo(xout, mid);
        p.setPen(QPen(signal, 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawPath(sig);
        arrowHead(p, QPointF(xout + 12, mid), 1, 12);
        struct Sq {
            int x, y;
            const char* n;
            bool ok;
        } squares[] = {{xa, top, "1", false}, {xa, bottom, "2", true}, {cx, mid, "3", true},
                       {xb, top, "4", true}, {xb, bottom, "5", true}};
        for (const Sq& s : squares) {
            const QRect r(s.x - 19, s.y - 19, 38, 38);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(20, 30, 60, 40));
            p.drawRoundedRect(QRectF(r).translated(2, 3), 4, 4);
            bevelBox(p, r, s.ok ? lime : red, 2);
            p.setPen(Qt::black);
            drawInk(p, font(tahoma, 20, true), QString::fromLatin1(s.n), r);
        }
    }

    // Calm bottom band with the year in the middle, between the buttons.
    p.setPen(QColor(255, 255, 255, 120));
    p.drawLine(QPointF(24, 456.5), QPointF(776, 456.5));
    p.setPen(QColor(30, 50, 110));
    drawInk(p, font(tahoma, 16, true), QStringLiteral("2026"), QRect(300, 477, 200, 14));
    p.end();
    return img;
}

// ---------------------------------------------------------------------------------------------
// Theory page


void elementBox(QPainter& p, const QRect& r, const QString& digit, const QColor& fill = QColor(40, 200, 70)) {
    bevelBox(p, r, fill, 2);
    p.setPen(ink_blue);
    drawInk(p, font(tahoma, 15, true), digit, r.adjusted(0, 5, 0, -5));
}

void doubleVLine(QPainter& p, int x, int y0, int y1, const QColor& c, int gap = 3) {
    p.setPen(c);
    p.drawLine(x, y0, x, y1);
    p.drawLine(x + gap, y0, x + gap, y1);
}

// Short arrow into or out of a structure diagram.
void leadArrow(QPainter& p, int x0, int x1, int y) {
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(x0, y, x1 - 6, y);
    QPolygon tri;
    tri << QPoint(x1, y) << QPoint(x1 - 7, y - 4) << QPoint(x1 - 7, y + 4);
    p.setBrush(Qt::black);
    p.drawPolygon(tri);
    p.setBrush(Qt::NoBrush);
}

void diagramBox(QPainter& p, int cx, int cy, int n) {
    const QRect r(cx - 22, cy - 12, 45, 24);
    elementBox(p, r, QString::number(n), QColor(70, 205, 90));
}

QImage theoryPage() {
    QImage img(800, 600, QImage::Format_RGB32);
    img.fill(QColor(246, 246, 250));
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont bold = font(tahoma, 16, true);

    p.setPen(ink_blue);
    fitInk(p, bold, QStringLiteral("DATA BASE"), QRect(200, 21, 400, 24));

    // Panels.
    p.setPen(Qt::black);
    p.setBrush(QColor(216, 226, 239));
    p.drawRect(8, 54, 490, 540);
    p.setBrush(QColor(239, 230, 232));
    p.drawRect(500, 54, 292, 540);
    p.setBrush(Qt::NoBrush);
    p.setPen(ink_blue);
    fitInk(p, bold, QStringLiteral("Physical elements"), QRect(9, 57, 489, 23));
    fitInk(p, bold, QStringLiteral("Structures"), QRect(501, 57, 291, 18));

    // Element boxes with their "e-" labels, and the component each stands for.
    const int boxLeft[5] = {53, 138, 228, 320, 408};
    struct Comp {
        const char* label;
        QRect box;
    } comps[5] = {
        {"Upgate", QRect(QPoint(20, 143), QPoint(134, 208))},
        {"Downgate", QRect(QPoint(101, 214), QPoint(223, 289))},
        {"Turbine", QRect(QPoint(185, 141), QPoint(309, 208))},
        {"Cap", QRect(QPoint(264, 213), QPoint(407, 289))},
        {"Reserved gate", QRect(QPoint(358, 137), QPoint(491, 207))},
    };
    for (int i = 0; i < 5; ++i) {
        const QRect box(boxLeft[i], 96, 43, 27);
        const int cx = box.center().x();
        doubleVLine(p, cx - 1, box.bottom() + 1, comps[i].box.top() - 1, QColor(128, 128, 128));
        p.setPen(Qt::black);
        p.setBrush(QColor(194, 229, 215));
        p.drawRect(comps[i].box.adjusted(0, 0, -1, -1));
        p.setBrush(Qt::NoBrush);
        elementBox(p, box, QString::number(i + 1));
        p.setPen(ink_blue);
        drawInk(p, font(tahoma, 15, true), QStringLiteral("e-"), QRect(box.left() - 22, 103, 19, 12),
                HAlign::Right);
        const QRect c = comps[i].box;
        if (i == 4) {
            drawInk(p, font(tahoma, 15, true), QString::fromLatin1(comps[i].label),
                    QRect(c.left(), c.top() + 18, c.width(), 15));
            drawInk(p, font(dejavu, 11, false, true), QStringLiteral("(automatic)"),
                    QRect(c.left(), c.top() + 40, c.width(), 12));
        } else {
            drawInk(p, font(tahoma, 15, true), QString::fromLatin1(comps[i].label),
                    QRect(c.left(), c.center().y() - 7, c.width(), 15));
        }
    }

    // Formula and the table heading.
    p.setPen(ink_blue);
    drawPieces(p, font(dejavu, 20, false, true),
               {{QStringLiteral("e")}, {QStringLiteral("i"), true}, {QStringLiteral(" → x")},
                {QStringLiteral("i"), true}, {QStringLiteral(" ~ E → X => Q")}},
               QRect(60, 306, 386, 22));
    const QFont boldItalic = font(dejavu, 16, true, true);
    fitInk(p, boldItalic, QStringLiteral("Data base B of failure combinations"), QRect(20, 340, 466, 21));
    fitInk(p, boldItalic, QStringLiteral("(Physical or logical elements)"), QRect(20, 363, 466, 21));

    // Columns B0..B5.
    const int colX[6] = {70, 155, 210, 265, 320, 375};
    const int rowY[5] = {420, 454, 488, 522, 556};
    for (int c = 0; c < 6; ++c) {
        p.setPen(ink_blue);
        drawInk(p, font(dejavu, 17, true, true), QStringLiteral("B%1").arg(c), QRect(colX[c], 393, 36, 16));
        for (int e = 1; e <= 5; ++e) {
            const bool failed = schemes::contains(schemes::storedFailed()[std::size_t(c)], e);
            const QRect r(colX[c], rowY[e - 1], 36, 24);
            bevelBox(p, r, failed ? red : lime, 2);
            p.setPen(QColor(20, 20, 40));
            drawInk(p, font(tahoma, 14, true), QString::number(e), r.adjusted(0, 6, 0, -7));
        }
    }
    // B0 stands apart: a double line, then the "any" arrow.
    p.setPen(Qt::black);
    p.fillRect(QRect(116, 413, 2, 168), Qt::black);
    p.fillRect(QRect(119, 413, 2, 168), Qt::black);
    {
        p.setRenderHint(QPainter::Antialiasing);
        QPolygonF arrow;
        const double l = 130, r = 144.5, m = 137.25, top = 416, bot = 579, head = 14;
        arrow << QPointF(m, top) << QPointF(r, top + head) << QPointF(m + 5, top + head)
              << QPointF(m + 5, bot - head) << QPointF(r, bot - head) << QPointF(m, bot)
              << QPointF(l, bot - head) << QPointF(m - 5, bot - head) << QPointF(m - 5, top + head)
              << QPointF(l, top + head);
        p.setPen(QPen(QColor(120, 120, 60), 1));
        p.setBrush(QColor(242, 245, 120));
        p.drawPolygon(arrow);
        p.setBrush(Qt::NoBrush);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.save();
        p.translate(m, (top + bot) / 2);
        p.rotate(-90);
        p.setPen(ink_blue);
        drawInk(p, font(dejavu, 11, true), QStringLiteral("any"), QRect(-20, -4, 40, 8));
        p.restore();
    }
    {
        QPen dash(Qt::black, 1, Qt::CustomDashLine);
        dash.setDashPattern({4, 3});
        p.setPen(dash);
        for (int x : {200, 255, 310, 365})
            p.drawLine(x, 413, x, 580);
    }

    // Right panel: the three structures.
    // One size for the three labels, the one that lets the longest fit.
    const QFont label = fitFont(font(tahoma, 15, true), QStringLiteral("c) SF3 - Dam (flooding)"),
                                QRect(512, 411, 268, 23));
    p.setPen(ink_blue);
    drawInk(p, label, QStringLiteral("a) SF1 - HPP (accident)"), QRect(512, 91, 268, 23), HAlign::Left);
    drawInk(p, label, QStringLiteral("b) SF2 - Shuttle K"), QRect(512, 238, 268, 23), HAlign::Left);
    drawInk(p, label, QStringLiteral("c) SF3 - Dam (flooding)"), QRect(512, 411, 268, 23), HAlign::Left);

    p.setRenderHint(QPainter::Antialiasing, false);
    const QPen wire(Qt::black, 1);
    // a) 1, then 3 | 4, then 2 | 5.
    {
        const int mid = 168, up = 145, lo = 191;
        p.setPen(wire);
        leadArrow(p, 508, 530, mid);
        p.setPen(wire);
        p.drawLine(575, mid, 590, mid);
        p.drawLine(590, up, 590, lo);
        p.drawLine(590, up, 665, up);
        p.drawLine(590, lo, 665, lo);
        p.drawLine(665, up, 665, lo);
        p.drawLine(665, mid, 680, mid);
        p.drawLine(680, up, 680, lo);
        p.drawLine(680, up, 755, up);
        p.drawLine(680, lo, 755, lo);
        p.drawLine(755, up, 755, lo);
        leadArrow(p, 755, 784, mid);
        diagramBox(p, 552, mid, 1);
        diagramBox(p, 627, up, 3);
        diagramBox(p, 627, lo, 4);
        diagramBox(p, 717, up, 2);
        diagramBox(p, 717, lo, 5);
    }
    // b) 1, then 3 | 4 | 5, then 2.
    {
        const int mid = 321, top = 284, bot = 358;
        p.setPen(wire);
        leadArrow(p, 508, 530, mid);
        p.setPen(wire);
        p.drawLine(575, mid, 600, mid);
        p.drawLine(600, top, 600, bot);
        for (int y : {top, mid, bot})
            p.drawLine(600, y, 690, y);
        p.drawLine(690, top, 690, bot);
        p.drawLine(690, mid, 712, mid);
        leadArrow(p, 757, 784, mid);
        diagramBox(p, 552, mid, 1);
        diagramBox(p, 645, top, 3);
        diagramBox(p, 645, mid, 4);
        diagramBox(p, 645, bot, 5);
        diagramBox(p, 735, mid, 2);
    }
    // c) bridge: 1 then 3 above, 2 then 4 below, 5 across.
    {
        const int mid = 520, up = 483, lo = 557, xs = 532, xb = 647, xj = 762;
        p.setPen(wire);
        leadArrow(p, 508, xs, mid);
        p.setPen(wire);
        p.drawLine(xs, up, xs, lo);
        p.drawLine(xs, up, xj, up);
        p.drawLine(xs, lo, xj, lo);
        p.drawLine(xb, up, xb, lo);
        p.drawLine(xj, up, xj, lo);
        leadArrow(p, xj, 784, mid);
        diagramBox(p, 588, up, 1);
        diagramBox(p, 706, up, 3);
        diagramBox(p, 588, lo, 2);
        diagramBox(p, 706, lo, 4);
        diagramBox(p, xb, mid, 5);
    }
    p.end();
    return img;
}

// ---------------------------------------------------------------------------------------------
// The second theory page: the main window's three schemes, numbered as there, each drawn from
// the schemes' own squares and wiring, with its minimal paths and cuts from the analysis. Russian
// and English side by side, since the page does not change with the interface language.

const QColor kPageBackground(246, 246, 250);
const QColor kPanelFill(228, 235, 245);
const QColor kPathInk(0, 100, 0), kCutInk(170, 0, 0);
const QColor kPathChip(150, 235, 150), kCutChip(255, 170, 170);
constexpr int kChipPx = 24;

// The part of a scheme's surface that its squares and wiring take, from the input at x = 0.
QRect schemeFrame(schemes::Scheme s) {
    const schemes::SquareRects sq = schemes::rectsOf(s);
    QRect r;
    for (int e = 1; e <= schemes::kElements; ++e) r |= sq[e];
    for (const QLine& l : schemes::wiringLines(s, sq)) r |= QRect(l.p1(), l.p2()).normalized();
    r.setLeft(0);
    return r;
}

// The scheme scaled into box as the main window draws it: black wiring, green numbered squares.
void drawScheme(QPainter& p, schemes::Scheme s, const QRect& box) {
    const QRect frame = schemeFrame(s);
    const double k = std::min(double(box.width()) / frame.width(), double(box.height()) / frame.height());
    const QPointF origin(box.left() + (box.width() - frame.width() * k) / 2 - frame.left() * k,
                         box.top() + (box.height() - frame.height() * k) / 2 - frame.top() * k);
    auto at = [&](QPointF q) { return origin + q * k; };
    const schemes::SquareRects sq = schemes::rectsOf(s);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, std::max(1.5, schemes::kWiringPenPx * k), Qt::SolidLine, Qt::SquareCap));
    QPoint in(INT_MAX, 0), out(INT_MIN, 0);
    for (const QLine& l : schemes::wiringLines(s, sq)) {
        p.drawLine(at(l.p1()), at(l.p2()));
        for (QPoint q : {l.p1(), l.p2()}) {
            if (q.x() < in.x()) in = q;
            if (q.x() > out.x()) out = q;
        }
    }
    // The signal enters at the left and leaves at the right.
    arrowHead(p, at(in) + QPointF(10, 0), 1, 9);
    arrowHead(p, at(out) + QPointF(4, 0), 1, 9);
    p.restore();
    for (int e = 1; e <= schemes::kElements; ++e) {
        const QRectF r(at(sq[e].topLeft()), at(QPointF(sq[e].right() + 1, sq[e].bottom() + 1)));
        const QRect box = r.toRect();
        bevelBox(p, box, lime, 2);
        p.setPen(Qt::black);
        drawInk(p, font(dejavu, 20), QString::number(e), box.adjusted(0, box.height() / 4, 0, -box.height() / 4));
    }
}

// Sets as rows of element chips, each set framed: the same sets the analysis window lists.
void drawSets(QPainter& p, const std::vector<schemes::ElementSet>& sets, QPoint at, const QColor& chip,
              const QColor& frame) {
    int x = at.x();
    for (schemes::ElementSet set : sets) {
        const std::vector<int> elements = schemes::members(set);
        const QRect group(x, at.y(), 6 + int(elements.size()) * (kChipPx + 2) + 4, kChipPx + 8);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(frame, 1.5));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(group).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.restore();
        int cx = group.left() + 6;
        for (int e : elements) {
            const QRect c(cx, group.top() + 4, kChipPx, kChipPx);
            bevelBox(p, c, chip, 1);
            p.setPen(Qt::black);
            drawInk(p, font(dejavu, 15, true), QString::number(e), c.adjusted(0, 6, 0, -6));
            cx += kChipPx + 2;
        }
        x = group.right() + 12;
    }
}

QString bilingual(analysis::texts::T key) {
    using analysis::texts::text;
    using analysis::texts::withoutMnemonic;
    return withoutMnemonic(text(key, language::Russian)) + QStringLiteral("  ·  ") +
           withoutMnemonic(text(key, language::English));
}

QImage schemesPage() {
    QImage img(800, 600, QImage::Format_RGB32);
    img.fill(kPageBackground);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The title keeps clear of the window's exit button at the top right (717..792, 8..33).
    p.setPen(ink_blue);
    fitInk(p, font(dejavu, 20, true), QStringLiteral("Три схемы: минимальные пути и разрезы"), QRect(20, 10, 680, 20));
    fitInk(p, font(dejavu, 17, false, true), QStringLiteral("The three schemes: minimal paths and cuts"),
           QRect(20, 36, 680, 17));

    constexpr int kTop = 64, kPanelH = 174, kGap = 6;
    for (int i = 0; i < int(schemes::kSchemes.size()); ++i) {
        const schemes::Scheme s = schemes::kSchemes[i];
        const analysis::Analysis& a = analysis::analysisOf(s);
        const QRect panel(8, kTop + i * (kPanelH + kGap), 784, kPanelH);
        p.setPen(Qt::black);
        p.setBrush(kPanelFill);
        p.drawRect(panel.adjusted(0, 0, -1, -1));
        p.setBrush(Qt::NoBrush);
        p.setPen(QColor(150, 160, 180));
        p.drawLine(panel.left() + 300, panel.top() + 10, panel.left() + 300, panel.bottom() - 10);
        drawScheme(p, s, QRect(panel.left() + 14, panel.top() + 12, 272, kPanelH - 24));

        const int x = panel.left() + 316;
        // "1  Мостиковая схема · Bridge scheme": the number the main window and the analysis give it.
        p.setPen(ink_blue);
        drawInk(p, font(dejavu, 18, true),
                QStringLiteral("%1   %2  ·  %3")
                    .arg(i + 1)
                    .arg(analysis::texts::schemeName(s, language::Russian), analysis::texts::schemeName(s, language::English)),
                QRect(x, panel.top() + 10, 460, 18), HAlign::Left);
        p.setPen(kPathInk);
        drawInk(p, font(dejavu, 14, true), bilingual(analysis::texts::T::PathsTitle), QRect(x, panel.top() + 40, 460, 14),
                HAlign::Left);
        drawSets(p, a.paths, QPoint(x, panel.top() + 58), kPathChip, kPathInk);
        p.setPen(kCutInk);
        drawInk(p, font(dejavu, 14, true), bilingual(analysis::texts::T::CutsTitle), QRect(x, panel.top() + 100, 460, 14),
                HAlign::Left);
        drawSets(p, a.cuts, QPoint(x, panel.top() + 118), kCutChip, kCutInk);
        p.setPen(QColor(40, 40, 60));
        drawInk(p, font(dejavu, 14),
                QStringLiteral("R(p) = ") + analysis::polynomialText(a.polynomial),
                QRect(x, panel.top() + 156, 460, 13), HAlign::Left);
    }
    p.end();
    return img;
}

// ---------------------------------------------------------------------------------------------
// Table headers. White turns transparent over the grey group box, so nothing here may leave
// half-white fringes: no antialiasing at all.

QImage header1() {
    QImage img(607, 113, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setPen(Qt::black);
    fitInk(p, font(tahoma, 22, true, false, false), QStringLiteral("Physical components"),
           QRect(228, 11, 216, 24));
    const int xs[5] = {59, 178, 299, 425, 547};
    for (int i = 0; i < 5; ++i) {
        const QRect sq(xs[i], 52, 47, 47);
        p.fillRect(sq, QColor(255, 255, 0));
        p.setPen(QColor(160, 160, 160));
        p.drawRect(sq.adjusted(0, 0, -1, -1));
        p.setPen(Qt::black);
        drawInk(p, font(tahoma, 28, true, false, false), QString::number(i + 1), sq.adjusted(0, 12, 0, -14));
        drawInk(p, font(tahoma, 26, false, false, false), QStringLiteral("e%1~").arg(i + 1),
                QRect(xs[i] - 56, 62, 50, 24), HAlign::Right);
    }
    p.end();
    return img;
}

QImage header2() {
    QImage img(581, 132, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setPen(QColor(0, 0, 255));
    fitInk(p, font(tahoma, 26, true, false, false),
           QStringLiteral("Data base B: combinational logic of failed elements"), QRect(8, 7, 556, 28));
    fitInk(p, font(tahoma, 20, false, false, false),
           QStringLiteral("(physical components or logical elements)"), QRect(69, 48, 451, 22));
    p.setPen(Qt::black);
    const int xs[6] = {46, 158, 238, 318, 398, 478};
    for (int c = 0; c < 6; ++c)
        drawPieces(p, font(tahoma, 30, true, false, false),
                   {{QStringLiteral("B")}, {QString::number(c), true}}, QRect(xs[c], 97, 36, 32));
    p.end();
    return img;
}

// ---------------------------------------------------------------------------------------------
// Application icon: a small bridge of element squares, one of them failed.

const QColor kTileEdge(40, 70, 130), kWire(30, 30, 40);
const QColor kOk(0, 220, 0), kFail(235, 0, 0);

// 16 px is drawn pixel by pixel: four 5-px squares on two rails with the bridge between them.
QImage icon16() {
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(1, 0, 14, 16, kTileEdge);
    p.fillRect(0, 1, 16, 14, kTileEdge);
    QLinearGradient bg(0, 1, 0, 15);
    bg.setColorAt(0, QColor(240, 246, 255));
    bg.setColorAt(1, QColor(200, 218, 242));
    p.fillRect(1, 1, 14, 14, bg);
    p.fillRect(1, 4, 14, 1, kWire);  // upper rail
    p.fillRect(1, 11, 14, 1, kWire);  // lower rail
    p.fillRect(7, 4, 2, 8, kWire);  // the bridge
    struct Sq {
        int x, y;
        bool ok;
    } sq[] = {{2, 2, true}, {9, 2, false}, {2, 9, true}, {9, 9, true}};
    for (const Sq& q : sq) {
        const QColor fill = q.ok ? kOk : kFail;
        p.fillRect(q.x, q.y, 5, 5, fill.darker(220));
        p.fillRect(q.x + 1, q.y + 1, 3, 3, fill);
        p.fillRect(q.x + 1, q.y + 1, 1, 1, fill.lighter(150));
    }
    p.end();
    return img;
}

// Larger sizes are drawn smoothly on a 16-unit grid (five squares, the middle one the bridge),
// with every edge snapped to whole pixels so the squares stay crisp at 24 and 32 px.
QImage iconImage(int n) {
    if (n <= 16)
        return icon16();
    QImage img(n, n, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = n / 16.0;
    auto px = [&](double units) { return std::round(units * s); };
    const double edge = std::max(1.0, px(0.12));
    p.setPen(QPen(kTileEdge, edge));
    QLinearGradient bg(0, 0, 0, n);
    bg.setColorAt(0, QColor(240, 246, 255));
    bg.setColorAt(1, QColor(196, 216, 242));
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(edge / 2, edge / 2, n - edge, n - edge), px(2.4), px(2.4));
    const double w = std::max(1.0, px(0.8));
    p.fillRect(QRectF(px(1), px(4.5) - std::floor(w / 2), n - 2 * px(1), w), kWire);  // upper rail
    p.fillRect(QRectF(px(1), px(11.5) - std::floor(w / 2), n - 2 * px(1), w), kWire);  // lower rail
    p.fillRect(QRectF(px(8) - std::floor(w / 2), px(4.5), w, px(7)), kWire);  // the bridge
    struct Sq {
        double x, y;
        bool ok;
    } sq[] = {{2.2, 2.2, true}, {9.8, 2.2, false}, {2.2, 9.3, true}, {9.8, 9.3, true}, {6, 5.75, true}};
    const double border = std::max(1.0, px(0.4));
    for (const Sq& q : sq) {
        const QRectF r(px(q.x), px(q.y), px(4), px(4));
        const QColor fill = q.ok ? kOk : kFail;
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, fill.lighter(140));
        g.setColorAt(1, fill.darker(115));
        p.setBrush(g);
        p.setPen(QPen(fill.darker(250), border));
        p.drawRoundedRect(r.adjusted(border / 2, border / 2, -border / 2, -border / 2), px(0.5), px(0.5));
    }
    p.end();
    return img;
}

// Lesson file icon: a sheet with a folded corner carrying the application icon, so that a file
// manager shows lesson files as the program's own and still as documents.

const QColor kPaperEdge(105, 114, 130), kPaperFold(206, 216, 232), kTextLine(156, 166, 184);

// 16 px is drawn pixel by pixel: the sheet, two lines of text and the bridge of the
// application icon with 3-px squares, one failed.
QImage fileIcon16() {
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(2, 0, 12, 16, kPaperEdge);
    p.fillRect(3, 1, 10, 14, QColor(252, 253, 255));
    p.fillRect(4, 2, 5, 1, kTextLine);
    p.fillRect(4, 4, 5, 1, kTextLine);
    p.fillRect(3, 8, 10, 1, kWire);   // upper rail
    p.fillRect(3, 12, 10, 1, kWire);  // lower rail
    p.fillRect(7, 8, 2, 5, kWire);    // the bridge
    struct Sq {
        int x, y;
        bool ok;
    } sq[] = {{4, 7, true}, {9, 7, false}, {4, 11, true}, {9, 11, true}};
    for (const Sq& q : sq) {
        const QColor fill = q.ok ? kOk : kFail;
        p.fillRect(q.x, q.y, 3, 3, fill.darker(160));
        p.fillRect(q.x, q.y, 2, 2, fill);
    }
    // The folded corner, 4 px: the sheet's corner cut along the diagonal, the flap below it.
    p.fillRect(10, 1, 1, 3, kPaperEdge);
    p.fillRect(10, 4, 4, 1, kPaperEdge);
    p.end();
    for (int y = 0; y < 4; ++y)
        for (int x = 10; x < 14; ++x) {
            const int d = x - 10 - y;
            if (d > 0)
                img.setPixelColor(x, y, Qt::transparent);
            else if (d == 0)
                img.setPixelColor(x, y, kPaperEdge);
            else if (x > 10)
                img.setPixelColor(x, y, kPaperFold);
        }
    return img;
}

// Larger sizes: the sheet on the 16-unit grid of the application icon, edges snapped to whole
// pixels, and the application icon on its lower part at a size where its squares stay crisp.
QImage fileIconImage(int n) {
    if (n <= 16)
        return fileIcon16();
    QImage img(n, n, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = n / 16.0;
    auto px = [&](double units) { return std::round(units * s); };
    const double edge = std::max(1.0, px(0.1));
    const double left = px(1.5), right = px(14.5);
    const QRectF sheet(left + edge / 2, edge / 2, right - left - edge, n - edge);
    const double fold = px(4);
    QPainterPath outline;
    outline.moveTo(sheet.topLeft());
    outline.lineTo(sheet.right() - fold, sheet.top());
    outline.lineTo(sheet.right(), sheet.top() + fold);
    outline.lineTo(sheet.bottomRight());
    outline.lineTo(sheet.bottomLeft());
    outline.closeSubpath();
    QLinearGradient paper(0, 0, 0, n);
    paper.setColorAt(0, QColor(255, 255, 255));
    paper.setColorAt(1, QColor(230, 237, 247));
    p.setPen(QPen(kPaperEdge, edge, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(paper);
    p.drawPath(outline);
    QPainterPath flap;
    flap.moveTo(sheet.right() - fold, sheet.top());
    flap.lineTo(sheet.right() - fold, sheet.top() + fold);
    flap.lineTo(sheet.right(), sheet.top() + fold);
    flap.closeSubpath();
    p.setBrush(kPaperFold);
    p.drawPath(flap);
    const int e = n <= 24 ? 16 : n <= 32 ? 24 : n <= 48 ? 32 : int(px(10));
    const double inside = right - left - 2 * edge;
    const QPointF at(left + edge + std::floor((inside - e) / 2), n - edge - std::max(1.0, px(0.5)) - e);
    // Lines of text beside the fold, as many as clear the icon.
    const double line = std::max(1.0, px(0.6));
    const double from = left + px(1.5), to = right - fold - px(1.5);
    for (double y : {1.5, 3.5})
        if (px(y) + line < at.y())
            p.fillRect(QRectF(from, px(y), to - from, line), kTextLine);
    p.drawImage(at, iconImage(e));
    p.end();
    return img;
}

// 256-colour version of an icon image. Index 0 is black and stands for every transparent pixel
// (black colour, set mask bit: the screen shows through). The other colours are the image's
// own, merged by dropping low bits until at most 255 are left.
struct Indexed {
    QImage image;     // Format_Indexed8, 256 entries, entry 0 black
    QByteArray mask;  // 1 bit per pixel, bottom-up, rows padded to 32 bits
};

Indexed toIndexed(const QImage& argb) {
    const int n = argb.width();
    auto opaque = [&](int x, int y) { return qAlpha(argb.pixel(x, y)) >= 128; };
    int shift = 0;
    QHash<QRgb, int> bucket;
    auto key = [&](QRgb c) {
        const int m = 0xff << shift & 0xff;
        return qRgb(qRed(c) & m, qGreen(c) & m, qBlue(c) & m);
    };
    for (;; ++shift) {
        bucket.clear();
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                if (opaque(x, y))
                    bucket.insert(key(argb.pixel(x, y)), 0);
        if (bucket.size() <= 255)
            break;
    }
    // Each bucket's entry is the mean of the colours that fall into it.
    std::vector<std::array<qint64, 4>> sum(256, {0, 0, 0, 0});
    // Palette order by colour value, so that every run writes the same file.
    QList<QRgb> keys = bucket.keys();
    std::sort(keys.begin(), keys.end());
    for (int i = 0; i < keys.size(); ++i)
        bucket[keys[i]] = i + 1;
    Indexed out;
    out.image = QImage(n, n, QImage::Format_Indexed8);
    out.image.setColorTable(QList<QRgb>(256, qRgb(0, 0, 0)));  // setPixel needs the entries to exist
    const int maskStride = ((n + 31) / 32) * 4;
    out.mask.fill('\0', maskStride * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const QRgb c = argb.pixel(x, y);
            int i = 0;
            if (opaque(x, y)) {
                i = bucket.value(key(c));
                sum[i] = {sum[i][0] + qRed(c), sum[i][1] + qGreen(c), sum[i][2] + qBlue(c), sum[i][3] + 1};
            } else {
                out.mask[(n - 1 - y) * maskStride + x / 8] |= char(0x80 >> (x % 8));
            }
            out.image.setPixel(x, y, uint(i));
        }
    QList<QRgb> table(256, qRgb(0, 0, 0));
    for (int i = 1; i < 256; ++i)
        if (sum[i][3])
            table[i] = qRgb(int(sum[i][0] / sum[i][3]), int(sum[i][1] / sum[i][3]), int(sum[i][2] / sum[i][3]));
    out.image.setColorTable(table);
    return out;
}

// An icon image as a DIB: BITMAPINFOHEADER of double height, colours bottom-up, then the mask.
QByteArray dibIcon(const QImage& argb, int bits) {
    const int n = argb.width();
    const Indexed idx = toIndexed(argb);
    QByteArray b;
    if (bits == 8) {
        const int stride = (n + 3) & ~3;
        putInfoHeader(b, n, 2 * n, 8, quint32(stride * n + idx.mask.size()), 256);
        for (QRgb c : idx.image.colorTable())
            b.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
        for (int y = n - 1; y >= 0; --y) {
            b.append(reinterpret_cast<const char*>(idx.image.constScanLine(y)), n);
            b.append(QByteArray(stride - n, '\0'));
        }
    } else {
        putInfoHeader(b, n, 2 * n, 32, quint32(4 * n * n + idx.mask.size()), 0);
        for (int y = n - 1; y >= 0; --y)
            for (int x = 0; x < n; ++x) {
                const QRgb c = argb.pixel(x, y);
                b.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append(char(qAlpha(c)));
            }
    }
    b.append(idx.mask);
    return b;
}

// An icon image as PNG (used for 256 px): RGBA, or a palette image whose entry 0 is transparent.
QByteArray pngIcon(const QImage& argb, int bits) {
    QImage img = argb;
    if (bits == 8) {
        img = toIndexed(argb).image;
        QList<QRgb> table = img.colorTable();
        table[0] = qRgba(0, 0, 0, 0);
        img.setColorTable(table);
    }
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "png");
    return out;
}

struct IconEntry {
    int size;
    int bits;
    QByteArray data;
};

bool writeIco(const QString& path) {
    std::vector<IconEntry> entries;
    for (int bits : {8, 32})
        for (int n : {16, 24, 32, 48, 128, 256}) {
            const QImage img = iconImage(n);
            entries.push_back({n, bits, n >= 256 ? pngIcon(img, bits) : dibIcon(img, bits)});
        }
    QByteArray b;
    put16(b, 0);
    put16(b, 1);  // icon
    put16(b, quint16(entries.size()));
    quint32 offset = quint32(6 + 16 * entries.size());
    for (const IconEntry& e : entries) {
        b.append(char(e.size >= 256 ? 0 : e.size)).append(char(e.size >= 256 ? 0 : e.size));
        b.append('\0');  // colour count: 0 for 256 colours and more
        b.append('\0');
        put16(b, 1);
        put16(b, quint16(e.bits));
        put32(b, quint32(e.data.size()));
        put32(b, offset);
        offset += quint32(e.data.size());
    }
    for (const IconEntry& e : entries)
        b.append(e.data);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

bool report(bool ok, const QString& path) {
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2 || (QByteArray(argv[1]) == "--page" && argc < 3)) {
        std::fprintf(stderr, "usage: make_pictures OUTDIR | make_pictures --page FILE\n");
        return 2;
    }
    registerFonts();
    if (QByteArray(argv[1]) == "--page") {
        const QString path = QString::fromLocal8Bit(argv[2]);
        return report(writeBmp24(schemesPage(), path), path) ? 0 : 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    bool ok = true;
    ok &= report(writeJpeg(titlePicture(), out.filePath("title.jpg")), out.filePath("title.jpg"));
    ok &= report(writeBmp24(theoryPage(), out.filePath("theory.bmp")), out.filePath("theory.bmp"));
    ok &= report(writeBmp24(header1(), out.filePath("header1.bmp")), out.filePath("header1.bmp"));
    ok &= report(writeBmp24(header2(), out.filePath("header2.bmp")), out.filePath("header2.bmp"));
    ok &= report(writeIco(out.filePath("korvidan.ico")), out.filePath("korvidan.ico"));
    for (int n : {16, 24, 32, 48, 128, 256}) {
        const QString dir = out.filePath(QStringLiteral("icons/hicolor/%1x%1/apps").arg(n));
        QDir().mkpath(dir);
        const QString path = QDir(dir).filePath("korvidan.png");
        ok &= report(iconImage(n).save(path, "png"), path);
    }
    ok &= report(iconImage(256).save(out.filePath("korvidan.png"), "png"), out.filePath("korvidan.png"));
    for (int n : {16, 24, 32, 48, 128, 256}) {
        const QString dir = out.filePath(QStringLiteral("icons/hicolor/%1x%1/mimetypes").arg(n));
        QDir().mkpath(dir);
        const QString path = QDir(dir).filePath("application-x-korvidan-lesson.png");
        ok &= report(fileIconImage(n).save(path, "png"), path);
    }
    return ok ? 0 : 1;
}
