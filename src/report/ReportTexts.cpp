/*
 * Holds the report's wording in Russian and English as one compile-time table and gives out single
 * entries by key and language. Callers reach it through text(); the table itself stays private to
 * this unit. Entries are templates as much as words: a caller fills in %1 and %2, joins the
 * fragments about the applied combination, and hands the filter lines to the save dialog, so a
 * change of wording can change how a page or a dialog behaves.
 */
#include "report/ReportTexts.h"

#include "language/TextTable.h"

namespace report {

namespace {

// Entries stand in the order of W, Russian before English, and a new key belongs at the same place
// in both lists. Both languages must keep the same placeholders, since the caller fills them
// without knowing which text it got. ChangedSince starts with a semicolon because it continues
// another line. In a filter line the dialog reads the pattern in brackets, which has to agree with
// the suffix in View.cpp's kFilters.
constexpr language::Entry<W> kTexts[] = {
    {W::ReportCommand, "&Отчёт…", "&Report…"},
    {W::PrintCommand, "Пе&чать…", "Pr&int…"},
    // The analysis window's buttons: their mnemonics must not meet that window's others.
    {W::ReportButton, "&Отчёт…", "Sa&ve report…"},
    {W::PrintButton, "Пе&чать…", "Pri&nt report…"},
    {W::Title, "Отчёт: отказы элементов в трёх схемах", "Report: failed elements in three schemes"},
    {W::RunningHead, "KORVIDAN — отчёт", "KORVIDAN — report"},
    {W::Created, "Дата и время: %1", "Date and time: %1"},
    {W::LanguageLine, "Язык интерфейса: русский", "Interface language: English"},
    {W::CommonP, "Надёжность каждого элемента: p = %1", "Reliability of every element: p = %1"},
    {W::OwnP, "Надёжность элементов: %1", "Element reliabilities: %1"},
    {W::Applied, "Комбинация из таблицы, применённая последней: %1 (%2)",
     "Stored combination applied last: %1 (%2)"},
    {W::AppliedFailedOne, "отказал элемент %1", "element %1 failed"},
    {W::AppliedFailed, "отказали элементы %1", "elements %1 failed"},
    {W::AppliedNoneFailed, "все элементы работают", "all elements working"},
    {W::NotApplied, "Комбинации из таблицы не применялись.", "No stored combination has been applied."},
    {W::ChangedSince, "; состояния элементов с тех пор изменены", "; element states changed since"},
    {W::SchemesTitle, "Схемы", "Schemes"},
    {W::FigureCaption,
     "Схемы в момент отчёта: цвет квадрата — состояние элемента, зелёные линии — сигнал, насколько "
     "его успел нарисовать прогон.",
     "The schemes at the moment of the report: a square's colour is its element's state, the green "
     "lines are the signal as far as the run has drawn it."},
    {W::Legend, "Обозначения", "Legend"},
    {W::Signal, "сигнал", "signal"},
    {W::HeadScheme, "Схема", "Scheme"},
    {W::HeadFailed, "Отказали", "Failed"},
    {W::HeadVerdict, "Вывод", "Verdict"},
    {W::FailedElements, "Отказавшие элементы: %1.", "Failed elements: %1."},
    {W::AllWorking, "Все элементы работают.", "Every element works."},
    {W::Appendix, "Приложение. %1", "Appendix. %1"},
    {W::CurrentNote, "%1 — текущая комбинация схемы.", "%1 marks the current combination of each scheme."},
    {W::FailingCount, "%1: все пути разорваны в %2 из 32 комбинаций.",
     "%1: every path is cut in %2 of the 32 combinations."},
    {W::HeadRow, "№", "No."},
    {W::Page, "Страница %1 из %2", "Page %1 of %2"},
    {W::SaveTitle, "Сохранить отчёт", "Save the report"},
    {W::FilterPdf, "Отчёт PDF (*.pdf)", "Report as PDF (*.pdf)"},
    {W::FilterHtml, "Отчёт HTML (*.html)", "Report as HTML (*.html)"},
    {W::FilterPng, "Рисунок схем PNG (*.png)", "Scheme drawing as PNG (*.png)"},
    {W::FilterSvg, "Рисунок схем SVG (*.svg)", "Scheme drawing as SVG (*.svg)"},
    {W::FilterJson, "Данные отчёта JSON (*.json)", "Report data as JSON (*.json)"},
    {W::WriteFailed, "Отчёт не записан в %1: %2", "The report was not written to %1: %2"},
    {W::UnknownSuffix, "Отчёт не записан: «%1» — не .pdf, .html, .png, .svg или .json.",
     "The report was not written: \"%1\" is not .pdf, .html, .png, .svg or .json."},
    {W::PrintFailed, "Отчёт не напечатан: принтер не удалось запустить.",
     "The report was not printed: the printer could not be started."},
    {W::ChartsTitle, "Графики надёжности", "Reliability charts"},
    {W::WhyWrong, "Почему ответ неверен", "Why an answer is wrong"},
};
using Texts = language::TextTable<kTexts>;

}  // namespace

// Returns the template as it stands: placeholders are still unfilled, and the menu and button
// texts still carry the & that marks their mnemonic.
QString text(W key, language::Language lang) { return Texts::text(key, lang); }

}  // namespace report
