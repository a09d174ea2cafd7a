/*
 * Converts schemes to and from their keys and element sets to and from JSON arrays, reporting
 * unusable input through the return value.
 */
#include "schemes/SchemeKeys.h"

#include <cmath>

namespace schemes {

namespace {
constexpr const char* kKeys[] = {"bridge", "shuttle", "plant"};
static_assert(std::size(kKeys) == kSchemes.size());
}  // namespace

const char* keyOf(Scheme s) { return kKeys[indexOf(s)]; }

std::optional<Scheme> schemeOfKey(const QString& key) {
    for (Scheme s : kSchemes)
        if (key == QLatin1String(keyOf(s))) return s;
    return std::nullopt;
}

QJsonArray elementsJson(ElementSet s) {
    QJsonArray a;
    for (int e : members(s)) a.append(e);
    return a;
}

std::optional<int> wholeNumber(const QJsonValue& v) {
    const double d = v.toDouble();
    if (!v.isDouble() || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) return std::nullopt;
    return int(d);
}

ElementsRead elementsOfJson(const QJsonArray& a) {
    ElementsRead r;
    for (const QJsonValue& v : a) {
        const std::optional<int> e = wholeNumber(v);
        if (!e) return {r.set, ElementsRead::NotWhole, 0};
        if (*e < 1 || *e > kElements) return {r.set, ElementsRead::NoSuchElement, *e};
        // [1, 3, 1] stops here with element 1 and the set {1, 3}.
        if (contains(r.set, *e)) return {r.set, ElementsRead::Twice, *e};
        r.set |= bit(*e);
    }
    return r;
}

}  // namespace schemes
