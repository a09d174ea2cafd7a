// Any byte string given to the results loader, read as the built-in lesson's results and as a
// lesson's (against the built-in lesson taken as a lesson of one's own): it must not crash, and
// whatever it accepts must save as a file that loads again to the same results and saves to the
// very same bytes.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "QuietQt.h"
#include "exercise/Results.h"
#include "structure/LessonFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));
    for (language::Language lang : {language::English, language::Russian}) {
        const exercise::Outcome<exercise::Results> loaded = exercise::fromJson(data, lang);
        if (!loaded) {
            // Refused: one line saying why, and nothing else.
            if (loaded.error.isEmpty() || loaded.error.contains(QLatin1Char('\n'))) std::abort();
            continue;
        }
        const QByteArray saved = exercise::toJson(*loaded.value);
        const exercise::Outcome<exercise::Results> again = exercise::fromJson(saved, lang);
        if (!again || *again.value != *loaded.value) std::abort();
        if (exercise::toJson(*again.value) != saved) std::abort();
    }
    static const exercise::LessonExercise on(structure::builtInLesson());
    for (language::Language lang : {language::English, language::Russian}) {
        const exercise::Outcome<exercise::LessonResults> loaded = exercise::fromJson(data, on, lang);
        if (!loaded) {
            if (loaded.error.isEmpty() || loaded.error.contains(QLatin1Char('\n'))) std::abort();
            continue;
        }
        const QByteArray saved = exercise::toJson(*loaded.value, on);
        const exercise::Outcome<exercise::LessonResults> again = exercise::fromJson(saved, on, lang);
        if (!again || *again.value != *loaded.value) std::abort();
        if (exercise::toJson(*again.value, on) != saved) std::abort();
    }
    return 0;
}
