// Any byte string given to the bitmap checks: they must not crash, and whatever they accept
// must decode in Qt to exactly the size they promised, with every pixel written by the decoder.
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <cstdint>
#include <cstdlib>

#include "pages/PageLoader.h"
#include "quiet_fuzzing.h"

namespace {

// Decodes into an image already filled with fill; Qt reuses an image of the right size and
// format, so pixels the decoder leaves out keep the fill.
QImage decodeOver(const QByteArray& data, const QImage& shape, uint fill) {
    QImage image(shape.size(), shape.format());
    if (shape.colorCount()) image.setColorTable(shape.colorTable());
    image.fill(fill);
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    if (!reader.read(&image)) std::abort();  // decoded once already: must decode again
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));
    const pages::BmpCheck check = pages::validateBmp(data);
    const pages::LoadResult page = pages::decodePage(data);
    if (!check.valid) {
        if (!page.error.isEmpty() && page.image.isNull()) return 0;
        std::abort();  // refused bytes must never come out as a page
    }
    if (page.image.isNull()) return 0;  // accepted by the checks, still refused by Qt: fine
    if (page.image.size() != check.size) std::abort();
    if (decodeOver(data, page.image, 0x00) != decodeOver(data, page.image, 0xFFFFFFFF)) std::abort();
    return 0;
}
