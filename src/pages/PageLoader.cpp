/*
 * Turns a bitmap file on disk into a QImage, or into a ready-made error text. Control runs one
 * way: the path is looked at, opened and looked at again through the descriptor, the bytes are
 * read into one buffer, the buffer is checked as a BMP, and Qt decodes it only after that check
 * has passed. Failures from the system carry the errno text, while a refused or undecodable bitmap
 * gets one fixed text and the detailed reason stays in BmpCheck. The program directory is kept
 * apart from this path, with its override as the one piece of shared state.
 */
#include "pages/PageLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pages {

namespace {

constexpr std::int64_t kFileHeaderBytes = 14;
constexpr std::int64_t kInfoHeaderAt = kFileHeaderBytes;
constexpr std::uint32_t kCoreHeader = 12;  // 16-bit sizes, 3-byte colour table entries
constexpr std::uint32_t kInfoHeader = 40;  // bit masks follow the header for BI_BITFIELDS
constexpr std::uint32_t kV2Header = 52;    // red, green, blue masks inside the header
constexpr std::uint32_t kV3Header = 56;    // plus the alpha mask
constexpr std::uint32_t kV4Header = 108;
constexpr std::uint32_t kV5Header = 124;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
// The least the buffer grows by once it is full; beyond this size it doubles.
constexpr std::int64_t kReadChunk = 64 * 1024;

// Bytes are put together one at a time, so neither the host's byte order nor the alignment of p
// matters.
std::uint32_t le16(const uchar* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
std::uint32_t le32(const uchar* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

BmpCheck refuse(const char* reason) {
    BmpCheck c;
    c.reason = reason;
    return c;
}

// A mask must be one run of set bits inside the pixel.
bool contiguousMask(std::uint32_t m, int bitCount) {
    // The bitCount test comes first because shifting a 32-bit value by 32 is undefined.
    if (bitCount < 32 && (m >> bitCount) != 0) return false;
    while (m && !(m & 1u)) m >>= 1;
    // With the trailing zeros gone, a single run plus one is a power of two and shares no bit with
    // the run: 0x7E0 becomes 0x3F, and 0x3F & 0x40 is 0. For 5, 5 & 6 is 4, so it is refused. Zero
    // passes, which lets an absent alpha mask through.
    return (m & (m + 1)) == 0;
}

QString shownPath(const QString& path) { return QDir::toNativeSeparators(path); }

LoadResult failed(QString text) { return {QImage(), std::move(text)}; }

// Takes the error number as an argument, so that it is read before the string work here can change
// errno.
LoadResult openError(const QString& path, int err) {
    return failed(QStringLiteral("Cannot open file \"%1\". %2")
                      .arg(shownPath(path), QString::fromLocal8Bit(std::strerror(err))));
}

LoadResult readError(const QString& path, int err) {
    return failed(QStringLiteral("Cannot read file \"%1\". %2")
                      .arg(shownPath(path), QString::fromLocal8Bit(std::strerror(err))));
}

// FIFOs, devices and sockets are never read: reading them could block or never end.
LoadResult kindError(const QString& path, mode_t mode) {
    // Opening a directory read-only succeeds on POSIX, so the usual error text has to be supplied
    // by hand.
    if (S_ISDIR(mode)) return openError(path, EISDIR);
    return failed(QStringLiteral("Cannot open file \"%1\". Not a regular file").arg(shownPath(path)));
}

// Owns a descriptor and closes it on each way out of loadPage. A negative value stands for a
// failed open and is not closed; copying is barred because two owners would close the same number
// twice.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

QString g_programDirOverride;

}  // namespace

BmpCheck validateBmp(const QByteArray& data) {
    const auto* d = reinterpret_cast<const uchar*>(data.constData());
    const std::int64_t n = data.size();
    // 18 bytes reach just past the info header's size field, the furthest field read before the
    // next length check.
    if (n < kFileHeaderBytes + 4) return refuse("shorter than the headers");
    if (d[0] != 'B' || d[1] != 'M') return refuse("no BM signature");
    const std::int64_t pixelOffset = le32(d + 10);
    const std::uint32_t headerSize = le32(d + kInfoHeaderAt);
    if (headerSize != kCoreHeader && headerSize != kInfoHeader && headerSize != kV2Header &&
        headerSize != kV3Header && headerSize != kV4Header && headerSize != kV5Header)
        return refuse("unknown info header size");
    // From here on the fields inside the header can be read without further length checks; the
    // masks after a 40-byte header need their own.
    if (n < kInfoHeaderAt + headerSize) return refuse("info header cut off");

    const uchar* h = d + kInfoHeaderAt;
    std::int64_t width, height;
    std::uint32_t planes, bitCount, compression = kBiRgb, colorsUsed = 0;
    if (headerSize == kCoreHeader) {
        width = std::int16_t(le16(h + 4));
        height = std::int16_t(le16(h + 6));
        planes = le16(h + 8);
        bitCount = le16(h + 10);
        if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24)
            return refuse("bit count not allowed with the core header");
    } else {
        // The sign is kept: a negative height means rows stored from the top down, and its
        // magnitude is the row count.
        width = std::int32_t(le32(h + 4));
        height = std::int32_t(le32(h + 8));
        planes = le16(h + 12);
        bitCount = le16(h + 14);
        compression = le32(h + 16);
        colorsUsed = le32(h + 32);
    }
    if (planes != 1) return refuse("planes is not 1");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
        return refuse("unknown bit count");

    // Sizes first: every later product is then far from overflowing.
    if (width <= 0 || height == 0 || height == INT_MIN) return refuse("empty or negative size");
    const std::int64_t rows = height < 0 ? -height : height;
    if (width > kMaxSidePx || rows > kMaxSidePx) return refuse("dimensions too large");

    if (compression == kBiRle8 || compression == kBiRle4)
        return refuse("run-length compression is not accepted");
    if (compression != kBiRgb && compression != kBiBitfields) return refuse("unknown compression");
    if (compression == kBiBitfields && bitCount != 16 && bitCount != 32)
        return refuse("bit fields need 16 or 32 bits");

    std::int64_t tableStart = kInfoHeaderAt + headerSize;
    if (compression == kBiBitfields) {
        // Offset 40 serves both layouts: just behind a 40-byte header, or inside a longer one.
        // Only in the first case do the masks push the colour table 12 bytes on.
        const uchar* masks = h + kInfoHeader;
        if (headerSize == kInfoHeader) {
            tableStart += 12;
            if (n < tableStart) return refuse("bit masks cut off");
        }
        const std::uint32_t red = le32(masks), green = le32(masks + 4), blue = le32(masks + 8);
        const std::uint32_t alpha = headerSize >= kV3Header ? le32(masks + 12) : 0;
        if (!red || !green || !blue) return refuse("empty colour mask");
        for (std::uint32_t m : {red, green, blue, alpha})
            if (!contiguousMask(m, int(bitCount))) return refuse("colour mask not one run of bits inside the pixel");
        if ((red & green) || (red & blue) || (green & blue) || (alpha & (red | green | blue)))
            return refuse("colour masks overlap");
    }

    // Bit counts up to 8 index a colour table; deeper pixels need none.
    const bool indexed = bitCount <= 8;
    const std::int64_t maxColors = indexed ? std::int64_t(1) << bitCount : 0;
    std::int64_t colors = 0;
    if (indexed) {
        // Zero in the header means a full table, such as 16 colours for 4 bits.
        colors = colorsUsed ? std::int64_t(colorsUsed) : maxColors;
        if (colors > maxColors) return refuse("colour table larger than the bit count allows");
    }
    const std::int64_t tableBytes = colors * (headerSize == kCoreHeader ? 3 : 4);
    if (pixelOffset < tableStart + tableBytes) return refuse("pixel data overlaps the headers");
    if (tableStart + tableBytes > n) return refuse("colour table cut off");

    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 is 4, so 16
    // bytes.
    const std::int64_t rowBytes = (width * bitCount + 31) / 32 * 4;
    // This also refuses a pixelOffset past the end: the quotient is then zero or negative, and
    // rows is at least 1.
    if (rows > (n - pixelOffset) / rowBytes) return refuse("pixel data cut off");

    // An index past a short colour table has no colour: refuse it rather than leave Qt to guess.
    if (indexed && colors < maxColors) {
        const uchar* row = d + pixelOffset;
        for (std::int64_t y = 0; y < rows; ++y, row += rowBytes)
            for (std::int64_t x = 0; x < width; ++x) {
                const std::int64_t bit = x * bitCount;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 1 starts at bit 4
                // and the shift is 0, the low half of the byte.
                const int shift = 8 - int(bit % 8) - int(bitCount);
                if (((row[bit / 8] >> shift) & ((1u << bitCount) - 1)) >= colors)
                    return refuse("pixel with a colour index past the colour table");
            }
    }

    BmpCheck ok;
    ok.valid = true;
    ok.size = QSize(int(width), int(rows));
    return ok;
}

QString invalidBitmapText() { return QStringLiteral("Bitmap image is not valid"); }

LoadResult decodePage(const QByteArray& data) {
    const BmpCheck check = validateBmp(data);
    if (!check.valid) return failed(invalidBitmapText());
    QImage image;
    if (!image.loadFromData(data, "BMP") || image.size() != check.size)
        return failed(invalidBitmapText());
    return {image, QString()};
}

LoadResult loadPage(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Look before opening: opening some devices has effects of its own.
    if (::stat(name.constData(), &st) != 0) return openError(path, errno);
    if (!S_ISREG(st.st_mode)) return kindError(path, st.st_mode);

    // O_NONBLOCK: should the name have become a FIFO since the look, open must not wait.
    const Fd fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return openError(path, errno);
    // The second look goes through the descriptor, so kind and size belong to the file actually
    // opened, whatever the name points to by now.
    if (::fstat(fd.get(), &st) != 0) return openError(path, errno);
    if (!S_ISREG(st.st_mode)) return kindError(path, st.st_mode);

    // Read to the end rather than trusting st_size (it may change, or be 0 for kernel files),
    // but never more than the cap.
    QByteArray data;
    // The spare byte lets an unchanged file reach its end without growing the buffer: 1000 bytes
    // get 1001, and the next read returns 0.
    data.resize(qsizetype(std::min<std::int64_t>(std::max<std::int64_t>(st.st_size, 0), kMaxFileBytes) + 1));
    std::int64_t used = 0;
    for (;;) {
        if (used == data.size()) {
            // The buffer may hold one byte over the cap, which tells a file of exactly
            // kMaxFileBytes from a longer one.
            if (used > kMaxFileBytes) return failed(invalidBitmapText());
            data.resize(qsizetype(std::min<std::int64_t>(used + std::max(used, kReadChunk), kMaxFileBytes + 1)));
        }
        // The room left is at least one byte here, so a result of 0 can only mean the end of the
        // file.
        const ssize_t got = ::read(fd.get(), data.data() + used, size_t(data.size() - used));
        if (got < 0) {
            if (errno == EINTR) continue;
            return readError(path, errno);
        }
        if (got == 0) break;
        used += got;
    }
    // validateBmp measures against data.size(), so the unused tail must go or it would count as
    // pixel data.
    data.truncate(qsizetype(used));
    return decodePage(data);
}

QString programDir() {
    // Without an override the application object must already exist, since Qt derives the path
    // from it.
    QString dir = g_programDirOverride.isEmpty() ? QCoreApplication::applicationDirPath()
                                                 : g_programDirOverride;
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

void setProgramDirOverride(const QString& dir) { g_programDirOverride = dir; }

}  // namespace pages
