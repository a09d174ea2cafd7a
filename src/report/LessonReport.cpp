#include "report/LessonReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "analysis/Engine.h"

namespace report {

namespace {

// The figures of one structure in one state. Kept here: the engine's IntegerPolynomial is not the
// charts' one, and the two headers do not meet in one file.
struct StructureFigures {
    bool coherent = true;
    bool conducts = false;
    bool setsWorkedOut = true;
    bool polynomialWorkedOut = true;
    bool neverFails = false;
    analysis::SetList wholePaths, completeCuts, minimalPaths, minimalCuts;
    double reliability = 0;
    structure::Elements used;
    std::vector<double> birnbaum;  // [e - 1] for e up to the greatest element used
    analysis::IntegerPolynomial polynomial;
    std::optional<mpq_class> mttfTimesRate;  // none where it never fails
    std::optional<double> mttfOwnRates;
    QString mttfMethod;  // how mttfOwnRates was found, or why there is none
    std::size_t diagramNodes = 0;
};

using structure::Block;
using structure::Elements;
using structure::Lesson;

constexpr language::Bilingual kNotCoherent{
    "Структура не монотонна (в ней есть отрицание): отказ может вызвать и исправный элемент, поэтому минимальные "
    "сечения описывают её отказы не полностью; надёжность, многочлен R(p) и значимости точны.",
    "The structure is not coherent (it holds a negation): a working element can also bring about a failure, so "
    "its minimal cut sets are not the whole story of its failures; R, R(p) and the importances are exact."};

constexpr language::Bilingual kSetsLeftOut{
    "Минимальные пути и сечения не вычислены: диаграмма структуры содержит %1 узлов, больше %2, до которых они "
    "вычисляются.",
    "The minimal path and cut sets are not worked out: the structure's diagram has %1 nodes, more than the %2 up to "
    "which they are."};

constexpr language::Bilingual kPolynomialLeftOut{
    "Многочлен R(p) и точное среднее время безотказной работы при общей интенсивности не вычислены: диаграмма "
    "структуры содержит %1 узлов, а её многочлен потребовал бы больше %2 коэффициентов в узлах.",
    "R(p) as a polynomial and the exact mean time to failure at one rate are not worked out: the structure's diagram "
    "has %1 nodes, and its polynomial would hold more than %2 coefficients over them."};

const QString kExact = QStringLiteral("exact");
const QString kQuadrature = QStringLiteral("adaptive Gauss-Legendre quadrature of R(t), relative error below 1e-9");
const QString kZeroRate = QStringLiteral("none: an element it uses has a failure rate of 0");

// A JSON number holds integers exactly up to 2^53; beyond, the count is written as its digits.
QJsonValue exactCount(const mpz_class& n) {
    static const mpz_class exactUpTo = mpz_class(1) << 53;
    if (abs(n) <= exactUpTo) return QJsonValue(n.get_d());
    return QString::fromStdString(n.get_str());
}

QJsonArray idsOf(const Lesson& lesson, const Elements& set) {
    QJsonArray a;
    for (int e : set.members()) a.append(lesson.elements[std::size_t(e - 1)].id);
    return a;
}

QJsonObject sets(const Lesson& lesson, const analysis::SetList& list) {
    QJsonArray first;
    for (const Elements& s : list.first) first.append(idsOf(lesson, s));
    return QJsonObject{{"count", exactCount(list.count)},
                       {"first", first},
                       {"more", exactCount(list.count - mpz_class(static_cast<unsigned long>(list.first.size())))}};
}

QJsonValue setsOrNull(const Lesson& lesson, const StructureFigures& f, const analysis::SetList& list) {
    return f.setsWorkedOut ? QJsonValue(sets(lesson, list)) : QJsonValue(QJsonValue::Null);
}

QJsonValue orNull(const QString& s) { return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s); }
QJsonValue orNull(const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }

// R(p) at a point, exactly on the integer coefficients and rounded once.
double valueAt(const analysis::IntegerPolynomial& r, double p) {
    const mpq_class x(p);
    mpq_class sum = 0;
    for (std::size_t k = r.size(); k-- > 0;) sum = sum * x + r[k];
    return sum.get_d();
}

QJsonObject mttf(const Lesson& lesson, const StructureFigures& f) {
    QJsonValue equal(QJsonValue::Null), own(QJsonValue::Null);
    if (f.mttfTimesRate) {
        const double lambda = lesson.defaults.lambda;
        equal = QJsonObject{{"timesOneOverLambda", QString::fromStdString(f.mttfTimesRate->get_str())},
                            {"hours", lambda > 0 ? QJsonValue(f.mttfTimesRate->get_d() / lambda) : QJsonValue(QJsonValue::Null)}};
    }
    if (!f.neverFails) own = QJsonObject{{"hours", orNull(f.mttfOwnRates)}, {"method", f.mttfMethod}};
    return QJsonObject{{"equalRates", equal}, {"ownRates", own}};
}

// Which figures were asked for.
struct Asked {
    explicit Asked(const std::vector<Figure>& figures) : list(figures) {}
    bool operator()(Figure f) const { return std::find(list.begin(), list.end(), f) != list.end(); }
    bool sets() const { return (*this)(Figure::State) || (*this)(Figure::Paths) || (*this)(Figure::Cuts); }
    bool polynomial() const { return (*this)(Figure::Polynomial) || (*this)(Figure::Mttf); }
    const std::vector<Figure>& list;
};

QJsonObject structureJson(const Lesson& lesson, int index, const StructureFigures& f, language::Language lang, const Asked& asked) {
    const structure::Structure& s = lesson.structures[std::size_t(index)];
    QJsonArray importance;
    for (int e : asked(Figure::Importance) ? f.used.members() : std::vector<int>())
        importance.append(QJsonObject{{"element", lesson.elements[std::size_t(e - 1)].id}, {"birnbaum", f.birnbaum[std::size_t(e - 1)]}});
    // Up to its degree: elements the structure does not use add no powers.
    QJsonArray polynomial;
    std::size_t terms = f.polynomial.size();
    while (terms > 1 && f.polynomial[terms - 1] == 0) --terms;
    for (std::size_t k = 0; k < terms; ++k) polynomial.append(QString::fromStdString(f.polynomial[k].get_str()));
    const auto leftOut = [&](bool workedOut, const language::Bilingual& text, std::size_t most) {
        return workedOut ? QJsonValue(QJsonValue::Null) : QJsonValue(text.in(lang).arg(f.diagramNodes).arg(most));
    };
    QJsonObject out{
        {"id", s.id},
        {"name", orNull(nameOf(s.nameRu, s.nameEn, lang))},
        {"elements", f.used.count()},
        {"coherent", f.coherent},
        {"note", f.coherent ? QJsonValue(QJsonValue::Null) : QJsonValue(kNotCoherent.in(lang))},
        {"diagramNodes", double(f.diagramNodes)},
    };
    if (asked(Figure::State)) {
        out.insert("conducts", f.conducts);
        out.insert("wholePaths", setsOrNull(lesson, f, f.wholePaths));
        out.insert("completeCuts", setsOrNull(lesson, f, f.completeCuts));
    }
    if (asked.sets()) out.insert("setsNote", leftOut(f.setsWorkedOut, kSetsLeftOut, kMostNodesForSets));
    if (asked(Figure::Paths)) out.insert("minimalPaths", setsOrNull(lesson, f, f.minimalPaths));
    if (asked(Figure::Cuts)) out.insert("minimalCuts", setsOrNull(lesson, f, f.minimalCuts));
    if (asked(Figure::Reliability)) out.insert("reliability", f.reliability);
    if (asked(Figure::Importance)) out.insert("importance", importance);
    if (asked.polynomial()) out.insert("polynomialNote", leftOut(f.polynomialWorkedOut, kPolynomialLeftOut, kMostPolynomialTerms));
    if (asked(Figure::Polynomial)) out.insert("polynomial", f.polynomialWorkedOut ? QJsonValue(polynomial) : QJsonValue(QJsonValue::Null));
    if (asked(Figure::Mttf)) out.insert("mttf", mttf(lesson, f));
    return out;
}

}  // namespace

QString figureName(Figure f) {
    static const char* const names[] = {"state", "paths", "cuts", "reliability", "importance", "polynomial", "mttf"};
    return QLatin1String(names[int(f)]);
}

std::optional<std::vector<Figure>> figuresNamed(const QString& list, QString& unknown) {
    std::vector<Figure> out;
    for (const QString& item : list.split(QLatin1Char(','))) {
        const QString name = item.trimmed();
        const auto* found = std::find_if(std::begin(kEveryFigure), std::end(kEveryFigure),
                                         [&](Figure f) { return figureName(f).compare(name, Qt::CaseInsensitive) == 0; });
        if (found == std::end(kEveryFigure)) {
            unknown = name;
            return std::nullopt;
        }
        if (std::find(out.begin(), out.end(), *found) == out.end()) out.push_back(*found);
    }
    return out;
}

double pOf(const Lesson& lesson, int element) {
    return lesson.elements[std::size_t(element - 1)].p.value_or(lesson.defaults.p);
}
double lambdaOf(const Lesson& lesson, int element) {
    return lesson.elements[std::size_t(element - 1)].lambda.value_or(lesson.defaults.lambda);
}

QString nameOf(const QString& ru, const QString& en, language::Language lang) {
    const QString& first = lang == language::Russian ? ru : en;
    return first.isEmpty() ? (lang == language::Russian ? en : ru) : first;
}

bool coherent(const Block& b) {
    if (b.kind == Block::Kind::Not) return false;
    return std::all_of(b.parts.begin(), b.parts.end(), [](const Block& part) { return coherent(part); });
}

namespace {

StructureFigures structureFigures(const Lesson& lesson, int structure, const Elements& failed, const Asked& asked) {
    const Block& logic = lesson.structures[std::size_t(structure)].logic;
    const std::unique_ptr<analysis::Engine> engine = analysis::diagrams(logic);
    const int n = engine->elements();
    StructureFigures f;
    f.coherent = coherent(logic);
    f.used = structure::elementsOf(logic);
    const Elements working = Elements::all(n) - failed;
    f.conducts = engine->conducts(working);
    f.diagramNodes = engine->diagramNodes();
    f.setsWorkedOut = f.diagramNodes <= kMostNodesForSets;
    if (f.setsWorkedOut) {
        if (asked(Figure::State)) {
            f.wholePaths = engine->wholePaths(working, kListedSets);
            f.completeCuts = engine->completeCuts(working, kListedSets);
        }
        if (asked(Figure::Paths)) f.minimalPaths = engine->minimalPaths(kListedSets);
        if (asked(Figure::Cuts)) f.minimalCuts = engine->minimalCuts(kListedSets);
    }
    std::vector<double> p(std::size_t(n), 0.0), rates(std::size_t(n), 0.0);
    for (int e = 1; e <= n; ++e) {
        p[std::size_t(e - 1)] = pOf(lesson, e);
        rates[std::size_t(e - 1)] = lambdaOf(lesson, e);
    }
    if (asked(Figure::Reliability)) f.reliability = engine->reliability(p);
    if (asked(Figure::Importance)) f.birnbaum = engine->birnbaum(p);
    f.polynomialWorkedOut = f.diagramNodes * std::size_t(n + 1) <= kMostPolynomialTerms;
    if (f.polynomialWorkedOut && asked.polynomial()) {
        f.polynomial = engine->polynomial();
        f.mttfTimesRate = analysis::meanTimeToFailureTimesRate(f.polynomial);
    }
    f.neverFails = engine->conducts(Elements());
    if (!f.neverFails && asked(Figure::Mttf)) {
        // Only the rates of the elements it uses matter; the others stand at the fastest of
        // those, which keeps the integration's bound on its tail tight.
        double lowest = -1, highest = 0;
        for (int e : f.used.members()) {
            const double r = rates[std::size_t(e - 1)];
            lowest = lowest < 0 ? r : std::min(lowest, r);
            highest = std::max(highest, r);
        }
        if (!(lowest > 0)) {
            f.mttfMethod = kZeroRate;
        } else if (lowest == highest && f.mttfTimesRate) {
            f.mttfOwnRates = f.mttfTimesRate->get_d() / lowest;
            f.mttfMethod = kExact;
        } else {
            for (int e = 1; e <= n; ++e)
                if (!f.used.contains(e)) rates[std::size_t(e - 1)] = highest;
            f.mttfOwnRates = analysis::meanTimeToFailure(*engine, rates);
            f.mttfMethod = kQuadrature;
        }
    }
    return f;
}

}  // namespace

QByteArray lessonJson(const Lesson& lesson, const LessonReportRequest& request) {
    const language::Language lang = request.lang;
    std::vector<int> chosen = request.structures;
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
        curves.push_back(std::move(f.polynomial));
    }

    QJsonArray crossings;
    std::size_t pairs = 0;
    for (std::size_t a = 0; a < chosen.size() && asked(Figure::Polynomial); ++a)
        for (std::size_t b = a + 1; b < chosen.size(); ++b, ++pairs) {
            if (pairs >= kListedSets) continue;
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
            analysis::IntegerPolynomial x = curves[a], y = curves[b];
            while (!x.empty() && x.back() == 0) x.pop_back();
            while (!y.empty() && y.back() == 0) y.pop_back();
            crossings.append(QJsonObject{
                {"structures", QJsonArray{lesson.structures[std::size_t(chosen[a])].id, lesson.structures[std::size_t(chosen[b])].id}},
                {"identical", x == y},
                {"points", points}});
        }

    QJsonArray figures;
    for (Figure f : kEveryFigure)
        if (asked(f)) figures.append(figureName(f));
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
    if (asked(Figure::Polynomial)) {
        top.insert("crossings", crossings);
        top.insert("morePairs", double(pairs - std::min(pairs, kListedSets)));
    }
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

}  // namespace report
