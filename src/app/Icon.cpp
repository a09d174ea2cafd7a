#include "app/Icon.h"

#include <QBuffer>
#include <QFile>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

namespace app {

namespace {

// The largest size offered to the window system. Launchers and docks take the 256-pixel image
// from the installed icon theme; sending it with every window would cost about as much as the
// rest of the title window's start-up work.
constexpr int kLargestWindowIcon = 128;
constexpr int kDirectoryHeader = 6;  // reserved, type, count
constexpr int kDirectoryEntry = 16;  // width, height, colours, reserved, planes, bits, size, offset
constexpr int kDibHeader = 40;       // BITMAPINFOHEADER
constexpr quint32 kUncompressed = 0;

struct Image {
    int size;  // square, in pixels
    int bits;  // colour depth
    int index;  // position in the file
    quint32 offset, length;
};

// The images of an icon file, best first for each size: the deepest colour.
std::vector<Image> readDirectory(const QByteArray& ico) {
    std::vector<Image> images;
    if (ico.size() < kDirectoryHeader) return images;
    const int count = qFromLittleEndian<quint16>(ico.constData() + 4);
    for (int i = 0; i < count && kDirectoryHeader + (i + 1) * kDirectoryEntry <= ico.size(); ++i) {
        const char* e = ico.constData() + kDirectoryHeader + i * kDirectoryEntry;
        const int width = quint8(e[0]) ? quint8(e[0]) : 256;  // 0 stands for 256
        images.push_back({width, qFromLittleEndian<quint16>(e + 6), i, qFromLittleEndian<quint32>(e + 12),
                          qFromLittleEndian<quint32>(e + 8)});
    }
    std::stable_sort(images.begin(), images.end(),
                     [](const Image& a, const Image& b) { return a.size != b.size ? a.size < b.size : a.bits > b.bits; });
    return images;
}

// A 32-bit image stored as a bitmap of double height (colours, then an unused mask), rows
// bottom-up, straight alpha.
QImage decodeDib32(const QByteArray& dib, int side) {
    const char* p = dib.constData();
    if (dib.size() < kDibHeader || qFromLittleEndian<quint32>(p) != kDibHeader ||
        qFromLittleEndian<qint32>(p + 4) != side || qFromLittleEndian<quint16>(p + 14) != 32 ||
        qFromLittleEndian<quint32>(p + 16) != kUncompressed || dib.size() < kDibHeader + 4 * side * side)
        return {};
    QImage img(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        std::memcpy(img.scanLine(side - 1 - y), p + kDibHeader + 4 * side * y, std::size_t(4 * side));
    return img;
}

class IcoEngine : public QIconEngine {
public:
    explicit IcoEngine(QString path) : path_(std::move(path)) {}

    // What the window system is offered (it takes every size it is offered).
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const Image& i : images())
            if (i.size <= kLargestWindowIcon && (sizes.isEmpty() || sizes.back().width() != i.size))
                sizes.push_back(QSize(i.size, i.size));
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const Image* best = bestFor(size);
        if (!best) return {};
        const int side = std::min({best->size, size.width(), size.height()});
        return QSize(side, side);
    }

    // Decoded afresh each time: the window system asks for each size when it creates a window
    // and keeps its own copy, so a cache would only hold memory.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const Image* best = bestFor(size);
        if (!best) return {};
        QImage img = decode(*best);
        const QSize actual = actualSize(size, mode, state);
        if (!img.isNull() && img.size() != actual) img = img.scaled(actual, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return QPixmap::fromImage(std::move(img));
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QIconEngine* clone() const override { return new IcoEngine(*this); }
    bool isNull() override { return images().empty(); }

private:
    // The file is read when first needed: a platform that shows no window icon never reads it.
    const std::vector<Image>& images() {
        if (!read_) {
            read_ = true;
            QFile f(path_);
            if (f.open(QIODevice::ReadOnly)) ico_ = f.readAll();
            images_ = readDirectory(ico_);
        }
        return images_;
    }

    // The smallest image at least as large as asked for, else the largest.
    const Image* bestFor(const QSize& size) {
        const std::vector<Image>& all = images();
        if (all.empty()) return nullptr;
        const int wanted = std::max(size.width(), size.height());
        for (const Image& i : all)
            if (i.size >= wanted) return &i;
        return &all.back();
    }

    // PNG and 32-bit images directly, with no format guessing: Qt's icon reader, and any reader
    // left to guess, loads every image format plugin first to ask whether it can read the data.
    // Anything else goes through the icon reader.
    QImage decode(const Image& image) const {
        QByteArray data = ico_.mid(qsizetype(image.offset), qsizetype(image.length));
        if (data.startsWith("\x89PNG")) {
            QBuffer buffer(&data);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "png");
            reader.setAutoDetectImageFormat(false);
            return reader.read();
        }
        if (image.bits == 32) {
            const QImage img = decodeDib32(data, image.size);
            if (!img.isNull()) return img;
        }
        QBuffer buffer;
        buffer.setData(ico_);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "ico");
        return reader.jumpToImage(image.index) ? reader.read() : QImage();
    }

    QString path_;
    bool read_ = false;
    QByteArray ico_;
    std::vector<Image> images_;
};

}  // namespace

QIcon applicationIcon(const QString& icoPath) { return QIcon(new IcoEngine(icoPath)); }

}  // namespace app
