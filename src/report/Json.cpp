/*
 * Writes the program's current state as one indented JSON document. json() takes the State and
 * joins the object of each scheme, the three charts' figures and the exercise results, asking the
 * analysis functions for the derived values as it goes. Keys and marks are fixed words for
 * programs to read, while names, verdicts and texts follow the state's language. A value that is
 * absent is written as null, so its key is still there.
 */
#include "report/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include "analysis/AnalysisTexts.h"
#include "analysis/ChartTexts.h"
#include "analysis/Explain.h"
#include "exercise/Results.h"
#include "schemes/SchemeKeys.h"

namespace report {

namespace {

using schemes::elementsJson;

QLatin1String schemeKey(Scheme s) { return QLatin1String(schemes::keyOf(s)); }
// The charts' curves: the schemes, then one element alone.
QLatin1String curveKey(int curve) {
    // The single element is tested first because it has no entry in kSchemes; the other curve
    // numbers are used as indexes there.
    return curve == analysis::kElementCurve ? QLatin1String("element") : schemeKey(analysis::kSchemes[std::size_t(curve)]);
}

template <class Values>
QJsonArray numbers(const Values& values) {
    QJsonArray a;
    for (double v : values) a.append(v);
    return a;
}
// An element's own value, or null when it takes the common one.
QJsonArray own(const std::array<std::optional<double>, kElements>& values) {
    QJsonArray a;
    // Both branches have to be a QJsonValue for the choice to have one type. The null keeps the
    // positions: if only element 2 has its own 0.9, the array starts with null, 0.9.
    for (const auto& v : values) a.append(v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null));
    return a;
}

// These words are part of the file format, so readers depend on them; a new mark needs its own
// case, or it comes out as an empty string.
QLatin1String markKey(exercise::Mark m) {
    switch (m) {
    case exercise::Mark::Right: return QLatin1String("right");
    case exercise::Mark::WrongVerdict: return QLatin1String("wrong-verdict");
    case exercise::Mark::WrongCut: return QLatin1String("wrong-cut");
    }
    return {};
}

// Evaluates the scheme's fault tree for the elements working now. The formulas depend on the
// scheme alone; the gates, the top and the text depend on the state.
QJsonObject logic(const State& s, Scheme scheme) {
    using analysis::Formula;
    const analysis::Analysis& a = analysis::analysisOf(scheme);
    const analysis::FaultTree tree = analysis::faultTree(a);
    const analysis::FaultState lit = analysis::evaluate(tree, s.working[schemes::indexOf(scheme)]);
    QJsonArray gates;
    // Gates and their firing flags are parallel lists. The flag is turned into a plain bool so
    // that JSON gets true or false.
    for (std::size_t g = 0; g < tree.gates.size(); ++g)
        gates.append(QJsonObject{{"elements", elementsJson(tree.gates[g])}, {"fires", bool(lit.firing[g])}});
    return QJsonObject{{"paths", analysis::formula(a, Formula::Paths)},
                       {"cuts", analysis::formula(a, Formula::Cuts)},
                       {"failure", analysis::formula(a, Formula::Failure)},
                       {"gates", gates},
                       {"top", lit.top},
                       {"text", analysis::chart_texts::logicText(a, lit, s.lang)}};
}

// Draws on two sources: x, explained for the working elements and probabilities of this state, and
// a, the scheme's fixed analysis. Keep them apart when adding a field, since only x changes with
// the state.
QJsonObject scheme(const State& s, Scheme scheme) {
    const analysis::Explanation x = analysis::explain(scheme, s.working[schemes::indexOf(scheme)], s.p.each());
    const analysis::Analysis& a = analysis::analysisOf(scheme);
    QJsonArray reasons, paths, cuts, polynomial, perElement, table, signal;
    for (schemes::ElementSet r : x.reasons()) reasons.append(elementsJson(r));
    for (const analysis::PathState& p : x.paths)
        paths.append(QJsonObject{{"elements", elementsJson(p.elements)}, {"whole", p.whole()}, {"failed", elementsJson(p.failed)}});
    for (const analysis::CutState& c : x.cuts)
        cuts.append(QJsonObject{{"elements", elementsJson(c.elements)}, {"complete", c.complete()}, {"working", elementsJson(c.working)}});
    // The cast picks one of QJsonValue's number constructors; a plain long can be ambiguous
    // between them.
    for (long c : a.polynomial) polynomial.append(qint64(c));
    // Elements are numbered from 1 and the arrays from 0, so element 3 is tested as 3 but read
    // from x.p[2].
    for (int e = 1; e <= kElements; ++e)
        perElement.append(QJsonObject{{"element", e},
                                      {"works", schemes::contains(x.working, e)},
                                      {"p", x.p[e - 1]},
                                      {"importance", x.importance[e - 1]}});
    // One true or false per row, in row order and from row 0, while "row" below is written
    // counting from 1.
    for (int row = 0; row < schemes::kStates; ++row) table.append(analysis::conducts(a.table, analysis::workingOfRow(row)));
    // The state keeps the lines of all the schemes in one list, so each scheme picks out its own.
    // A line is written as x1, y1, x2, y2 and width, by position.
    for (const tracks::DrawnLine& d : s.signal)
        if (d.scheme == scheme) signal.append(QJsonArray{d.line.x1(), d.line.y1(), d.line.x2(), d.line.y2(), d.width});
    return QJsonObject{
        {"scheme", schemeKey(scheme)},
        {"name", analysis::texts::schemeName(scheme, s.lang)},
        {"working", elementsJson(x.working)},
        {"failed", elementsJson(x.failed)},
        {"conducts", x.conducts},
        {"verdict", analysis::texts::verdict(x, s.lang)},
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
        // The working elements the signal lines were built from; null without lines on screen.
        {"signalBuiltFrom", s.runStates ? QJsonValue(elementsJson((*s.runStates)[schemes::indexOf(scheme)])) : QJsonValue()},
        {"logic", logic(s, scheme)},
    };
}

// Probabilities feed the first and third chart, failure rates and mission time the second. The
// numbers come from the same results that the texts describe, so the two agree.
QJsonObject charts(const State& s) {
    const analysis::AgainstP p = analysis::againstP(s.p);
    const analysis::OverTime t = analysis::overTime(s.time.rates, s.time.mission);
    const analysis::Importance im = analysis::importance(s.p);
    // Curves are named by key, so a reader need not know their numbers.
    const auto curvePair = [](int a, int b) { return QJsonArray{curveKey(a), curveKey(b)}; };

    // The meetings of two curves, against p or over time: `at` is the key the axis is named by.
    const auto meetings = [&](const std::vector<analysis::Crossing>& list, const char* at) {
        QJsonArray out;
        for (const analysis::Crossing& c : list)
            out.append(QJsonObject{{"curves", curvePair(c.a, c.b)}, {at, c.at}, {"r", c.r}, {"touching", c.touching}});
        return out;
    };
    const auto pairs = [&](const std::vector<std::pair<int, int>>& list) {
        QJsonArray out;
        for (auto [a, b] : list) out.append(curvePair(a, b));
        return out;
    };
    QJsonArray mttf;
    QJsonObject better, values, most;
    for (Scheme scheme : schemes::kSchemes) {
        const int i = schemes::indexOf(scheme);
        QJsonArray intervals;
        // Each interval is a pair: from 0.2 to 0.5 gives [0.2, 0.5]. A scheme without any gets an
        // empty array, not a missing key.
        for (const analysis::Interval& in : p.better[std::size_t(i)]) intervals.append(QJsonArray{in.from, in.to});
        better.insert(schemeKey(scheme), intervals);
        values.insert(schemeKey(scheme), numbers(im.value[std::size_t(i)]));
        most.insert(schemeKey(scheme), elementsJson(im.most[std::size_t(i)]));
    }
    // JSON has no infinity, so an infinite value becomes null and keeps its place in the array.
    for (double m : t.mttf) mttf.append(std::isinf(m) ? QJsonValue(QJsonValue::Null) : QJsonValue(m));
    const language::Language L = s.lang;
    return QJsonObject{
        {"curves", QJsonArray{curveKey(0), curveKey(1), curveKey(2), curveKey(3)}},
        {"againstP",
         QJsonObject{{"p", p.setting.p},
                     {"own", own(p.setting.own)},
                     {"atP", numbers(p.atP)},
                     {"crossings", meetings(p.crossings, "p")},
                     {"identical", pairs(p.identical)},
                     {"better", better},
                     {"text", analysis::chart_texts::againstPText(p, analysis::kAllSchemes, L)}}},
        {"overTime",
         QJsonObject{{"rate", t.setting.rate},
                     {"own", own(t.setting.own)},
                     {"mission", t.mission},
                     {"span", s.time.span},
                     {"atMission", numbers(t.atMission)},
                     {"crossings", meetings(t.crossings, "t")},
                     {"identical", pairs(t.identical)},
                     {"mttf", mttf},
                     {"text", analysis::chart_texts::overTimeText(t, analysis::kAllSchemes, L)}}},
        {"importance",
         QJsonObject{{"p", im.setting.p},
                     {"own", own(im.setting.own)},
                     {"values", values},
                     {"most", most},
                     {"text", analysis::chart_texts::importanceText(im, analysis::kAllSchemes, L)}}},
    };
}

// The results file's own object, with each answer's mark beside the answers.
QJsonValue exerciseResults(const State& s) {
    // Without an exercise the key still appears in the document, holding null.
    if (!s.exercise) return QJsonValue::Null;
    // Parsing the results file's own output keeps the two formats the same: a field added to
    // toJson() shows up here by itself.
    QJsonObject results = QJsonDocument::fromJson(exercise::toJson(*s.exercise)).object();
    QJsonArray tasks = results["tasks"].toArray();
    // Matches records and parsed tasks by position, so toJson() has to write the tasks in their
    // stored order, one entry each.
    for (std::size_t n = 0; n < s.exercise->tasks.size(); ++n) {
        const exercise::TaskRecord& record = s.exercise->tasks[n];
        // toObject() returns a copy. The changed task has to be put back in the array, and the
        // array back in the results, or the marks would be lost.
        QJsonObject task = tasks[qsizetype(n)].toObject();
        // Stays null for a task without an answer, which keeps it distinct from one answered
        // wrongly.
        QJsonValue marks(QJsonValue::Null);
        if (record.answer) {
            QJsonObject m;
            for (Scheme scheme : schemes::kSchemes)
                m.insert(schemeKey(scheme),
                         markKey(exercise::mark(scheme, record.failed, (*record.answer)[std::size_t(schemes::indexOf(scheme))])));
            marks = m;
        }
        task.insert(QLatin1String("marks"), marks);
        tasks[qsizetype(n)] = task;
    }
    results.insert(QLatin1String("tasks"), tasks);
    return results;
}

}  // namespace

// Elements of p are written by position, element 1 first. The schemes come as an array in the
// order of kSchemes, each naming itself by its key.
QByteArray json(const State& s) {
    QJsonArray p, schemesArray;
    for (double v : s.p.each()) p.append(v);
    for (Scheme sc : schemes::kSchemes) schemesArray.append(scheme(s, sc));
    QJsonValue applied(QJsonValue::Null);
    // The column number is written as a cell column, 3 giving "B3"; with nothing applied the value
    // is null.
    if (s.applied)
        applied = QJsonObject{{"column", QStringLiteral("B%1").arg(s.applied->column)}, {"failed", elementsJson(s.applied->failed)}};
    // QJsonObject sorts its keys, so the order here does not show in the output. The time is
    // converted to its own offset from UTC so that the ISO text carries it, as in 10:00:00+03:00;
    // a plain local time would be written without one.
    const QJsonObject top{
        {"format", QLatin1String(kJsonFormat)},
        {"version", kJsonVersion},
        {"program", QStringLiteral("KORVIDAN " KORVIDAN_VERSION)},
        {"created", s.created.toOffsetFromUtc(s.created.offsetFromUtc()).toString(Qt::ISODate)},
        {"language", s.lang == language::Russian ? QStringLiteral("ru") : QStringLiteral("en")},
        {"p", p},
        {"applied", applied},
        {"schemes", schemesArray},
        {"charts", charts(s)},
        {"exercise", exerciseResults(s)},
    };
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

}  // namespace report
