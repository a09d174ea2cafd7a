#include "report/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "analysis/AnalysisTexts.h"
#include "analysis/Explain.h"

namespace report {

namespace {

const char* const kSchemeKeys[] = {"bridge", "shuttle", "plant"};
static_assert(std::size(kSchemeKeys) == schemes::kSchemes.size());

QJsonArray elements(schemes::ElementSet s) {
    QJsonArray a;
    for (int e : schemes::members(s)) a.append(e);
    return a;
}

QJsonObject scheme(const State& s, Scheme scheme) {
    const analysis::Explanation x = analysis::explain(scheme, s.working[schemes::indexOf(scheme)], s.p);
    const analysis::Analysis& a = analysis::analysisOf(scheme);
    QJsonArray reasons, paths, cuts, polynomial, perElement, table, signal;
    for (schemes::ElementSet r : x.reasons()) reasons.append(elements(r));
    for (const analysis::PathState& p : x.paths)
        paths.append(QJsonObject{{"elements", elements(p.elements)}, {"whole", p.whole()}, {"failed", elements(p.failed)}});
    for (const analysis::CutState& c : x.cuts)
        cuts.append(QJsonObject{{"elements", elements(c.elements)}, {"complete", c.complete()}, {"working", elements(c.working)}});
    for (long c : a.polynomial) polynomial.append(qint64(c));
    for (int e = 1; e <= kElements; ++e)
        perElement.append(QJsonObject{{"element", e},
                                      {"works", schemes::contains(x.working, e)},
                                      {"p", x.p[e - 1]},
                                      {"importance", x.importance[e - 1]}});
    for (int row = 0; row < schemes::kStates; ++row) table.append(analysis::conducts(a.table, analysis::workingOfRow(row)));
    for (const tracks::DrawnLine& d : s.signal)
        if (d.scheme == scheme) signal.append(QJsonArray{d.line.x1(), d.line.y1(), d.line.x2(), d.line.y2(), d.width});
    return QJsonObject{
        {"scheme", QLatin1String(kSchemeKeys[schemes::indexOf(scheme)])},
        {"name", analysis_text::schemeName(scheme, s.lang)},
        {"working", elements(x.working)},
        {"failed", elements(x.failed)},
        {"conducts", x.conducts},
        {"verdict", analysis_text::verdict(x, s.lang)},
        {"reasons", reasons},
        {"paths", paths},
        {"cuts", cuts},
        {"reliability", x.reliability},
        {"polynomial", polynomial},
        {"elements", perElement},
        {"row", x.row + 1},
        {"table", table},
        {"failing", a.failing},
        {"signal", signal},
    };
}

}  // namespace

QByteArray json(const State& s) {
    QJsonArray p, schemesArray;
    for (double v : s.p) p.append(v);
    for (Scheme sc : schemes::kSchemes) schemesArray.append(scheme(s, sc));
    QJsonValue applied(QJsonValue::Null);
    if (s.applied)
        applied = QJsonObject{{"column", QStringLiteral("B%1").arg(s.applied->column)}, {"failed", elements(s.applied->failed)}};
    const QJsonObject top{
        {"format", QLatin1String(kJsonFormat)},
        {"version", kJsonVersion},
        {"program", QStringLiteral("KORVIDAN " KORVIDAN_VERSION)},
        {"created", s.created.toOffsetFromUtc(s.created.offsetFromUtc()).toString(Qt::ISODate)},
        {"language", s.lang == language::Russian ? QStringLiteral("ru") : QStringLiteral("en")},
        {"p", p},
        {"applied", applied},
        {"schemes", schemesArray},
    };
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

}  // namespace report
