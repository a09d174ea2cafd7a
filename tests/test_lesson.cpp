// Lesson files: what they refuse and with which line, that whatever loads saves and loads again
// to the same lesson, the built-in lesson against the three schemes, and the automatic layout.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRectF>
#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "analysis/Engine.h"
#include "analysis/Structure.h"
#include "schemes/Schemes.h"
#include "Cases.h"
#include "structure/Layout.h"
#include "structure/LessonFile.h"

namespace {

using structure::Block;
using structure::Elements;
using structure::Lesson;
using structure::loadLesson;
using structure::saveLesson;

// A lesson of three elements a, b, c and one structure with the given logic; more stands
// after the structures.
QByteArray withLogic(const QByteArray& logic, const QByteArray& more = {}) {
    // The logic text is pasted in as it stands and its structure is closed right after it, so a
    // caller can go on past the block. `{"element": "a"}, "drawing": {...}` adds a key to
    // structure s, and `{"element": "a"}}, {"id": "s", "logic": ...` ends s and begins a second
    // structure, whose last brace comes from here. The more text has to bring its own leading
    // comma.
    return R"({"format": "korvidan-lesson", "version": 1, "title": "t",
               "elements": [{"id": "a"}, {"id": "b"}, {"id": "c"}],
               "structures": [{"id": "s", "logic": )" +
           logic + "}]" + more + "}";
}
// Supplies the comma that withLogic leaves to its caller, so more is a bare `"key": value` at the
// top level of the lesson. The logic is the plain element a, which leaves the added key as the one
// thing under test.
QByteArray withMore(const QByteArray& more) { return withLogic(R"({"element": "a"})", ", " + more); }

// Wraps the element from the inside out: a depth of 2 gives not, not, element, that is depth + 1
// blocks in all. The innermost path therefore holds `.not` depth times, which is how the refusal
// of 64 spells it.
QByteArray nestedNots(int depth) {
    QByteArray logic = R"({"element": "a"})";
    for (int i = 0; i < depth; ++i) logic = R"({"not": )" + logic + "}";
    return withLogic(logic);
}

// The ids run from e0 to e(count - 1) and the one structure uses e0 alone, so count must be at
// least 1 for the logic to name an element that exists. The size of the element list is then the
// only thing that varies.
QByteArray manyElements(int count) {
    QByteArray elements;
    // Every entry but the first is preceded by a comma, since JSON allows none after the last.
    for (int i = 0; i < count; ++i) elements += (i ? ", " : "") + QByteArray(R"({"id": "e)") + QByteArray::number(i) + "\"}";
    return R"({"format": "korvidan-lesson", "version": 1, "title": "t", "elements": [)" + elements +
           R"(], "structures": [{"id": "s", "logic": {"element": "e0"}}]})";
}

// Five wires over three elements: a and b each stand on two of them, so this also tries an element
// that is repeated in a network. Junctions are numbered in the order listed: in 0, out 1, up 2,
// down 3. The names a, b and c have to exist in the lesson that takes this in.
const QByteArray kBridgeNet = R"({"network": {"junctions": ["in", "out", "up", "down"], "input": "in", "output": "out",
    "wires": [{"from": "in", "to": "up", "element": "a"}, {"from": "in", "to": "down", "element": "b"},
              {"from": "up", "to": "down", "element": "c"}, {"from": "up", "to": "out", "element": "a"},
              {"from": "down", "to": "out", "element": "b"}]}})";

// One bad file and the whole error line expected for it; what only labels the case in a failure
// message.
struct RefusalCase {
    const char* what;
    QByteArray file;
    QByteArray line;
};

// Lines are compared whole, so the wording, the path to the field and the order of the checks are
// all held by this table. Each file should have just one thing wrong, unless the case is about
// which fault is told first, as in "fields first".
TEST(LessonFile, RefusesBadFilesWithOneLineNamingTheField) {
    // Some expected lines hang on exact sizes. The "cut short" text is 42 bytes long, hence "at
    // byte 42", and the reason before it is the wording of Qt's JSON parser. The "too large" file
    // is a good lesson followed by 8 MiB of spaces, which JSON permits, so its size alone gets it
    // refused. The line break in the misspelt key must come out as a question mark, or the message
    // would take two lines.
    const RefusalCase cases[] = {
        {"empty", "  \n", "the file is empty"},
        {"cut short", R"({"format": "korvidan-lesson", "version": 1)", "not JSON: invalid termination by number at byte 42"},
        {"not an object", "[1, 2]", "not a KORVIDAN lesson: the file is not a JSON object"},
        {"another program's", R"({"format": "korvidan-exercise", "version": 1})",
         R"(not a KORVIDAN lesson: "format" must be "korvidan-lesson")"},
        {"later version", R"({"format": "korvidan-lesson", "version": 2})",
         "version: version 2 cannot be read: this program reads version 1"},
        {"misspelt key", withMore(R"("defualts": {})"), "defualts: no such key in a lesson"},
        {"key ending in a line break", withMore(R"("defaults\n": {})"), R"("defaults?": no such key in a lesson)"},
        {"misspelt block key", withLogic(R"({"paralel": [{"element": "a"}]})"),
         "structures[0].logic: a block must be one of element, series, parallel, vote, network, not"},
        {"missing title", R"({"format": "korvidan-lesson", "version": 1, "elements": [], "structures": []})", "title: missing"},
        {"title not text", R"({"format": "korvidan-lesson", "version": 1, "title": 3})", "title: must be a string"},
        {"element id twice", R"({"format": "korvidan-lesson", "version": 1, "title": "", "elements": [{"id": "a"}, {"id": "a"}],
                                 "structures": [{"id": "s", "logic": {"element": "a"}}]})",
         R"(elements[1].id: element "a" is given twice)"},
        {"no elements", R"({"format": "korvidan-lesson", "version": 1, "title": "", "elements": [], "structures": []})",
         "elements: a lesson needs at least one element"},
        {"p above 1", R"({"format": "korvidan-lesson", "version": 1, "title": "", "elements": [{"id": "a", "p": 1.5}],
                          "structures": [{"id": "s", "logic": {"element": "a"}}]})",
         "elements[0].p: p = 1.5 is outside 0..1"},
        {"negative rate", withMore(R"("defaults": {"lambda": -0.001})"),
         "defaults.lambda: lambda = -0.001 must be a finite rate of 0 or more per hour"},
        {"mission of 0", withMore(R"("defaults": {"mission": 0})"),
         "defaults.mission: mission = 0 must be a finite time over 0 hours"},
        {"p as text", withMore(R"("defaults": {"p": "0.9"})"), "defaults.p: must be a number"},
        {"unknown element", withLogic(R"({"series": [{"element": "a"}, {"element": "z"}]})"),
         R"(structures[0].logic.series[1].element: there is no element "z")"},
        {"k too large", withLogic(R"({"parallel": [{"vote": 4, "of": [{"element": "a"}, {"element": "b"}, {"element": "c"}]}]})"),
         "structures[0].logic.parallel[0].vote: k = 4 is outside 1..3"},
        {"k of 0", withLogic(R"({"vote": 0, "of": [{"element": "a"}]})"), "structures[0].logic.vote: k = 0 is outside 1..1"},
        {"vote without parts", withLogic(R"({"vote": 1})"), "structures[0].logic.of: missing"},
        {"empty series", withLogic(R"({"series": []})"), "structures[0].logic.series: a series needs at least one part"},
        {"empty parallel", withLogic(R"({"not": {"parallel": []}})"),
         "structures[0].logic.not.parallel: a parallel needs at least one part"},
        {"two kinds", withLogic(R"({"element": "a", "not": {"element": "b"}})"),
         "structures[0].logic: a block is one of element, series, parallel, vote, network, not; this one is both element and not"},
        {"wire to nowhere", withLogic(R"({"network": {"junctions": 4, "input": 0, "output": 1,
                                         "wires": [{"from": 0, "to": 5, "element": "a"}]}})"),
         "structures[0].logic.network.wires[0].to: junction 5 does not exist: the junctions are 0..3"},
        {"unnamed junction", withLogic(R"({"network": {"junctions": ["in", "out"], "input": "in", "output": "out",
                                          "wires": [{"from": "in", "to": "exit", "element": "a"}]}})"),
         R"(structures[0].logic.network.wires[0].to: there is no junction "exit")"},
        {"junction named twice", withLogic(R"({"network": {"junctions": ["in", "in"], "input": "in", "output": "in", "wires": []}})"),
         R"(structures[0].logic.network.junctions[1]: junction "in" is named twice)"},
        {"no path", withLogic(R"({"network": {"junctions": 3, "input": 0, "output": 2,
                                  "wires": [{"from": 0, "to": 1, "element": "a"}, {"from": 1, "to": 0, "element": "b"}]}})"),
         "structures[0].logic.network: no path from the input to the output even with every element working"},
        {"output at the input", withLogic(R"({"network": {"junctions": 2, "input": 1, "output": 1, "wires": []}})"),
         "structures[0].logic.network.output: the output is the input's junction"},
        {"one junction", withLogic(R"({"network": {"junctions": 1, "input": 0, "output": 0, "wires": []}})"),
         "structures[0].logic.network.junctions: a network needs at least 2 junctions, not 1"},
        {"structure twice", withLogic(R"({"element": "a"}}, {"id": "s", "logic": {"element": "b"})"),
         R"(structures[1].id: structure "s" is given twice)"},
        {"squares missing", withLogic(R"({"series": [{"element": "a"}, {"element": "b"}]}, "drawing": {"squares": [[0, 0]], "junctions": []})"),
         "structures[0].drawing.squares: 1 squares given, the logic has 2"},
        {"point of three", withLogic(R"({"element": "a"}, "drawing": {"squares": [[0, 0, 0]], "junctions": []})"),
         "structures[0].drawing.squares[0]: must be a point [x, y]"},
        {"combination twice", withMore(R"("combinations": [{"failed": ["a", "b", "a"]}])"),
         R"(combinations[0].failed[2]: element "a" is listed twice)"},
        {"broken text", withMore(R"("combinations": [{"name": {"en": "\ud800"}, "failed": []}])"),
         "combinations[0].name.en: must be text without unpaired UTF-16 surrogates"},
        // The fields are judged before any meaning: the misspelt key stands after the unknown element.
        {"fields first", withLogic(R"({"element": "z"})", R"(, "combinations": [{"fialed": []}])"),
         "combinations[0].fialed: no such key in a lesson"},
        {"too deep", nestedNots(64), QByteArray("structures[0].logic") + QByteArray(".not").repeated(64) +
                                         ": blocks nested more than 64 deep"},
        {"too many elements", manyElements(10001), "elements: 10001 elements, more than the 10000 a lesson may have"},
        {"too many junctions", withLogic(R"({"network": {"junctions": 1e9, "input": 0, "output": 1, "wires": []}})"),
         "structures[0].logic.network.junctions: the lesson holds more than 200000 blocks, wires, junctions and points"},
        {"too large", withLogic(R"({"element": "a"})") + QByteArray(8 << 20, ' '), "the file is over 8 MiB, too large for a lesson"},
        {"a draft where a lesson is wanted", withMore(R"("draft": true)"),
         "draft: the lesson is a draft with a structure unfinished: finish it in the structure editor first"},
        {"draft not a truth", withMore(R"("draft": 1)"), "draft: must be true or false"},
        {"sketch output to nowhere", withLogic(R"({"element": "a"}, "sketch": {"junctions": [[0, 0], [9, 0]], "input": 0, "output": 5, "squares": []})"),
         "structures[0].sketch.output: junction 5 does not exist: the sketch has 2"},
        {"sketch square's misspelt key", withLogic(R"({"element": "a"}, "sketch": {"junctions": [], "squares": [{"element": "a", "at": [0, 0], "form": 0}]})"),
         "structures[0].sketch.squares[0].form: no such key in a lesson"},
        {"group of an unknown element", withLogic(R"({"element": "a"}, "sketch": {"junctions": [[0, 0], [9, 0]], "input": 0, "output": 1, "squares": [],
                                                   "groups": [{"vote": 1, "of": ["a", "z"], "at": [0, 0], "from": 0, "to": 1}]})"),
         R"(structures[0].sketch.groups[0].of[1]: there is no element "z")"},
        {"unfinished sketch outside a draft", withLogic(R"({"element": "a"}, "sketch": {"junctions": [[0, 0], [9, 0]], "input": 0, "output": 1, "squares": []})"),
         "structures[0].sketch: the sketch is unfinished, and only a draft may hold an unfinished structure"},
        {"sketch of other logic", withLogic(R"({"element": "a"}, "sketch": {"junctions": [[0, 0], [9, 0]], "input": 0, "output": 1,
                                              "squares": [], "groups": [{"vote": 1, "of": ["b"], "at": [0, 0], "from": 0, "to": 1}]})"),
         "structures[0].sketch: the sketch does not draw the structure's logic"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Called without a second argument, loadLesson takes no drafts, which the draft and
        // unfinished sketch cases rely on.
        const structure::LessonRead read = loadLesson(c.file);
        // An ASSERT leaves the whole test, so a file that loads by mistake hides the cases after
        // it, while a wrong line below lets the loop go on.
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error.toStdString(), c.line.toStdString());
    }
}

// The accepting side of two limits whose refusing side is in the table above: 63 nots against 64,
// and 10000 elements against 10001. A changed limit has to be changed in both tests.
TEST(LessonFile, TheDeepestAndLargestAllowedStillLoad) {
    // The second load runs only on failure, because GoogleTest evaluates the streamed message only
    // then.
    EXPECT_TRUE(loadLesson(nestedNots(63))) << loadLesson(nestedNots(63)).error.toStdString();
    const structure::LessonRead many = loadLesson(manyElements(10000));
    ASSERT_TRUE(many) << many.error.toStdString();
    EXPECT_EQ(many.lesson->elements.size(), 10000u);
}

// Every feature of the format at once, read from a file and saved again.
TEST(LessonFile, WhatLoadsSavesAndLoadsToTheSameLesson) {
    // The bridge stands here twice, once as a whole structure and once inside a parallel in a
    // series, so networks are read at the top and nested. Its drawing has one square per wire,
    // five, and one point per junction, four. Names are given in both languages, in one or not at
    // all, and the second structure has no drawing.
    const QByteArray file = R"({"format": "korvidan-lesson", "version": 1, "title": "Сети и голоса",
        "elements": [{"id": "a", "name": {"ru": "Насос", "en": "Pump"}, "p": 0.95},
                     {"id": "b", "lambda": 2.5e-4}, {"id": "c", "name": {"en": "Valve"}}],
        "structures": [
          {"id": "bridge", "name": {"ru": "Мост"}, "logic": )" + kBridgeNet + R"(,
           "drawing": {"squares": [[0, 0], [0, 100], [50, 50], [100, 0], [100, 100.5]],
                       "junctions": [[-10, 50], [160, 50], [80, 0], [80, 100]]}},
          {"id": "mixed", "logic": {"series": [{"vote": 2, "of": [{"element": "a"}, {"element": "b"}, {"not": {"element": "c"}}]},
                                              {"parallel": [)" + kBridgeNet + R"(, {"element": "c"}]}]}}],
        "combinations": [{"name": {"ru": "Б1", "en": "B1"}, "failed": ["c", "a"]}, {"failed": []}],
        "defaults": {"p": 0.8, "mission": 1000}})";
    const structure::LessonRead read = loadLesson(file);
    // Has to stop the test on failure, since the lesson is dereferenced on the next line.
    ASSERT_TRUE(read) << read.error.toStdString();
    const Lesson& l = *read.lesson;
    EXPECT_EQ(l.elements[0].nameEn, QStringLiteral("Pump"));
    EXPECT_EQ(l.elements[0].p, 0.95);
    // Element b gives a lambda and no p, and p must stay unset instead of taking the default 0.8,
    // or the saved file would gain a key.
    EXPECT_FALSE(l.elements[1].p);
    EXPECT_EQ(l.elements[1].lambda, 2.5e-4);
    // Wires hold numbers where the file has names: the third wire goes from up, junction 2, to
    // down, junction 3, through c, element 3. Junctions count from 0 but elements from 1, so
    // element n is found at elements[n - 1].
    EXPECT_EQ(l.structures[0].logic.network.wires[2], (structure::Wire{2, 3, 3}));
    EXPECT_EQ(l.structures[1].logic.parts[0].k, 2);
    // The file lists c before a; the set keeps membership, not order. That is one reason the saved
    // bytes are compared with a second save below and not with the text above.
    EXPECT_EQ(l.combinations[0].failed, Elements::of({1, 3}));
    EXPECT_EQ(l.defaults.p, 0.8);
    EXPECT_EQ(l.defaults.lambda, 1e-3);  // not given: the default's default
    EXPECT_EQ(l.defaults.mission, 1000);

    const QByteArray saved = saveLesson(l);
    // Qt's QJsonObject keeps its keys in alphabetical order, which would put combinations,
    // defaults and elements ahead of format. The order checked here therefore can't come from
    // writing one such object out whole.
    EXPECT_TRUE(saved.startsWith("{\n    \"format\": \"korvidan-lesson\",\n    \"version\": 1,\n"))
        << "the marker first, where a file manager reads it: " << saved.left(90).toStdString();
    const structure::LessonRead again = loadLesson(saved);
    ASSERT_TRUE(again) << again.error.toStdString();
    // Two checks that complete each other: equal lessons show that nothing compared was lost on
    // the way through the file, and equal bytes below show that saving settles at once, so opening
    // and saving a lesson again leaves the file as it was.
    EXPECT_EQ(*again.lesson, l);
    EXPECT_EQ(saveLesson(*again.lesson), saved);
}

// A draft as the editor saves it: one structure unfinished (its sketch alone), one with a
// 2-out-of-3 group (its logic and the sketch it folds from). It opens only where drafts may.
TEST(LessonFile, ADraftSavesAndOpensAsDrawnAndOnlyWhereDraftsMay) {
    // In the second structure, a runs from junction 0 to 2 and the group from 2 to 1, the output.
    // That folds to a in series with 2 out of a, b, c, exactly the logic written beside it; a
    // sketch that folded to other logic would be refused. In the first, null marks an end not yet
    // joined.
    const QByteArray file = R"({"format": "korvidan-lesson", "version": 1, "draft": true, "title": "d",
        "elements": [{"id": "a"}, {"id": "b"}, {"id": "c"}],
        "structures": [
          {"id": "unfinished", "sketch": {"junctions": [[0, 0], [200, 0], [100, 50]], "input": 0, "output": null,
                                          "squares": [{"element": "a", "at": [80, -20], "from": 0, "to": null}]}},
          {"id": "voting", "logic": {"series": [{"element": "a"}, {"vote": 2, "of": [{"element": "a"}, {"element": "b"}, {"element": "c"}]}]},
           "sketch": {"junctions": [[0, 0], [300, 0], [150, 0]], "input": 0, "output": 1,
                      "squares": [{"element": "a", "at": [60, -20], "from": 0, "to": 2}],
                      "groups": [{"vote": 2, "of": ["a", "b", "c"], "at": [200, -20], "from": 2, "to": 1}]}}]})";
    // The same bytes are refused without Drafts::Open, so the permission comes from the caller and
    // not from the draft key in the file.
    EXPECT_FALSE(loadLesson(file));
    const structure::LessonRead read = loadLesson(file, structure::Drafts::Open);
    ASSERT_TRUE(read) << read.error.toStdString();
    const Lesson& l = *read.lesson;
    EXPECT_TRUE(l.draft);
    ASSERT_TRUE(l.structures[0].sketch);
    EXPECT_EQ(l.structures[0].sketch->output, structure::Sketch::kNone);
    EXPECT_EQ(l.structures[0].sketch->squares[0].to, structure::Sketch::kNone);
    EXPECT_TRUE(l.structures[0].logic.network.wires.empty()) << "an unfinished structure conducts never";
    // The ids a, b and c have become element numbers, counted from 1.
    EXPECT_EQ(l.structures[1].sketch->groups[0].elements, (std::vector<int>{1, 2, 3}));

    const QByteArray saved = saveLesson(l);
    // Parsed with Qt and not with loadLesson, because a loaded lesson has a logic member either
    // way and could not tell whether the key was in the file.
    const QJsonObject first = QJsonDocument::fromJson(saved).object()["structures"].toArray()[0].toObject();
    EXPECT_FALSE(first.contains("logic")) << "an unfinished structure is saved without logic";
    const structure::LessonRead again = loadLesson(saved, structure::Drafts::Open);
    ASSERT_TRUE(again) << again.error.toStdString();
    EXPECT_EQ(*again.lesson, l);
    EXPECT_EQ(saveLesson(*again.lesson), saved);

    // Being a draft excuses an unfinished sketch, not a structure with neither sketch nor logic.
    const QByteArray neither = R"({"format": "korvidan-lesson", "version": 1, "draft": true, "title": "d",
        "elements": [{"id": "a"}], "structures": [{"id": "nothing yet"}]})";
    EXPECT_EQ(loadLesson(neither, structure::Drafts::Open).error, QStringLiteral("structures[0].logic: missing"));
}

// A lesson built in code, with numbers no short decimal holds.
TEST(LessonFile, ALessonBuiltInCodeRoundTrips) {
    Lesson l;
    // The tab needs escaping in JSON, and the emoji lies beyond U+FFFF, so in a QString it is a
    // surrogate pair. Paired surrogates must pass, though the table above has a lone one refused.
    l.title = QStringLiteral("x\ty \U0001F600");
    // Seventy elements, so that numbers go past 64 and a set kept in a single 64-bit word would
    // not do. The combination below uses 65 and 70 for the same reason.
    for (int e = 1; e <= 70; ++e) l.elements.push_back({QStringLiteral("e%1").arg(e), {}, {}, std::nullopt, std::nullopt});
    // 1/3 here and 0.1 + 0.2 in the defaults, which is 0.30000000000000004 and not 0.3, come back
    // equal only if numbers are written with enough digits to restore the same double.
    l.elements[5].p = 1.0 / 3;
    // A rate of 0 is a value, not an absence: it must come back as 0 and not as unset.
    l.elements[6].lambda = 0;
    std::vector<Block> chain;
    for (int e = 1; e <= 70; ++e) chain.push_back(Block::of(e));
    l.structures.push_back({QStringLiteral("chain"), {}, QStringLiteral("Chain"), Block::vote(35, chain), std::nullopt});
    l.combinations.push_back({{}, {}, Elements::of({2, 65, 70})});
    l.defaults = {0.1 + 0.2, 1e-7, 87600};
    const structure::LessonRead read = loadLesson(saveLesson(l));
    ASSERT_TRUE(read) << read.error.toStdString();
    EXPECT_EQ(*read.lesson, l);
}

// Carries a set from the schemes' bit mask to the structure layer's type, with element numbers
// unchanged. The built-in lesson test uses it for failed sets as well as working ones.
structure::Elements workingOf(schemes::ElementSet w) { return Elements::fromMask(w); }

// The three schemes as the main window has always drawn and wired them: each element's square
// (panel, left, top) and the minimal path sets of the wiring.
struct SchemeAsDrawn {
    schemes::Scheme scheme;
    const char* id;
    const char* ru;
    const char* en;
    // Indexed by element number less one. The panels need not follow in order: in the plant,
    // element 2 is panel 40 and element 3 is panel 38.
    std::array<std::array<int, 3>, 5> squares;  // by element: panel, left, top
    // Sets of element numbers counted from 1. Each is minimal, so the scheme conducts exactly when
    // at least one of them works whole.
    std::vector<std::set<int>> paths;
};
// Written out by hand and not taken from the lesson, so that the tests below have something
// independent to compare with. The plant's four paths say: element 1, with 2 or 5, and with 3 or
// 4.
const SchemeAsDrawn kAsDrawn[] = {
    {schemes::Scheme::Bridge, "bridge", "Мостиковая схема", "Bridge scheme",
     {{{1, 32, 32}, {2, 32, 160}, {3, 164, 96}, {4, 296, 32}, {5, 296, 160}}},
     {{1, 4}, {2, 5}, {1, 3, 5}, {2, 3, 4}}},
    {schemes::Scheme::Shuttle, "shuttle", "Челночная схема", "Shuttle scheme",
     {{{41, 32, 322}, {42, 296, 322}, {43, 164, 322}, {44, 164, 241}, {45, 164, 403}}},
     {{1, 2, 3}, {1, 2, 4}, {1, 2, 5}}},
    {schemes::Scheme::Plant, "plant", "Схема 3", "Layout 3",
     {{{37, 25, 173}, {40, 273, 118}, {38, 134, 118}, {39, 134, 228}, {46, 273, 228}}},
     {{1, 2, 3}, {1, 2, 4}, {1, 3, 5}, {1, 4, 5}}},
};

// Further working elements do no harm; a path only has to be contained. On the bridge, working {1,
// 3, 5} holds the third path and conducts, while {1, 2, 3} lacks 4 or 5 for each of the four and
// does not. With nothing working the answer is no, as none of the paths is empty.
bool hasWholePath(const std::vector<std::set<int>>& paths, schemes::ElementSet working) {
    for (const std::set<int>& path : paths)
        if (std::all_of(path.begin(), path.end(), [&](int e) { return schemes::contains(working, e); })) return true;
    return false;
}

// The lesson file is where the schemes layer reads them from, so both must show them as drawn.
TEST(BuiltInLesson, HoldsTheThreeSchemesAsTheyAreDrawnAndTheSchemesReadThemFromIt) {
    const Lesson& l = structure::builtInLesson();
    ASSERT_EQ(l.elements.size(), 5u);
    ASSERT_EQ(l.structures.size(), 3u);
    for (const SchemeAsDrawn& want : kAsDrawn) {
        // The place of a structure in the lesson file is its scheme's index, so reordering the
        // structures there would hand each scheme another's wiring.
        const structure::Structure& st = l.structures[std::size_t(schemes::indexOf(want.scheme))];
        SCOPED_TRACE(want.id);
        EXPECT_EQ(st.id, QString::fromUtf8(want.id));
        EXPECT_EQ(st.nameRu, QString::fromUtf8(want.ru));
        EXPECT_EQ(st.nameEn, QString::fromUtf8(want.en));
        ASSERT_EQ(st.logic.kind, Block::Kind::Network);
        const schemes::Graph& g = schemes::graphOf(want.scheme);
        EXPECT_EQ(st.logic.network.junctions, g.nodes);
        // Each w is a set of working elements, one bit per element. The lesson's logic and the
        // graph the analysis uses are both held against the hand-written paths and not just
        // against each other, so an error common to both would still show.
        for (int w = 0; w < schemes::kStates; ++w) {
            const bool conducts = hasWholePath(want.paths, schemes::ElementSet(w));
            EXPECT_EQ(structure::conducts(st.logic, workingOf(schemes::ElementSet(w))), conducts) << "working " << w;
            EXPECT_EQ(analysis::conducts(g, schemes::ElementSet(w)), conducts) << "working " << w;
        }
        ASSERT_TRUE(st.drawing);
        ASSERT_EQ(st.drawing->squares.size(), st.logic.network.wires.size());
        for (std::size_t i = 0; i < st.drawing->squares.size(); ++i) {
            // The lesson's squares go by wire and the table's by element, so the wire's element
            // leads from one to the other. The first number of the entry is the panel, which a
            // lesson does not hold; the other two are left and top.
            const auto& square = want.squares[std::size_t(st.logic.network.wires[i].element - 1)];
            EXPECT_EQ(st.drawing->squares[i], QPointF(square[1], square[2])) << "place " << i;
        }
        for (int e = 1; e <= 5; ++e) {
            // Here the order is by element, with the panel included, unlike the drawing's order by
            // wire.
            const schemes::SquarePlace& place = schemes::placesOf(want.scheme)[std::size_t(e - 1)];
            const auto& square = want.squares[std::size_t(e - 1)];
            EXPECT_EQ(place.element, e);
            EXPECT_EQ((std::array<int, 3>{place.panel, place.left, place.top}), square) << "element " << e;
        }
        EXPECT_EQ(st.drawing->junctions.size(), std::size_t(g.nodes));
    }
    ASSERT_EQ(l.combinations.size(), std::size_t(schemes::kStoredCount));
    for (int c = 0; c < schemes::kStoredCount; ++c) {
        schemes::ElementSet failed = 0;
        // The stored combinations are compared three ways: the test's own list, the lesson file
        // and what the schemes layer gives out.
        for (int e : cases::kStoredFailed[std::size_t(c)]) failed |= schemes::bit(e);
        EXPECT_EQ(l.combinations[std::size_t(c)].failed, workingOf(failed));
        EXPECT_EQ(schemes::storedFailed()[std::size_t(c)], failed);
        // The names count from 0: the first combination is B0.
        EXPECT_EQ(l.combinations[std::size_t(c)].nameEn, QStringLiteral("B%1").arg(c));
    }
    EXPECT_EQ(l.defaults, (structure::Defaults{0.9, 1e-3, 500}));
    // Read once: the same lesson every time.
    EXPECT_EQ(&structure::builtInLesson(), &l);
}

// Shapes whose layout must keep every square apart and give each place its point.
TEST(Layout, SquaresNeverOverlapAndEveryPlaceHasItsPoint) {
    // The input is junction 0 and the output the last one, so the wires of each shape have to be
    // numbered to suit.
    const auto net = [](int junctions, std::vector<structure::Wire> wires) {
        return Block::net({junctions, 0, junctions - 1, std::move(wires)});
    };
    // A 3 x 3 grid of junctions, wires right and down, element per wire.
    std::vector<structure::Wire> grid;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Junctions are numbered row by row, so +1 is the right neighbour and +3 the one
            // below; the last column and the last row leave one out. Six wires each way make 12,
            // with elements 1 to 12 in the order added: junction 0 gives {0, 1, 1} and {0, 3, 2}.
            const int j = r * 3 + c;
            if (c < 2) grid.push_back({j, j + 1, int(grid.size()) + 1});
            if (r < 2) grid.push_back({j, j + 3, int(grid.size()) + 1});
        }
    const Block bridge = net(4, {{0, 1, 1}, {0, 2, 2}, {1, 2, 3}, {1, 3, 4}, {2, 3, 5}});
    // The odd shapes are there for the layout's hard spots: a wire running back from 1 to 0, a
    // wire from 1 to itself, and junctions that no path from the input reaches. In the last, 2 and
    // 3 are joined only to each other and 1 has no wire at all, yet each must get a point.
    const struct {
        const char* what;
        Block logic;
    } shapes[] = {
        {"one element", Block::of(1)},
        {"series of parallels", Block::series({Block::parallel({Block::of(1), Block::of(2), Block::of(3)}), Block::of(4),
                                               Block::parallel({Block::of(5), Block::series({Block::of(6), Block::of(7)})})})},
        {"vote of mixed parts", Block::vote(2, {Block::of(1), Block::negation(Block::of(2)), bridge})},
        {"bridge", bridge},
        {"parallel wires and a loop", net(3, {{0, 1, 1}, {0, 1, 2}, {1, 0, 3}, {1, 1, 4}, {1, 2, 5}, {0, 2, 6}})},
        {"grid", net(9, grid)},
        {"unreached junctions", net(5, {{0, 4, 1}, {2, 3, 2}, {3, 2, 3}})},
        {"networks in series", Block::series({bridge, Block::parallel({bridge, Block::of(6)}), bridge})},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.what);
        // No drawing is given, so the places all come from the logic.
        const structure::Drawing d = structure::layout({QStringLiteral("s"), {}, {}, shape.logic, std::nullopt});
        const structure::PlaceCount count = structure::placeCount(shape.logic);
        // Both counts must stop the test if wrong, since squares and junctions are matched to the
        // logic by position alone.
        ASSERT_EQ(d.squares.size(), std::size_t(count.squares));
        ASSERT_EQ(d.junctions.size(), std::size_t(count.junctions));
        const double side = structure::kLayoutSquare;
        for (std::size_t i = 0; i < d.squares.size(); ++i) {
            // A square's point is its top left corner, so 0 or more keeps the whole square inside
            // the left and top edges.
            EXPECT_GE(d.squares[i].x(), 0);
            EXPECT_GE(d.squares[i].y(), 0);
            const QRectF a(d.squares[i], QSizeF(side, side));
            // Starting at i + 1 takes each pair once and never a square with itself. QRectF does
            // not count a shared edge as an intersection, so squares may touch.
            for (std::size_t j = i + 1; j < d.squares.size(); ++j)
                EXPECT_FALSE(a.intersects(QRectF(d.squares[j], QSizeF(side, side)))) << "squares " << i << " and " << j;
        }
        // Junctions stand in the same box.
        for (const QPointF& p : d.junctions) {
            EXPECT_GE(p.x(), 0);
            EXPECT_GE(p.y(), 0);
        }
    }
}

// The lessons shipped as examples: each loads, and its figures are the ones worked out by hand for
// its shape (p the same for every element).
struct Example {
    // The name without folder or .json; the test adds both.
    const char* file;
    int elements;
    std::size_t structures;
    // A null pointer skips the comparison of reliability, and a negative number of cuts below
    // skips that of cuts.
    double (*reliability)(double p);
    long paths, cuts;  // minimal path and cut sets of its first structure
};
// With p = 0.9 this is 1 - 0.1 · 0.1 = 0.99.
double sp(double p) { return 1 - (1 - p) * (1 - p); }  // two in parallel
// The bridge of five separate elements, each working with probability p. With p = 0.9 it gives
// 1.62 + 1.458 - 3.2805 + 1.18098 = 0.97848, and with p = 1 the terms add up to 1, as they must.
double bridge(double p) { return 2 * p * p + 2 * p * p * p - 5 * std::pow(p, 4) + 2 * std::pow(p, 5); }
// In a series of independent parts, path counts multiply and cut counts add. Three bridges of 4
// paths and 4 cuts give 4³ = 64 paths and 3 · 4 = 12 cuts. The pumping plant is one element, a 2
// out of 3, a pair and a 3 out of 4: 1 · 3 · 2 · 4 paths and 1 + 3 + 1 + 6 cuts.
const Example kExamples[] = {
    {"series-parallel-supply", 6, 1, [](double p) { return p * sp(p) * p * sp(p); }, 4, 4},
    {"two-out-of-three", 4, 1, [](double p) { return (3 * p * p - 2 * p * p * p) * p; }, 3, 4},
    {"chain-of-bridges", 15, 1, [](double p) { return std::pow(bridge(p), 3); }, 64, 12},
    // Corner to corner of a 4×4 grid: 184 self-avoiding walks; no closed form for R.
    {"grid-network", 24, 1, nullptr, 184, -1},
    {"pumping-plant", 10, 1,
     [](double p) { return p * (3 * p * p - 2 * p * p * p) * sp(p) * (4 * std::pow(p, 3) - 3 * std::pow(p, 4)); }, 3 * 2 * 4,
     1 + 3 + 1 + 6},
    // The power supply on both trains counts once: p·(1 - (1 - p)²), not (p·p) twice in parallel.
    {"shared-supply", 3, 2, [](double p) { return p * sp(p); }, 2, 2},
};

TEST(ExampleLessons, LoadAndGiveTheFiguresWorkedByHand) {
    for (const Example& ex : kExamples) {
        SCOPED_TRACE(ex.file);
        // The path starts with a colon, so the file comes from the Qt resources built into the
        // program and not from disk; an example left out of them fails at the open.
        QFile file(QStringLiteral(":/assets/lessons/examples/%1.json").arg(QLatin1String(ex.file)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const structure::LessonRead read = loadLesson(file.readAll());
        ASSERT_TRUE(read) << read.error.toStdString();
        const Lesson& l = *read.lesson;
        EXPECT_EQ(int(l.elements.size()), ex.elements);
        ASSERT_EQ(l.structures.size(), ex.structures);
        EXPECT_FALSE(l.combinations.empty());
        for (const structure::Element& e : l.elements) EXPECT_FALSE(e.nameRu.isEmpty() || e.nameEn.isEmpty()) << e.id.toStdString();
        // Every structure of a lesson is held to the one formula. In shared-supply the two
        // structures must therefore agree, however differently each is put together.
        for (const structure::Structure& st : l.structures) {
            const auto engine = analysis::diagrams(st.logic);
            if (ex.reliability) {
                // Three values of p make it unlikely that a wrong polynomial agrees by chance. The
                // vector has one entry per element of the lesson, whether or not this structure
                // uses it.
                for (double p : {0.5, 0.9, 0.99})
                    EXPECT_NEAR(engine->reliability(std::vector<double>(std::size_t(ex.elements), p)), ex.reliability(p), 1e-12)
                        << st.id.toStdString() << " p " << p;
            }
        }
        const auto first = analysis::diagrams(l.structures[0].logic);
        EXPECT_EQ(first->minimalPaths(0).count, ex.paths);
        if (ex.cuts >= 0) {
            EXPECT_EQ(first->minimalCuts(0).count, ex.cuts);
        }
        // A drawing given by hand keeps its squares apart, as the automatic one does.
        for (const structure::Structure& st : l.structures) {
            // Structures without a drawing are left to the layout test. Squares placed by hand are
            // measured with the automatic layout's side, so a new kLayoutSquare could make the
            // shipped drawings overlap.
            if (!st.drawing) continue;
            const auto& sq = st.drawing->squares;
            for (std::size_t i = 0; i < sq.size(); ++i)
                for (std::size_t j = i + 1; j < sq.size(); ++j)
                    EXPECT_FALSE(QRectF(sq[i], QSizeF(structure::kLayoutSquare, structure::kLayoutSquare))
                                     .intersects(QRectF(sq[j], QSizeF(structure::kLayoutSquare, structure::kLayoutSquare))))
                        << "squares " << i << " and " << j;
        }
    }
}

}  // namespace
