/*
 * Words the findings that go with the charts: reliability against p, reliability over time,
 * importance and logic. Each builder collects lines in a list, where an empty string becomes a
 * blank line, and joins them at the end. The set of shown schemes is applied here, while the
 * figures come in already computed for every curve. Numbers pass through a few formatters with
 * fixed decimals, and several comparisons are made on the printed figures, so that the words never
 * contradict the numbers beside them.
 */
#include "analysis/ChartTexts.h"

#include <QStringList>
#include <algorithm>
#include <bit>
#include <cmath>

#include "analysis/Text.h"
#include "analysis/AnalysisTexts.h"
#include "language/TextTable.h"

namespace analysis::chart_texts {

using analysis::kCurves;
using analysis::kElementCurve;
using analysis::kElements;
using analysis::kSchemeCount;
using analysis::shows;

namespace {

// Russian first, English second, with the same numbered places in both. Some phrases are only
// parts of a line: the joining word carries its own spaces, the importance verdicts get their full
// stop from the code, and the single element has a second, lower-case name for use inside a
// sentence. In the crossing texts %3 is a whole "p = 0.5000", but for coinciding curves it is the
// bare letter of the axis.
constexpr language::Entry<C> kTexts[] = {
    {C::ChartsTab, "&4  Графики и логика", "&4  Charts and logic"},
    {C::PageP, "Н&адёжность от p", "Reliability &against p"},
    {C::PageT, "&Во времени", "Over t&ime"},
    {C::PageImportance, "З&начимость", "Imp&ortance"},
    {C::PageLogic, "&Логика", "&Logic"},
    {C::PTitle, "Надёжность схемы R в зависимости от надёжности элемента p",
     "Scheme reliability R against element reliability p"},
    {C::PAxis, "надёжность элемента p", "element reliability p"},
    {C::RAxis, "надёжность R", "reliability R"},
    {C::OneElement, "Один элемент", "One element"},
    {C::OneElementInline, "один элемент", "one element"},
    {C::TTitle, "Надёжность во времени: R(t) при показательном законе отказов",
     "Reliability over time R(t) with exponential lifetimes"},
    {C::TAxis, "время t, ч", "time t, h"},
    {C::ImportanceTitle, "Значимость элементов по Бирнбауму при p = %1", "Birnbaum importance of the elements at p = %1"},
    {C::ImportanceAxis, "значимость", "importance"},
    {C::ElementAxis, "элемент", "element"},
    {C::Hours, "%1 ч", "%1 h"},
    {C::Rate, "&Интенсивность отказов λ, 1/1000 ч:", "Failure &rate λ, per 1,000 h:"},
    {C::OwnRate, "Своя λ для элемента:", "Own λ for element:"},
    {C::OwnRateName, "Своя интенсивность отказов элемента %1", "Own failure rate of element %1"},
    {C::Span, "&Шкала времени до, ч:", "Time a&xis up to, h:"},
    {C::Mission, "За&данное время работы, ч:", "&Mission time, h:"},
    {C::Scheme, "Схема:", "Scheme:"},
    {C::Save, "&Сохранить рисунок…", "&Save picture…"},
    {C::SavePng, "Сохранить как PNG…", "Save as PNG…"},
    {C::SaveSvg, "Сохранить как SVG…", "Save as SVG…"},
    {C::SaveFailed, "Не удалось записать файл %1", "Could not write the file %1"},
    {C::TouchTag, "%1, касание", "%1, touch"},
    {C::OwnP, "свои p: %1", "own p: %1"},
    {C::AtP, "При p = %1", "At p = %1"},
    {C::Crossings, "Пересечения кривых внутри (0, 1):", "Where curves cross inside (0, 1):"},
    {C::Crossing, "%1 и %2: %3", "%1 and %2: %3"},
    {C::Touch, "%1 и %2 касаются: %3", "%1 and %2 touch: %3"},
    {C::Identical, "%1 и %2 совпадают при любом %3", "%1 and %2 coincide at every %3"},
    {C::NoCrossings, "нет", "none"},
    {C::Meaning, "Что это значит:", "What this means:"},
    {C::BetterNever, "%1 ни при каком p не надёжнее одного элемента.", "%1 is at no p more reliable than one element."},
    {C::BetterWhere, "%1 надёжнее одного элемента при %2.", "%1 is more reliable than one element for %2."},
    {C::BetterEvery, "любом p между 0 и 1", "every p between 0 and 1"},
    {C::Above, "p > %1", "p > %1"},
    {C::Below, "p < %1", "p < %1"},
    {C::Between, "%1 < p < %2", "%1 < p < %2"},
    {C::And, " и ", " and "},
    {C::Best, "Надёжнее всех при p = %1: %2.", "Most reliable at p = %1: %2."},
    {C::RateLine, "λ = %1 на 1000 ч", "λ = %1 per 1,000 h"},
    {C::OwnRates, "свои λ: %1", "own λ: %1"},
    {C::AtMission, "При t = %1", "At t = %1"},
    {C::MeanLife, "Средняя наработка до отказа (точно):", "Mean time to failure (exact):"},
    {C::Never, "∞ (не отказывает)", "∞ (never fails)"},
    {C::Longer, "Дольше одного элемента в среднем работает: %1.", "Lasts longer on average than one element: %1."},
    {C::NoneLonger, "Ни одна схема в среднем не работает дольше одного элемента.",
     "No scheme lasts longer on average than one element."},
    {C::ImportanceAt, "Значимость при p = %1", "Importance at p = %1"},
    {C::MostOne, "важнее всего элемент %1 (%2)", "element %1 matters most (%2)"},
    {C::MostMany, "важнее всего элементы %1 (%2)", "elements %1 matter most (%2)"},
    {C::NoneMatters, "ни один элемент сам не решает исход (значимость 0)",
     "no element decides the outcome alone (importance 0)"},
    {C::Notation, "xi — элемент i работает (xi = 1), ¬xi — отказал; произведение — «и», ∨ — «или».",
     "xi: element i works (xi = 1); ¬xi: it failed; a product is “and”, ∨ is “or”."},
    {C::Firing, "Сработал вентиль И разреза %1: сигнала на выходе нет.",
     "The AND gate of cut %1 fires: no signal at the output."},
    {C::FiringMany, "Сработали вентили И разрезов %1: сигнала на выходе нет.",
     "The AND gates of cuts %1 fire: no signal at the output."},
    {C::NotFiring, "Ни один вентиль И не сработал: сигнал доходит до выхода.",
     "No AND gate fires: the signal reaches the output."},
    {C::TopEvent, "Событие «нет сигнала на выходе»", "Event “no signal at the output”"},
    {C::Happens, "✘ происходит", "✘ occurs"},
    {C::NotHappens, "✔ не происходит", "✔ does not occur"},
    {C::OrGate, "ИЛИ", "OR"},
    {C::AndGate, "И", "AND"},
    {C::Cut, "разрез %1", "cut %1"},
    {C::Fires, "✘ сработал", "✘ fires"},
    {C::Quiet, "✔ не сработал", "✔ does not fire"},
    {C::Element, "элемент %1", "element %1"},
    {C::TreeName, "Дерево отказов события «нет сигнала на выходе»", "Fault tree of the event “no signal at the output”"},
    {C::TCrossings, "Пересечения кривых при t > 0:", "Where curves cross for t > 0:"},
    {C::AllEqual, "При p = %1 все кривые дают R = %2: ни одна не надёжнее другой.",
     "At p = %1 every curve gives R = %2: none is more reliable than another."},
    {C::SameLife, "Столько же, сколько один элемент (%1), в среднем работает: %2.",
     "Lasts as long on average as one element (%1): %2."},
    {C::AllSameLife, "Каждая схема в среднем работает столько же, сколько один элемент: %1.",
     "Every scheme lasts as long on average as one element: %1."},
    {C::AxisWidened, "время t, ч (шкала расширена до заданного времени)", "time t, h (axis widened to the mission time)"},
    {C::Repeated, "▲ — повторяющееся событие: элемент входит в несколько разрезов",
     "▲ repeated event: the element belongs to several cuts"},
};
using Texts = language::TextTable<kTexts>;

// These decimals decide more than looks. Curves count as equally reliable, lives as equally long
// and elements as one importance group when their printed figures match, so changing the decimals
// of reliability, hours or importance also changes what the texts claim.
constexpr int kReliabilityDecimals = 5;  // as the scheme tabs show R
constexpr int kMeetingDecimals = 4;
constexpr int kSettingDecimals = 2;      // as the p controls show it
constexpr int kRateDecimals = 3;
constexpr int kHourDecimals = 1;
constexpr int kImportanceDecimals = 4;   // as the elements table shows it

QString number(double v, int decimals) { return QString::number(v, 'f', decimals); }

// "3 = 0.50, 5 = 0.70" for the elements that have a value of their own.
template <typename Own, typename Format>
QString ownList(const Own& own, Format format) {
    // Elements are numbered from 1 but stored from 0, hence e - 1. An entry that is not set means
    // the element follows the common value, and it is left out.
    QStringList parts;
    for (int e = 1; e <= kElements; ++e)
        if (own[e - 1]) parts << QStringLiteral("%1 = %2").arg(e).arg(format(*own[e - 1]));
    return parts.join(QStringLiteral(", "));
}

// "At p = 0.90" with the own values after it, if any.
template <typename Own, typename Format>
QString withOwn(const QString& head, const Own& own, Format format, C ownKey, language::Language lang) {
    // The list is built first so that a head without own values gets no empty brackets. With one
    // own value the result is "At p = 0.90 (own p: 3 = 0.50)"; a closing colon is left to the
    // caller, since it belongs after the bracket.
    const QString list = ownList(own, format);
    return list.isEmpty() ? head : head + QStringLiteral(" (") + text(ownKey, lang).arg(list) + QLatin1Char(')');
}

// An end at 0 or 1 is the edge of the range and is not printed. The intervals 0 to 0.2 and 0.7 to
// 1 read "p < 0.2000 and p > 0.7000", while 0.2 to 0.7 gives "0.2000 < p < 0.7000".
QString intervals(const std::vector<analysis::Interval>& in, language::Language lang) {
    QStringList parts;
    for (const analysis::Interval& i : in) {
        // The full range has to be tested first: it also meets the next condition and would
        // otherwise read "p < 1.0000".
        if (i.from <= 0 && i.to >= 1)
            parts << text(C::BetterEvery, lang);
        else if (i.from <= 0)
            parts << text(C::Below, lang).arg(meetingP(i.to));
        else if (i.to >= 1)
            parts << text(C::Above, lang).arg(meetingP(i.from));
        else
            parts << text(C::Between, lang).arg(meetingP(i.from), meetingP(i.to));
    }
    return parts.join(text(C::And, lang));
}

// A curve's name after the start of a sentence.
QString inline_(int curve, language::Language lang) {
    // Only the single element changes its form here; scheme names are the same in any position.
    return curve == kElementCurve ? text(C::OneElementInline, lang) : curveName(curve, lang);
}

// A figure stays on the line of what it measures: "p = 0.5000" never breaks around its signs.
QString keepTogether(QString s) {
    // Swaps the plain spaces around a sign for non-breaking ones.
    const QChar nbsp(0x00A0);
    for (const char* sign : {"=", "<", ">"}) {
        // A sign matches only with a plain space on each side. The finished texts therefore no
        // longer contain " = " with ordinary spaces, which matters to code that searches them.
        const QString spaced = QLatin1Char(' ') + QLatin1String(sign) + QLatin1Char(' ');
        s.replace(spaced, nbsp + QLatin1String(sign) + nbsp);
    }
    return s;
}

QString names(const std::vector<int>& curves, language::Language lang) {
    QStringList parts;
    for (int c : curves) parts << inline_(c, lang);
    return parts.join(QStringLiteral(", "));
}

// The crossings of the curves shown, then the pairs that coincide; "none" for neither.
template <class Where>
QStringList meetingLines(const std::vector<analysis::Crossing>& crossings, const std::vector<std::pair<int, int>>& identical,
                         analysis::SchemeSet shown, const QString& axis, Where where, language::Language lang) {
    // A meeting is listed only when both of its curves are shown. The first curve opens the line
    // and takes its full name, the second stands inside it and takes the inline one. The where
    // argument turns a position into words, so the same code serves both axes.
    QStringList out;
    for (const analysis::Crossing& x : crossings)
        if (shows(shown, x.a) && shows(shown, x.b))
            out << text(x.touching ? C::Touch : C::Crossing, lang).arg(curveName(x.a, lang), inline_(x.b, lang), where(x.at));
    for (auto [a, b] : identical)
        if (shows(shown, a) && shows(shown, b)) out << text(C::Identical, lang).arg(curveName(a, lang), inline_(b, lang), axis);
    // Tested after the filtering, so "none" also appears when every meeting found involves a
    // hidden curve.
    if (out.isEmpty()) out << text(C::NoCrossings, lang);
    return out;
}

}  // namespace

QString text(C key, language::Language lang) { return Texts::text(key, lang); }

QString curveName(int curve, language::Language lang) {
    // Must come before the lookup below, which takes any other curve number as an index into
    // kSchemes.
    if (curve == kElementCurve) return text(C::OneElement, lang);
    return analysis::texts::schemeName(analysis::kSchemes[std::size_t(curve)], lang);
}

QString reliability(double r) { return number(r, kReliabilityDecimals); }
QString meetingP(double p) { return number(p, kMeetingDecimals); }
QString settingP(double p) { return number(p, kSettingDecimals); }
// Takes failures per 1,000 h; a rate per hour has to be scaled by the caller, as overTimeText
// does.
QString rate(double perThousandHours) { return number(perThousandHours, kRateDecimals); }
QString importance(double i) { return number(i, kImportanceDecimals); }

QString meetingAtP(double p) { return QStringLiteral("p = ") + meetingP(p); }
QString meetingAtT(double t, language::Language lang) { return QStringLiteral("t = ") + hours(t, lang); }

QString hours(double h, language::Language lang) {
    // An element or scheme that never fails has an infinite mean life, which would otherwise print
    // as "inf" with a unit after it.
    if (std::isinf(h)) return text(C::Never, lang);
    return text(C::Hours, lang).arg(number(h, kHourDecimals));
}

// The best curves are found in two passes, because the highest reliability is known only after
// every shown curve has been read. The meetings and the comparison with one element then cover the
// whole range of p, not just the chosen value.
QString againstPText(const analysis::AgainstP& f, analysis::SchemeSet shown, language::Language lang) {
    QStringList out;
    const QString p = settingP(f.setting.p);
    // The + binds tighter than <<, so the colon ends the heading instead of becoming a line of its
    // own.
    out << withOwn(text(C::AtP, lang).arg(p), f.setting.own, settingP, C::OwnP, lang) + QLatin1Char(':');
    // Starts below any reliability, so the first shown curve replaces it even when its R is 0.
    double top = -1;
    int curves = 0;
    for (int c = 0; c < kCurves; ++c)
        if (shows(shown, c)) {
            out << curveName(c, lang) + QStringLiteral(": R = ") + reliability(f.atP[c]);
            top = std::max(top, f.atP[c]);
            ++curves;
        }
    // Equal as the reader sees them: the same printed figure.
    std::vector<int> best;
    // With five decimals 0.978484 and 0.978476 both print as 0.97848, so both are named as best
    // although one is slightly higher.
    for (int c = 0; c < kCurves; ++c)
        if (shows(shown, c) && reliability(f.atP[c]) == reliability(top)) best.push_back(c);
    // When every shown curve reached the list of the best there is no winner, and the text says so
    // instead of naming them all.
    out << (int(best.size()) == curves ? text(C::AllEqual, lang).arg(p, reliability(top))
                                       : text(C::Best, lang).arg(p, names(best, lang)));

    out << QString() << text(C::Crossings, lang);
    out << meetingLines(f.crossings, f.identical, shown, QStringLiteral("p"), [](double at) { return meetingAtP(at); }, lang);

    out << QString() << text(C::Meaning, lang);
    // Runs over the schemes only: the single element is what they are measured against.
    for (int c = 0; c < kSchemeCount; ++c) {
        if (!shows(shown, c)) continue;
        // No interval at all means the scheme never beats one element.
        out << (f.better[c].empty() ? text(C::BetterNever, lang).arg(curveName(c, lang))
                                    : text(C::BetterWhere, lang).arg(curveName(c, lang), intervals(f.better[c], lang)));
    }
    return keepTogether(out.join(QLatin1Char('\n')));
}

// Follows the plan of againstPText, but with rates, the mission time and mean lives. The lives of
// the schemes are then sorted against that of the single element.
QString overTimeText(const analysis::OverTime& f, analysis::SchemeSet shown, language::Language lang) {
    // Rates are held per hour but read per rate unit. The common rate and the own ones both go
    // through this conversion, so they can be compared on the page.
    const auto perUnit = [](double perHour) { return rate(perHour * kHoursPerRateUnit); };
    QStringList out;
    out << withOwn(text(C::RateLine, lang).arg(perUnit(f.setting.rate)), f.setting.own, perUnit, C::OwnRates, lang);
    out << QString() << text(C::AtMission, lang).arg(hours(f.mission, lang)) + QLatin1Char(':');
    for (int c = 0; c < kCurves; ++c)
        if (shows(shown, c)) out << curveName(c, lang) + QStringLiteral(": R = ") + reliability(f.atMission[c]);

    out << QString() << text(C::TCrossings, lang);
    out << meetingLines(f.crossings, f.identical, shown, QStringLiteral("t"), [lang](double at) { return meetingAtT(at, lang); },
                        lang);

    out << QString() << text(C::MeanLife, lang);
    for (int c = 0; c < kCurves; ++c)
        if (shows(shown, c)) out << curveName(c, lang) + QStringLiteral(": ") + hours(f.mttf[c], lang);
    // Compared as printed, so that two lives that read the same (two infinite ones too) are equal.
    const QString single = hours(f.mttf[kElementCurve], lang);
    // A scheme that lasts less long than one element goes into neither list.
    std::vector<int> longer, same;
    int schemes = 0;
    // Sameness is tested before length: 1000.04 h against 1000.00 h both print as 1000.0 h, so the
    // scheme counts as the same and not as longer.
    for (int c = 0; c < kSchemeCount; ++c) {
        if (!shows(shown, c)) continue;
        ++schemes;
        if (hours(f.mttf[c], lang) == single)
            same.push_back(c);
        else if (f.mttf[c] > f.mttf[kElementCurve])
            longer.push_back(c);
    }
    out << QString();
    // With no scheme shown both counts are 0, and without the first test the text would claim that
    // every scheme lasts as long as one element.
    if (schemes > 0 && int(same.size()) == schemes) {
        out << text(C::AllSameLife, lang).arg(single);
    } else {
        // The lines for longer and equal lives can both appear. The third is for the case where
        // neither list has a scheme in it.
        if (!longer.empty()) out << text(C::Longer, lang).arg(names(longer, lang));
        if (!same.empty()) out << text(C::SameLife, lang).arg(single, names(same, lang));
        if (longer.empty() && same.empty()) out << text(C::NoneLonger, lang);
    }
    return keepTogether(out.join(QLatin1Char('\n')));
}

// Writes a block for each shown scheme: a blank line, the name, the grouped values and a verdict
// on which element matters most.
QString importanceText(const analysis::Importance& f, analysis::SchemeSet shown, language::Language lang) {
    QStringList out;
    out << withOwn(text(C::ImportanceAt, lang).arg(settingP(f.setting.p)), f.setting.own, settingP, C::OwnP, lang) +
               QLatin1Char(':');
    for (int c = 0; c < kSchemeCount; ++c) {
        if (!shows(shown, c)) continue;
        // Elements of one printed figure together, the largest first: "1, 2, 4, 5: 0.1062;  3: 0.0162".
        std::vector<std::pair<QString, analysis::ElementSet>> groups;
        // Each element joins the group with its printed figure or opens a new one. Going through
        // the elements in order, 0.10621 and 0.10618 both become "0.1062" and share a group.
        for (int e = 1; e <= kElements; ++e) {
            const QString v = importance(f.value[c][e - 1]);
            auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == v; });
            if (it == groups.end()) groups.push_back({v, analysis::bit(e)});
            else it->second |= analysis::bit(e);
        }
        // Compares the figures as numbers, read back from the very text that is shown.
        std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.first.toDouble() > b.first.toDouble(); });
        QStringList values;
        for (const auto& [v, elements] : groups) values << analysis::elementList(elements) + QStringLiteral(": ") + v;
        // The set of leading elements comes ready from the analysis and is not derived from the
        // printed groups. An empty set keeps the verdict that no element matters.
        const analysis::ElementSet most = f.most[c];
        QString verdict = text(C::NoneMatters, lang);
        if (most != 0) {
            // Needs a set with at least one member, which the test above ensures. The first
            // member's value stands for all of them in the verdict.
            const int first = analysis::members(most).front();
            verdict = text(std::popcount(unsigned(most)) == 1 ? C::MostOne : C::MostMany, lang)
                          .arg(analysis::elementList(most), importance(f.value[c][first - 1]));
        }
        out << QString() << curveName(c, lang) + QLatin1Char(':') << values.join(QStringLiteral(";  ")) << verdict + QLatin1Char('.');
    }
    return keepTogether(out.join(QLatin1Char('\n')));
}

// Gives the scheme's logic in three forms, by paths, by cuts and by failure, and closes with the
// key to the notation. Unlike the chart texts it is not passed through keepTogether.
QString formulaText(const analysis::Analysis& a, language::Language lang) {
    using analysis::Formula;
    QStringList out;
    for (Formula f : {Formula::Paths, Formula::Cuts, Formula::Failure}) out << analysis::formulaLine(a, f, lang);
    out << text(C::Notation, lang);
    return out.join(QLatin1Char('\n'));
}

// Adds to the formulas what the current state does to them: which cuts' AND gates fire, or that
// none does and the signal passes.
QString logicText(const analysis::Analysis& a, const analysis::FaultState& s, language::Language lang) {
    QStringList out{formulaText(a, lang)};
    std::vector<analysis::ElementSet> firing;
    // Gate g belongs to cut g, so the fault state must have been worked out from this same
    // analysis; otherwise the wrong cuts would be named.
    for (std::size_t g = 0; g < s.firing.size(); ++g)
        if (s.firing[g]) firing.push_back(a.cuts[g]);
    if (firing.empty())
        out << text(C::NotFiring, lang);
    else
        out << text(firing.size() == 1 ? C::Firing : C::FiringMany, lang).arg(analysis::bracedAll(firing));
    return out.join(QLatin1Char('\n'));
}

}  // namespace analysis::chart_texts
