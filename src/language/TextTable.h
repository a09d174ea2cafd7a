#pragma once
// A table of texts in both languages, looked up by key. The keys are an enum class ending in
// Count; the table holds one entry per key in the order of the keys, which the compiler checks,
// so a text added to the enum and forgotten in the table (or the other way round) does not build:
//
//     enum class T { Title, Close, Count };
//     constexpr language::Entry<T> kTexts[] = {{T::Title, "Анализ", "Analysis"}, {T::Close, "&Закрыть", "&Close"}};
//     language::TextTable<kTexts>::text(T::Close, lang)
#include <QString>
#include <cstddef>
#include <type_traits>

#include "language/Bilingual.h"

namespace language {

template <class Key>
struct Entry {
    Key key;
    Bilingual words;
};

// Every key once, in the order of the keys, and no entry beyond Key::Count.
template <class Key, std::size_t N>
constexpr bool oneEntryPerKey(const Entry<Key> (&entries)[N]) {
    if (N != static_cast<std::size_t>(Key::Count)) return false;
    for (std::size_t i = 0; i < N; ++i)
        if (entries[i].key != static_cast<Key>(i) || !entries[i].words.russian || !entries[i].words.english) return false;
    return true;
}

template <const auto& entries>
class TextTable {
public:
    using Key = std::remove_cvref_t<decltype(entries[0].key)>;
    static_assert(oneEntryPerKey(entries), "one entry per key, in the order of the keys");

    static QString text(Key key, Language lang) { return entries[static_cast<std::size_t>(key)].words.in(lang); }
};

}  // namespace language
