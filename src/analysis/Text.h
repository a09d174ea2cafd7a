#pragma once
// Element sets and reliability polynomials as the learner reads them: "1, 3", "{1, 3}",
// "2p² + 2p³ − 5p⁴ + 2p⁵".
#include <QString>
#include <array>
#include <vector>

#include "analysis/Structure.h"

namespace analysis {

QString elementList(ElementSet s);
QString braced(ElementSet s);
QString bracedAll(const std::vector<ElementSet>& sets);
QString polynomialText(const std::array<long, kElements + 1>& coefficients);

}  // namespace analysis
