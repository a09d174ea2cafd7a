/*
 * Reads a lesson from JSON, refusing it with one line that names the place and the reason, and
 * writes a lesson back in the same form. loadLesson() checks size and syntax, then runs two
 * Readers over the same object: the first finds faults of form, the second faults of meaning, and
 * only the second's lesson is kept. Inside a Reader the order matters, since structures and
 * combinations look up the element ids read before them. saveLesson() mirrors the Reader key by
 * key, and builtInLesson() loads the program's own lesson through the same path.
 */
#include "structure/LessonFile.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>
#include <climits>
#include <cmath>
#include <initializer_list>

#include "structure/Layout.h"
#include "structure/Sketch.h"

namespace structure {

namespace {

// A drawing far beyond any screen is a mistake, and its sums would lose precision.
constexpr double kMaxCoordinate = 1e6;
// Names and ids shown in a refusal are cut to this many characters.
constexpr int kShownChars = 40;

// The ":/" prefix makes QFile read from the Qt resources, not from the disk.
const QString kBuiltInPath = QStringLiteral(":/assets/lessons/builtin.json");

// Thrown inside the reader only, caught by loadLesson: the first fault found ends the reading.
struct Refusal {
    // The whole message: the path of the faulty value, a colon and the reason, or the reason alone
    // where the path is empty.
    QString line;
};

[[noreturn]] void refuse(const QString& path, const QString& why) {
    throw Refusal{path.isEmpty() ? why : path + QStringLiteral(": ") + why};
}

// Extends a path by a key: "structures[0]" and "id" give "structures[0].id". At the top level the
// path is empty and the key stands without a dot.
QString at(const QString& path, const char* key) {
    return path.isEmpty() ? QString::fromLatin1(key) : path + QLatin1Char('.') + QLatin1String(key);
}
QString item(const QString& path, qsizetype i) { return path + QStringLiteral("[%1]").arg(i); }

// A text from the file as a refusal shows it: quoted, on one line, and short.
QString quoted(const QString& text) {
    // Cut before the loop, so the cut may split a surrogate pair; the loop turns either half into
    // '?', as it does whole pairs, and no broken character gets into the message.
    QString shown = text.left(kShownChars);
    for (QChar& c : shown) {
        const QChar::Category k = c.category();
        if (k == QChar::Other_Control || k == QChar::Separator_Line || k == QChar::Separator_Paragraph ||
            c.isSurrogate())
            c = QLatin1Char('?');
    }
    // Tested against the uncut text: 40 characters are shown whole, 41 as the first 40 and three
    // dots.
    if (text.size() > kShownChars) shown += QStringLiteral("...");
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

// A key as part of a path: as it is when it is a plain word, else quoted.
QString keyShown(const QString& key) {
    // Anchored whole: "$" alone would let a key end in a line break and break the one line.
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_]{1,40}")));
    return plain.match(key).hasMatch() ? key : quoted(key);
}

// The shortest digits that read back as the same double, so a refused 1.1 is shown as 1.1 and not
// with a tail of rounding digits.
QString shown(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// Reads the lesson in two passes over the same walk: the first judges only the fields (present,
// of their type, no unknown key) and the caps, the second what they mean. So a file with both a
// misspelt key and an unknown element is refused for the key, wherever the two stand.
class Reader {
public:
    // One Reader serves one pass: the ids and the count of parts it gathers are not reset, so a
    // second call of lesson() on it would start from the first call's totals.
    Reader(bool judging, Drafts drafts) : judging_(judging), drafts_(drafts) {}

    Lesson lesson(const QJsonObject& top) {
        // The marker first: another program's JSON is told apart before any of its fields is judged.
        if (top.value(QLatin1String("format")) != QJsonValue(QLatin1String(kLessonFormat)))
            refuse(QString(), QStringLiteral("not a KORVIDAN lesson: \"format\" must be \"%1\"").arg(QLatin1String(kLessonFormat)));
        // Read before the unknown keys are looked for, so a file of another version is refused for
        // its version and not for a key this one does not know.
        const int version = whole(field(top, QString(), "version"), QStringLiteral("version"));
        if (version != kLessonVersion)
            refuse(QStringLiteral("version"),
                   QStringLiteral("version %1 cannot be read: this program reads version %2").arg(version).arg(kLessonVersion));
        // Only draft, combinations and defaults may be left out; the other keys are asked for
        // through field(), which refuses a missing one.
        onlyKeys(top, QString(), {"format", "version", "draft", "title", "elements", "structures", "combinations", "defaults"});

        Lesson l;
        const QJsonValue draft = top.value(QLatin1String("draft"));
        if (!draft.isUndefined()) {
            if (!draft.isBool()) refuse(QStringLiteral("draft"), QStringLiteral("must be true or false"));
            l.draft = draft.toBool();
        }
        // Not a judge() call, so it already ends the first pass, before the elements and
        // structures are looked at.
        if (l.draft && drafts_ == Drafts::Refuse)
            refuse(QStringLiteral("draft"),
                   QStringLiteral("the lesson is a draft with a structure unfinished: finish it in the structure editor first"));
        // structure() consults this to decide whether logic may be missing, so it has to be set
        // before the structures are read.
        draft_ = l.draft;
        l.title = text(field(top, QString(), "title"), QStringLiteral("title"));
        // Has to come before the structures and combinations: it fills elementIds_ and
        // elementCount_, by which they resolve and check their elements.
        readElements(l, array(field(top, QString(), "elements"), QStringLiteral("elements")));

        const QString structuresPath = QStringLiteral("structures");
        const QJsonArray structures = array(field(top, QString(), "structures"), structuresPath);
        judge(!structures.isEmpty(), structuresPath, QStringLiteral("a lesson needs at least one structure"));
        QHash<QString, int> structureIds;
        for (qsizetype i = 0; i < structures.size(); ++i) {
            const QString path = item(structuresPath, i);
            l.structures.push_back(structure(structures[i], path));
            // A reference into the vector, good until the next push_back, which comes only in the
            // next round.
            const QString& id = l.structures.back().id;
            judge(!structureIds.contains(id), at(path, "id"),
                  QStringLiteral("structure %1 is given twice").arg(quoted(id)));
            structureIds.insert(id, int(i));
        }

        const QJsonValue combinations = top.value(QLatin1String("combinations"));
        if (!combinations.isUndefined()) {
            const QString path = QStringLiteral("combinations");
            const QJsonArray a = array(combinations, path);
            for (qsizetype i = 0; i < a.size(); ++i) l.combinations.push_back(combination(a[i], item(path, i)));
        }

        const QJsonValue defaults = top.value(QLatin1String("defaults"));
        // Without the key the lesson keeps the values Defaults starts with.
        if (!defaults.isUndefined()) l.defaults = readDefaults(defaults, QStringLiteral("defaults"));
        return l;
    }

private:
    // A fault of meaning: judged in the second pass only.
    void judge(bool ok, const QString& path, const QString& why) const {
        // The arguments are evaluated in both passes, though the fault is raised in the second
        // only. A condition that needs valid data must therefore guard itself, as the joined()
        // check in network() does.
        if (judging_ && !ok) refuse(path, why);
    }
    // Blocks, wires, junctions, points: each costs memory, and all of them together are capped.
    void spend(const QString& path, qsizetype n = 1) {
        // Compared by subtraction, so a huge n cannot overflow a sum. With a cap of 100 and 98
        // spent, n = 2 passes and n = 3 is refused. Since n fits in what is left, the cast below
        // loses nothing.
        if (n > kMaxLessonParts - parts_)
            refuse(path, QStringLiteral("the lesson holds more than %1 blocks, wires, junctions and points").arg(kMaxLessonParts));
        parts_ += int(n);
    }

    // Undefined means the key is absent. A null counts as present and is left for the type check
    // of the caller.
    static QJsonValue field(const QJsonObject& o, const QString& path, const char* key) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) refuse(at(path, key), QStringLiteral("missing"));
        return v;
    }
    // Catches misspelt optional keys, which would otherwise be ignored without a word. The path of
    // the refusal ends in the unknown key itself.
    static void onlyKeys(const QJsonObject& o, const QString& path, std::initializer_list<const char*> keys) {
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == QLatin1String(k);
            if (!known) refuse(path.isEmpty() ? keyShown(it.key()) : path + QLatin1Char('.') + keyShown(it.key()), QStringLiteral("no such key in a lesson"));
        }
    }
    static QJsonObject object(const QJsonValue& v, const QString& path) {
        if (!v.isObject()) refuse(path, QStringLiteral("must be an object"));
        return v.toObject();
    }
    static QJsonArray array(const QJsonValue& v, const QString& path) {
        if (!v.isArray()) refuse(path, QStringLiteral("must be an array"));
        return v.toArray();
    }
    static double number(const QJsonValue& v, const QString& path) {
        if (!v.isDouble()) refuse(path, QStringLiteral("must be a number"));
        return v.toDouble();
    }
    static int whole(const QJsonValue& v, const QString& path) {
        // A value that is no number becomes 0.5, which fails the test for wholeness below, so one
        // message covers both faults. 3.0 is accepted as 3, and 3.5 is refused.
        const double d = v.isDouble() ? v.toDouble() : 0.5;
        // The range is tested before the cast, since converting a double outside int's range is
        // undefined. Written as a negation, the test would refuse a NaN too.
        if (!(d >= INT_MIN && d <= INT_MAX) || d != std::floor(d)) refuse(path, QStringLiteral("must be a whole number"));
        return int(d);
    }
    // Whole characters only, so that the text is saved as it was read.
    static QString text(const QJsonValue& v, const QString& path) {
        if (!v.isString()) refuse(path, QStringLiteral("must be a string"));
        const QString t = v.toString();
        for (qsizetype i = 0; i < t.size(); ++i) {
            // A high surrogate directly followed by a low one is a whole character and both are
            // stepped over; a surrogate met in another position has no partner.
            if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate())
                ++i;
            else if (t[i].isSurrogate())
                refuse(path, QStringLiteral("must be text without unpaired UTF-16 surrogates"));
        }
        return t;
    }
    QString id(const QJsonObject& o, const QString& path) const {
        const QString t = text(field(o, path, "id"), at(path, "id"));
        judge(!t.isEmpty(), at(path, "id"), QStringLiteral("must not be empty"));
        return t;
    }
    // Leaves ru and en as they were where the name or one of its languages is absent, so the
    // caller's empty strings mean "not given".
    static void names(const QJsonObject& o, const QString& path, QString& ru, QString& en) {
        const QJsonValue v = o.value(QLatin1String("name"));
        if (v.isUndefined()) return;
        const QString namePath = at(path, "name");
        const QJsonObject n = object(v, namePath);
        onlyKeys(n, namePath, {"ru", "en"});
        if (n.contains(QLatin1String("ru"))) ru = text(n.value(QLatin1String("ru")), at(namePath, "ru"));
        if (n.contains(QLatin1String("en"))) en = text(n.value(QLatin1String("en")), at(namePath, "en"));
    }
    // Only an absent key gives nullopt; a null is refused as not being a number.
    std::optional<double> optionalNumber(const QJsonObject& o, const QString& path, const char* key) const {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return std::nullopt;
        return number(v, at(path, key));
    }
    void judgeP(double p, const QString& path) const {
        judge(p >= 0 && p <= 1, path, QStringLiteral("p = %1 is outside 0..1").arg(shown(p)));
    }
    void judgeLambda(double lambda, const QString& path) const {
        judge(std::isfinite(lambda) && lambda >= 0, path,
              QStringLiteral("lambda = %1 must be a finite rate of 0 or more per hour").arg(shown(lambda)));
    }

    void readElements(Lesson& l, const QJsonArray& a) {
        const QString path = QStringLiteral("elements");
        // A cap, so it is refused in the first pass already and before the loop stores anything.
        if (a.size() > kMaxLessonElements)
            refuse(path, QStringLiteral("%1 elements, more than the %2 a lesson may have").arg(a.size()).arg(kMaxLessonElements));
        judge(!a.isEmpty(), path, QStringLiteral("a lesson needs at least one element"));
        for (qsizetype i = 0; i < a.size(); ++i) {
            const QString p = item(path, i);
            const QJsonObject o = object(a[i], p);
            onlyKeys(o, p, {"id", "name", "p", "lambda"});
            Element e;
            e.id = id(o, p);
            names(o, p, e.nameRu, e.nameEn);
            e.p = optionalNumber(o, p, "p");
            e.lambda = optionalNumber(o, p, "lambda");
            if (e.p) judgeP(*e.p, at(p, "p"));
            if (e.lambda) judgeLambda(*e.lambda, at(p, "lambda"));
            // Has to precede the insert, which would replace the earlier element's number and
            // leave nothing to compare with.
            judge(!elementIds_.contains(e.id), at(p, "id"), QStringLiteral("element %1 is given twice").arg(quoted(e.id)));
            // Numbers start at 1, so the first element of the array is 1 and 0 stays free to mean
            // an id that was not found.
            elementIds_.insert(e.id, int(i) + 1);
            l.elements.push_back(std::move(e));
        }
        elementCount_ = int(l.elements.size());
    }

    // An element named by its id: its number 1..n (0 while only the fields are read).
    int element(const QJsonValue& v, const QString& path) const {
        // An unknown id yields 0 in the first pass only, whose lesson is thrown away. In the
        // second, judge() throws before the return is reached.
        const QString t = text(v, path);
        judge(elementIds_.contains(t), path, QStringLiteral("there is no element %1").arg(quoted(t)));
        return elementIds_.value(t, 0);
    }

    Structure structure(const QJsonValue& v, const QString& path) {
        const QJsonObject o = object(v, path);
        onlyKeys(o, path, {"id", "name", "logic", "drawing", "sketch"});
        Structure s;
        s.id = id(o, path);
        names(o, path, s.nameRu, s.nameEn);
        const QJsonValue sketchValue = o.value(QLatin1String("sketch"));
        // Read before the logic, because whether the logic may be missing depends on a sketch
        // being there.
        if (!sketchValue.isUndefined()) s.sketch = sketch(sketchValue, at(path, "sketch"));
        // A draft's unfinished structure is its sketch alone; everything else has its logic.
        const bool drawnOnly = draft_ && s.sketch && !o.contains(QLatin1String("logic"));
        // The logic itself is at depth 1, so exactly kMaxBlockDepth levels are accepted.
        if (!drawnOnly) s.logic = block(field(o, path, "logic"), at(path, "logic"), 1);
        if (s.sketch && judging_) {
            // Tried in the second pass only: there the junction and element numbers in the sketch
            // have been checked, while in the first they may point nowhere.
            const std::optional<Structure> drawn = structureOf(*s.sketch, elementCount_);
            if (drawnOnly) {
                // Finished since: its logic is what it draws; unfinished: a network that conducts never.
                s.logic = drawn ? drawn->logic : Block::net(Network{});
            } else {
                judge(drawn.has_value(), at(path, "sketch"),
                      QStringLiteral("the sketch is unfinished, and only a draft may hold an unfinished structure"));
                // drawn can be read here because the judge() before it has thrown if it is empty;
                // the branch runs only while judging, so that throw is certain.
                judge(drawn->logic == s.logic, at(path, "sketch"), QStringLiteral("the sketch does not draw the structure's logic"));
            }
        }
        const QJsonValue drawing = o.value(QLatin1String("drawing"));
        if (!drawing.isUndefined()) {
            const QString drawingPath = at(path, "drawing");
            const QJsonObject d = object(drawing, drawingPath);
            onlyKeys(d, drawingPath, {"squares", "junctions"});
            Drawing out;
            out.squares = points(field(d, drawingPath, "squares"), at(drawingPath, "squares"));
            out.junctions = points(field(d, drawingPath, "junctions"), at(drawingPath, "junctions"));
            // Counted from the logic, so this has to follow the block above, which gives a
            // structure that is only drawn its logic. In the first pass such a structure still has
            // the default logic, but judge() then lets the counts pass.
            const PlaceCount want = placeCount(s.logic);
            judge(out.squares.size() == std::size_t(want.squares), at(drawingPath, "squares"),
                  QStringLiteral("%1 squares given, the logic has %2").arg(out.squares.size()).arg(want.squares));
            judge(out.junctions.size() == std::size_t(want.junctions), at(drawingPath, "junctions"),
                  QStringLiteral("%1 junctions given, the logic has %2").arg(out.junctions.size()).arg(want.junctions));
            s.drawing = std::move(out);
        }
        return s;
    }

    // The editor's sketch: where each junction, square and group stands and what it is joined to.
    Sketch sketch(const QJsonValue& v, const QString& path) {
        const QJsonObject o = object(v, path);
        onlyKeys(o, path, {"junctions", "input", "output", "squares", "groups"});
        Sketch s;
        // The junctions come first because each end below is checked against their count.
        s.junctions = points(field(o, path, "junctions"), at(path, "junctions"));
        const int count = int(s.junctions.size());
        s.input = end(o, path, "input", count);
        s.output = end(o, path, "output", count);
        const QString squaresPath = at(path, "squares");
        const QJsonArray squares = array(field(o, path, "squares"), squaresPath);
        for (qsizetype i = 0; i < squares.size(); ++i) {
            const QString p = item(squaresPath, i);
            // Spent for the square itself; its "at" is spent again in points(), so a square costs
            // two parts.
            spend(p);
            const QJsonObject q = object(squares[i], p);
            onlyKeys(q, p, {"element", "at", "from", "to"});
            Sketch::Square square;
            square.element = element(field(q, p, "element"), at(p, "element"));
            square.at = point(field(q, p, "at"), at(p, "at"));
            square.from = end(q, p, "from", count);
            square.to = end(q, p, "to", count);
            s.squares.push_back(square);
        }
        const QJsonValue groups = o.value(QLatin1String("groups"));
        // A sketch without groups is complete, and sketchJson() leaves the key out in that case.
        if (groups.isUndefined()) return s;
        const QString groupsPath = at(path, "groups");
        const QJsonArray a = array(groups, groupsPath);
        for (qsizetype i = 0; i < a.size(); ++i) {
            const QString p = item(groupsPath, i);
            spend(p);
            const QJsonObject g = object(a[i], p);
            onlyKeys(g, p, {"vote", "of", "at", "from", "to"});
            Sketch::Group group;
            group.k = whole(field(g, p, "vote"), at(p, "vote"));
            const QString ofPath = at(p, "of");
            const QJsonArray of = array(field(g, p, "of"), ofPath);
            // The whole list is paid for before it is read. A group of three elements costs 1 for
            // itself, 3 for its list and 1 for its point, 5 in all.
            spend(ofPath, of.size());
            for (qsizetype m = 0; m < of.size(); ++m) group.elements.push_back(element(of[m], item(ofPath, m)));
            group.at = point(field(g, p, "at"), at(p, "at"));
            group.from = end(g, p, "from", count);
            group.to = end(g, p, "to", count);
            s.groups.push_back(std::move(group));
        }
        return s;
    }
    // A junction of a sketch by its number, or null (or left out) for none yet.
    int end(const QJsonObject& o, const QString& path, const char* key, int count) const {
        const QJsonValue v = o.value(QLatin1String(key));
        // Both forms of "not joined yet" end up as kNone, and endJson() writes kNone back as null.
        // Handled before whole(), which would refuse a null.
        if (v.isUndefined() || v.isNull()) return Sketch::kNone;
        const int j = whole(v, at(path, key));
        judge(j >= 0 && j < count, at(path, key),
              QStringLiteral("junction %1 does not exist: the sketch has %2").arg(j).arg(count));
        return j;
    }
    QPointF point(const QJsonValue& v, const QString& path) {
        // Wrapped as a list of one, so that a single point is checked and paid for as those in a
        // list are. points() returns one point here or throws, so front() has something to return.
        const QJsonArray one{v};
        return points(one, path).front();
    }

    std::vector<QPointF> points(const QJsonValue& v, const QString& path) {
        const QJsonArray a = array(v, path);
        // Spent before the loop, so an overlong list is refused before a point of it is stored.
        spend(path, a.size());
        std::vector<QPointF> out;
        for (qsizetype i = 0; i < a.size(); ++i) {
            const QString p = item(path, i);
            const QJsonArray xy = array(a[i], p);
            if (xy.size() != 2) refuse(p, QStringLiteral("must be a point [x, y]"));
            const double x = number(xy[0], item(p, 0)), y = number(xy[1], item(p, 1));
            // Both coordinates are held to the same limit, which itself is allowed: 1000000 passes
            // and 1000001 does not.
            for (double c : {x, y})
                judge(std::isfinite(c) && std::abs(c) <= kMaxCoordinate, p,
                      QStringLiteral("%1 is outside -%2..%2").arg(shown(c), shown(kMaxCoordinate)));
            out.emplace_back(x, y);
        }
        return out;
    }

    std::vector<Block> parts(const QJsonValue& v, const QString& path, int depth, const char* kind) {
        const QJsonArray a = array(v, path);
        judge(!a.isEmpty(), path, QStringLiteral("a %1 needs at least one part").arg(QLatin1String(kind)));
        std::vector<Block> out;
        // Block and parts call each other; the depth grows by one here and in the "not" case of
        // block(), the two places where a block holds others.
        for (qsizetype i = 0; i < a.size(); ++i) out.push_back(block(a[i], item(path, i), depth + 1));
        return out;
    }

    Block block(const QJsonValue& v, const QString& path, int depth) {
        // Refused in either pass and before anything else is looked at, since this is what bounds
        // the recursion. For a logic read here it also bounds the later walks that recurse over
        // the tree, such as placeCount() and conducts().
        if (depth > kMaxBlockDepth) refuse(path, QStringLiteral("blocks nested more than %1 deep").arg(kMaxBlockDepth));
        spend(path);
        const QJsonObject o = object(v, path);
        static const char* const kKinds[] = {"element", "series", "parallel", "vote", "network", "not"};
        const char* kind = nullptr;
        // Goes on after the first match, so that a block with two kinds is refused and neither is
        // silently preferred.
        for (const char* k : kKinds) {
            if (!o.contains(QLatin1String(k))) continue;
            if (kind)
                refuse(path, QStringLiteral("a block is one of element, series, parallel, vote, network, not; this one is both %1 and %2")
                                 .arg(QLatin1String(kind), QLatin1String(k)));
            kind = k;
        }
        if (!kind) refuse(path, QStringLiteral("a block must be one of element, series, parallel, vote, network, not"));
        const QString kindPath = at(path, kind);
        const QJsonValue value = o.value(QLatin1String(kind));
        const QLatin1String k(kind);
        // A vote is the one kind with two keys, so it is handled before the check below that
        // allows the kind's key alone. A block with "of" but no "vote" is refused by that check or
        // for having no kind.
        if (k == QLatin1String("vote")) {
            onlyKeys(o, path, {"vote", "of"});
            const int need = whole(value, kindPath);
            std::vector<Block> of = parts(field(o, path, "of"), at(path, "of"), depth, "vote");
            // need >= 1 is tested first, so the cast never sees a negative number. With three
            // parts, k may be 1, 2 or 3.
            judge(need >= 1 && std::size_t(need) <= of.size(), kindPath,
                  QStringLiteral("k = %1 is outside 1..%2").arg(need).arg(of.size()));
            return Block::vote(need, std::move(of));
        }
        onlyKeys(o, path, {kind});
        if (k == QLatin1String("element")) return Block::of(element(value, kindPath));
        if (k == QLatin1String("series")) return Block::series(parts(value, kindPath, depth, kind));
        if (k == QLatin1String("parallel")) return Block::parallel(parts(value, kindPath, depth, kind));
        if (k == QLatin1String("not")) return Block::negation(block(value, kindPath, depth + 1));
        return Block::net(network(value, kindPath));
    }

    // Junctions by count are named by their numbers, by names by their names.
    struct Junctions {
        // Tells which form the network used for its junctions; the wires' ends, input and output
        // must then use the same one.
        bool named = false;
        QHash<QString, int> byName;
        int count = 0;
    };
    int junction(const QJsonValue& v, const QString& path, const Junctions& j) const {
        if (j.named) {
            const QString name = text(v, path);
            judge(j.byName.contains(name), path, QStringLiteral("there is no junction %1").arg(quoted(name)));
            // Gives the name's position in the list. For an unknown name this is 0, which only the
            // first pass can return.
            return j.byName.value(name, 0);
        }
        const int n = whole(v, path);
        judge(n >= 0 && n < j.count, path,
              QStringLiteral("junction %1 does not exist: the junctions are 0..%2").arg(n).arg(j.count - 1));
        return n;
    }

    Network network(const QJsonValue& v, const QString& path) {
        const QJsonObject o = object(v, path);
        onlyKeys(o, path, {"junctions", "input", "output", "wires"});
        const QString junctionsPath = at(path, "junctions");
        const QJsonValue jv = field(o, path, "junctions");
        Junctions j;
        if (jv.isArray()) {
            const QJsonArray names = jv.toArray();
            // Spent before the names are read, and before the count is narrowed to int, so it is
            // known to fit.
            spend(junctionsPath, names.size());
            j.named = true;
            // Only the count and the numbers go into the Network, which has no place for names: a
            // lesson read with named junctions is saved with numbered ones.
            j.count = int(names.size());
            for (qsizetype i = 0; i < names.size(); ++i) {
                const QString name = text(names[i], item(junctionsPath, i));
                judge(!j.byName.contains(name), item(junctionsPath, i),
                      QStringLiteral("junction %1 is named twice").arg(quoted(name)));
                j.byName.insert(name, int(i));
            }
        } else {
            // Tested here, though whole() would refuse it too, so that the message can mention
            // both forms.
            if (!jv.isDouble()) refuse(junctionsPath, QStringLiteral("must be a number of junctions or an array of their names"));
            j.count = whole(jv, junctionsPath);
            // A negative count must not be spent, as it would lower parts_ and make room under the
            // cap. It is refused as too few junctions in the second pass.
            if (j.count > 0) spend(junctionsPath, j.count);
        }
        judge(j.count >= 2, junctionsPath, QStringLiteral("a network needs at least 2 junctions, not %1").arg(j.count));

        Network n;
        n.junctions = j.count;
        n.input = junction(field(o, path, "input"), at(path, "input"), j);
        n.output = junction(field(o, path, "output"), at(path, "output"), j);
        judge(n.input != n.output, at(path, "output"), QStringLiteral("the output is the input's junction"));
        const QString wiresPath = at(path, "wires");
        const QJsonArray wires = array(field(o, path, "wires"), wiresPath);
        for (qsizetype i = 0; i < wires.size(); ++i) {
            const QString p = item(wiresPath, i);
            spend(p);
            const QJsonObject w = object(wires[i], p);
            onlyKeys(w, p, {"from", "to", "element"});
            Wire wire;
            wire.from = junction(field(w, p, "from"), at(p, "from"), j);
            wire.to = junction(field(w, p, "to"), at(p, "to"), j);
            wire.element = element(field(w, p, "element"), at(p, "element"));
            n.wires.push_back(wire);
        }
        // joined() indexes by the ends of the wires, which the first pass lets through unchecked:
        // a wire to junction 7 of 3 would read outside its lists. So it runs only while judging,
        // after the judge() calls above have vouched for each number.
        judge(!judging_ || joined(n), path, QStringLiteral("no path from the input to the output even with every element working"));
        return n;
    }

    // Whether some path joins the input to the output, every wire taken.
    static bool joined(const Network& n) {
        // Needs at least one junction, and the input, the output and the ends of the wires all
        // within 0..junctions-1; nothing is checked here.
        std::vector<std::vector<int>> next(std::size_t(n.junctions));
        for (const Wire& w : n.wires) {
            next[std::size_t(w.from)].push_back(w.to);
            next[std::size_t(w.to)].push_back(w.from);
        }
        std::vector<char> reached(std::size_t(n.junctions), 0);
        std::vector<int> todo{n.input};
        reached[std::size_t(n.input)] = 1;
        while (!todo.empty()) {
            const int j = todo.back();
            todo.pop_back();
            for (int o : next[std::size_t(j)])
                if (!reached[std::size_t(o)]) {
                    reached[std::size_t(o)] = 1;
                    todo.push_back(o);
                }
        }
        return reached[std::size_t(n.output)] != 0;
    }

    Combination combination(const QJsonValue& v, const QString& path) {
        spend(path);
        const QJsonObject o = object(v, path);
        onlyKeys(o, path, {"name", "failed"});
        Combination c;
        names(o, path, c.nameRu, c.nameEn);
        const QString failedPath = at(path, "failed");
        const QJsonArray failed = array(field(o, path, "failed"), failedPath);
        // The list is paid for on top of the combination itself: one with two failed elements
        // costs 3. An empty list is accepted and means that nothing has failed.
        spend(failedPath, failed.size());
        for (qsizetype i = 0; i < failed.size(); ++i) {
            const QString p = item(failedPath, i);
            const int e = element(failed[i], p);
            judge(!c.failed.contains(e), p, QStringLiteral("element %1 is listed twice").arg(quoted(failed[i].toString())));
            // Keeps out the 0 that the first pass gets for an unknown id; element numbers start at
            // 1.
            if (e > 0) c.failed.insert(e);
        }
        return c;
    }

    Defaults readDefaults(const QJsonValue& v, const QString& path) const {
        const QJsonObject o = object(v, path);
        onlyKeys(o, path, {"p", "lambda", "mission"});
        Defaults d;
        // The value is stored and judged in one step; a key left out keeps the default, so the
        // three can be given independently.
        if (const auto p = optionalNumber(o, path, "p")) judgeP(d.p = *p, at(path, "p"));
        if (const auto l = optionalNumber(o, path, "lambda")) judgeLambda(d.lambda = *l, at(path, "lambda"));
        if (const auto m = optionalNumber(o, path, "mission")) {
            d.mission = *m;
            // Unlike lambda, the mission may not be 0.
            judge(std::isfinite(d.mission) && d.mission > 0, at(path, "mission"),
                  QStringLiteral("mission = %1 must be a finite time over 0 hours").arg(shown(d.mission)));
        }
        return d;
    }

    // False in the first pass, true in the second. It only switches judge() and the checks tied to
    // it; refuse() and spend() work in both.
    bool judging_;
    Drafts drafts_;
    bool draft_ = false;
    // Set at the end of readElements(), for structureOf() to check a sketch against.
    int elementCount_ = 0;
    // Parts spent so far, from 0 up to kMaxLessonParts; spend() is the only place that changes it.
    int parts_ = 0;
    // Id to number, 1-based as in a Block or a Wire.
    QHash<QString, int> elementIds_;
};

QJsonObject namesJson(const QString& ru, const QString& en) {
    QJsonObject o;
    if (!ru.isEmpty()) o.insert(QStringLiteral("ru"), ru);
    if (!en.isEmpty()) o.insert(QStringLiteral("en"), en);
    return o;
}
// Leaves the key out when both names are empty, which names() reads back as two empty strings.
void putNames(QJsonObject& o, const QString& ru, const QString& en) {
    if (!ru.isEmpty() || !en.isEmpty()) o.insert(QStringLiteral("name"), namesJson(ru, en));
}

// A number outside the lesson's elements is written as its digits, so the index never leaves the
// vector.
QString idOf(const Lesson& l, int element) {
    return element >= 1 && std::size_t(element) <= l.elements.size() ? l.elements[std::size_t(element - 1)].id
                                                                       : QString::number(element);
}

QJsonArray pointsJson(const std::vector<QPointF>& points) {
    QJsonArray a;
    for (const QPointF& p : points) a.append(QJsonArray{p.x(), p.y()});
    return a;
}

// The inverse of Reader::block(): the key names the kind, and only a vote has a second one. Order
// is kept in lists of parts and wires, because a drawing's squares are matched to them by
// position.
QJsonObject blockJson(const Block& b, const Lesson& l) {
    const auto list = [&](const std::vector<Block>& parts) {
        QJsonArray a;
        for (const Block& p : parts) a.append(blockJson(p, l));
        return a;
    };
    switch (b.kind) {
    case Block::Kind::Element: return {{"element", idOf(l, b.element)}};
    case Block::Kind::Series: return {{"series", list(b.parts)}};
    case Block::Kind::Parallel: return {{"parallel", list(b.parts)}};
    case Block::Kind::Vote: return {{"vote", b.k}, {"of", list(b.parts)}};
    // An empty negation gives an empty object, since front() of an empty list would be undefined.
    case Block::Kind::Not: return {{"not", b.parts.empty() ? QJsonObject() : blockJson(b.parts.front(), l)}};
    case Block::Kind::Network: {
        QJsonArray wires;
        for (const Wire& w : b.network.wires)
            wires.append(QJsonObject{{"from", w.from}, {"to", w.to}, {"element", idOf(l, w.element)}});
        const QJsonObject n{{"junctions", b.network.junctions},
                            {"input", b.network.input},
                            {"output", b.network.output},
                            {"wires", wires}};
        return {{"network", n}};
    }
    }
    return {};
}

// A default QJsonValue is null, the form in which Reader::end() takes an end not joined yet.
QJsonValue endJson(int j) { return j == Sketch::kNone ? QJsonValue() : QJsonValue(j); }

QJsonObject sketchJson(const Sketch& s, const Lesson& l) {
    QJsonArray squares, groups;
    for (const Sketch::Square& q : s.squares)
        squares.append(QJsonObject{{"element", idOf(l, q.element)},
                                   {"at", QJsonArray{q.at.x(), q.at.y()}},
                                   {"from", endJson(q.from)},
                                   {"to", endJson(q.to)}});
    for (const Sketch::Group& g : s.groups) {
        QJsonArray of;
        for (int e : g.elements) of.append(idOf(l, e));
        groups.append(QJsonObject{{"vote", g.k},
                                  {"of", of},
                                  {"at", QJsonArray{g.at.x(), g.at.y()}},
                                  {"from", endJson(g.from)},
                                  {"to", endJson(g.to)}});
    }
    QJsonObject o{{"junctions", pointsJson(s.junctions)}, {"input", endJson(s.input)}, {"output", endJson(s.output)}, {"squares", squares}};
    // Left out when empty, as the Reader takes a missing key for no groups.
    if (!s.groups.empty()) o.insert(QStringLiteral("groups"), groups);
    return o;
}

}  // namespace

LessonRead loadLesson(const QByteArray& bytes, Drafts drafts) {
    LessonRead out;
    // Tested before parsing, so the cost of building the JSON tree is bounded.
    if (bytes.size() > kMaxLessonBytes) {
        // Shifting by 20 bits divides by 1048576 and turns bytes into MiB.
        out.error = QStringLiteral("the file is over %1 MiB, too large for a lesson").arg(kMaxLessonBytes >> 20);
        return out;
    }
    if (bytes.trimmed().isEmpty()) {
        out.error = QStringLiteral("the file is empty");
        return out;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        out.error = QStringLiteral("not JSON: %1 at byte %2").arg(parseError.errorString()).arg(parseError.offset);
        return out;
    }
    if (!doc.isObject()) {
        out.error = QStringLiteral("not a KORVIDAN lesson: the file is not a JSON object");
        return out;
    }
    try {
        // Run for its refusals only. A new Reader follows, so the second pass starts with no ids
        // known and nothing spent, and so can tell a repeated id from one met in the first pass.
        Reader(false, drafts).lesson(doc.object());
        // Assigned only once the whole pass has returned, so after a refusal there is an error and
        // no half-read lesson.
        out.lesson = Reader(true, drafts).lesson(doc.object());
    } catch (const Refusal& r) {
        out.error = r.line;
    }
    return out;
}

// Writes what the Reader takes: elements by id instead of number, optional values only where they
// are set, so that a value taken from the lesson's defaults is not turned into an element's own.
QByteArray saveLesson(const Lesson& l) {
    QJsonArray elements;
    for (const Element& e : l.elements) {
        QJsonObject o{{"id", e.id}};
        putNames(o, e.nameRu, e.nameEn);
        if (e.p) o.insert(QStringLiteral("p"), *e.p);
        if (e.lambda) o.insert(QStringLiteral("lambda"), *e.lambda);
        elements.append(o);
    }
    QJsonArray structures;
    for (const Structure& s : l.structures) {
        // The logic is left out only for a draft whose sketch structureOf() cannot turn into a
        // structure. That is the one case in which the Reader accepts a structure without it, so
        // both sides have to change together.
        QJsonObject o{{"id", s.id}};
        // An unfinished structure of a draft has no logic yet: its sketch is all of it.
        if (!l.draft || !s.sketch || structureOf(*s.sketch, int(l.elements.size())))
            o.insert(QStringLiteral("logic"), blockJson(s.logic, l));
        putNames(o, s.nameRu, s.nameEn);
        if (s.drawing)
            o.insert(QStringLiteral("drawing"),
                     QJsonObject{{"squares", pointsJson(s.drawing->squares)}, {"junctions", pointsJson(s.drawing->junctions)}});
        if (s.sketch) o.insert(QStringLiteral("sketch"), sketchJson(*s.sketch, l));
        structures.append(o);
    }
    QJsonArray combinations;
    for (const Combination& c : l.combinations) {
        QJsonArray failed;
        for (int e : c.failed.members()) failed.append(idOf(l, e));
        QJsonObject o{{"failed", failed}};
        putNames(o, c.nameRu, c.nameEn);
        combinations.append(o);
    }
    QJsonObject top{
        {"title", l.title},
        {"elements", elements},
        {"structures", structures},
        {"combinations", combinations},
        {"defaults", QJsonObject{{"p", l.defaults.p}, {"lambda", l.defaults.lambda}, {"mission", l.defaults.mission}}},
    };
    // Written only when true, as a missing key reads as false.
    if (l.draft) top.insert(QStringLiteral("draft"), true);
    // The marker first, where a file manager looks for it (the rest in Qt's order of keys).
    QByteArray out = QJsonDocument(top).toJson(QJsonDocument::Indented);
    // Made as an object of its own because QJsonObject keeps its keys sorted, which would put
    // "combinations" before "format".
    const QByteArray marker = QJsonDocument(QJsonObject{{"format", QLatin1String(kLessonFormat)}, {"version", kLessonVersion}})
                                  .toJson(QJsonDocument::Indented);
    // The indented marker starts with "{" and ends with a line break, "}" and a line break. Taking
    // size - 4 bytes from position 1 drops these four, and the rest goes in right behind the "{"
    // of out. The comma joins it to the first key there, and there is one always, since title and
    // the lists are written even when empty.
    out.insert(1, marker.mid(1, marker.size() - 4) + ',');
    return out;
}

const Lesson& builtInLesson() {
    // Loaded at the first call and kept until the program ends, so the returned reference stays
    // valid; C++ lets only one thread run the initialiser.
    static const Lesson lesson = [] {
        QFile file(kBuiltInPath);
        // The file is part of the program: failing to read it is a broken build, not bad input.
        if (!file.open(QIODevice::ReadOnly)) qFatal("The built-in lesson is missing from the resources.");
        const LessonRead read = loadLesson(file.readAll());
        // qFatal ends the program, so the lesson is read below only when there is one.
        if (!read) qFatal("The built-in lesson does not load: %s", qPrintable(read.error));
        return *read.lesson;
    }();
    return lesson;
}

}  // namespace structure
