#pragma once
// The exercise window's own captions and wordings in both languages.
#include <QString>

#include "exercise/Exercise.h"
#include "windows/Language.h"

namespace exercise_text {

enum class X {
    Title, SeriesBox, SeedLabel, LengthLabel, Start, Random, Stored, Save, Open, NoSeries, SeriesSeeded,
    SeriesStored, TaskTitle, Failed, NoneFailed, AllFailed, StartHint, AnswerHint, CheckedHint, Seen,
    Conducts, Fails, CutLabel, CutName, Right, Wrong, Check, Next, Finished, FinishedHint, ScoreScheme,
    ScoreOverall, NothingAnswered, ResultsTitle, ResultsNote, HeadNumber, HeadFailed, HeadSeen,
    AnswerConducts, AnswerFails, Pending, Yes, No, Close, DiscardQuestion, FileFilter, SaveTitle,
    OpenTitle, OpenFailed, FileName, StoredFileName,
    Count
};

QString text(X key, language::Language lang);

// What the learner answered for one scheme: "проходит", "не проходит {1, 3}" with the cut picked.
QString answerText(const exercise::SchemeAnswer& answer, language::Language lang);
// A mark and a word, so right and wrong read without colour: "✔ верно", "✘ неверно".
QString markText(bool right, language::Language lang);
// The failed and working elements of a task.
QString combinationText(exercise::ElementSet failed, language::Language lang);
// "1, 3", or "—" for none.
QString elementsText(exercise::ElementSet s);
// Right of answered, with the share in whole percent: "7 из 9 (78 %)".
QString tallyText(const exercise::Tally& t, language::Language lang);

}  // namespace exercise_text
