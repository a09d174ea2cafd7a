/*
 * Turns exercise results into JSON text and reads them back, both for the built-in schemes and for
 * any lesson. Loading goes from the bounded file read through size and syntax checks to one of two
 * field readers, which throw at the first fault; the throw becomes a failed Outcome with a message
 * in the chosen language. After the fields, each reader deals the tasks again and works out the
 * score again, and refuses a file that disagrees with either. Writer and readers share the date,
 * seed and key forms, so a change to one side has to be matched on the other. Lesson results also
 * need the LessonExercise they were given on, which supplies the structure ids, the element count,
 * the dealing and the marking.
 */
#include "exercise/Results.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <optional>
#include <vector>

#include "files/RegularFile.h"
#include "files/Shown.h"
#include "schemes/SchemeKeys.h"

namespace exercise {

namespace {

// A results file holds at most 32 short tasks; anything far larger is not one, and is not
// worth parsing.
constexpr qint64 kMaxFileBytes = 1 << 20;

using Text = language::Bilingual;

// Each pair must hold the same %1, %2 places in both languages, because one chain of arg() calls
// fills whichever text is chosen.
constexpr Text kEmpty{"Файл пуст.", "The file is empty."};
constexpr Text kTooLarge{"Файл слишком велик для результатов упражнения.",
                         "The file is too large to be exercise results."};
constexpr Text kNotJson{"Файл повреждён или обрезан: это не JSON (ошибка у байта %1).",
                        "The file is damaged or cut short: it is not JSON (error at byte %1)."};
constexpr Text kForeign{"Это не результаты упражнения KORVIDAN.", "This is not a KORVIDAN exercise results file."};
constexpr Text kOtherVersion{"Результаты версии %1 эта программа не читает: она читает версии с 1 по %2.",
                             "Results of version %1 cannot be read: this program reads versions 1 to %2."};
constexpr Text kKeyTwice{"Ключ «%1» указан в одном объекте дважды.", "Key \"%1\" is given twice in one object."};
constexpr Text kMissing{"В файле нет поля «%1».", "Field \"%1\" is missing."};
constexpr Text kWrongType{"Поле «%1» должно быть %2.", "Field \"%1\" must be %2."};
// The 5 here, like the 32 in kTaskCount, is written out in the text, so a change to those limits
// has to be made in both languages too.
constexpr Text kNoElement{"Поле «%1»: элемента %2 нет, элементы — от 1 до 5.",
                          "Field \"%1\": there is no element %2, elements are 1 to 5."};
constexpr Text kTwice{"Поле «%1»: элемент %2 указан дважды.", "Field \"%1\": element %2 is listed twice."};
constexpr Text kBadSeed{"Поле «seed»: %1", "Field \"seed\": %1"};
constexpr Text kTaskCount{"Число заданий — %1, а в серии их от 1 до 32.",
                          "The file holds %1 tasks; a series has 1 to 32."};
constexpr Text kNotDealt{"Задания не совпадают с серией, которую даёт номер %1.",
                         "The tasks are not the series that seed %1 deals."};
constexpr Text kNotStored{"Задания не совпадают с шестью сохранёнными комбинациями таблицы в их порядке.",
                          "The tasks are not the six stored combinations of the table in their order."};
constexpr Text kCutForConducts{"Поле «%1» должно быть пустым: сказано, что сигнал проходит.",
                               "Field \"%1\" must be empty: the scheme is said to conduct."};
constexpr Text kScoreDisagrees{"Счёт в файле не сходится с ответами.",
                               "The score in the file does not match the answers."};
constexpr Text kOfALesson{"Это результаты по уроку «%1», а не по встроенному: откройте их, выбрав этот урок.",
                          "These are results on the lesson “%1”, not on the built-in one: open them with that lesson chosen."};
constexpr Text kOfBuiltIn{"Это результаты по встроенному уроку, а не по уроку «%1».",
                          "These are results on the built-in lesson, not on the lesson “%1”."};
// The title and short hash of the file's lesson come first, then those of the chosen one.
constexpr Text kOtherLesson{"Результаты даны по уроку «%1» (%2…), а выбран урок «%3» (%4…): по другому уроку их не оценить.",
                            "The results were given on the lesson “%1” (%2…), but the lesson chosen is “%3” (%4…): they cannot be scored against another lesson."};
constexpr Text kNoLessonElement{"Поле «%1»: элемента %2 нет, элементы урока — от 1 до %3.",
                                "Field \"%1\": there is no element %2, the lesson's elements are 1 to %3."};
constexpr Text kLessonTaskCount{"Число заданий — %1, а в серии по этому уроку их от 1 до %2.",
                                "The file holds %1 tasks; a series on this lesson has 1 to %2."};
constexpr Text kCannotOpen{"Не удалось открыть «%1»: %2", "Cannot open \"%1\": %2"};
constexpr Text kCannotSave{"Не удалось сохранить «%1»: %2", "Cannot save \"%1\": %2"};

// What a field must be, as the end of kWrongType.
constexpr Text kAString{"строкой", "a string"};
constexpr Text kAWholeNumber{"целым числом", "a whole number"};
constexpr Text kABool{"значением true или false", "true or false"};
constexpr Text kAnArray{"массивом", "an array"};
constexpr Text kAnObject{"объектом", "an object"};
constexpr Text kAnObjectOrNull{"объектом или null", "an object or null"};
constexpr Text kASource{"«seed» или «stored»", "\"seed\" or \"stored\""};
constexpr Text kADate{"датой и временем ISO 8601 в UTC, как 2025-03-01T09:30:00.000Z",
                      "a date and time in ISO 8601 in UTC, such as 2025-03-01T09:30:00.000Z"};
constexpr Text kAHash{"64 шестнадцатеричными цифрами SHA-256", "64 hex digits of a SHA-256"};
constexpr Text kASeedSource{"«seed»", "\"seed\""};
constexpr Text kAText{"текстом без одиночных суррогатов UTF-16", "text without unpaired UTF-16 surrogates"};

// Values of the "source" field, used both when writing and when comparing what was read.
const QString kSeedSource = QStringLiteral("seed");
const QString kStoredSource = QStringLiteral("stored");

using schemes::elementsJson;
using schemes::keyOf;

// The shape Reader::tally takes apart again; the two key names must stay the same in both.
QJsonObject tallyJson(const Tally& t) { return {{"right", t.right}, {"answered", t.answered}}; }

// Thrown inside the reader only, caught by fromJson: the first fault found ends the reading.
struct Refusal {
    // Already in the reader's language and with its places filled; parsed() makes a single line of
    // it.
    QString message;
};

// Reads fields by their path in the file ("tasks[2].answers.bridge.cut"), refusing with the
// path named.
class Reader {
public:
    explicit Reader(language::Language lang) : lang_(lang) {}

    [[noreturn]] void refuse(const Text& t) const { throw Refusal{t.in(lang_)}; }
    // For messages whose places are already filled. Being [[noreturn]], the three refusing methods
    // let callers use a value straight after the check, with no else branch.
    [[noreturn]] void refuse(const QString& message) const { throw Refusal{message}; }
    [[noreturn]] void wrongType(const QString& path, const Text& what) const {
        refuse(kWrongType.in(lang_).arg(path, what.in(lang_)));
    }
    QString text(const Text& t) const { return t.in(lang_); }
    language::Language lang() const { return lang_; }

    // An absent key gives an Undefined value, which is not the same as JSON null. Null passes
    // through here, and that is how "answers": null reaches the readers as an unanswered task
    // while a missing "answers" is refused.
    QJsonValue field(const QJsonObject& o, const QString& path, const char* key) const {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) refuse(kMissing.in(lang_).arg(path));
        return v;
    }
    QString string(const QJsonObject& o, const QString& path, const char* key) const {
        const QJsonValue v = field(o, path, key);
        if (!v.isString()) wrongType(path, kAString);
        return v.toString();
    }
    // Free text such as a name: any script, but whole characters, so that it is saved as read.
    QString freeText(const QJsonObject& o, const QString& path, const char* key) const {
        const QString t = string(o, path, key);
        // A high surrogate with a low one after it is one character, so both units are stepped
        // over; any other surrogate stands alone. D83D DE00 passes, while DE00 D83D is refused at
        // its first unit.
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate())
                ++i;
            else if (t[i].isSurrogate())
                wrongType(path, kAText);
        }
        return t;
    }
    bool boolean(const QJsonObject& o, const QString& path, const char* key) const {
        const QJsonValue v = field(o, path, key);
        if (!v.isBool()) wrongType(path, kABool);
        return v.toBool();
    }
    // Takes a value rather than a key, so that array items, which have no key, can be checked
    // under the path of their field.
    int whole(const QJsonValue& v, const QString& path) const {
        const std::optional<int> n = schemes::wholeNumber(v);
        if (!n) wrongType(path, kAWholeNumber);
        return *n;
    }
    int whole(const QJsonObject& o, const QString& path, const char* key) const {
        return whole(field(o, path, key), path);
    }
    QJsonArray array(const QJsonObject& o, const QString& path, const char* key) const {
        const QJsonValue v = field(o, path, key);
        if (!v.isArray()) wrongType(path, kAnArray);
        return v.toArray();
    }
    QJsonObject object(const QJsonValue& v, const QString& path) const {
        if (!v.isObject()) wrongType(path, kAnObject);
        return v.toObject();
    }
    QJsonObject object(const QJsonObject& o, const QString& path, const char* key) const {
        return object(field(o, path, key), path);
    }
    ElementSet elements(const QJsonObject& o, const QString& path, const char* key) const {
        const schemes::ElementsRead read = schemes::elementsOfJson(array(o, path, key));
        // The faulty cases need no break: wrongType and refuse throw, so control cannot fall into
        // the next case.
        switch (read.fault) {
        case schemes::ElementsRead::None: break;
        case schemes::ElementsRead::NotWhole: wrongType(path, kAWholeNumber);
        case schemes::ElementsRead::NoSuchElement: refuse(kNoElement.in(lang_).arg(path).arg(read.element));
        case schemes::ElementsRead::Twice: refuse(kTwice.in(lang_).arg(path).arg(read.element));
        }
        return read.set;
    }
    // A lesson's elements 1..n, each once, in any order.
    Elements lessonElements(const QJsonObject& o, const QString& path, const char* key, int n) const {
        // Being a set, it loses the order of the list in the file, so 3, 1 and 1, 3 read as equal.
        Elements set;
        for (const QJsonValue& v : array(o, path, key)) {
            const int e = whole(v, path);
            if (e < 1 || e > n) refuse(kNoLessonElement.in(lang_).arg(path).arg(e).arg(n));
            // Has to come before the insertion, after which a repeated element could no longer be
            // told from a single one.
            if (set.contains(e)) refuse(kTwice.in(lang_).arg(path).arg(e));
            set.insert(e);
        }
        return set;
    }
    // Takes any whole numbers, even negative ones or more right than answered. The readers compare
    // the tallies with a score worked out from the answers, which settles the range as well.
    Tally tally(const QJsonObject& o, const QString& path, const char* key) const {
        const QJsonObject t = object(o, path, key);
        return {whole(t, path + QStringLiteral(".right"), "right"),
                whole(t, path + QStringLiteral(".answered"), "answered")};
    }

private:
    language::Language lang_;
};

// The one written form of a date: UTC with milliseconds. readDate compares against it, so changing
// the format here also changes which files are accepted.
QString dateText(const QDateTime& date) { return date.toUTC().toString(Qt::ISODateWithMs); }

// A key given twice in one object: the JSON reader keeps the last one without a word, so the
// text is scanned for it. The text is known to be valid JSON. Returns the key, or nothing.
std::optional<QString> keyGivenTwice(const QByteArray& json) {
    // One open bracket. Keys are collected per level, so the same key in two different objects is
    // no repeat.
    struct Level {
        bool object;
        // True after an opening brace or a comma of this object, false once its key is read; this
        // is how a key is told from a string that is a value.
        bool expectingKey;
        QSet<QString> keys;
    };
    // The innermost open bracket is at the back.
    std::vector<Level> levels;
    // The index also moves inside the loop: a whole string is consumed in one pass, so brackets
    // and commas within strings never reach the branches below.
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            const qsizetype from = i;
            // Stops at the closing quote. A backslash takes the next character with it, so in
            // "a\"b" the middle quote does not end the string.
            for (++i; i < json.size() && json[i] != '"'; ++i)
                if (json[i] == '\\') ++i;
            if (i >= json.size() || levels.empty() || !levels.back().object || !levels.back().expectingKey) continue;
            // Decoded by the JSON reader itself, so that "a" and "\u0061" are one key.
            const QString key = QJsonDocument::fromJson("[" + json.mid(from, i + 1 - from) + "]").array().at(0).toString();
            // Until the next comma of this object, strings are values and are passed over.
            levels.back().expectingKey = false;
            if (levels.back().keys.contains(key)) return key;
            levels.back().keys.insert(key);
        } else if (c == '{' || c == '[') {
            // Arrays get a level too, though they have no keys. In {"a": ["x", "a"]} the comma
            // belongs to the array's level, so the second "a" is not taken for a key of the
            // object.
            levels.push_back({c == '{', c == '{', {}});
        } else if ((c == '}' || c == ']') && !levels.empty()) {
            levels.pop_back();
        } else if (c == ',' && !levels.empty() && levels.back().object) {
            levels.back().expectingKey = true;
        }
    }
    return std::nullopt;
}

// Builds the path shown in messages: "tasks[2]" and "failed" give "tasks[2].failed", and an empty
// path gives the key alone.
QString at(const QString& path, const char* key) {
    return path.isEmpty() ? QString::fromLatin1(key) : path + QLatin1Char('.') + QLatin1String(key);
}

// The marker, the version and keys given twice: told before any other field is judged.
int readVersion(const QJsonObject& top, const QByteArray& json, const Reader& r) {
    // The marker first: another program's JSON is told apart before any of its fields is judged.
    if (top.value(QLatin1String("format")) != QJsonValue(QLatin1String(kFormat))) r.refuse(kForeign);
    const int version = r.whole(top, QStringLiteral("version"), "version");
    // The range covers both kinds of results, so each reader must then turn away the other kind's
    // versions itself, with a message that says which lesson to choose.
    if (version < 1 || version > kLessonResultsVersion)
        r.refuse(r.text(kOtherVersion).arg(version).arg(kLessonResultsVersion));
    // Works on the raw text because the parsed object has already dropped the earlier of two equal
    // keys. Coming before the other fields are read, it keeps them from being judged on whichever
    // value happened to survive.
    if (const std::optional<QString> key = keyGivenTwice(json)) r.refuse(r.text(kKeyTwice).arg(*key));
    return version;
}

// The seed is kept as text, and parseSeed's own explanation is put into the message about the
// field.
Seed readSeed(const QJsonObject& top, const Reader& r) {
    const Outcome<Seed> seed = parseSeed(r.string(top, QStringLiteral("seed"), "seed"), r.lang());
    if (!seed) r.refuse(r.text(kBadSeed).arg(seed.error));
    return *seed.value;
}

// Only the form the file is written in: any other would be saved as another text, or as
// none at all where its year leaves 0..9999 in UTC.
QDateTime readDate(const QJsonObject& top, const Reader& r) {
    const QString date = r.string(top, QStringLiteral("date"), "date");
    const QDateTime read = QDateTime::fromString(date, Qt::ISODateWithMs);
    // Parsing alone accepts more forms than are written. 2025-03-01T12:30:00.000+03:00 is a valid
    // date, but it would be written as 2025-03-01T09:30:00.000Z, so the texts differ and it is
    // refused.
    if (!read.isValid() || dateText(read) != date) r.wrongType(QStringLiteral("date"), kADate);
    return read;
}

// Written only when true, so that a file of a series taken without it reads as it always did.
bool readExam(const QJsonObject& top, const Reader& r) {
    // Absence means false. A present field must still be a boolean, and an explicit false is
    // accepted although the writer leaves it out.
    if (!top.contains(QLatin1String("exam"))) return false;
    return r.boolean(top, QStringLiteral("exam"), "exam");
}

// Reads results on the built-in schemes. The first fault ends the reading, so the order of the
// steps decides which message a file with several faults gets; the checks across fields come last,
// when everything they compare has been read.
Results read(const QJsonObject& top, const QByteArray& json, const Reader& r) {
    const int version = readVersion(top, json, r);
    // A lesson's results are turned away by name before any other field is read, so the title
    // itself must be present and well formed for this message to appear.
    if (version == kLessonResultsVersion) {
        const QJsonObject lesson = r.object(top, QStringLiteral("lesson"), "lesson");
        r.refuse(r.text(kOfALesson).arg(r.freeText(lesson, QStringLiteral("lesson.title"), "title")));
    }

    Results results;
    // Version 1 had no names.
    if (version >= 2) {
        results.learner = r.freeText(top, QStringLiteral("learner"), "learner");
        results.group = r.freeText(top, QStringLiteral("group"), "group");
    }
    results.exam = readExam(top, r);
    const QString source = r.string(top, QStringLiteral("source"), "source");
    if (source == kSeedSource) {
        // Set only for a dealt series. An empty seed stands for the stored combinations from here
        // on: the task check below and toJson both go by it.
        results.seed = readSeed(top, r);
    } else if (source != kStoredSource) {
        r.wrongType(QStringLiteral("source"), kASource);
    }
    results.date = readDate(top, r);

    const QJsonArray tasks = r.array(top, QStringLiteral("tasks"), "tasks");
    // Must come before the dealing below, which is given this count and whose result is used
    // without a test.
    if (tasks.size() < kMinTasks || tasks.size() > kMaxTasks) r.refuse(r.text(kTaskCount).arg(tasks.size()));
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const QString path = QStringLiteral("tasks[%1]").arg(i);
        const QJsonObject t = r.object(tasks[i], path);
        TaskRecord record;
        record.failed = r.elements(t, at(path, "failed"), "failed");
        record.seen = r.boolean(t, at(path, "seen"), "seen");
        const QString answersPath = at(path, "answers");
        const QJsonValue answers = r.field(t, answersPath, "answers");
        // A null leaves record.answer empty, which is how a task not yet checked is kept apart
        // from one answered wrongly.
        if (!answers.isNull()) {
            if (!answers.isObject()) r.wrongType(answersPath, kAnObjectOrNull);
            TaskAnswer answer;
            // An answered task must speak of each scheme; an object lacking one of them is refused
            // as a missing field.
            for (Scheme s : analysis::kSchemes) {
                const QString schemePath = at(answersPath, keyOf(s));
                const QJsonObject a = r.object(answers.toObject(), schemePath, keyOf(s));
                SchemeAnswer& sa = answer[indexOf(s)];
                sa.conducts = r.boolean(a, at(schemePath, "conducts"), "conducts");
                sa.cut = r.elements(a, at(schemePath, "cut"), "cut");
                // The writer normalises an answer before saving it, so a cut beside "conducts":
                // true is not something it produces. The empty set compares equal to 0.
                if (sa.conducts && sa.cut != 0) r.refuse(r.text(kCutForConducts).arg(at(schemePath, "cut")));
            }
            record.answer = answer;
        }
        results.tasks.push_back(record);
    }
    // The failed sets in file order, since the checks below compare order as well as content.
    std::vector<ElementSet> given;
    for (const TaskRecord& t : results.tasks) given.push_back(t.failed);
    if (results.seed) {
        // Deals again with the same seed and length. This ties the file to the dealing code: if
        // that code came to deal differently, files saved before would be refused here.
        if (deal(*results.seed, int(given.size()))->tasks != given)
            r.refuse(r.text(kNotDealt).arg(seedText(*results.seed)));
    } else if (!std::equal(given.begin(), given.end(), schemes::storedFailed().begin(), schemes::storedFailed().end())) {
        // std::equal with both end iterators compares lengths too, so the first five stored
        // combinations alone also end here.
        r.refuse(kNotStored);
    }

    const QJsonObject scoreJson = r.object(top, QStringLiteral("score"), "score");
    // The file's tallies serve only for comparison with what score() makes of the answers just
    // read.
    Score claimed;
    for (Scheme s : analysis::kSchemes)
        claimed.schemes[indexOf(s)] = r.tally(scoreJson, at(QStringLiteral("score"), keyOf(s)), keyOf(s));
    claimed.overall = r.tally(scoreJson, QStringLiteral("score.overall"), "overall");
    if (claimed != score(results)) r.refuse(kScoreDisagrees);
    return results;
}

// A value under a key of the lesson's own (a structure's id), which may be any text.
QJsonValue keyed(const QJsonObject& o, const QString& path, const QString& key, const Reader& r) {
    // Reader::field takes its key as Latin-1 characters, which could not hold an id in other
    // letters, so the lookup is made here with the QString.
    const QJsonValue v = o.value(key);
    if (v.isUndefined()) r.refuse(r.text(kMissing).arg(path));
    return v;
}

// Joins a structure's id to a path. Unlike the overload for fixed keys, it expects a path that is
// not empty; otherwise the result would start with a dot.
QString at(const QString& path, const QString& key) { return path + QLatin1Char('.') + key; }

// Reads results on the lesson behind `on`. Once the hashes agree, the element range, structure
// ids, longest series, dealing and marking are all taken from `on`, so nothing that depends on
// them may be read before that check.
LessonResults readLesson(const QJsonObject& top, const QByteArray& json, const LessonExercise& on, const Reader& r) {
    const int version = readVersion(top, json, r);
    if (version < kLessonResultsVersion) r.refuse(r.text(kOfBuiltIn).arg(on.identity().title));

    LessonResults results;
    // Which lesson first: results of another are refused before anything else is judged.
    const QJsonObject lesson = r.object(top, QStringLiteral("lesson"), "lesson");
    results.lesson.title = r.freeText(lesson, QStringLiteral("lesson.title"), "title");
    results.lesson.hash = r.string(lesson, QStringLiteral("lesson.sha256"), "sha256");
    static const QRegularExpression kHex(QStringLiteral("^[0-9a-f]{64}$"));
    // The form is checked before the comparison, so a malformed hash is reported as a bad field
    // and not as another lesson. Uppercase digits are refused, as identityOf gives lowercase ones.
    if (!kHex.match(results.lesson.hash).hasMatch()) r.wrongType(QStringLiteral("lesson.sha256"), kAHash);
    // The hash decides, and the titles only serve the message. All four texts go into one arg()
    // call, which fills the places in a single pass; with chained calls, a "%2" inside a title
    // would be taken for a place.
    if (results.lesson.hash != on.identity().hash)
        r.refuse(r.text(kOtherLesson)
                     .arg(results.lesson.title, shortHash(results.lesson.hash), on.identity().title, shortHash(on.identity().hash)));

    results.learner = r.freeText(top, QStringLiteral("learner"), "learner");
    results.group = r.freeText(top, QStringLiteral("group"), "group");
    results.exam = readExam(top, r);
    // A lesson has no stored table of combinations, so a seed is the only source it can have.
    if (r.string(top, QStringLiteral("source"), "source") != kSeedSource) r.wrongType(QStringLiteral("source"), kASeedSource);
    results.seed = readSeed(top, r);
    results.date = readDate(top, r);

    const QJsonArray tasks = r.array(top, QStringLiteral("tasks"), "tasks");
    // The limit depends on the lesson: three elements have 1 << 3 = 8 states, so at most 8 tasks,
    // while eight elements have 256 and are held to kMaxLessonTasks, 64. Within this range deal()
    // gives a series, not nullopt.
    if (tasks.size() < 1 || tasks.size() > on.maxTasks()) r.refuse(r.text(kLessonTaskCount).arg(tasks.size()).arg(on.maxTasks()));
    const int n = on.elements();
    const std::vector<structure::Structure>& structures = on.lesson().structures;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const QString path = QStringLiteral("tasks[%1]").arg(i);
        const QJsonObject t = r.object(tasks[i], path);
        LessonTaskRecord record;
        record.failed = r.lessonElements(t, at(path, "failed"), "failed", n);
        record.seen = r.boolean(t, at(path, "seen"), "seen");
        const QString answersPath = at(path, "answers");
        const QJsonValue answers = r.field(t, answersPath, "answers");
        if (!answers.isNull()) {
            if (!answers.isObject()) r.wrongType(answersPath, kAnObjectOrNull);
            LessonTaskAnswer answer;
            // The file keys answers by id, while LessonTaskAnswer goes by position. Walking the
            // lesson's structures puts each answer at the index that score() and toJson use for
            // it.
            for (const structure::Structure& st : structures) {
                const QString structurePath = at(answersPath, st.id);
                const QJsonObject a = r.object(keyed(answers.toObject(), structurePath, st.id, r), structurePath);
                // The reference holds only until the next emplace_back may move the vector's
                // items, so it is not used beyond this pass.
                LessonAnswer& la = answer.emplace_back();
                la.conducts = r.boolean(a, at(structurePath, "conducts"), "conducts");
                // Only the range and repeats are checked. A cut may name working elements or break
                // nothing: that is a wrong answer for marking to judge, not a damaged file.
                la.cut = r.lessonElements(a, at(structurePath, "cut"), "cut", n);
                if (la.conducts && !la.cut.empty()) r.refuse(r.text(kCutForConducts).arg(at(structurePath, "cut")));
            }
            record.answer = answer;
        }
        results.tasks.push_back(record);
    }
    std::vector<Elements> given;
    for (const LessonTaskRecord& t : results.tasks) given.push_back(t.failed);
    // The optional equals the vector only when it holds the same sets in the same order. The
    // dealing must therefore stay repeatable: a change to how deal() draws, or to constants such
    // as kCutSeed or kDealAttempts, can make results saved earlier fail here.
    if (on.deal(results.seed, int(given.size())) != given) r.refuse(r.text(kNotDealt).arg(seedText(results.seed)));

    const QJsonObject scoreJson = r.object(top, QStringLiteral("score"), "score");
    // The tallies sit one level deeper than the built-in ones, so a structure whose id is
    // "overall" cannot clash with the total.
    const QJsonObject perStructure = r.object(scoreJson, QStringLiteral("score.structures"), "structures");
    LessonScore claimed;
    for (const structure::Structure& st : structures) {
        const QString tallyPath = at(QStringLiteral("score.structures"), st.id);
        const QJsonObject t = r.object(keyed(perStructure, tallyPath, st.id, r), tallyPath);
        // Appended in the lesson's order, which the comparison below relies on, since LessonScore
        // compares its structures by position.
        claimed.structures.push_back({r.whole(t, at(tallyPath, "right"), "right"), r.whole(t, at(tallyPath, "answered"), "answered")});
    }
    claimed.overall = r.tally(scoreJson, QStringLiteral("score.overall"), "overall");
    // Unanswered tasks count for nothing. With two structures and one of three tasks answered, one
    // verdict of the two being right, the file must say 1 answered for each structure and 1 right
    // of 2 overall.
    if (claimed != on.score(results)) r.refuse(kScoreDisagrees);
    return results;
}

// The counterpart of Reader::lessonElements; an empty set becomes an empty array, not null.
QJsonArray lessonElementsJson(const Elements& s) {
    QJsonArray a;
    for (int e : s.members()) a.append(e);
    return a;
}

// Syntax first, then the fields: what fromJson does for either kind of results.
template <class T, class ReadFields>
Outcome<T> parsed(const QByteArray& bytes, language::Language lang, ReadFields readFields) {
    const Reader r(lang);
    // Asked before parsing, so that a blank file is called empty and not broken JSON at some byte.
    if (bytes.trimmed().isEmpty()) return Outcome<T>::failure(kEmpty.in(lang));
    // loadFile has its own size check, but fromJson can be given bytes that never came through it.
    if (bytes.size() > kMaxFileBytes) return Outcome<T>::failure(kTooLarge.in(lang));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) return Outcome<T>::failure(kNotJson.in(lang).arg(error.offset));
    // Valid JSON that is an array at the top, for example, has no marker to look for, so it counts
    // as foreign.
    if (!doc.isObject()) return Outcome<T>::failure(kForeign.in(lang));
    // Only a Refusal is turned into a failed Outcome; other exceptions pass on to the caller. The
    // syntax check above must stay ahead of this call, because keyGivenTwice depends on valid
    // JSON.
    try {
        return {readFields(doc.object(), r), {}};
    } catch (const Refusal& refusal) {
        // Text from the file (a key, a seed) may hold line breaks; the message stays one line.
        return Outcome<T>::failure(files::shown(refusal.message));
    }
}

// The file's bytes, or why there are none, refusing one too large before it is parsed.
template <class T>
std::optional<Outcome<T>> unread(const files::Read& file, const QString& path, language::Language lang) {
    // A returned Outcome is the refusal to hand on; nullopt means that the bytes are there and may
    // be parsed.
    if (!file.bytes) return Outcome<T>::failure(kCannotOpen.in(lang).arg(files::shown(path), file.problem));
    // One byte past the limit tells a file that is too large.
    if (file.bytes->size() > kMaxFileBytes) return Outcome<T>::failure(kTooLarge.in(lang));
    return std::nullopt;
}

}  // namespace

QByteArray toJson(const Results& results) {
    // An invalid date would be written as empty text, which readDate refuses. Q_ASSERT_X checks
    // this only in builds with assertions on, so the caller has to keep the rule.
    Q_ASSERT_X(results.date.isValid(), "exercise::toJson", "results without a date");
    QJsonObject top{{"format", QLatin1String(kFormat)}, {"version", kVersion}};
    // Both names are written even when empty, since from version 2 on the reader requires the
    // fields.
    top.insert(QLatin1String("learner"), results.learner);
    top.insert(QLatin1String("group"), results.group);
    if (results.exam) top.insert(QLatin1String("exam"), true);
    top.insert(QLatin1String("source"), results.seed ? kSeedSource : kStoredSource);
    // Left out for the stored combinations, whose reader does not look for it.
    if (results.seed) top.insert(QLatin1String("seed"), seedText(*results.seed));
    top.insert(QLatin1String("date"), dateText(results.date));

    QJsonArray tasks;
    for (const TaskRecord& t : results.tasks) {
        QJsonObject task{{"failed", elementsJson(t.failed)}, {"seen", t.seen}};
        if (t.answer) {
            QJsonObject answers;
            for (Scheme s : analysis::kSchemes) {
                const SchemeAnswer a = normalised((*t.answer)[indexOf(s)]);
                answers.insert(QLatin1String(keyOf(s)),
                               QJsonObject{{"conducts", a.conducts}, {"cut", elementsJson(a.cut)}});
            }
            task.insert(QLatin1String("answers"), answers);
        } else {
            // An explicit null, because a task without the field is refused on reading.
            task.insert(QLatin1String("answers"), QJsonValue::Null);
        }
        tasks.append(task);
    }
    top.insert(QLatin1String("tasks"), tasks);

    // Worked out from the answers at the moment of writing, so it cannot lag behind them and
    // matches the score the reader works out.
    const Score s = score(results);
    QJsonObject scoreJson{{"overall", tallyJson(s.overall)}};
    for (Scheme scheme : analysis::kSchemes)
        scoreJson.insert(QLatin1String(keyOf(scheme)), tallyJson(s.schemes[indexOf(scheme)]));
    top.insert(QLatin1String("score"), scoreJson);
    // QJsonObject keeps its keys sorted, so the order of the insert calls above does not show in
    // the file.
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

Outcome<Results> fromJson(const QByteArray& bytes, language::Language lang) {
    // The raw bytes go along with the parsed object for the search for repeated keys.
    return parsed<Results>(bytes, lang, [&](const QJsonObject& top, const Reader& r) { return read(top, bytes, r); });
}

// Gives back an empty string on success and otherwise the message to show.
QString saveFile(const Results& results, const QString& path, language::Language lang) {
    const QString problem = files::write(path, toJson(results), lang);
    return problem.isEmpty() ? problem : kCannotSave.in(lang).arg(files::shown(path), problem);
}

Outcome<Results> loadFile(const QString& path, language::Language lang) {
    // The limit is passed down so that a huge file need not be read whole before it is refused.
    const files::Read file = files::read(path, kMaxFileBytes, lang);
    if (auto refused = unread<Results>(file, path, lang)) return *refused;
    return fromJson(*file.bytes, lang);
}

// `on` must be the exercise of the lesson these results were given on. The title and hash come
// from the results but the ids and the marking from `on`, and the two are not compared here.
QByteArray toJson(const LessonResults& results, const LessonExercise& on) {
    Q_ASSERT_X(results.date.isValid(), "exercise::toJson", "results without a date");
    const std::vector<structure::Structure>& structures = on.lesson().structures;
    QJsonObject top{{"format", QLatin1String(kFormat)}, {"version", kLessonResultsVersion}};
    top.insert(QLatin1String("lesson"), QJsonObject{{"title", results.lesson.title}, {"sha256", results.lesson.hash}});
    top.insert(QLatin1String("learner"), results.learner);
    top.insert(QLatin1String("group"), results.group);
    if (results.exam) top.insert(QLatin1String("exam"), true);
    top.insert(QLatin1String("source"), kSeedSource);
    top.insert(QLatin1String("seed"), seedText(results.seed));
    top.insert(QLatin1String("date"), dateText(results.date));
    QJsonArray tasks;
    for (const LessonTaskRecord& t : results.tasks) {
        QJsonObject task{{"failed", lessonElementsJson(t.failed)}, {"seen", t.seen}};
        // Stays null for a task without an answer, so the field is present either way.
        QJsonValue answers = QJsonValue::Null;
        if (t.answer) {
            QJsonObject each;
            // Guards against an answer shorter than the lesson, as score() does. readLesson asks
            // for each structure's id, so a file that is to be read back needs one entry per
            // structure.
            for (std::size_t i = 0; i < structures.size() && i < t.answer->size(); ++i) {
                const LessonAnswer a = normalised((*t.answer)[i]);
                each.insert(structures[i].id, QJsonObject{{"conducts", a.conducts}, {"cut", lessonElementsJson(a.cut)}});
            }
            answers = each;
        }
        task.insert(QLatin1String("answers"), answers);
        tasks.append(task);
    }
    top.insert(QLatin1String("tasks"), tasks);
    const LessonScore s = on.score(results);
    QJsonObject perStructure;
    // score() sizes its tallies by the exercise's engines, of which the constructor makes one per
    // structure, so the index is in range for both.
    for (std::size_t i = 0; i < structures.size(); ++i) perStructure.insert(structures[i].id, tallyJson(s.structures[i]));
    top.insert(QLatin1String("score"), QJsonObject{{"structures", perStructure}, {"overall", tallyJson(s.overall)}});
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

Outcome<LessonResults> fromJson(const QByteArray& bytes, const LessonExercise& on, language::Language lang) {
    return parsed<LessonResults>(bytes, lang,
                                 [&](const QJsonObject& top, const Reader& r) { return readLesson(top, bytes, on, r); });
}

QString saveFile(const LessonResults& results, const LessonExercise& on, const QString& path, language::Language lang) {
    const QString problem = files::write(path, toJson(results, on), lang);
    return problem.isEmpty() ? problem : kCannotSave.in(lang).arg(files::shown(path), problem);
}

// The exercise must be chosen before loading: it is not found from the file, and results on
// another lesson come back as a failure naming both lessons.
Outcome<LessonResults> loadFile(const QString& path, const LessonExercise& on, language::Language lang) {
    const files::Read file = files::read(path, kMaxFileBytes, lang);
    if (auto refused = unread<LessonResults>(file, path, lang)) return *refused;
    return fromJson(*file.bytes, on, lang);
}

}  // namespace exercise
