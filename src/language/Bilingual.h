#pragma once
// The two interface languages, and a text given in both. Every layer that words something for
// the learner takes a language.
#include <QString>

namespace language {

enum Language { Russian, English };

struct Bilingual {
    const char* russian;
    const char* english;
    QString in(Language lang) const { return QString::fromUtf8(lang == Russian ? russian : english); }
};

}  // namespace language
