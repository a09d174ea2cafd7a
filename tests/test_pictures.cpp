// The embedded pictures: formats the readers rely on, and the colours the pages are read by.
#include <QFile>
#include <QImage>
#include <QSet>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Cases.h"

namespace {

QByteArray asset(const char* name) {
    QFile f(QStringLiteral(":/assets/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QImage image(const char* name) {
    return QImage::fromData(asset(name));
}

quint16 u16(const QByteArray& b, int at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 u32(const QByteArray& b, int at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}

}  // namespace

// The generator writes the title picture as a baseline JPEG (SOF0), 800 x 520, three components.
// This pins what the generator writes; the decoder itself takes progressive files too.
TEST(Pictures, TitleIsABaselineJpeg) {
    const QByteArray b = asset("title.jpg");
    ASSERT_GT(b.size(), 4);
    ASSERT_EQ(quint8(b[0]), 0xFF);
    ASSERT_EQ(quint8(b[1]), 0xD8);
    // Walk the marker segments up to the first frame header.
    int at = 2;
    int sof = -1;
    while (at + 4 <= b.size() && quint8(b[at]) == 0xFF) {
        const quint8 m = quint8(b[at + 1]);
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            sof = m;
            break;
        }
        at += 2 + qFromBigEndian<quint16>(b.constData() + at + 2);
    }
    ASSERT_EQ(sof, 0xC0) << "first frame header is not baseline";
    const char* f = b.constData() + at + 4;
    EXPECT_EQ(quint8(f[0]), 8);                       // precision
    EXPECT_EQ(qFromBigEndian<quint16>(f + 1), 520);  // height
    EXPECT_EQ(qFromBigEndian<quint16>(f + 3), 800);  // width
    EXPECT_EQ(quint8(f[5]), 3);                       // components
}

// The title window's three buttons lie on the picture's bottom band: it must be calm there.
TEST(Pictures, TitleBandUnderTheButtonsIsPlain) {
    const QImage img = image("title.jpg");
    ASSERT_EQ(img.size(), QSize(800, 520));
    for (int left : {24, 615, 696}) {
        int lo = 255, hi = 0;
        for (int y = 472; y < 497; ++y)
            for (int x = left; x < left + 75; ++x) {
                const int g = qGray(img.pixel(x, y));
                lo = std::min(lo, g);
                hi = std::max(hi, g);
            }
        EXPECT_LT(hi - lo, 16) << "busy picture under the button at x " << left;
    }
}

// Classic 24-bit uncompressed bitmaps with a BITMAPINFOHEADER, stored bottom-up.
TEST(Pictures, BitmapsAre24BitUncompressed) {
    struct Case {
        const char* name;
        int width, height;
    } cases[] = {{"theory.bmp", 800, 600}, {"header1.bmp", 607, 113}, {"header2.bmp", 581, 132}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray b = asset(c.name);
        ASSERT_GE(b.size(), 54);
        EXPECT_EQ(b.left(2), QByteArray("BM"));
        const quint32 stride = (quint32(c.width) * 3 + 3) & ~3u;
        EXPECT_EQ(u32(b, 2), quint32(b.size()));
        EXPECT_EQ(u32(b, 10), 54u);  // pixels right after the two headers
        EXPECT_EQ(u32(b, 14), 40u);  // BITMAPINFOHEADER
        EXPECT_EQ(qint32(u32(b, 18)), c.width);
        EXPECT_EQ(qint32(u32(b, 22)), c.height);
        EXPECT_EQ(u16(b, 26), 1);
        EXPECT_EQ(u16(b, 28), 24);
        EXPECT_EQ(u32(b, 30), 0u);  // BI_RGB
        EXPECT_EQ(quint32(b.size()), 54 + stride * quint32(c.height));
    }
}

// Colours fixed by the page's description, sampled away from text and edges.
TEST(Pictures, TheoryPageColours) {
    const QImage img = image("theory.bmp");
    ASSERT_EQ(img.size(), QSize(800, 600));
    struct Sample {
        int x, y;
        QRgb rgb;
        const char* what;
    } samples[] = {
        {3, 3, qRgb(246, 246, 250), "page background"},
        {797, 597, qRgb(246, 246, 250), "page background, bottom right"},
        {460, 450, qRgb(216, 226, 239), "left panel"},
        {30, 300, qRgb(216, 226, 239), "left panel beside the formula"},
        {780, 225, qRgb(239, 230, 232), "right panel"},
        {8, 300, qRgb(0, 0, 0), "left panel border"},
        {792, 300, qRgb(0, 0, 0), "right panel border"},
        {30, 190, qRgb(194, 229, 215), "component box of element 1"},
        {400, 250, qRgb(194, 229, 215), "component box of element 4"},
    };
    for (const Sample& s : samples)
        EXPECT_EQ(img.pixel(s.x, s.y) & 0xFFFFFF, s.rgb & 0xFFFFFF) << s.what;
}

// Columns B0 to B5 show the table's six stored combinations: red where the element failed.
TEST(Pictures, TheoryPageCombinationColumns) {
    const QImage img = image("theory.bmp");
    ASSERT_FALSE(img.isNull());
    const int colX[6] = {70, 155, 210, 265, 320, 375};
    const int rowY[5] = {420, 454, 488, 522, 556};
    for (int c = 0; c < 6; ++c)
        for (int e = 1; e <= 5; ++e) {
            const bool red = cases::kStoredFailed[c].count(e) != 0;
            EXPECT_EQ(img.pixel(colX[c] + 5, rowY[e - 1] + 12) & 0xFFFFFF, red ? 0xFF0000u : 0x00FF00u)
                << "B" << c << ", element " << e;
        }
}

// White turns transparent over the grey group box, so the headers hold only their few flat
// colours (no antialiased fringes), with the squares and labels at their places.
TEST(Pictures, HeaderPictures) {
    struct Case {
        const char* name;
        QSet<QRgb> palette;
    } cases[] = {
        {"header1.bmp", {0xFFFFFF, 0x000000, 0xFFFF00, 0xA0A0A0}},
        {"header2.bmp", {0xFFFFFF, 0x000000, 0x0000FF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage img = image(c.name).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(img.isNull());
        QSet<QRgb> seen;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                seen.insert(img.pixel(x, y) & 0xFFFFFF);
        const QSet<QRgb> extra = seen - c.palette;
        EXPECT_TRUE(extra.isEmpty()) << extra.size() << " colours besides the flat ones";
    }

    const QImage h1 = image("header1.bmp");
    for (int x : {59, 178, 299, 425, 547}) {
        EXPECT_EQ(h1.pixel(x, 52) & 0xFFFFFF, 0xA0A0A0u) << "outline at x " << x;
        EXPECT_EQ(h1.pixel(x + 46, 98) & 0xFFFFFF, 0xA0A0A0u) << "outline at x " << x;
        EXPECT_EQ(h1.pixel(x + 5, 57) & 0xFFFFFF, 0xFFFF00u) << "square at x " << x;
        EXPECT_EQ(h1.pixel(x + 41, 93) & 0xFFFFFF, 0xFFFF00u) << "square at x " << x;
    }
    // Each column label B0..B5 has ink within its column, in the label rows.
    const QImage h2 = image("header2.bmp");
    for (int x0 : {46, 158, 238, 318, 398, 478}) {
        int ink = 0;
        for (int y = 97; y <= 128; ++y)
            for (int x = x0; x < x0 + 40; ++x)
                ink += (h2.pixel(x, y) & 0xFFFFFF) == 0;
        EXPECT_GT(ink, 60) << "label at x " << x0;
    }
}

// Twelve images: 16, 24, 32, 48, 128 and 256 px, each in 8-bit and 32-bit colour; every payload
// is a PNG or a DIB of double height whose depth matches its directory entry.
TEST(Pictures, IconDirectory) {
    const QByteArray b = asset("korvidan.ico");
    ASSERT_GE(b.size(), 6);
    EXPECT_EQ(u16(b, 0), 0);
    EXPECT_EQ(u16(b, 2), 1);
    ASSERT_EQ(u16(b, 4), 12);
    QSet<QPair<int, int>> entries;
    for (int i = 0; i < 12; ++i) {
        const int e = 6 + 16 * i;
        const int w = quint8(b[e]) ? quint8(b[e]) : 256;
        const int h = quint8(b[e + 1]) ? quint8(b[e + 1]) : 256;
        const int bits = u16(b, e + 6);
        const quint32 size = u32(b, e + 8), offset = u32(b, e + 12);
        SCOPED_TRACE(testing::Message() << w << " px, " << bits << " bits");
        EXPECT_EQ(w, h);
        entries.insert({w, bits});
        ASSERT_LE(quint64(offset) + size, quint64(b.size()));
        const QByteArray data = b.mid(int(offset), int(size));
        if (data.startsWith("\x89PNG")) {
            const QImage png = QImage::fromData(data, "png");
            EXPECT_EQ(png.size(), QSize(w, w));
        } else {
            ASSERT_GE(data.size(), 40);
            EXPECT_EQ(u32(data, 0), 40u);
            EXPECT_EQ(qint32(u32(data, 4)), w);
            EXPECT_EQ(qint32(u32(data, 8)), 2 * w);  // colours and mask
            EXPECT_EQ(u16(data, 14), bits);
            const int stride = ((w * bits + 31) / 32) * 4, maskStride = ((w + 31) / 32) * 4;
            const int palette = bits == 8 ? 256 * 4 : 0;
            EXPECT_EQ(data.size(), 40 + palette + (stride + maskStride) * w);
        }
    }
    QSet<QPair<int, int>> expected;
    for (int n : {16, 24, 32, 48, 128, 256})
        for (int bits : {8, 32})
            expected.insert({n, bits});
    EXPECT_EQ(entries, expected);
}

// The window icon: 256 px with a transparent corner and a green and a red element square.
TEST(Pictures, WindowIconPng) {
    const QImage img = image("korvidan.png");
    ASSERT_EQ(img.size(), QSize(256, 256));
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    bool green = false, red = false;
    for (int y = 0; y < 256; y += 4)
        for (int x = 0; x < 256; x += 4) {
            const QRgb c = img.pixel(x, y);
            green |= qGreen(c) > 200 && qRed(c) < 100 && qBlue(c) < 100;
            red |= qRed(c) > 200 && qGreen(c) < 100 && qBlue(c) < 100;
        }
    EXPECT_TRUE(green);
    EXPECT_TRUE(red);
}
