/*
 * Turns a lesson and a list of failed-element sets into one XML byte array of quiz questions, and
 * can hand those bytes to files::write. Writer goes through the tasks and, inside each task, the
 * structures: it draws the state once, asks the verdict, and for a failing structure asks for the
 * cut with the same picture. A common p adds one numerical question per structure after all the
 * tasks. The verdicts, cuts, faults and explanations come from the lesson object; what is decided
 * here is the form of each question, its options and their marks. Everything goes through a single
 * XML stream, so each element must be closed before its sibling starts.
 */
#include "handout/MoodleQuiz.h"

#include "structure/LessonFile.h"

#include <QBuffer>
#include <QLocale>
#include <QXmlStreamWriter>
#include <algorithm>

#include "exercise/ExerciseTexts.h"
#include "files/RegularFile.h"
#include "plot/Picture.h"
#include "plot/StructureDrawing.h"

namespace handout {

namespace {

using exercise::Elements;
using exercise::LessonAnswer;
using exercise::LessonExercise;
using exercise::texts::X;
using language::Language;
using Text = language::Bilingual;

// The placeholders are filled by number, so both languages of a text must use the same ones. A new
// placeholder needs a new argument at the call that fills it.
constexpr Text kCategory{"KORVIDAN: %1, серия %2", "KORVIDAN: %1, series %2"};
constexpr Text kCategoryInfo{"Задания серии %1 урока «%2» (%3 заданий).", "The tasks of series %1 of the lesson “%2” (%3 tasks)."};
constexpr Text kTaskLine{"Задание %1 из %2.", "Task %1 of %2."};
constexpr Text kVerdictName{"Серия %1, задание %2, %3: доходит ли сигнал", "Series %1, task %2, %3: does the signal reach"};
constexpr Text kVerdictAsk{"Доходит ли сигнал до выхода структуры «%1»?", "Does the signal reach the output of “%1”?"};
constexpr Text kCutName{"Серия %1, задание %2, %3: полный разрез", "Series %1, task %2, %3: complete cut"};
constexpr Text kTickAsk{"Сигнал не доходит до выхода структуры «%1». Отметьте элементы полного минимального разреза.",
                        "No signal reaches the output of “%1”. Tick the elements of a complete minimal cut."};
constexpr Text kChooseAsk{"Сигнал не доходит до выхода структуры «%1». Какой из наборов — полный минимальный разрез?",
                          "No signal reaches the output of “%1”. Which of these sets is a complete minimal cut?"};
constexpr Text kElementOption{"Элемент %1", "Element %1"};
constexpr Text kInCut{"Элемент %1 входит в полный разрез %2.", "Element %1 belongs to the complete cut %2."};
constexpr Text kAloneCuts{"Элемент %1 один отрезает выход: %2 — полный разрез.", "Element %1 alone cuts the output off: %2 is a complete cut."};
constexpr Text kNotInCut{"Элемент %1 не входит в полный разрез %2.", "Element %1 does not belong to the complete cut %2."};
constexpr Text kIsCompleteCut{"%1 — полный минимальный разрез: все его элементы отказали.",
                              "%1 is a complete minimal cut: all its elements failed."};
constexpr Text kPictureAlt{"Структура «%1» в состоянии задания. %2 Остальные работают.",
                           "“%1” in the task's state. %2 The others work."};
constexpr Text kAllWork{"Структура «%1» в состоянии задания: все элементы работают.", "“%1” in the task's state: every element works."};
constexpr Text kReliabilityName{"Серия %1, %2: надёжность при p = %3", "Series %1, %2: reliability at p = %3"};
constexpr Text kReliabilityAsk{"Надёжность каждого элемента p = %1, элементы отказывают независимо. Найдите надёжность R "
                               "структуры «%2» с тремя знаками после запятой.",
                               "Every element works with probability p = %1, independently of the others. Find the "
                               "reliability R of “%2” to three decimal places."};
constexpr Text kReliabilityIs{"R = %1.", "R = %1."};

// For text that lands in an HTML field. Double quotes are escaped as well, so the result may also
// stand inside a quoted attribute, as the picture's alt text does. The XML writer then escapes
// once more: an & in a name becomes &amp; here and &amp;amp; in the bytes, and reading the XML
// takes off just the outer layer.
QString html(const QString& text) { return text.toHtmlEscaped(); }

// 100 shared among k options, as Moodle writes it (k = 1..kMostShares).
const char* share(int k) {
    // Positions in kMoodleFractions, so a change to that table's order or length has to be
    // followed here. For k = 3, kIndex[2] is 10 and entry 10 is "33.33333"; for k = 1 it is entry
    // 0, "100". A k outside 1..kMostShares would read past the array, which is why cut() compares
    // the count with kMostShares before it chooses the tick form.
    static constexpr std::array<int, kMostShares> kIndex = {0, 8, 10, 12, 13, 14, 15, 16, 17, 18};
    return kMoodleFractions[std::size_t(kIndex[std::size_t(k - 1)])];
}

class Writer {
public:
    // Keeps references to the lesson and the request, so both must outlive the writer; moodleQuiz
    // uses it as a temporary within one expression.
    Writer(const LessonExercise& ex, const QuizRequest& r) : ex_(ex), r_(r), xml_(&bytes_) {
        xml_.setAutoFormatting(true);
        xml_.setAutoFormattingIndent(1);
    }

    // Good for one call per object: the stream appends to bytes_, and a second call would add a
    // second document after the first.
    QByteArray write() {
        xml_.writeStartDocument();
        xml_.writeStartElement(QStringLiteral("quiz"));
        category();
        // Questions come out task by task, structure by structure, each cut question right after
        // the verdict it belongs to. Two tasks on three structures give six verdict questions,
        // plus at most one cut question for each verdict that the signal fails.
        for (std::size_t t = 0; t < r_.tasks.size(); ++t)
            for (std::size_t s = 0; s < ex_.structures(); ++s) task(int(t), s);
        if (r_.p)
            for (std::size_t s = 0; s < ex_.structures(); ++s) reliability(s);
        xml_.writeEndElement();
        xml_.writeEndDocument();
        return bytes_;
    }

private:
    QString tr(const Text& t) const { return t.in(r_.lang); }
    QString tr(X key) const { return exercise::texts::text(key, r_.lang); }
    QString seed() const { return exercise::seedText(r_.seed); }
    QString name(std::size_t s) const { return exercise::texts::structureName(ex_.lesson().structures[s], r_.lang); }

    // Writes a tag with a nested text element. The value is escaped for XML only, so with
    // htmlFormat on the caller passes it through html() first, and plain fields such as the name
    // and the category turn the attribute off.
    void text(const QString& tag, const QString& value, bool htmlFormat = true) {
        xml_.writeStartElement(tag);
        if (htmlFormat) xml_.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
        xml_.writeTextElement(QStringLiteral("text"), value);
        xml_.writeEndElement();
    }

    void category() {
        xml_.writeStartElement(QStringLiteral("question"));
        xml_.writeAttribute(QStringLiteral("type"), QStringLiteral("category"));
        // A slash in a category's name is written twice, else it would start a subcategory.
        QString title = lessonTitle(ex_, r_.lang);
        title.replace(QLatin1Char('/'), QStringLiteral("//"));
        // The title and the seed go in with one two-argument arg(), which replaces both places in
        // a single pass; a title that itself contains "%2" is therefore left as the teacher wrote
        // it.
        text(QStringLiteral("category"), QStringLiteral("$course$/top/") + tr(kCategory).arg(title, seed()), false);
        text(QStringLiteral("info"),
             html(tr(kCategoryInfo).arg(seed(), lessonTitle(ex_, r_.lang), QString::number(r_.tasks.size()))));
        xml_.writeEndElement();
    }

    // A question's common head: its name, text with the pictures it shows, and general feedback.
    struct Picture {
        // Written twice, in the img address and in the file element's name. The two must match, or
        // the question would not find its picture.
        QString fileName;
        QByteArray png;
    };
    // Leaves the question element open: the caller adds the settings and answers of its type and
    // then closes it with writeEndElement(). The body arrives as finished HTML, while the general
    // feedback is plain text and is escaped here.
    void start(const QString& type, const QString& title, const QString& body, const std::optional<Picture>& picture,
               const QString& general) {
        xml_.writeStartElement(QStringLiteral("question"));
        xml_.writeAttribute(QStringLiteral("type"), type);
        text(QStringLiteral("name"), title, false);
        xml_.writeStartElement(QStringLiteral("questiontext"));
        xml_.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
        xml_.writeTextElement(QStringLiteral("text"), body);
        // The file element sits inside questiontext, beside its text, so it has to be written
        // before that element is closed. The PNG is carried in the XML itself as base64, and the
        // quiz needs no files next to it.
        if (picture) {
            xml_.writeStartElement(QStringLiteral("file"));
            xml_.writeAttribute(QStringLiteral("name"), picture->fileName);
            xml_.writeAttribute(QStringLiteral("path"), QStringLiteral("/"));
            xml_.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
            xml_.writeCharacters(QString::fromLatin1(picture->png.toBase64()));
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
        text(QStringLiteral("generalfeedback"), html(general));
        xml_.writeTextElement(QStringLiteral("defaultgrade"), QStringLiteral("1"));
        xml_.writeTextElement(QStringLiteral("penalty"), QStringLiteral("0"));
        xml_.writeTextElement(QStringLiteral("hidden"), QStringLiteral("0"));
    }
    void choices(bool single) {
        xml_.writeTextElement(QStringLiteral("single"), single ? QStringLiteral("true") : QStringLiteral("false"));
        xml_.writeTextElement(QStringLiteral("shuffleanswers"), QStringLiteral("true"));
        xml_.writeTextElement(QStringLiteral("answernumbering"), QStringLiteral("abc"));
    }
    // Takes the option and the feedback as plain text and escapes both, so callers must not escape
    // them beforehand. The numerical question writes its answer itself, because it adds a
    // tolerance and has no HTML option.
    void answer(const QString& fraction, const QString& option, const QString& feedback) {
        xml_.writeStartElement(QStringLiteral("answer"));
        xml_.writeAttribute(QStringLiteral("fraction"), fraction);
        xml_.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
        xml_.writeTextElement(QStringLiteral("text"), html(option));
        text(QStringLiteral("feedback"), html(feedback));
        xml_.writeEndElement();
    }
    QString right(const QString& why) const { return tr(X::Right) + QLatin1Char(' ') + why; }
    QString wrong(const QString& why) const { return tr(X::Wrong).arg(why); }

    // The task's line, the structure in its state, and the question asked of it.
    QString body(int t, const Picture& picture, const QString& alt, QSizeF size, const QString& ask) const {
        // All seven values are strings passed to one arg() call, so a "%3" inside a structure's
        // name is not taken for a placeholder; this is also why the width and height are turned
        // into strings first. The size is that of the drawing, rounded to whole pixels, not one
        // read from the PNG.
        return QStringLiteral("<p>%1 %2</p><p><img src=\"@@PLUGINFILE@@/%3\" alt=\"%4\" width=\"%5\" height=\"%6\"></p><p>%7</p>")
            .arg(html(tr(kTaskLine).arg(t + 1).arg(r_.tasks.size())),
                 html(exercise::texts::combinationText(ex_.lesson(), r_.tasks[std::size_t(t)], r_.lang)), picture.fileName,
                 html(alt), QString::number(qRound(size.width())), QString::number(qRound(size.height())), html(ask));
    }

    // Writes the verdict question for structure s in task t, then the cut question if the signal
    // fails. Here t counts from 0, while the texts and file names count from 1.
    void task(int t, std::size_t s) {
        const Elements& failed = r_.tasks[std::size_t(t)];
        const structure::Structure& st = ex_.lesson().structures[s];
        const Elements working = Elements::all(ex_.elements()) - failed;
        const plot::Picture drawn = taskPicture(st, working, r_.lang);
        // The task number is padded to two digits: t = 0 and s = 1 give "task01-structure2.png".
        const Picture picture{QStringLiteral("task%1-structure%2.png").arg(t + 1, 2, 10, QLatin1Char('0')).arg(s + 1),
                              plot::png(drawn)};
        // Only failed elements this structure uses are named in the alt text. When the task's
        // failures all lie in other structures, the text says that every element works, which
        // agrees with the drawing of this one.
        const Elements shownFailed = failed & ex_.uses(s);
        const QString alt = shownFailed.empty()
                                ? tr(kAllWork).arg(name(s))
                                : tr(kPictureAlt).arg(name(s), exercise::texts::combinationText(ex_.lesson(), shownFailed, r_.lang));
        const bool conducts = ex_.conducts(s, failed);
        // The window's reason for the verdict: what it says to the learner who answers otherwise.
        const QString reason = ex_.explain(s, failed, LessonAnswer{!conducts, {}}, r_.lang);

        start(QStringLiteral("multichoice"), tr(kVerdictName).arg(seed()).arg(t + 1).arg(name(s)),
              body(t, picture, alt, drawn.size, tr(kVerdictAsk).arg(name(s))), picture, reason);
        choices(true);
        // One pass per option; the option that agrees with the verdict gets 100. For a failing
        // structure the first pass writes Conducts with 0 and the second writes Fails with 100,
        // both built on the same reason.
        for (const bool saysConducts : {true, false})
            answer(QLatin1String(saysConducts == conducts ? "100" : "0"), tr(saysConducts ? X::Conducts : X::Fails),
                   saysConducts == conducts ? right(reason) : wrong(reason));
        xml_.writeEndElement();
        // The picture is passed on rather than drawn again, but its bytes are embedded in both
        // questions, so each one stands by itself.
        if (!conducts) cut(t, s, picture, alt, drawn.size);
    }

    void cut(int t, std::size_t s, const Picture& picture, const QString& alt, QSizeF size) {
        const Elements& failed = r_.tasks[std::size_t(t)];
        const Elements working = Elements::all(ex_.elements()) - failed;
        const Elements options = failed & ex_.uses(s);
        const analysis::SetList found = ex_.engine(s).completeCuts(working, kMostListedCuts);
        const std::vector<Elements>& cuts = found.first;
        if (cuts.empty()) return;  // a structure that fails with nothing failed has no cut to ask
        // Asks for the explanation of an answer that has the verdict right (false, the signal does
        // not arrive) and names the picked elements, so that the words deal with the cut and not
        // with the verdict.
        const auto explainPick = [&](const Elements& picked) {
            return ex_.explain(s, failed, LessonAnswer{false, picked}, r_.lang);
        };
        // All three limits must hold for the tick form: one cut, few enough elements to share 100,
        // few enough options. With the single cut {2, 4} among the failed elements {1, 2, 4}, the
        // options 2 and 4 earn 50 each and 1 costs 100. A second cut would make some elements
        // right for one cut and wrong for the other, so such a state goes to the set form below.
        const bool tick = found.count == 1 && cuts.front().count() <= kMostShares && options.count() <= kMostOptions;
        const QString title = tr(kCutName).arg(seed()).arg(t + 1).arg(name(s));
        if (tick) {
            const Elements& c = cuts.front();
            const QString braced = exercise::bracedElements(c);
            start(QStringLiteral("multichoice"), title, body(t, picture, alt, size, tr(kTickAsk).arg(name(s))), picture,
                  tr(kIsCompleteCut).arg(braced));
            choices(false);
            for (int e : options.members()) {
                const QString option = tr(kElementOption).arg(exercise::namedElements(ex_.lesson(), Elements::of({e}), r_.lang));
                if (c.contains(e)) {
                    // Without it the rest is no cut: the window's words say which path stays whole.
                    const QString why = c.count() == 1 ? tr(kAloneCuts).arg(QString::number(e), braced)
                                                       : tr(kInCut).arg(QString::number(e), braced) + QLatin1Char(' ') +
                                                             explainPick(c - Elements::of({e}));
                    answer(QString::fromLatin1(share(c.count())), option, right(why));
                } else {
                    // The feedback explains the whole cut with this element added, which is the
                    // answer of a learner who ticked one element too many.
                    answer(QStringLiteral("-100"), option,
                           wrong(tr(kNotInCut).arg(QString::number(e), braced) + QLatin1Char(' ') +
                                 explainPick(c | Elements::of({e}))));
                }
            }
            xml_.writeEndElement();
            return;
        }
        std::vector<Elements> wrongSets = notCuts(s, failed, cuts);
        start(QStringLiteral("multichoice"), title, body(t, picture, alt, size, tr(kChooseAsk).arg(name(s))), picture,
              tr(kIsCompleteCut).arg(exercise::bracedElements(cuts.front())));
        choices(true);
        std::vector<std::pair<Elements, bool>> sets;
        for (const Elements& c : cuts) sets.push_back({c, true});
        for (const Elements& w : wrongSets) sets.push_back({w, false});
        // Right and wrong sets are merged into one order of their own, so the place of a set in
        // the file does not tell whether it is a cut, and equal input gives equal bytes.
        std::sort(sets.begin(), sets.end());
        for (const auto& [set, isCut] : sets) {
            const QString braced = exercise::bracedElements(set);
            answer(QLatin1String(isCut ? "100" : "0"), braced,
                   isCut ? right(tr(kIsCompleteCut).arg(braced)) : wrong(explainPick(set)));
        }
        xml_.writeEndElement();
    }

    // Sets a learner might take for a complete minimal cut: a cut with an element left out, one
    // with a failed element too many, one with an element swapped for a working one.
    std::vector<Elements> notCuts(std::size_t s, const Elements& failed, const std::vector<Elements>& cuts) const {
        const Elements used = ex_.uses(s);
        const Elements working = used - failed;
        std::vector<Elements> found;
        // Accepts a candidate only while there is room, and only if it is neither empty nor
        // already found. The last check asks the lesson itself: a candidate that turns out to be
        // another complete minimal cut has no fault and is dropped, since it must not be marked 0.
        const auto offer = [&](const Elements& set) {
            if (int(found.size()) >= kMostWrongSets || set.empty()) return;
            if (std::find(found.begin(), found.end(), set) != found.end()) return;
            if (ex_.cutFault(s, failed, set) != exercise::CutFault::None) found.push_back(set);
        };
        // With failed elements {1, 2, 3} and the cut {1, 2}, where last() is 2, the candidates are
        // {1}, {1, 2, 3} and {1, w} for a working w. A cut yields at most three sets, so the first
        // cuts can use up kMostWrongSets and later ones then add nothing. For a second cut {1, 3},
        // dropping 3 gives {1} again, which offer() skips.
        for (const Elements& c : cuts) {
            const int last = c.last();
            if (c.count() > 1) offer(c - Elements::of({last}));
            const std::vector<int> extra = ((failed & used) - c).members();
            if (!extra.empty()) offer(c | Elements::of({extra.front()}));
            // Stops at the first working element whose swap is judged NotComplete, even if offer()
            // then turns that set down, so each cut tries at most one swapped set of this kind.
            for (int w : working.members()) {
                const Elements swapped = (c - Elements::of({last})) | Elements::of({w});
                if (ex_.cutFault(s, failed, swapped) == exercise::CutFault::NotComplete) {
                    offer(swapped);
                    break;
                }
            }
        }
        return found;
    }

    // Reads *r_.p without a test; write() calls it only when p is set.
    void reliability(std::size_t s) {
        const QString p = QLocale::c().toString(*r_.p, 'g', 6);
        // The vector holds p once for every element of the lesson, including those this structure
        // does not use.
        const double value = ex_.engine(s).reliability(std::vector<double>(std::size_t(ex_.elements()), *r_.p));
        const QString figure = QLocale::c().toString(value, 'f', 6);
        start(QStringLiteral("numerical"), tr(kReliabilityName).arg(seed(), name(s), p),
              QStringLiteral("<p>%1</p>").arg(html(tr(kReliabilityAsk).arg(p, name(s)))), std::nullopt,
              tr(kReliabilityIs).arg(figure));
        xml_.writeStartElement(QStringLiteral("answer"));
        xml_.writeAttribute(QStringLiteral("fraction"), QStringLiteral("100"));
        // The expected figure keeps six decimals although three are asked for. Rounding to three
        // moves a value by at most 0.0005, which is within the tolerance of 0.001: for 0.891500
        // both 0.891 and 0.892 are accepted. The C locale keeps the decimal point whatever the
        // quiz's language.
        xml_.writeTextElement(QStringLiteral("text"), figure);
        xml_.writeTextElement(QStringLiteral("tolerance"), QLocale::c().toString(kReliabilityTolerance, 'g', 6));
        text(QStringLiteral("feedback"), html(tr(kReliabilityIs).arg(figure)));
        xml_.writeEndElement();
        xml_.writeEndElement();
    }

    const LessonExercise& ex_;
    const QuizRequest& r_;
    // Must stay declared before xml_: members are constructed in this order and destroyed in
    // reverse, and xml_ writes through a pointer to these bytes.
    QByteArray bytes_;
    QXmlStreamWriter xml_;
};

}  // namespace

plot::Picture taskPicture(const structure::Structure& s, const structure::Elements& working, language::Language lang) {
    // At the start of the run: the signal has not left the input yet.
    return plot::structurePicture(s, working, lang, 0.0);
}

QString lessonTitle(const exercise::LessonExercise& lesson, language::Language lang) {
    static constexpr language::Bilingual kBuiltIn{"Три схемы из пяти элементов", "Three schemes of five elements"};
    // The built-in lesson is recognised by comparison, not by where it was loaded from, so a
    // lesson that compares equal to it gets the bilingual title too.
    return lesson.lesson() == structure::builtInLesson() ? kBuiltIn.in(lang) : lesson.lesson().title;
}

// Keeps the order of the series, so a task's index here is still its number less one.
std::vector<structure::Elements> tasksOf(const exercise::Series& series) {
    std::vector<structure::Elements> tasks;
    for (exercise::ElementSet failed : series.tasks) tasks.push_back(structure::Elements::fromMask(failed));
    return tasks;
}

QByteArray moodleQuiz(const exercise::LessonExercise& lesson, const QuizRequest& request) {
    return Writer(lesson, request).write();
}

QString writeMoodleQuiz(const exercise::LessonExercise& lesson, const QuizRequest& request, const QString& path,
                        language::Language messages) {
    // The request's language sets the words of the quiz, and messages only those of a refusal. The
    // quiz is complete in memory before the file is touched.
    return files::write(path, moodleQuiz(lesson, request), messages);
}

}  // namespace handout
