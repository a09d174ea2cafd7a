#pragma once
// Element sets and reliability polynomials as the learner reads them: "1, 3", "{1, 3}",
// "2p² + 2p³ − 5p⁴ + 2p⁵".
#include <QString>
#include <QStringView>
#include <array>
#include <vector>

#include "analysis/Structure.h"

namespace analysis {

// The one form of an element list: "1, 3", and `none` for the empty set ("" unless given).
QString elementList(ElementSet s, QStringView none = {});
// A table cell with no element in it.
inline constexpr char16_t kNoElementCell[] = u"—";
// "{1, 3}", "{}"
QString braced(ElementSet s);
QString bracedAll(const std::vector<ElementSet>& sets);
QString polynomialText(const std::array<long, kElements + 1>& coefficients);

}  // namespace analysis
