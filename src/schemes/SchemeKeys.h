#pragma once
// How the files this program writes name a scheme and hold an element set: the scheme by its key
// ("bridge", "shuttle", "plant"), the set as the array of its elements in ascending order, [1, 3].
// A set is read back strictly: anything but whole numbers 1..5, each once, is refused, and the
// reader says what was wrong so that its caller can word it.
#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <optional>

#include "schemes/Schemes.h"

namespace schemes {

const char* keyOf(Scheme s);
std::optional<Scheme> schemeOfKey(const QString& key);

QJsonArray elementsJson(ElementSet s);

// JSON has only doubles: a whole number is one without a fraction, within int.
std::optional<int> wholeNumber(const QJsonValue& v);

struct ElementsRead {
    enum Fault { None, NotWhole, NoSuchElement, Twice };
    ElementSet set = 0;
    Fault fault = None;
    int element = 0;  // the number refused, for NoSuchElement and Twice

    explicit operator bool() const { return fault == None; }
};
// The first fault in the array's order ends the reading.
ElementsRead elementsOfJson(const QJsonArray& a);

}  // namespace schemes
