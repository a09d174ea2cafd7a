#include "exercise/Results.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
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
constexpr Text kAText{"текстом без одиночных суррогатов UTF-16", "text without unpaired UTF-16 surrogates"};

const QString kSeedSource = QStringLiteral("seed");
const QString kStoredSource = QStringLiteral("stored");

using schemes::elementsJson;
using schemes::keyOf;

QJsonObject tallyJson(const Tally& t) { return {{"right", t.right}, {"answered", t.answered}}; }

// Thrown inside the reader only, caught by fromJson: the first fault found ends the reading.
struct Refusal {
    QString message;
};

// Reads fields by their path in the file ("tasks[2].answers.bridge.cut"), refusing with the
// path named.
class Reader {
public:
    explicit Reader(language::Language lang) : lang_(lang) {}

    [[noreturn]] void refuse(const Text& t) const { throw Refusal{t.in(lang_)}; }
    [[noreturn]] void refuse(const QString& message) const { throw Refusal{message}; }
    [[noreturn]] void wrongType(const QString& path, const Text& what) const {
        refuse(kWrongType.in(lang_).arg(path, what.in(lang_)));
    }
    QString text(const Text& t) const { return t.in(lang_); }
    language::Language lang() const { return lang_; }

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
        switch (read.fault) {
        case schemes::ElementsRead::None: break;
        case schemes::ElementsRead::NotWhole: wrongType(path, kAWholeNumber);
        case schemes::ElementsRead::NoSuchElement: refuse(kNoElement.in(lang_).arg(path).arg(read.element));
        case schemes::ElementsRead::Twice: refuse(kTwice.in(lang_).arg(path).arg(read.element));
        }
        return read.set;
    }
    Tally tally(const QJsonObject& o, const QString& path, const char* key) const {
        const QJsonObject t = object(o, path, key);
        return {whole(t, path + QStringLiteral(".right"), "right"),
                whole(t, path + QStringLiteral(".answered"), "answered")};
    }

private:
    language::Language lang_;
};

QString dateText(const QDateTime& date) { return date.toUTC().toString(Qt::ISODateWithMs); }

// A key given twice in one object: the JSON reader keeps the last one without a word, so the
// text is scanned for it. The text is known to be valid JSON. Returns the key, or nothing.
std::optional<QString> keyGivenTwice(const QByteArray& json) {
    struct Level {
        bool object;
        bool expectingKey;
        QSet<QString> keys;
    };
    std::vector<Level> levels;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            const qsizetype from = i;
            for (++i; i < json.size() && json[i] != '"'; ++i)
                if (json[i] == '\\') ++i;
            if (i >= json.size() || levels.empty() || !levels.back().object || !levels.back().expectingKey) continue;
            // Decoded by the JSON reader itself, so that "a" and "\u0061" are one key.
            const QString key = QJsonDocument::fromJson("[" + json.mid(from, i + 1 - from) + "]").array().at(0).toString();
            levels.back().expectingKey = false;
            if (levels.back().keys.contains(key)) return key;
            levels.back().keys.insert(key);
        } else if (c == '{' || c == '[') {
            levels.push_back({c == '{', c == '{', {}});
        } else if ((c == '}' || c == ']') && !levels.empty()) {
            levels.pop_back();
        } else if (c == ',' && !levels.empty() && levels.back().object) {
            levels.back().expectingKey = true;
        }
    }
    return std::nullopt;
}

QString at(const QString& path, const char* key) {
    return path.isEmpty() ? QString::fromLatin1(key) : path + QLatin1Char('.') + QLatin1String(key);
}

Results read(const QJsonObject& top, const QByteArray& json, const Reader& r) {
    // The marker first: another program's JSON is told apart before any of its fields is judged.
    if (top.value(QLatin1String("format")) != QJsonValue(QLatin1String(kFormat))) r.refuse(kForeign);
    const int version = r.whole(top, QStringLiteral("version"), "version");
    if (version < 1 || version > kVersion) r.refuse(r.text(kOtherVersion).arg(version).arg(kVersion));
    if (const std::optional<QString> key = keyGivenTwice(json)) r.refuse(r.text(kKeyTwice).arg(*key));

    Results results;
    // Version 1 had no names.
    if (version >= 2) {
        results.learner = r.freeText(top, QStringLiteral("learner"), "learner");
        results.group = r.freeText(top, QStringLiteral("group"), "group");
    }
    const QString source = r.string(top, QStringLiteral("source"), "source");
    if (source == kSeedSource) {
        const Outcome<Seed> seed = parseSeed(r.string(top, QStringLiteral("seed"), "seed"), r.lang());
        if (!seed) r.refuse(r.text(kBadSeed).arg(seed.error));
        results.seed = seed.value;
    } else if (source != kStoredSource) {
        r.wrongType(QStringLiteral("source"), kASource);
    }

    // Only the form the file is written in: any other would be saved as another text, or as
    // none at all where its year leaves 0..9999 in UTC.
    const QString date = r.string(top, QStringLiteral("date"), "date");
    results.date = QDateTime::fromString(date, Qt::ISODateWithMs);
    if (!results.date.isValid() || dateText(results.date) != date) r.wrongType(QStringLiteral("date"), kADate);

    const QJsonArray tasks = r.array(top, QStringLiteral("tasks"), "tasks");
    if (tasks.size() < kMinTasks || tasks.size() > kMaxTasks) r.refuse(r.text(kTaskCount).arg(tasks.size()));
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const QString path = QStringLiteral("tasks[%1]").arg(i);
        const QJsonObject t = r.object(tasks[i], path);
        TaskRecord record;
        record.failed = r.elements(t, at(path, "failed"), "failed");
        record.seen = r.boolean(t, at(path, "seen"), "seen");
        const QString answersPath = at(path, "answers");
        const QJsonValue answers = r.field(t, answersPath, "answers");
        if (!answers.isNull()) {
            if (!answers.isObject()) r.wrongType(answersPath, kAnObjectOrNull);
            TaskAnswer answer;
            for (Scheme s : analysis::kSchemes) {
                const QString schemePath = at(answersPath, keyOf(s));
                const QJsonObject a = r.object(answers.toObject(), schemePath, keyOf(s));
                SchemeAnswer& sa = answer[indexOf(s)];
                sa.conducts = r.boolean(a, at(schemePath, "conducts"), "conducts");
                sa.cut = r.elements(a, at(schemePath, "cut"), "cut");
                if (sa.conducts && sa.cut != 0) r.refuse(r.text(kCutForConducts).arg(at(schemePath, "cut")));
            }
            record.answer = answer;
        }
        results.tasks.push_back(record);
    }
    std::vector<ElementSet> given;
    for (const TaskRecord& t : results.tasks) given.push_back(t.failed);
    if (results.seed) {
        if (deal(*results.seed, int(given.size()))->tasks != given)
            r.refuse(r.text(kNotDealt).arg(seedText(*results.seed)));
    } else if (!std::equal(given.begin(), given.end(), schemes::storedFailed().begin(), schemes::storedFailed().end())) {
        r.refuse(kNotStored);
    }

    const QJsonObject scoreJson = r.object(top, QStringLiteral("score"), "score");
    Score claimed;
    for (Scheme s : analysis::kSchemes)
        claimed.schemes[indexOf(s)] = r.tally(scoreJson, at(QStringLiteral("score"), keyOf(s)), keyOf(s));
    claimed.overall = r.tally(scoreJson, QStringLiteral("score.overall"), "overall");
    if (claimed != score(results)) r.refuse(kScoreDisagrees);
    return results;
}

}  // namespace

QByteArray toJson(const Results& results) {
    Q_ASSERT_X(results.date.isValid(), "exercise::toJson", "results without a date");
    QJsonObject top{{"format", QLatin1String(kFormat)}, {"version", kVersion}};
    top.insert(QLatin1String("learner"), results.learner);
    top.insert(QLatin1String("group"), results.group);
    top.insert(QLatin1String("source"), results.seed ? kSeedSource : kStoredSource);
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
            task.insert(QLatin1String("answers"), QJsonValue::Null);
        }
        tasks.append(task);
    }
    top.insert(QLatin1String("tasks"), tasks);

    const Score s = score(results);
    QJsonObject scoreJson{{"overall", tallyJson(s.overall)}};
    for (Scheme scheme : analysis::kSchemes)
        scoreJson.insert(QLatin1String(keyOf(scheme)), tallyJson(s.schemes[indexOf(scheme)]));
    top.insert(QLatin1String("score"), scoreJson);
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

Outcome<Results> fromJson(const QByteArray& bytes, language::Language lang) {
    const Reader r(lang);
    if (bytes.trimmed().isEmpty()) return Outcome<Results>::failure(kEmpty.in(lang));
    if (bytes.size() > kMaxFileBytes) return Outcome<Results>::failure(kTooLarge.in(lang));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return Outcome<Results>::failure(kNotJson.in(lang).arg(error.offset));
    if (!doc.isObject()) return Outcome<Results>::failure(kForeign.in(lang));
    try {
        return {read(doc.object(), bytes, r), {}};
    } catch (const Refusal& refusal) {
        // Text from the file (a key, a seed) may hold line breaks; the message stays one line.
        return Outcome<Results>::failure(files::shown(refusal.message));
    }
}

QString saveFile(const Results& results, const QString& path, language::Language lang) {
    const QString problem = files::write(path, toJson(results), lang);
    return problem.isEmpty() ? problem : kCannotSave.in(lang).arg(files::shown(path), problem);
}

Outcome<Results> loadFile(const QString& path, language::Language lang) {
    const files::Read file = files::read(path, kMaxFileBytes, lang);
    if (!file.bytes) return Outcome<Results>::failure(kCannotOpen.in(lang).arg(files::shown(path), file.problem));
    // One byte past the limit tells a file that is too large.
    if (file.bytes->size() > kMaxFileBytes) return Outcome<Results>::failure(kTooLarge.in(lang));
    return fromJson(*file.bytes, lang);
}

}  // namespace exercise
