#pragma once
// The exercise's words in both languages: the window's captions, and the answers, marks and
// scores that the window and the report print alike.
#include <QString>

#include "language/Bilingual.h"
#include "exercise/Exercise.h"
#include "exercise/LessonSeries.h"

namespace exercise::texts {

enum class X {
    Title, SeriesBox, SeedLabel, LengthLabel, Start, Random, Stored, Save, Open, NoSeries, SeriesSeeded,
    SeriesStored, TaskTitle, Failed, NoneFailed, AllFailed, StartHint, AnswerHint, CheckedHint, Seen,
    Conducts, Fails, CutLabel, CutName, Right, Wrong, Check, Next, Finished, FinishedHint, ScoreScheme,
    ScoreOverall, NothingAnswered, ResultsTitle, ResultsNote, HeadNumber, HeadFailed, HeadSeen,
    AnswerConducts, AnswerFails, Pending, Yes, No, Close, DiscardQuestion, FileFilter, SaveTitle,
    OpenTitle, OpenFailed, FileName, StoredFileName, LearnerLabel, GroupLabel, Abandon, Learner, Group,
    EndQuestion, AbandonQuestion, LessonLine, LessonFailed, LessonNoneFailed, LessonStartHint, LessonAnswerHint,
    LessonCheckedHint, LessonFileName, ExamMode, ExamTip, ExamInfo, Teacher, QuizAction, SheetsAction,
    GradeAction, QuizTitle, QuizFilter, SheetsTitle, SheetsFilter, LearnersLabel, HandoutWritten, Preparing,
    Count
};

QString text(X key, language::Language lang);

// What the learner answered for one scheme: "проходит", "не проходит {1, 3}" with the cut picked.
QString answerText(const exercise::SchemeAnswer& answer, language::Language lang);
QString answerText(const exercise::LessonAnswer& answer, language::Language lang);
// A lesson's elements by number: "3, 17".
QString elementNumbers(const exercise::Elements& s);
// A structure as a lesson names it, by its id where it has no name in either language.
QString structureName(const structure::Structure& s, language::Language lang);
// The failed elements of a task on a lesson, with their names; the working ones are not listed,
// as a large lesson has hundreds.
QString combinationText(const structure::Lesson& lesson, const exercise::Elements& failed, language::Language lang);
// A mark and a word, so right and wrong read without colour: "✔ верно", "✘ неверно".
QString markText(bool right, language::Language lang);
// One scheme's answer to a task as a list of tasks shows it: its mark and what was said,
// "✔ проходит"; and in words, with why a wrong one is wrong: "✘ неверно: проходит. …".
QString markedAnswer(exercise::Scheme scheme, exercise::ElementSet failed, const exercise::SchemeAnswer& answer,
                     language::Language lang);
QString judgedAnswer(exercise::Scheme scheme, exercise::ElementSet failed, const exercise::SchemeAnswer& answer,
                     language::Language lang);
// The failed and working elements of a task.
QString combinationText(exercise::ElementSet failed, language::Language lang);
// Who answered, as the window and the report show it: "Ученик: Иванова А. · группа ИТ-21"; empty
// when neither is given.
QString learnerText(const exercise::Results& r, language::Language lang);
QString learnerText(const QString& learner, const QString& group, language::Language lang);
// The file name a results file is offered under: the learner, the group, the day the series was
// given and its seed, so a class saving into one folder does not overwrite each other's files.
QString suggestedFileName(const exercise::Results& r, language::Language lang);
// On a lesson: the lesson's title takes the place of the stored combinations' mark.
QString suggestedFileName(const exercise::LessonResults& r, language::Language lang);
// Right of answered, with the share in whole percent: "7 из 9 (78 %)".
QString tallyText(const exercise::Tally& t, language::Language lang);

}  // namespace exercise::texts
