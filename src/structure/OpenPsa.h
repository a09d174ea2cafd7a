#pragma once
// Fault trees in the Open-PSA Model Exchange Format, in and out.
//
// A fault tree says when a system FAILS; a structure says when it WORKS. So a basic event is an
// element that has failed (probability q gives the element p = 1 - q), an or-gate of failures is
// the series of its inputs' blocks, an and-gate their parallel, "at least k of n fail" is
// "at least n-k+1 of n work", and a not-gate is a negation.
//
// Import reads gates (and, or, atleast, not, and a gate that is just one event), references to
// gates, basic events and house events (also the untyped <event>), basic events whose probability
// is a <float value="..."/>, and house events (<constant value="true|false"/>, false when absent),
// whether defined in a fault tree or in <model-data>. House events are constants and are folded
// away. Every gate no other gate uses is a top event and gives one structure, in the order of the
// file (a model with several fault trees thus gives one structure per tree's top). A gate used in
// several places becomes a sub-block repeated in each; a cycle of gates is refused. Everything
// else (xor, nand, nor, iff, imply, cardinality, common-cause groups, parameters, probability
// expressions other than a float, event trees, DTDs) is refused with one line naming the
// construct and its line.
//
// A tree with not-gates (non-coherent) imports as negation blocks: its top-event probability is
// exact, but its minimal cut sets are then not the whole story (a failure may also be prevented
// by an element working), which the analysis says beside them.
//
// Export writes any structure of a lesson as one fault tree: blocks gate for gate, networks
// through their minimal path sets when those are few (found by walking the simple paths), else
// through the reachability of the output unrolled step by step, which stays exact and grows only
// as junctions times wires. Failure probabilities are 1 - p, with the lesson's default p where an
// element has none of its own.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "structure/Lesson.h"

namespace structure {

struct OpenPsaImport {
    std::optional<Lesson> lesson;
    QString error;  // one line when the file is refused
    explicit operator bool() const { return lesson.has_value(); }
};

// Files larger than this are refused before they are read.
inline constexpr qsizetype kOpenPsaMaxBytes = 32 * 1024 * 1024;

OpenPsaImport importOpenPsa(const QByteArray& xml);

// One model given as several files (a fault tree in one, its basic events in another, ...): a
// definition in any file serves a reference in any other; top events come in the order of the
// files. A refusal names the file as given, then the line; a name defined in two files is
// refused naming both places. Each file, and all of them together, stay under kOpenPsaMaxBytes.
struct OpenPsaFile {
    QString name;
    QByteArray xml;
};
OpenPsaImport importOpenPsa(const std::vector<OpenPsaFile>& files);

// The fault tree of lesson.structures[structure] (failure of the structure as its top event).
QByteArray exportFaultTree(const Lesson& lesson, int structure);

}  // namespace structure
