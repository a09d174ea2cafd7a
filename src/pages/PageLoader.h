#pragma once
// Loading a picture page from a file beside the program. The files are outside input: every
// header field is checked before Qt's decoder sees the bytes, and opening never blocks.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>

namespace pages {

// Limits that keep a hostile file from costing memory or time. The memory of the decoded
// picture is bounded by Qt's image allocation limit (QImageReader::allocationLimit).
inline constexpr int kMaxSidePx = 16384;
inline constexpr std::int64_t kMaxFileBytes = 256LL * 1024 * 1024;

struct BmpCheck {
    bool valid = false;
    QSize size;               // width and height (positive) of a valid bitmap
    const char* reason = "";  // why a bitmap was refused; for tests and fuzzing, not for users
};

// Pure check of a whole Windows bitmap file in memory: headers, dimensions, colour table,
// bit masks and that the full pixel array lies inside the data. Run-length compressed
// bitmaps are refused: their runs may leave pixels unwritten.
BmpCheck validateBmp(const QByteArray& data);

struct LoadResult {
    QImage image;   // null when the load failed
    QString error;  // the error box text when the load failed, empty otherwise
};

// The text of the error for a bitmap that does not pass the checks or does not decode.
QString invalidBitmapText();

// validateBmp, then Qt's decoder within its allocation limit, then a check that the decoder
// gave what the header promised.
LoadResult decodePage(const QByteArray& data);

// Reads at most kMaxFileBytes from a regular file without blocking on FIFOs or devices,
// then decodes it.
LoadResult loadPage(const QString& path);

// The directory of the program's executable, ending in a separator. Tests point it elsewhere;
// an empty override goes back to the real one.
QString programDir();
void setProgramDirOverride(const QString& dir);

}  // namespace pages
