// Any byte string given to the fault-tree import: it must not crash or hang, a refusal is one
// line, and whatever it accepts must export as a fault tree that imports again to a structure
// that fails in the same states. NUL bytes (never part of XML) split the input into the several
// files of one model.
#include <QByteArray>
#include <QRegularExpression>
#include <cstdint>
#include <cstdlib>

#include "structure/OpenPsa.h"
#include "QuietQt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));
    std::vector<structure::OpenPsaFile> files;
    for (const QByteArray& part : data.split('\0'))
        files.push_back({QStringLiteral("f%1.xml").arg(files.size() + 1), part});
    const structure::OpenPsaImport got =
        files.size() == 1 ? structure::importOpenPsa(data) : structure::importOpenPsa(files);
    if (!got) {
        if (got.error.isEmpty() || got.error.contains(QLatin1Char('\n'))) std::abort();
        return 0;
    }
    const structure::Lesson& lesson = *got.lesson;
    if (lesson.structures.empty()) std::abort();
    // Small trees only: the comparison walks every state, and a big tree's export repeats work.
    const int n = int(lesson.elements.size());
    if (n > 10) return 0;
    // The export keeps an element's id where it is a plain name unlike the top gate's; compare
    // states only where every id is kept, so that ids can pair the elements up.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_-]*$"));
    for (const structure::Element& el : lesson.elements)
        if (!plain.match(el.id).hasMatch()) return 0;
    for (int s = 0; s < int(lesson.structures.size()); ++s) {
        for (const structure::Element& el : lesson.elements)
            if (el.id == lesson.structures[std::size_t(s)].id) return 0;
        const structure::OpenPsaImport back = structure::importOpenPsa(structure::exportFaultTree(lesson, s));
        if (!back || back.lesson->structures.size() != 1) std::abort();
        const structure::Lesson& again = *back.lesson;
        for (std::uint64_t m = 0; m < (std::uint64_t(1) << n); ++m) {
            const structure::Elements working = structure::Elements::fromMask(m);
            // The export names elements by id; map the read-back numbering onto the first one.
            structure::Elements mapped;
            for (std::size_t k = 0; k < again.elements.size(); ++k)
                for (int e = 1; e <= n; ++e)
                    if (working.contains(e) && lesson.elements[std::size_t(e - 1)].id == again.elements[k].id)
                        mapped.insert(int(k) + 1);
            if (structure::conducts(lesson.structures[std::size_t(s)].logic, working) !=
                structure::conducts(again.structures[0].logic, mapped))
                std::abort();
        }
    }
    return 0;
}
