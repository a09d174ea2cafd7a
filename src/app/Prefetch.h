#pragma once
// Start-up work that needs no window system, done on a thread of its own while Qt starts: the
// font configuration, which every program with text loads before it can show any, then the
// title picture. Without startPrefetch() each is done where it is needed.
#include <QImage>
#include <optional>

namespace app {

// At the start of main(), before the QApplication exists; once.
void startPrefetch();
// Returns once the font configuration is loaded; at once when the prefetch was not started.
void awaitFontConfiguration();
// The decoded title picture (null if it could not be read), or nothing when not prefetched or
// taken already.
std::optional<QImage> takeTitlePicture();

}  // namespace app
