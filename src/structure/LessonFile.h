#pragma once
// A lesson as a JSON file a teacher writes by hand or keeps from the program.
//
// Version 1:
// {
//   "format": "korvidan-lesson",            this program's lessons and nothing else
//   "version": 1,
//   "draft": true,                          optional: saved with a structure unfinished
//   "title": "Bridges and shuttles",        required, may be ""
//   "elements": [                           1 to 10,000; numbered 1..n in this order
//     { "id": "pump",                       required, non-empty, unique; the file names it so
//       "name": {"ru": "Насос", "en": "Pump"},   optional, either language optional
//       "p": 0.95,                          optional: its own reliability, 0..1
//       "lambda": 2e-4 } ],                 optional: its own failure rate per hour, >= 0
//   "structures": [                         1 or more
//     { "id": "bridge",                     required, non-empty, unique
//       "name": {"ru": "...", "en": "..."}, optional
//       "logic": BLOCK,                     required
//       "drawing": {                        optional; without it the program lays it out
//         "squares":   [[x, y], ...],       top-left corner of each square, in place order
//         "junctions": [[x, y], ...] },     each network's junctions, networks in place order
//       "sketch": {                         optional: the network as the editor drew it
//         "junctions": [[x, y], ...], "input": 0 | null, "output": 1 | null,
//         "squares": [{"element": "pump", "at": [x, y], "from": 0 | null, "to": 1 | null}, ...],
//         "groups": [{"vote": 2, "of": ["a", "b", "c"], "at": [x, y], "from": .., "to": ..}] } } ],
//       A finished sketch must draw the logic. In a draft, a structure whose sketch is unfinished
//       leaves "logic" out; it reads as a network that never conducts.
//   "combinations": [                       optional; stored combinations of failed elements
//     { "name": {"ru": "B1", "en": "B1"},   optional
//       "failed": ["pump", "valve"] } ],    element ids, each once
//   "defaults": {"p": 0.9, "lambda": 1e-3, "mission": 500}   optional, each key optional;
//                                           p in 0..1, lambda >= 0 per hour, mission > 0 hours
// }
// BLOCK is one of, nested freely (at most 64 deep):
//   {"element": "pump"}
//   {"series": [BLOCK, ...]}                one or more parts, all must work
//   {"parallel": [BLOCK, ...]}              one or more parts, one must work
//   {"vote": k, "of": [BLOCK, ...]}         at least k of the parts must work, 1 <= k <= parts
//   {"not": BLOCK}                          works when its part fails
//   {"network": {"junctions": 4 | ["in", "a", "b", "out"],
//                "input": 0 | "in", "output": 3 | "out",
//                "wires": [{"from": 0, "to": 1, "element": "pump"}, ...]}}
//       junctions by count (then named by number 0..count-1) or by unique names (then by name);
//       input and output differ, and some path joins them with every element working.
//
// Places: walking the block tree depth first, parts in their order, an element block is one
// place and a network one place per wire in its order; its junctions follow in the same walk.
//
// Loading checks the syntax, then the fields, then their meaning, and stops at the first fault
// with one line naming the field by its path, "structures[1].logic.parallel[0].vote: k = 4 is
// outside 1..3". A key this format does not have is refused, not ignored: in a file written by
// hand it is nearly always a misspelt one whose value would silently be lost. The file, the
// elements, the blocks and the nesting are capped, so no input hangs or exhausts the stack.
// Whatever loads saves to a file that loads to the same lesson.
#include <QByteArray>
#include <QString>
#include <optional>

#include "structure/Lesson.h"

namespace structure {

inline constexpr char kLessonFormat[] = "korvidan-lesson";
inline constexpr int kLessonVersion = 1;

inline constexpr qsizetype kMaxLessonBytes = 8 << 20;
inline constexpr int kMaxLessonElements = 10000;
inline constexpr int kMaxBlockDepth = 64;
// Blocks, wires and junctions of all structures together.
inline constexpr int kMaxLessonParts = 200000;

struct LessonRead {
    std::optional<Lesson> lesson;
    QString error;  // one line, when refused
    explicit operator bool() const { return lesson.has_value(); }
};

// Drafts open in the structure editor only; everything that analyses a lesson refuses them.
enum class Drafts { Refuse, Open };
LessonRead loadLesson(const QByteArray& bytes, Drafts drafts = Drafts::Refuse);
QByteArray saveLesson(const Lesson& lesson);

// The lesson every session starts with: the three schemes of five elements, read once from the
// program's resources.
const Lesson& builtInLesson();

}  // namespace structure
