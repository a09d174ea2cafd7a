/*
 * Turns the results of the analysis into sentences in Russian or English. One table holds the
 * wording as templates; the functions below pick a template by the state they are given and fill
 * its numbered places with element lists or scheme names. Nothing is kept between calls: the
 * language comes in with each one, so a caller that switches language has to ask for its texts
 * again.
 */
#include "analysis/AnalysisTexts.h"

#include <QStringList>

#include "analysis/Text.h"
#include "language/TextTable.h"

namespace analysis::texts {

namespace {

// The Russian text stands first and the English second, in the order of the enum. Both must carry
// the same %1, %2 and %3, because the code fills them without knowing the language. An & marks the
// shortcut letter, which differs between the languages. The 32 in the table note is written out in
// both texts, while the count, the marker and the row are filled in.
constexpr language::Entry<T> kTexts[] = {
    {T::Title, "Анализ", "Analysis"},
    {T::CommonP, "Надёжность элемента &p:", "Element reliability &p:"},
    {T::OwnP, "Своя p для элемента:", "Own p for element:"},
    {T::OwnPCheck, "%1", "%1"},
    {T::OwnPName, "Своя надёжность элемента %1", "Own reliability of element %1"},
    {T::TabConducts, "&%1  %2 — ✔ проходит", "&%1  %2 — ✔ conducts"},
    {T::TabFails, "&%1  %2 — ✘ нет сигнала", "&%1  %2 — ✘ fails"},
    {T::Conducts, "✔ Сигнал доходит до выхода", "✔ The signal reaches the output"},
    {T::Fails, "✘ Сигнал не доходит до выхода", "✘ No signal reaches the output"},
    {T::WhyPath, "цел путь %1", "path %1 is whole"},
    {T::WhyPaths, "целы пути %1", "paths %1 are whole"},
    {T::WhyCut, "полный разрез %1: все его элементы отказали", "cut %1 is complete: all its elements failed"},
    {T::WhyCuts, "полные разрезы %1: все их элементы отказали", "cuts %1 are complete: all their elements failed"},
    {T::PathsTitle, "Минимальные &пути", "Minimal pat&hs"},
    {T::CutsTitle, "Минимальные &разрезы", "Minimal c&uts"},
    {T::PathWhole, "✔ %1 — цел", "✔ %1 — whole"},
    {T::PathBroken, "✘ %1 — разорван: отказ %2", "✘ %1 — broken: %2 failed"},
    {T::CutComplete, "✘ %1 — полный: все отказали", "✘ %1 — complete: all failed"},
    {T::CutOpen, "✔ %1 — не полный: в работе %2", "✔ %1 — not complete: %2 working"},
    {T::ElementsTitle, "&Элементы", "&Elements"},
    {T::HeadElement, "Элемент", "Element"},
    {T::HeadState, "Состояние", "State"},
    {T::HeadP, "p", "p"},
    {T::HeadImportance, "Значимость (Бирнбаум)", "Birnbaum importance"},
    {T::Working, "✔ работает", "✔ working"},
    {T::Failed, "✘ отказ", "✘ failed"},
    {T::SchemeR, "Надёжность схемы R = %1", "Scheme reliability R = %1"},
    {T::Polynomial, "при равных p: R(p) = %1", "for equal p: R(p) = %1"},
    {T::TableTitle, "&Таблица состояний", "Structure &table"},
    {T::HeadOutput, "Выход", "Output"},
    {T::Yes, "✔ есть", "✔ yes"},
    {T::No, "✘ нет", "✘ no"},
    {T::TableNote,
     "✔ — работает, путь цел, разрез не полный;  ✘ — отказ, путь разорван, разрез полный.\n"
     "Все пути разорваны в %1 из 32 комбинаций.\n%2 — текущая комбинация, строка %3.",
     "✔ working, path whole, cut not complete;  ✘ failed, path broken, cut complete.\n"
     "Every path is cut in %1 of the 32 combinations.\n%2 marks the current combination, row %3."},
    {T::Close, "&Закрыть", "&Close"},
    {T::Bridge, "Мостиковая схема", "Bridge scheme"},
    {T::Shuttle, "Челночная схема", "Shuttle scheme"},
    {T::Plant, "Схема 3", "Layout 3"},
    {T::Concealed,
     "Идёт серия упражнений: пока в ней есть задания без ответа, здесь не видно, проходит ли сигнал, "
     "и не видно путей, разрезов, таблицы состояний и логики схем. Ответьте сами, затем нажмите "
     "«Проверить». Всё видно снова, когда серия окончена или прервана.",
     "A series of exercises is on: while any of its tasks waits for its answer, this window does not "
     "show whether the signal passes, nor the paths, cuts, structure table and logic. Answer first, "
     "then press \"Check\". Everything shows again once the series is finished or abandoned."},
    {T::TabConcealed, "&%1  %2", "&%1  %2"},
    {T::RunChanged,
     "⚠ Линии на схемах показывают построение при прежних состояниях элементов. С тех пор изменены: %1. "
     "Нажмите «Построить», чтобы увидеть текущие.",
     "⚠ The lines on the schemes show the run of the element states at Build. Changed since: %1. "
     "Press \"Construct\" to see the current ones."},
    {T::RunChangedScheme, "%1 — элементы %2", "%1, elements %2"},
    {T::Locked, "Анализ закрыт до конца серии заданий в режиме экзамена.",
     "The analysis is locked until the exam series ends."},
    {T::LockedNote,
     "Пока идёт экзамен, это окно не показывает ни одной схемы, а отчёт нельзя ни сохранить, ни напечатать. "
     "Всё вернётся, как было, когда будет дан последний ответ или серия будет прервана.",
     "While the exam is on, this window shows no structure, and no report can be saved or printed. "
     "Everything comes back as it was once the last answer is given or the series is abandoned."},
};
using Texts = language::TextTable<kTexts>;

}  // namespace

// Gives the template with its places still open; a key whose text has %1 needs arg() from the
// caller.
QString text(T key, language::Language lang) { return Texts::text(key, lang); }

// Works on its own copy, so the caller's caption keeps its shortcut. Every & goes, a doubled one
// included.
QString withoutMnemonic(QString s) { return s.remove(QLatin1Char('&')); }

QString pText(double p) {
    QString s = QString::number(p, 'f', kPTypedDecimals);
    for (int shown = kPTypedDecimals; shown > kPDecimals && s.endsWith(QLatin1Char('0')); --shown) s.chop(1);
    return s;
}

// The switch has no default, so a compiler that checks enum switches can point out a scheme added
// without a name.
QString schemeName(analysis::Scheme s, language::Language lang) {
    switch (s) {
    case analysis::Scheme::Bridge: return text(T::Bridge, lang);
    case analysis::Scheme::Shuttle: return text(T::Shuttle, lang);
    case analysis::Scheme::Plant: return text(T::Plant, lang);
    }
    // Reached only by a value outside the three cases, which gets an empty name.
    return {};
}

// The reasons are paths when the signal passes and cuts when it does not, so x.conducts picks both
// the headline and the kind of reason. The singular wording is used for exactly one reason, the
// plural for any other number.
QString verdict(const analysis::Explanation& x, language::Language lang) {
    const std::vector<analysis::ElementSet> reasons = x.reasons();
    const bool one = reasons.size() == 1;
    const QString why = x.conducts ? text(one ? T::WhyPath : T::WhyPaths, lang) : text(one ? T::WhyCut : T::WhyCuts, lang);
    return text(x.conducts ? T::Conducts : T::Fails, lang) + QStringLiteral(":\n") + why.arg(analysis::bracedAll(reasons));
}

// A broken path also names its failed elements. Both places are filled by one arg() call, so
// nothing in the first list can be taken for a place of the second.
QString pathLine(const analysis::PathState& p, language::Language lang) {
    return p.whole() ? text(T::PathWhole, lang).arg(analysis::braced(p.elements))
                     : text(T::PathBroken, lang).arg(analysis::braced(p.elements), analysis::elementList(p.failed));
}

// The marks run opposite to a path's: a complete cut gets ✘ because it stops the signal, and an
// open one lists the elements still working that keep it open.
QString cutLine(const analysis::CutState& c, language::Language lang) {
    return c.complete() ? text(T::CutComplete, lang).arg(analysis::braced(c.elements))
                        : text(T::CutOpen, lang).arg(analysis::braced(c.elements), analysis::elementList(c.working));
}

// Both sets of states and kSchemes are read with the same index, so all three must list the
// schemes in one order.
QString runChangedText(const schemes::States& atBuild, const schemes::States& now, language::Language lang) {
    QStringList changed;
    // The exclusive or keeps just the elements whose state differs, and a scheme with none is
    // passed over. An element switched off and on again since Build therefore counts as unchanged.
    for (std::size_t i = 0; i < now.size(); ++i)
        if (const schemes::ElementSet differ = atBuild[i] ^ now[i])
            changed << text(T::RunChangedScheme, lang).arg(schemeName(analysis::kSchemes[i], lang), analysis::elementList(differ));
    // The warning around the list is added only when some scheme changed, so a caller can test the
    // result for emptiness.
    return changed.isEmpty() ? QString() : text(T::RunChanged, lang).arg(changed.join(QStringLiteral("; ")));
}

}  // namespace analysis::texts
