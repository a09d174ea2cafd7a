#include "app/Prefetch.h"

#include <QThread>
#include <fontconfig/fontconfig.h>
#include <thread>
#include <utility>

#include "windows/Unit3.h"

namespace app {

namespace {

// Two threads: the picture is needed right after the fonts, and each takes about as long as
// Qt's own start.
struct Prefetch {
    std::thread fonts, picture;
    QImage titlePicture;  // the picture thread's result, read once it has ended
    // Whatever way the program ends, no thread is left running into the teardown.
    ~Prefetch() {
        for (std::thread* t : {&fonts, &picture})
            if (t->joinable()) t->join();
    }
};
Prefetch g_prefetch;

}  // namespace

void startPrefetch() {
    if (g_prefetch.fonts.joinable() || g_prefetch.picture.joinable()) return;
    // Qt takes the first thread that uses it for its main thread: this one, not a prefetching one.
    QThread::currentThread();
    // Qt's font database finds the configuration loaded and uses it as it is.
    g_prefetch.fonts = std::thread([] { FcInit(); });
    g_prefetch.picture = std::thread([] { g_prefetch.titlePicture = TForm3::readTitlePicture(); });
}

void awaitFontConfiguration() {
    if (g_prefetch.fonts.joinable()) g_prefetch.fonts.join();
}

std::optional<QImage> takeTitlePicture() {
    if (!g_prefetch.picture.joinable()) return std::nullopt;
    g_prefetch.picture.join();
    return std::exchange(g_prefetch.titlePicture, QImage());
}

}  // namespace app
