/*
 * Turns element sets and coefficient arrays into display text; bracedAll() builds on braced(), and
 * that on elementList(), so a change to the list form shows in all three.
 */
#include "analysis/Text.h"

#include <QStringList>

namespace analysis {

namespace {
QString superscript(int n) {
    static const char16_t digits[] = u"⁰¹²³⁴⁵⁶⁷⁸⁹";
    QString s;
    // n must not be negative: digitValue() gives -1 for a minus sign, which would index before the
    // array.
    for (QChar c : QString::number(n)) s += QChar(digits[c.digitValue()]);
    return s;
}
}  // namespace

QString elementList(ElementSet s, QStringView none) {
    if (s == 0) return none.toString();
    QStringList parts;
    for (int e : members(s)) parts << QString::number(e);
    return parts.join(QStringLiteral(", "));
}

QString braced(ElementSet s) { return QLatin1Char('{') + elementList(s) + QLatin1Char('}'); }

QString bracedAll(const std::vector<ElementSet>& sets) {
    QStringList parts;
    for (ElementSet s : sets) parts << braced(s);
    return parts.join(QStringLiteral(", "));
}

QString polynomialText(const std::array<long, kElements + 1>& c) {
    QString s;
    for (int k = 0; k <= kElements; ++k) {
        if (c[k] == 0) continue;
        const long mag = c[k] < 0 ? -c[k] : c[k];
        if (s.isEmpty())
            s += c[k] < 0 ? QStringLiteral("−") : QString();
        else
            s += c[k] < 0 ? QStringLiteral(" − ") : QStringLiteral(" + ");
        // A factor of 1 is left out except in the constant term, so coefficients 1, 0, -1 read 1 −
        // p².
        if (mag != 1 || k == 0) s += QString::number(mag);
        if (k > 0) s += QStringLiteral("p") + (k > 1 ? superscript(k) : QString());
    }
    return s.isEmpty() ? QStringLiteral("0") : s;
}

}  // namespace analysis
