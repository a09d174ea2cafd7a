/*
 * Turns answers, failed elements, scores and learner details into Russian or English wording, and
 * builds the default names of results files. A constant table supplies the phrases by key, and the
 * functions below fill its numbered placeholders with values already formatted elsewhere. Nothing
 * here keeps changeable state: the language arrives with every call, so a change of language takes
 * effect on the next call. Right and wrong are worked out afresh from the scheme, the failed
 * elements and the answer, not read from a stored mark. The overloads let the five-element schemes
 * and the lessons share the same phrases although their element sets have different types.
 */
#include "exercise/ExerciseTexts.h"

#include <QStringList>

#include "analysis/Palette.h"
#include "analysis/Text.h"
#include "language/TextTable.h"

namespace exercise::texts {

namespace {

// One row per key, Russian then English, in the order of the enum X up to Count; a new key needs
// its row at the matching place. Both wordings of a row must use the same placeholders, because
// callers pass the same arguments whatever the language. A single & marks the shortcut letter of a
// caption, so letters should not clash among controls shown together.
constexpr language::Entry<X> kTexts[] = {
    {X::Title, "Упражнение", "Exercise"},
    {X::SeriesBox, "Серия заданий", "Series of tasks"},
    {X::SeedLabel, "Номер &серии:", "&Seed:"},
    {X::LengthLabel, "За&даний:", "&Tasks:"},
    {X::Start, "&Начать", "St&art"},
    {X::Random, "Сл&учайная серия", "&Random series"},
    {X::Stored, "&Комбинации B0–B5", "Stored &B0–B5"},
    {X::Save, "Со&хранить результаты…", "Sa&ve results…"},
    {X::Open, "&Открыть результаты…", "&Open results…"},
    {X::NoSeries, "Серия не начата.", "No series yet."},
    {X::SeriesSeeded, "Серия № %1 · заданий: %2 · начата %3", "Series seed %1 · tasks: %2 · given %3"},
    {X::SeriesStored, "Комбинации B0–B5 таблицы · заданий: %1 · начата %2",
     "The table's combinations B0–B5 · tasks: %1 · given %2"},
    {X::TaskTitle, "Задание %1 из %2", "Task %1 of %2"},
    {X::Failed, "Отказали элементы %1; работают %2.", "Failed elements: %1; working: %2."},
    {X::NoneFailed, "Все пять элементов работают.", "All five elements work."},
    {X::AllFailed, "Отказали все пять элементов.", "All five elements have failed."},
    {X::StartHint,
     "Введите номер серии, который дал преподаватель, и нажмите «Начать», или начните случайную серию. "
     "Каждое задание ставится на схемы главного окна без построения.",
     "Type the seed your teacher gave and press \"Start\", or start a random series. Each task is put "
     "on the main window's schemes without a run."},
    {X::AnswerHint,
     "Комбинация стоит на схемах главного окна. Скажите для каждой схемы, доходит ли сигнал до выхода; "
     "если нет — отметьте элементы полного минимального разреза. Затем «Проверить».",
     "The combination is on the main window's schemes. Say for each scheme whether the signal reaches "
     "the output; if not, tick the elements of a complete minimal cut. Then \"Check\"."},
    {X::CheckedHint, "Проверено: построение в главном окне показывает, куда доходит сигнал.",
     "Checked: the run in the main window shows how far the signal gets."},
    {X::Seen, "Ответ был виден до ответа («Построить» или отчёт): в результатах задание отмечено.",
     "The answer was seen before answering (\"Construct\" or a report): the task is marked in the results."},
    {X::Conducts, "Сигнал доходит", "Signal reaches output"},
    {X::Fails, "Сигнал не доходит", "No signal at output"},
    {X::CutLabel, "Полный разрез:", "Complete cut:"},
    {X::CutName, "%1: элемент %2 в разрезе", "%1: element %2 in the cut"},
    {X::Right, "✔ Верно.", "✔ Right."},
    {X::Wrong, "✘ Неверно. %1", "✘ Wrong. %1"},
    {X::Check, "&Проверить", "Chec&k"},
    {X::Next, "С&ледующее задание", "&Next task"},
    {X::Finished, "Серия окончена", "Series finished"},
    {X::FinishedHint, "Верных ответов: %1. Результаты можно сохранить.", "Right answers: %1. The results can be saved."},
    {X::ScoreScheme, "%1: %2", "%1: %2"},
    {X::ScoreOverall, "Всего: %1", "Overall: %1"},
    {X::NothingAnswered, "Проверенных ответов пока нет.", "No answers checked yet."},
    {X::ResultsTitle, "&Результаты", "Res&ults"},
    {X::ResultsNote, "✔ верный ответ, ✘ неверный; {…} — выбранный разрез.", "✔ right, ✘ wrong; {…} the cut picked."},
    {X::HeadNumber, "№", "No."},
    {X::HeadFailed, "Отказали", "Failed"},
    {X::HeadSeen, "Увидено\nдо ответа", "Seen before\nanswering"},
    {X::AnswerConducts, "проходит", "conducts"},
    {X::AnswerFails, "не проходит %1", "fails %1"},
    {X::Pending, "ждёт ответа", "not answered"},
    {X::Yes, "да", "yes"},
    {X::No, "нет", "no"},
    {X::Close, "&Закрыть", "&Close"},
    {X::DiscardQuestion, "Ответы этой серии не сохранены. Заменить их?",
     "The answers of this series are not saved. Replace them?"},
    {X::FileFilter, "Результаты упражнения (*.json)", "Exercise results (*.json)"},
    {X::SaveTitle, "Сохранить результаты упражнения", "Save exercise results"},
    {X::OpenTitle, "Открыть результаты упражнения", "Open exercise results"},
    {X::OpenFailed, "Результаты из «%1» не открыты. %2", "The results in \"%1\" were not opened. %2"},
    {X::FileName, "упражнение", "exercise"},
    {X::StoredFileName, "B0-B5", "B0-B5"},
    {X::LearnerLabel, "Уч&еник:", "&Learner:"},
    {X::GroupLabel, "&Группа:", "&Group:"},
    {X::Abandon, "Прер&вать серию", "Aban&don series"},
    {X::Learner, "Ученик: %1", "Learner: %1"},
    {X::Group, "группа %1", "group %1"},
    {X::EndQuestion, "Ответы упражнения не сохранены. Сохранить их?",
     "The exercise answers are not saved. Save them?"},
    {X::AbandonQuestion, "Прервать серию? Задания без ответа пропадут.",
     "Abandon the series? The tasks not answered are dropped."},
    {X::LessonLine, "Урок «%1» · элементов: %2 · схем: %3 · SHA-256 %4…",
     "Lesson “%1” · elements: %2 · structures: %3 · SHA-256 %4…"},
    {X::LessonFailed, "Отказали элементы: %1.", "Failed elements: %1."},
    {X::LessonNoneFailed, "Все элементы урока работают.", "All the lesson's elements work."},
    {X::LessonStartHint,
     "Введите номер серии, который дал преподаватель, и нажмите «Начать», или начните случайную серию. "
     "Каждое задание ставится на схемы урока в режиме работы конструктора схем.",
     "Type the seed your teacher gave and press \"Start\", or start a random series. Each task is put "
     "on the lesson's structures in the structure editor's play mode."},
    {X::LessonAnswerHint,
     "Комбинация стоит на схемах урока в конструкторе схем. Скажите для каждой схемы, доходит ли сигнал до "
     "выхода; если нет — отметьте среди отказавших элементы полного минимального разреза. Затем «Проверить».",
     "The combination is on the lesson's structures in the structure editor. Say for each structure whether the "
     "signal reaches the output; if not, tick among the failed elements those of a complete minimal cut. Then \"Check\"."},
    {X::LessonCheckedHint, "Проверено: конструктор схем показывает, куда доходит сигнал.",
     "Checked: the structure editor shows how far the signal gets."},
    {X::LessonFileName, "урок", "lesson"},
    {X::ExamMode, "Режим &экзамена", "&Exam mode"},
    {X::ExamTip, "Следующая серия идёт как экзамен: окно анализа закрыто, пока не дан последний ответ, "
                 "а в файле результатов это отмечено.",
     "The next series is taken as an exam: the analysis window stays locked until the last answer is given, "
     "and the results file says so."},
    {X::ExamInfo, "Экзамен: окно анализа закрыто до конца серии.", "Exam: the analysis window is locked until the series ends."},
    {X::Teacher, "Учи&телю", "Teac&her"},
    {X::QuizAction, "Тест для Moodle (XML)…", "Moodle quiz (XML)…"},
    {X::SheetsAction, "Листы заданий (PDF)…", "Worksheets (PDF)…"},
    {X::GradeAction, "Оценить класс…", "Grade a class…"},
    {X::QuizTitle, "Сохранить серию как тест для Moodle", "Save the series as a Moodle quiz"},
    {X::QuizFilter, "Вопросы Moodle XML (*.xml)", "Moodle XML questions (*.xml)"},
    {X::SheetsTitle, "Сохранить листы заданий", "Save worksheets"},
    {X::SheetsFilter, "Документ PDF (*.pdf)", "PDF document (*.pdf)"},
    {X::LearnersLabel, "Сколько учеников? Ученик по порядку получает серию %1, %1 + 1, …",
     "How many learners? Learner by learner they get the series %1, %1 + 1, …"},
    {X::HandoutWritten, "Записано: %1", "Written: %1"},
    {X::Preparing, "Урок готовится к упражнениям…", "Preparing the lesson for exercises…"},
};
using Texts = language::TextTable<kTexts>;

// Indexed by the truth of "right": wrong stands at 0 and right at 1, so swapping the two would
// reverse every mark in words.
constexpr language::Bilingual kMarks[2] = {{"✘ неверно", "✘ wrong"}, {"✔ верно", "✔ right"}};
// The right answers fill %1 and the answered ones %2; a translation may reorder them in the
// sentence but not renumber them.
constexpr language::Bilingual kTally{"%1 из %2", "%1 of %2"};

}  // namespace

// Returns the phrase with its placeholders still open; callers that need values apply arg() to the
// result.
QString text(X key, language::Language lang) { return Texts::text(key, lang); }

QString answerText(const exercise::SchemeAnswer& answer, language::Language lang) {
    // The cut is looked at only for a "fails" answer, so a cut left over in a "conducts" answer
    // never shows. With elements 1 and 3 picked, the English text is "fails {1, 3}".
    return answer.conducts ? text(X::AnswerConducts, lang) : text(X::AnswerFails, lang).arg(analysis::braced(answer.cut));
}

QString answerText(const exercise::LessonAnswer& answer, language::Language lang) {
    // Same rule and same phrases as for the built-in schemes; only the formatting of the set
    // differs, since a lesson's elements are not an ElementSet.
    return answer.conducts ? text(X::AnswerConducts, lang) : text(X::AnswerFails, lang).arg(exercise::bracedElements(answer.cut));
}

QString elementNumbers(const exercise::Elements& s) {
    QStringList parts;
    // Numbers appear in the order members() yields them, and an empty set gives an empty string.
    for (int e : s.members()) parts << QString::number(e);
    return parts.join(QStringLiteral(", "));
}

QString structureName(const structure::Structure& s, language::Language lang) {
    // The name in the requested language comes first and the other language is the fallback. A
    // structure with only a Russian name therefore shows that name in English too, and the id
    // appears only when both names are empty.
    const QString& first = lang == language::English ? s.nameEn : s.nameRu;
    const QString& other = lang == language::English ? s.nameRu : s.nameEn;
    return !first.isEmpty() ? first : !other.isEmpty() ? other : s.id;
}

QString combinationText(const structure::Lesson& lesson, const exercise::Elements& failed, language::Language lang) {
    // The empty set needs its own sentence, or the general one would end in a colon with nothing
    // after it.
    if (failed.empty()) return text(X::LessonNoneFailed, lang);
    return text(X::LessonFailed, lang).arg(exercise::namedElements(lesson, failed, lang));
}

// The bool is turned into an index explicitly, matching the wrong-then-right order of kMarks.
QString markText(bool right, language::Language lang) { return kMarks[right ? 1 : 0].in(lang); }

QString markedAnswer(exercise::Scheme scheme, exercise::ElementSet failed, const exercise::SchemeAnswer& answer,
                     language::Language lang) {
    // Anything but Mark::Right counts as wrong here, so a correct "fails" verdict with a wrong cut
    // gets the same sign as a wrong verdict.
    const bool right = exercise::mark(scheme, failed, answer) == exercise::Mark::Right;
    return (right ? analysis::palette::kWorks : analysis::palette::kFails) + QLatin1Char(' ') + answerText(answer, lang);
}

QString judgedAnswer(exercise::Scheme scheme, exercise::ElementSet failed, const exercise::SchemeAnswer& answer,
                     language::Language lang) {
    // The explanation is added only to a wrong answer. explain() gives an empty text for a right
    // one, and joining that would leave a stray full stop and space at the end.
    const bool right = exercise::mark(scheme, failed, answer) == exercise::Mark::Right;
    QString full = markText(right, lang) + QStringLiteral(": ") + answerText(answer, lang);
    if (!right) full += QStringLiteral(". ") + exercise::explain(scheme, failed, answer, lang);
    return full;
}

QString combinationText(exercise::ElementSet failed, language::Language lang) {
    // None failed and all failed are taken first, so the general sentence below never has an empty
    // list on either side. With 2 and 4 failed, it names those as failed and 1, 3 and 5 as
    // working.
    if (failed == 0) return text(X::NoneFailed, lang);
    if (failed == analysis::kAllElements) return text(X::AllFailed, lang);
    return text(X::Failed, lang).arg(analysis::elementList(failed), analysis::elementList(schemes::complement(failed)));
}

QString learnerText(const exercise::Results& r, language::Language lang) { return learnerText(r.learner, r.group, lang); }

QString learnerText(const QString& learner, const QString& group_, language::Language lang) {
    // Trimming comes before the tests for emptiness, so a field holding only spaces counts as not
    // given and no bare label is shown.
    const QString name = learner.trimmed(), group = group_.trimmed();
    if (name.isEmpty() && group.isEmpty()) return {};
    if (group.isEmpty()) return text(X::Learner, lang).arg(name);
    // Each typed value goes into its own phrase, and the finished phrases are then concatenated.
    // Chaining arg() over one shared phrase would let a name that contains "%1" swallow the next
    // value.
    const QString groupPart = text(X::Group, lang).arg(group);
    // Standing alone, the group phrase opens the line, so its first letter is raised: "group 21"
    // becomes "Group 21". Only that one character changes, leaving the typed group name as it was.
    if (name.isEmpty()) return groupPart.left(1).toUpper() + groupPart.mid(1);
    return text(X::Learner, lang).arg(name) + QStringLiteral(" · ") + groupPart;
}

namespace {

// A part of a file name: letters and digits of any script stay, runs of anything else (path
// separators, quotes, spaces, control characters) become one '-', and none leads or trails.
QString fileNamePart(const QString& s) {
    constexpr int kMaxLetters = 40;  // a long name leaves room for the date and the seed
    // Works on whole code points, not UTF-16 units, so a letter outside the basic plane is tested
    // and kept as one character and never split.
    QList<char32_t> out;
    for (const char32_t c : s.toUcs4()) {
        if (QChar::isLetterOrNumber(c)) {
            if (out.size() == kMaxLetters) break;
            out.append(c);
        } else if (!out.isEmpty() && out.last() != U'-') {
            // A dash is added only after a kept character and never after another dash. " A / 21"
            // becomes "A-21": the leading space is dropped, and the space, slash and space in the
            // middle leave one dash.
            out.append(U'-');
        }
    }
    while (!out.isEmpty() && out.last() == U'-') out.removeLast();
    // Text without a single letter or digit gives an empty string, which the callers test for in
    // order to skip the part or use a standard word.
    return QString::fromUcs4(out.constData(), out.size());
}

}  // namespace

namespace {

// Joins the parts with dashes and adds the extension. `last` goes in as it is, so the caller must
// pass text already fit for a file name: seed digits, the fixed word for stored combinations or a
// cleaned title.
QString fileNameOf(const QString& learner, const QString& group, const QDateTime& date, const QString& last,
                   language::Language lang) {
    QStringList parts;
    for (const QString& who : {learner, group})
        if (const QString part = fileNamePart(who); !part.isEmpty()) parts << part;
    // This test has to come before the date is added, since it asks whether learner and group both
    // came out empty; later the list would never be empty.
    if (parts.isEmpty()) parts << text(X::FileName, lang);
    // The day is taken in UTC, so the same results suggest the same name in any time zone, though
    // it can differ from the local day near midnight. An invalid date is left out.
    if (date.isValid()) parts << date.toUTC().toString(QStringLiteral("yyyy-MM-dd"));
    parts << last;
    return parts.join(QLatin1Char('-')) + QStringLiteral(".json");
}

}  // namespace

QString suggestedFileName(const exercise::Results& r, language::Language lang) {
    // A series without a seed was made from stored combinations, so the fixed word stands where
    // the digits would be; the optional is read only after that check.
    return fileNameOf(r.learner, r.group, r.date, r.seed ? exercise::seedText(*r.seed) : text(X::StoredFileName, lang), lang);
}

QString suggestedFileName(const exercise::LessonResults& r, language::Language lang) {
    // The title is free text, so it is cleaned like the learner's name, which keeps path
    // separators out of the file name. If nothing remains, the general word for a lesson takes its
    // place before the seed.
    const QString title = fileNamePart(r.lesson.title);
    return fileNameOf(r.learner, r.group, r.date,
                      (title.isEmpty() ? text(X::LessonFileName, lang) : title) + QLatin1Char('-') + exercise::seedText(r.seed), lang);
}

QString tallyText(const exercise::Tally& t, language::Language lang) {
    // With nothing answered the text stays "0 of 0" with no percentage, which also avoids dividing
    // by zero. Otherwise adding `answered` before dividing by twice its value does the rounding: 1
    // of 8 gives (200 + 8) / 16 = 13, from 12.5. The narrow no-break space keeps the number and
    // its percent sign on one line.
    QString s = kTally.in(lang).arg(t.right).arg(t.answered);
    // Rounded to the nearest whole percent, halves up, in integers so no platform rounds otherwise.
    if (t.answered > 0) s += QStringLiteral(" (%1\u202f%)").arg((200 * t.right + t.answered) / (2 * t.answered));
    return s;
}

}  // namespace exercise::texts
