// Any byte string given to the lesson loader: it must not crash or hang, a refusal is one line,
// and whatever it accepts must save as a file that loads again to the same lesson and saves to
// the very same bytes.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "QuietQt.h"
#include "structure/LessonFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));
    const structure::LessonRead loaded = structure::loadLesson(data, structure::Drafts::Open);
    if (!loaded) {
        if (loaded.error.isEmpty() || loaded.error.contains(QLatin1Char('\n')) || loaded.error.contains(QLatin1Char('\r')))
            std::abort();
        return 0;
    }
    const QByteArray saved = structure::saveLesson(*loaded.lesson);
    const structure::LessonRead again = structure::loadLesson(saved, structure::Drafts::Open);
    if (!again || *again.lesson != *loaded.lesson) std::abort();
    if (structure::saveLesson(*again.lesson) != saved) std::abort();
    return 0;
}
