/*
 * Writes a lesson's report as JSON and holds the small lookups the other report code shares:
 * figure names, an element's effective p and λ, names by language, and the test for negations. For
 * each chosen structure the figures are worked out once, turned into an object, and their
 * polynomial is kept so that the structures can be compared pairwise afterwards. Keys of figures
 * that were not asked for are left out, while a figure that was asked for but could not be worked
 * out is written as null, with a note or method text giving the reason.
 */
#include "report/LessonReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "report/LessonFigures.h"

namespace report {

namespace {

using structure::Block;
using structure::Elements;
using structure::Lesson;

// A JSON number holds integers exactly up to 2^53; beyond, the count is written as its digits.
QJsonValue exactCount(const mpz_class& n) {
    // A reader must accept both a number and a string here: 9007199254740993, which is 2^53 + 1,
    // has no exact double and is written as a string.
    static const mpz_class exactUpTo = mpz_class(1) << 53;
    if (abs(n) <= exactUpTo) return QJsonValue(n.get_d());
    return QString::fromStdString(n.get_str());
}

// Element numbers count from 1 and the lesson's list from 0, hence the e - 1; the ids come out in
// the order members() gives.
QJsonArray idsOf(const Lesson& lesson, const Elements& set) {
    QJsonArray a;
    for (int e : set.members()) a.append(lesson.elements[std::size_t(e - 1)].id);
    return a;
}

// The count covers all the sets, listed or not, and "more" is what the list omits: 50 sets with 20
// listed give 30.
QJsonObject sets(const Lesson& lesson, const analysis::SetList& list) {
    QJsonArray first;
    for (const Elements& s : list.first) first.append(idsOf(lesson, s));
    return QJsonObject{{"count", exactCount(list.count)},
                       {"first", first},
                       {"more", exactCount(list.count - mpz_class(static_cast<unsigned long>(list.first.size())))}};
}

// Null says the sets were not worked out, which differs from a count of 0, meaning that there are
// none.
QJsonValue setsOrNull(const Lesson& lesson, const StructureFigures& f, const analysis::SetList& list) {
    return f.setsWorkedOut ? QJsonValue(sets(lesson, list)) : QJsonValue(QJsonValue::Null);
}

QJsonValue orNull(const QString& s) { return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s); }
QJsonValue orNull(const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }

// R(p) at a point, exactly on the integer coefficients and rounded once.
double valueAt(const analysis::IntegerPolynomial& r, double p) {
    // The double converts to a rational without rounding. Horner's scheme then runs from the
    // highest power down: [0, 0, 2, -1] at 0.5 goes -1, 1.5, 0.75, 0.375. An empty polynomial
    // gives 0.
    const mpq_class x(p);
    mpq_class sum = 0;
    for (std::size_t k = r.size(); k-- > 0;) sum = sum * x + r[k];
    return sum.get_d();
}

// "equalRates" uses the lesson's default λ for every element, "ownRates" each element's own. A
// factor of 3/2 at λ = 0.001 gives 1500 hours; at λ = 0 the factor is still written but the hours
// are null.
QJsonObject mttf(const Lesson& lesson, const StructureFigures& f) {
    QJsonValue equal(QJsonValue::Null), own(QJsonValue::Null);
    if (f.mttfTimesRate) {
        const double lambda = lesson.defaults.lambda;
        equal = QJsonObject{{"timesOneOverLambda", QString::fromStdString(f.mttfTimesRate->get_str())},
                            {"hours", lambda > 0 ? QJsonValue(f.mttfTimesRate->get_d() / lambda) : QJsonValue(QJsonValue::Null)}};
    }
    // A structure that never fails gets null for the whole object; one whose mean could not be
    // found keeps the object, with null hours and the reason as its method.
    if (!f.neverFails) own = QJsonObject{{"hours", orNull(f.mttfOwnRates)}, {"method", f.mttfMethod}};
    return QJsonObject{{"equalRates", equal}, {"ownRates", own}};
}

QJsonObject structureJson(const Lesson& lesson, int index, const StructureFigures& f, language::Language lang, const Asked& asked) {
    const structure::Structure& s = lesson.structures[std::size_t(index)];
    QJsonArray importance;
    // The empty list when importance was not asked for is needed: birnbaum is then empty too, and
    // indexing it would run out of bounds.
    for (int e : asked(FigureKind::Importance) ? f.used.members() : std::vector<int>())
        importance.append(QJsonObject{{"element", lesson.elements[std::size_t(e - 1)].id}, {"birnbaum", f.birnbaum[std::size_t(e - 1)]}});
    QJsonArray polynomial;
    // Coefficients are written as digit strings because they can outgrow what a JSON number holds
    // exactly; position k belongs to p^k.
    for (const mpz_class& c : trimmed(f.polynomial)) polynomial.append(QString::fromStdString(c.get_str()));
    QJsonObject out{
        {"id", s.id},
        {"name", orNull(nameOf(s.nameRu, s.nameEn, lang))},
        {"elements", f.used.count()},
        {"coherent", f.coherent},
        {"note", orNull(coherenceNote(f, lang))},
        {"diagramNodes", f.diagramNodes ? QJsonValue(double(*f.diagramNodes)) : QJsonValue(QJsonValue::Null)},
    };
    // QJsonObject keeps its keys sorted, so the order of these inserts does not show in the
    // output.
    if (asked(FigureKind::State)) {
        out.insert("conducts", f.conducts);
        out.insert("wholePaths", setsOrNull(lesson, f, f.wholePaths));
        out.insert("completeCuts", setsOrNull(lesson, f, f.completeCuts));
    }
    if (asked.sets()) out.insert("setsNote", orNull(setsNote(f, lang)));
    if (asked(FigureKind::Paths)) out.insert("minimalPaths", setsOrNull(lesson, f, f.minimalPaths));
    if (asked(FigureKind::Cuts)) out.insert("minimalCuts", setsOrNull(lesson, f, f.minimalCuts));
    if (asked(FigureKind::Reliability)) out.insert("reliability", f.reliability);
    if (asked(FigureKind::Importance)) out.insert("importance", importance);
    // Also written when just the mean time was asked for, since its exact value rests on the
    // polynomial.
    if (asked.polynomial()) out.insert("polynomialNote", orNull(polynomialNote(f, lang)));
    if (asked(FigureKind::Polynomial)) out.insert("polynomial", f.polynomialWorkedOut ? QJsonValue(polynomial) : QJsonValue(QJsonValue::Null));
    if (asked(FigureKind::Mttf)) out.insert("mttf", mttf(lesson, f));
    return out;
}

}  // namespace

QString figureName(FigureKind f) {
    // Indexed by the enum's numeric value, so the names must stay in the order of FigureKind, and
    // a new kind needs its name at the matching place. These names are also what figuresNamed
    // accepts.
    static const char* const names[] = {"state", "paths", "cuts", "reliability", "importance", "polynomial", "mttf"};
    return QLatin1String(names[int(f)]);
}

// Ignores case and surrounding spaces, and drops repeats while keeping the order of first mention:
// "Paths, mttf,paths" gives paths and mttf. An empty item, as from an empty list or a trailing
// comma, matches no name, so it fails with an empty unknown.
std::optional<std::vector<FigureKind>> figuresNamed(const QString& list, QString& unknown) {
    std::vector<FigureKind> out;
    for (const QString& item : list.split(QLatin1Char(','))) {
        const QString name = item.trimmed();
        const auto* found = std::find_if(std::begin(kEveryFigure), std::end(kEveryFigure),
                                         [&](FigureKind f) { return figureName(f).compare(name, Qt::CaseInsensitive) == 0; });
        if (found == std::end(kEveryFigure)) {
            unknown = name;
            return std::nullopt;
        }
        if (std::find(out.begin(), out.end(), *found) == out.end()) out.push_back(*found);
    }
    return out;
}

// An element's own value wins even when it is 0; the default stands in where none was given. The
// number counts from 1.
double pOf(const Lesson& lesson, int element) {
    return lesson.elements[std::size_t(element - 1)].p.value_or(lesson.defaults.p);
}
double lambdaOf(const Lesson& lesson, int element) {
    return lesson.elements[std::size_t(element - 1)].lambda.value_or(lesson.defaults.lambda);
}

// Falls back to the other language when the wanted name is empty; if both are empty the result is
// too, and the JSON shows null.
QString nameOf(const QString& ru, const QString& en, language::Language lang) {
    const QString& first = lang == language::Russian ? ru : en;
    return first.isEmpty() ? (lang == language::Russian ? en : ru) : first;
}

// Looks for a negation at any depth, without simplifying: a double negation also makes the
// structure count as not coherent. A block with no parts that is not a negation is coherent.
bool coherent(const Block& b) {
    if (b.kind == Block::Kind::Not) return false;
    return std::all_of(b.parts.begin(), b.parts.end(), [](const Block& part) { return coherent(part); });
}

QByteArray lessonJson(const Lesson& lesson, const LessonReportRequest& request) {
    const language::Language lang = request.lang;
    std::vector<int> chosen = request.structures;
    // An empty choice stands for all the lesson's structures, in lesson order.
    if (chosen.empty())
        for (int i = 0; i < int(lesson.structures.size()); ++i) chosen.push_back(i);

    QJsonArray elements;
    for (int e = 1; e <= int(lesson.elements.size()); ++e) {
        const structure::Element& el = lesson.elements[std::size_t(e - 1)];
        elements.append(QJsonObject{{"number", e},
                                    {"id", el.id},
                                    {"name", orNull(nameOf(el.nameRu, el.nameEn, lang))},
                                    {"p", pOf(lesson, e)},
                                    {"lambda", lambdaOf(lesson, e)}});
    }
    QJsonValue combination(QJsonValue::Null);
    // The combination is just named here; the state itself comes from request.failed.
    if (request.combination) {
        const structure::Combination& c = lesson.combinations[std::size_t(*request.combination)];
        combination = QJsonObject{{"index", *request.combination}, {"name", orNull(nameOf(c.nameRu, c.nameEn, lang))}};
    }

    const Asked asked(request.figures);
    QJsonArray structures;
    std::vector<analysis::IntegerPolynomial> curves;
    for (int index : chosen) {
        StructureFigures f = structureFigures(lesson, index, request.failed, asked);
        structures.append(structureJson(lesson, index, f, lang, asked));
        // The polynomial may be moved out once structureJson has read it. The push keeps curves[i]
        // matched to chosen[i], which the pair loop relies on, and a polynomial that was not
        // worked out goes in empty.
        curves.push_back(std::move(f.polynomial));
    }

    QJsonArray crossings;
    std::size_t pairs = 0;
    for (std::size_t a = 0; a < chosen.size() && asked(FigureKind::Polynomial); ++a)
        for (std::size_t b = a + 1; b < chosen.size(); ++b, ++pairs) {
            // Skips rather than breaks, so that pairs goes on counting beyond the limit and the
            // rest can be reported as "morePairs". Five structures make 10 pairs.
            if (pairs >= kListedSets) continue;
            // With either polynomial missing the comparison is unknown, so both answers are null
            // rather than false and an empty list.
            if (curves[a].empty() || curves[b].empty()) {
                crossings.append(QJsonObject{
                    {"structures", QJsonArray{lesson.structures[std::size_t(chosen[a])].id, lesson.structures[std::size_t(chosen[b])].id}},
                    {"identical", QJsonValue(QJsonValue::Null)},
                    {"points", QJsonValue(QJsonValue::Null)}});
                continue;
            }
            QJsonArray points;
            for (double p : analysis::crossings(curves[a], curves[b]))
                points.append(QJsonObject{{"p", p}, {"r", valueAt(curves[a], p)}});
            // Trailing zeros are removed from copies because vectors of different length compare
            // unequal: [0, 1] and [0, 1, 0] are the same curve.
            analysis::IntegerPolynomial x = curves[a], y = curves[b];
            while (!x.empty() && x.back() == 0) x.pop_back();
            while (!y.empty() && y.back() == 0) y.pop_back();
            crossings.append(QJsonObject{
                {"structures", QJsonArray{lesson.structures[std::size_t(chosen[a])].id, lesson.structures[std::size_t(chosen[b])].id}},
                {"identical", x == y},
                {"points", points}});
        }

    // Listed in the order of kEveryFigure, not in the order of the request.
    QJsonArray figures;
    for (FigureKind f : kEveryFigure)
        if (asked(f)) figures.append(figureName(f));
    // The date is converted to a fixed offset from UTC so that the ISO text carries it, as in
    // 12:30:00+03:00; a local time would be written without one.
    QJsonObject top{
        {"format", QLatin1String(kLessonReportFormat)},
        {"version", kLessonReportVersion},
        {"program", QStringLiteral("KORVIDAN " KORVIDAN_VERSION)},
        {"created", request.created.toOffsetFromUtc(request.created.offsetFromUtc()).toString(Qt::ISODate)},
        {"language", lang == language::Russian ? QStringLiteral("ru") : QStringLiteral("en")},
        {"title", lesson.title},
        {"defaults", QJsonObject{{"p", lesson.defaults.p}, {"lambda", lesson.defaults.lambda}, {"mission", lesson.defaults.mission}}},
        {"figures", figures},
        {"listed", int(kListedSets)},
        {"elements", elements},
        {"state", QJsonObject{{"failed", idsOf(lesson, request.failed)}, {"combination", combination}}},
        {"structures", structures},
    };
    if (asked(FigureKind::Polynomial)) {
        top.insert("crossings", crossings);
        // Taking the minimum first keeps the unsigned subtraction from wrapping when there are
        // fewer pairs than the limit; 30 pairs at a limit of 20 would give 10.
        top.insert("morePairs", double(pairs - std::min(pairs, kListedSets)));
    }
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

}  // namespace report
