// Fault trees in the Open-PSA exchange format: hand-made models imported and checked against their
// closed forms by brute force over the structure, against the outside fault-tree engine (scram)
// where it is installed, refused files each with its one line, the export read back by us and by
// scram, and the models scram ships.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "analysis/Engine.h"
#include "structure/OpenPsa.h"

namespace {

using structure::Block;
using structure::Elements;
using structure::Lesson;
using NameSet = std::set<QString>;

// Elements are numbered from 1 while the vector starts at 0, hence e - 1. An element without a p
// of its own takes the lesson's default, so in a lesson from lessonOf(), E3 counts with 0.8.
double pOf(const Lesson& l, int e) {
    const auto& el = l.elements[std::size_t(e - 1)];
    return el.p ? *el.p : l.defaults.p;
}

// The probability that the structure fails, summed over every failing state (no cancellation).
double bruteFailure(const Lesson& l, int s) {
    // The work doubles with each element: 8 elements give 256 states, while the 60 of the grid
    // test below would be out of reach. The shift also needs n to stay under 64.
    const int n = int(l.elements.size());
    double sum = 0;
    // Each mask is one set of working elements, and the states exclude each other, so their
    // probabilities simply add up.
    for (std::uint64_t m = 0; m < (std::uint64_t(1) << n); ++m) {
        const Elements working = Elements::fromMask(m);
        if (structure::conducts(l.structures[std::size_t(s)].logic, working)) continue;
        double pr = 1;
        // Elements are taken as independent: a working one gives p, a failed one 1 - p. For two
        // elements in parallel with p of 0.9 and 0.8, the one failing state has both down and adds
        // 0.1 * 0.2 = 0.02.
        for (int e = 1; e <= n; ++e) pr *= working.contains(e) ? pOf(l, e) : 1 - pOf(l, e);
        sum += pr;
    }
    return sum;
}

// Here the set holds the failed elements, the reverse of what conducts() takes, so it is
// subtracted from the full set first. Passing working elements by mistake would compile and turn
// the cut sets into nonsense.
bool failsWith(const Lesson& l, int s, const Elements& failed) {
    return !structure::conducts(l.structures[std::size_t(s)].logic, Elements::all(int(l.elements.size())) - failed);
}

// Turns element numbers into ids. scram knows elements by name alone, and an import numbers them
// by first use, so sets from two sources can be compared by name but not by number.
NameSet names(const Lesson& l, const Elements& set) {
    NameSet out;
    for (int e : set.members()) out.insert(l.elements[std::size_t(e - 1)].id);
    return out;
}

// Minimal cut sets by brute force: failing sets none of whose proper subsets fail.
std::set<NameSet> bruteCuts(const Lesson& l, int s) {
    const int n = int(l.elements.size());
    std::vector<Elements> failing;
    for (std::uint64_t m = 0; m < (std::uint64_t(1) << n); ++m)
        if (failsWith(l, s, Elements::fromMask(m))) failing.push_back(Elements::fromMask(m));
    // The filter below needs a set to come after its own subsets. If {1,2,3} were met before
    // {1,2}, it would be kept although it is not minimal.
    std::sort(failing.begin(), failing.end());
    // Checking against the sets already kept is enough: a failing set that is not minimal contains
    // a minimal one, which the order has put earlier. When two failures out of three elements
    // bring the system down, {1,2}, {1,3} and {2,3} are kept and {1,2,3} is dropped.
    std::vector<Elements> minimal;
    for (const Elements& f : failing)
        if (std::none_of(minimal.begin(), minimal.end(), [&](const Elements& m) { return m.isSubsetOf(f); }))
            minimal.push_back(f);
    std::set<NameSet> out;
    for (const Elements& m : minimal) out.insert(names(l, m));
    return out;
}

// One negation at any depth makes the whole structure non-coherent. A block without parts passes,
// because all_of over an empty range is true. Cut sets are compared only where this holds:
// bruteCuts() looks at failed elements alone and cannot express a condition that an element must
// work.
bool coherent(const Block& b) {
    if (b.kind == Block::Kind::Not) return false;
    return std::all_of(b.parts.begin(), b.parts.end(), coherent);
}

// ---------------------------------------------------------------------------------------------
// scram, run on a file; its report read back.

struct ScramResult {
    // Starts outside 0..1 so that a result that was not filled in cannot pass for a real
    // probability.
    double probability = -1;
    long long productCount = -1;  // as the report counts them, within the order limit
    std::set<NameSet> products;
};

// Empty when the program is not on the search path. The tests take that as the sign to leave out
// the comparison with scram, so runScram() must not be called then.
QString scramProgram() { return QStandardPaths::findExecutable(QStringLiteral("scram")); }

// One model, given as one or more files; products up to the order limit.
std::map<QString, ScramResult> runScram(const QStringList& model, int limitOrder = 100) {
    // The directory and the report in it are deleted on return, so the report is parsed completely
    // before that.
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report.xml"));
    QProcess p;
    p.start(scramProgram(), QStringList{QStringLiteral("--bdd"), QStringLiteral("--probability"), QStringLiteral("true"),
                                        QStringLiteral("--limit-order"), QString::number(limitOrder),
                                        QStringLiteral("-o"), report} + model);
    // The limit is in milliseconds, two minutes. The checks in this function are EXPECT and not
    // ASSERT because ASSERT returns without a value, which a function with a result does not
    // allow. After a failure the parsing therefore still runs, and the callers check that the name
    // they want is in the map.
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile f(report);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    std::map<QString, ScramResult> out;
    QXmlStreamReader xml(&f);
    // Points into the map. Adding further entries to a std::map does not move the existing ones,
    // so the pointer stays good while the report is read.
    ScramResult* current = nullptr;
    NameSet product;
    bool inProduct = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        const auto name = xml.name();
        if (token == QXmlStreamReader::StartElement && name == QLatin1String("sum-of-products")) {
            // Indexing creates the entry, named after the top gate. The callers look it up by the
            // id of the structure.
            current = &out[xml.attributes().value(QLatin1String("name")).toString()];
            current->probability = xml.attributes().value(QLatin1String("probability")).toDouble();
            current->productCount = xml.attributes().value(QLatin1String("products")).toLongLong();
        } else if (token == QXmlStreamReader::StartElement && name == QLatin1String("product")) {
            // The set is reused for each product, so it is emptied at the start tag and stored at
            // the end tag. A product without events gives an empty set.
            product.clear();
            // Events are gathered only between the tags of a product. A basic-event element
            // elsewhere in the report would otherwise slip into a cut set.
            inProduct = true;
        } else if (token == QXmlStreamReader::StartElement && name == QLatin1String("basic-event") && inProduct) {
            product.insert(xml.attributes().value(QLatin1String("name")).toString());
        } else if (token == QXmlStreamReader::EndElement && name == QLatin1String("product") && current) {
            current->products.insert(product);
            inProduct = false;
        }
    }
    // atEnd() is also true after a parse error, so without this check a report cut short would
    // pass as one with fewer products.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

// scram prints six significant digits: its figure must be ours rounded to them.
void expectScramAgrees(double scram, double ours, const QString& what) {
    // Rounding to six digits moves a figure by at most half a unit of the sixth. Relative to the
    // figure this is worst just above a power of ten: 1.00000 has a unit of 1e-5, so 5e-6. The
    // extra 0.0001e-6 leaves room for floating-point error. The tolerance scales with ours, so a
    // figure of 0 must be met exactly.
    EXPECT_NEAR(scram, ours, 5.0001e-6 * ours) << what.toStdString();
}

// The file is flushed and closed when f goes out of scope, so it is complete on disk before scram
// is started on the returned path. The directory belongs to the caller and must outlive the use of
// the path. Writing the same name again replaces the earlier model.
QString writeTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QByteArray model(const char* gates, const char* events) {
    return QByteArray("<?xml version=\"1.0\"?>\n<opsa-mef>\n<define-fault-tree name=\"FT\">\n") + gates +
           "</define-fault-tree>\n" + events + "</opsa-mef>\n";
}

// The values are failure probabilities q, not reliabilities; the import turns them into p = 1 - q.
// Seventeen significant digits are enough for a double to read back as exactly the same value.
QByteArray basics(std::initializer_list<std::pair<const char*, double>> qs) {
    QByteArray out("<model-data>\n");
    for (const auto& [name, q] : qs)
        out += QByteArray("<define-basic-event name=\"") + name + "\"><float value=\"" + QByteArray::number(q, 'g', 17) +
               "\"/></define-basic-event>\n";
    return out + "</model-data>\n";
}

// The failure is written as an expression in the q values of basics(), so the reasoning behind the
// number stays visible in the table.
struct ImportCase {
    const char* name;
    QByteArray xml;
    double failure;  // worked out by hand
};

// The order matters: ElementsCarryTheirNamesAndReliabilities takes the eighth case by its index,
// 7. New cases belong at the end.
std::vector<ImportCase> importCases() {
    // One set of events serves each case. Most cases leave some of them unused, d above all, and
    // those must not turn into elements of the lesson.
    const auto abc = basics({{"a", 0.1}, {"b", 0.2}, {"c", 0.3}, {"d", 0.4}});
    // Some results traced: in "house events folded" on-and-b is just b, while off-and-c and the
    // unset event drop out, leaving a or b, 1 - 0.72 = 0.28. With a fourth input that occurs, 3 of
    // 4 becomes 2 of a, b, c: 0.098. In "shared gate" the top is s or (a and b), with s = 0.3 *
    // 0.4 = 0.12 and a and b = 0.02, so 0.1376; multiplying g1 by g2 as if independent would be
    // wrong.
    return {
        {"and", model("<define-gate name=\"top\"><and><basic-event name=\"a\"/><basic-event name=\"b\"/></and></define-gate>\n", abc),
         0.1 * 0.2},
        {"or", model("<define-gate name=\"top\"><or><basic-event name=\"a\"/><basic-event name=\"b\"/><basic-event name=\"c\"/></or></define-gate>\n", abc),
         1 - 0.9 * 0.8 * 0.7},
        {"atleast", model("<define-gate name=\"top\"><atleast min=\"2\"><basic-event name=\"a\"/><basic-event name=\"b\"/>"
                          "<basic-event name=\"c\"/></atleast></define-gate>\n", abc),
         0.1 * 0.2 + 0.1 * 0.3 + 0.2 * 0.3 - 2 * 0.1 * 0.2 * 0.3},
        {"not", model("<define-gate name=\"top\"><and><basic-event name=\"a\"/><not><basic-event name=\"b\"/></not></and></define-gate>\n", abc),
         0.1 * 0.8},
        {"house events folded",
         model("<define-gate name=\"top\"><or><basic-event name=\"a\"/><and><house-event name=\"on\"/><basic-event name=\"b\"/></and>"
               "<and><house-event name=\"off\"/><basic-event name=\"c\"/></and><house-event name=\"unset\"/></or></define-gate>\n"
               "<define-house-event name=\"on\"><constant value=\"true\"/></define-house-event>\n"
               "<define-house-event name=\"off\"><constant value=\"false\"/></define-house-event>\n"
               "<define-house-event name=\"unset\"/>\n", abc),
         1 - 0.9 * 0.8},
        {"atleast with a house event that occurs",
         model("<define-gate name=\"top\"><atleast min=\"3\"><basic-event name=\"a\"/><basic-event name=\"b\"/>"
               "<basic-event name=\"c\"/><house-event name=\"on\"/></atleast></define-gate>\n"
               "<define-house-event name=\"on\"><constant value=\"true\"/></define-house-event>\n", abc),
         0.1 * 0.2 + 0.1 * 0.3 + 0.2 * 0.3 - 2 * 0.1 * 0.2 * 0.3},
        {"shared gate",
         model("<define-gate name=\"top\"><and><gate name=\"g1\"/><gate name=\"g2\"/></and></define-gate>\n"
               "<define-gate name=\"g1\"><or><basic-event name=\"a\"/><gate name=\"s\"/></or></define-gate>\n"
               "<define-gate name=\"g2\"><or><basic-event name=\"b\"/><gate name=\"s\"/></or></define-gate>\n"
               "<define-gate name=\"s\"><and><basic-event name=\"c\"/><basic-event name=\"d\"/></and></define-gate>\n", abc),
         0.12 + 0.02 - 0.12 * 0.02},
        {"untyped events and a gate that is one event",
         model("<define-gate name=\"top\"><label>Pump train</label><or><event name=\"g\"/><event name=\"a\"/></or></define-gate>\n"
               "<define-gate name=\"g\"><event name=\"s\"/></define-gate>\n"
               "<define-gate name=\"s\"><and><event name=\"b\"/><event name=\"c\"/></and></define-gate>\n", abc),
         1 - 0.9 * (1 - 0.2 * 0.3)},
    };
}

}  // namespace

TEST(OpenPsaImport, HandMadeModelsGiveTheirClosedFormsAndScramsFigures) {
    QTemporaryDir dir;
    const bool haveScram = !scramProgram().isEmpty();
    for (const ImportCase& c : importCases()) {
        SCOPED_TRACE(c.name);
        const structure::OpenPsaImport got = structure::importOpenPsa(c.xml);
        // Has to be an ASSERT: the lesson is dereferenced on the next line, and a refused file has
        // none.
        ASSERT_TRUE(got) << got.error.toStdString();
        const Lesson& l = *got.lesson;
        ASSERT_EQ(l.structures.size(), 1u);
        EXPECT_EQ(l.structures[0].id, QStringLiteral("top"));
        const double ours = bruteFailure(l, 0);
        // The tolerance is relative, so small failure probabilities are held to as many digits as
        // large ones.
        EXPECT_NEAR(ours, c.failure, 1e-12 * c.failure);
        // The closed form has been checked by now, so a machine without scram still tests the
        // import.
        if (!haveScram) continue;
        const auto scram = runScram({writeTemp(dir, QStringLiteral("model.xml"), c.xml)});
        // Must stop the test before at() below, which throws for a missing name.
        ASSERT_EQ(scram.count(QStringLiteral("top")), 1u);
        const ScramResult& r = scram.at(QStringLiteral("top"));
        expectScramAgrees(r.probability, ours, QString::fromLatin1(c.name));
        if (coherent(l.structures[0].logic)) {
            EXPECT_EQ(r.products, bruteCuts(l, 0));
        }
    }
    // Comes after the loop, so the checks above have run. A failure among them still counts as a
    // failure; otherwise the test shows as skipped, which tells the reader that half of the
    // comparison was left out.
    if (!haveScram) GTEST_SKIP() << "scram is not installed: the figures were checked against closed forms only";
}

TEST(OpenPsaImport, ElementsCarryTheirNamesAndReliabilities) {
    // The case with untyped events: top is g or a, g is just s, and s is b and c.
    const auto got = structure::importOpenPsa(importCases()[7].xml);
    ASSERT_TRUE(got);
    const Lesson& l = *got.lesson;
    EXPECT_EQ(l.structures[0].nameEn, QStringLiteral("Pump train"));
    // Elements in the order the tree first uses them; p = 1 - q.
    ASSERT_EQ(l.elements.size(), 3u);
    // The walk goes depth first: top leads to g, then s, which names b and c before a is reached.
    // So b is 1, c is 2 and a is 3, and d, which the tree does not use, gets no number.
    EXPECT_EQ(l.elements[0].id, QStringLiteral("b"));
    EXPECT_DOUBLE_EQ(*l.elements[0].p, 0.8);
    EXPECT_EQ(l.elements[2].id, QStringLiteral("a"));
    // The one-event gate and the one-input gates leave no empty levels behind.
    const Block& top = l.structures[0].logic;
    // A fault tree speaks of failures and the lesson of working. An <or> of failures means that
    // one failed part is enough to fail the system, which is a series; an <and> of failures is a
    // parallel block.
    ASSERT_EQ(top.kind, Block::Kind::Series);
    EXPECT_EQ(top.parts[0], Block::parallel({Block::of(1), Block::of(2)}));
    EXPECT_EQ(top.parts[1], Block::of(3));
}

TEST(OpenPsaImport, EachTopGateIsAStructure) {
    // Neither t1 nor t2 is an input of another gate, so both are tops. They share event a across
    // two fault trees.
    const QByteArray xml =
        "<opsa-mef name=\"Plant\">\n"
        "<define-fault-tree name=\"One\"><define-gate name=\"t1\"><or><basic-event name=\"a\"/><basic-event name=\"b\"/></or></define-gate></define-fault-tree>\n"
        "<define-fault-tree name=\"Two\"><define-gate name=\"t2\"><and><basic-event name=\"a\"/><basic-event name=\"c\"/></and></define-gate></define-fault-tree>\n"
        "<model-data><define-basic-event name=\"a\"><float value=\"0.5\"/></define-basic-event>"
        "<define-basic-event name=\"b\"><float value=\"0.25\"/></define-basic-event>"
        "<define-basic-event name=\"c\"><float value=\"0.125\"/></define-basic-event></model-data>\n"
        "</opsa-mef>\n";
    const auto got = structure::importOpenPsa(xml);
    ASSERT_TRUE(got) << got.error.toStdString();
    // The name of the whole model wins over those of its fault trees, "One" and "Two".
    EXPECT_EQ(got.lesson->title, QStringLiteral("Plant"));
    ASSERT_EQ(got.lesson->structures.size(), 2u);
    EXPECT_EQ(got.lesson->structures[1].id, QStringLiteral("t2"));
    EXPECT_EQ(got.lesson->elements.size(), 3u);  // a is one element in both
    // The sum runs over all three elements, though t2 does not use b. The states with b working
    // and with b failed add up to a factor of 1, leaving 0.5 * 0.125 = 0.0625.
    EXPECT_DOUBLE_EQ(bruteFailure(*got.lesson, 1), 0.5 * 0.125);
}

TEST(OpenPsaImport, RefusedFilesSayWhyInOneLine) {
    const auto ev = basics({{"a", 0.1}, {"b", 0.2}});
    auto top = [&](const char* formula) {
        return model((QByteArray("<define-gate name=\"top\">\n") + formula + "\n</define-gate>\n").constData(), ev);
    };
    // Points the table pins down: a cycle is reported where the reference that closes it stands,
    // also when the cycle leaves no top gate at all. Event kinds are kept apart, so a basic event
    // does not satisfy a reference to a house event. The "always true" case closes its own gate
    // early and opens gate x, so that the end tag added by top() still matches. Faults of the file
    // as a whole, such as having no gate, carry no line.
    const struct {
        QByteArray xml;
        const char* error;
    } cases[] = {
        {top("<xor><basic-event name=\"a\"/><basic-event name=\"b\"/></xor>"), "line 5: gate \"top\": <xor> is not supported"},
        {top("<nand><basic-event name=\"a\"/><basic-event name=\"b\"/></nand>"), "line 5: gate \"top\": <nand> is not supported"},
        {top("<cardinality min=\"1\" max=\"2\"><basic-event name=\"a\"/></cardinality>"),
         "line 5: gate \"top\": <cardinality> is not supported"},
        {top("<atleast min=\"3\"><basic-event name=\"a\"/><basic-event name=\"b\"/></atleast>"),
         "line 5: gate \"top\": <atleast min=\"3\"> over 2 inputs"},
        {top("<not><basic-event name=\"a\"/><basic-event name=\"b\"/></not>"), "line 5: gate \"top\": <not> takes one input, not 2"},
        {top("<or/>"), "line 5: gate \"top\": <or> has no inputs"},
        {top("<or><gate name=\"nowhere\"/><basic-event name=\"a\"/></or>"), "line 5: gate \"nowhere\" is not defined"},
        {top("<or><basic-event name=\"pump\"/><basic-event name=\"a\"/></or>"), "line 5: basic event \"pump\" is not defined"},
        {top("<or><house-event name=\"a\"/><basic-event name=\"b\"/></or>"), "line 5: house event \"a\" is not defined"},
        {model("<define-gate name=\"top\"><and><basic-event name=\"a\"/><gate name=\"g\"/></and></define-gate>\n"
               "<define-gate name=\"g\"><or><basic-event name=\"b\"/><gate name=\"h\"/></or></define-gate>\n"
               "<define-gate name=\"h\"><and><basic-event name=\"a\"/><gate name=\"g\"/></and></define-gate>\n", ev),
         "line 6: gate \"g\" is part of a cycle"},
        {model("<define-gate name=\"g\"><or><basic-event name=\"b\"/><gate name=\"h\"/></or></define-gate>\n"
               "<define-gate name=\"h\"><and><basic-event name=\"a\"/><gate name=\"g\"/></and></define-gate>\n", ev),
         "line 5: gate \"g\" is part of a cycle"},
        {top("<or><basic-event name=\"a\"/><house-event name=\"on\"/></or></define-gate>\n"
             "<define-house-event name=\"on\"><constant value=\"true\"/></define-house-event>\n<define-gate name=\"x\"><basic-event name=\"b\"/>"),
         "line 4: top event \"top\" is always true once house events are set"},
        {model("<define-gate name=\"top\"><basic-event name=\"PumpA\"/></define-gate>\n",
               "<model-data>\n<define-basic-event name=\"PumpA\">\n<exponential><float value=\"1e-4\"/><mission-time/></exponential>\n"
               "</define-basic-event>\n</model-data>\n"),
         "line 8: basic event \"PumpA\": expression <exponential> is not supported"},
        {model("<define-gate name=\"top\"><basic-event name=\"a\"/></define-gate>\n",
               "<model-data>\n<define-basic-event name=\"a\">\n<float value=\"1.5\"/>\n</define-basic-event>\n</model-data>\n"),
         "line 8: basic event \"a\": probability \"1.5\" is not a number in 0..1"},
        {model("<define-gate name=\"top\"><basic-event name=\"a\"/></define-gate>\n",
               "<model-data>\n<define-basic-event name=\"a\"/>\n</model-data>\n"),
         "line 7: basic event \"a\" has no probability"},
        {model("<define-gate name=\"top\"><basic-event name=\"a\"/></define-gate>\n<define-gate name=\"top\"><basic-event name=\"a\"/></define-gate>\n", ev),
         "line 5: gate \"top\": the name is defined twice"},
        {model("<define-gate name=\"top\"><basic-event name=\"a\"/></define-gate>\n",
               "<model-data>\n<define-parameter name=\"lambda\"><float value=\"1e-3\"/></define-parameter>\n</model-data>\n"),
         "line 7: <define-parameter> is not supported"},
        {model("<define-gate name=\"top\"><basic-event name=\"a\"/></define-gate>\n",
               "<define-CCF-group name=\"pumps\" model=\"beta-factor\">\n</define-CCF-group>\n"),
         "line 6: <define-CCF-group> is not supported"},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">]>\n<opsa-mef>&lol2;</opsa-mef>\n",
         "line 2: a document type declaration is not supported"},
        {"<?xml version=\"1.0\"?>\n<opsa-mef>\n<define-fault-tree name=\"x\">\n<define-gate name=\"top\">\n",
         "line 5: Premature end of document."},
        {"<?xml version=\"1.0\"?>\n<fault-tree/>\n", "line 2: the root element is <fault-tree>, not <opsa-mef>"},
        {"<opsa-mef><define-fault-tree name=\"x\"/></opsa-mef>", "the file defines no fault-tree gate"},
        {"", "line 1: Premature end of document."},
    };
    for (const auto& c : cases) {
        const auto got = structure::importOpenPsa(c.xml);
        EXPECT_FALSE(got) << c.error;
        // The whole message is compared, line number included, so a change of wording in the
        // import has to be made here too.
        EXPECT_EQ(got.error.toStdString(), std::string(c.error));
    }
}

namespace {

// Nothing is read from disk: the name serves only as the label that messages put before the line.
structure::OpenPsaFile file(const char* name, const QByteArray& xml) { return {QString::fromLatin1(name), xml}; }

// A tree in one file; its basic events in another.
const QByteArray kTree = "<?xml version=\"1.0\"?>\n<opsa-mef>\n<define-fault-tree name=\"Pumps\">\n"
                         "<define-gate name=\"top\"><and><gate name=\"g\"/><basic-event name=\"a\"/></and></define-gate>\n"
                         "<define-gate name=\"g\"><or><event name=\"b\"/><event name=\"c\"/></or></define-gate>\n"
                         "</define-fault-tree>\n</opsa-mef>\n";
const QByteArray kData = "<?xml version=\"1.0\"?>\n<opsa-mef name=\"Plant\">\n<model-data>\n"
                         "<define-basic-event name=\"a\"><float value=\"0.1\"/></define-basic-event>\n"
                         "<define-basic-event name=\"b\"><float value=\"0.2\"/></define-basic-event>\n"
                         "<define-basic-event name=\"c\"><float value=\"0.3\"/></define-basic-event>\n"
                         "</model-data>\n</opsa-mef>\n";

}  // namespace

TEST(OpenPsaImport, AModelSplitOverFilesReadsAsOne) {
    // The top is a and (b or c): 0.1 * (1 - 0.56) = 0.044.
    const double failure = 0.1 * (1 - 0.8 * 0.7);
    // Both orders are tried, since a reference may be read before the file that defines its event.
    for (const auto& files : {std::vector{file("tree.xml", kTree), file("data.xml", kData)},
                              std::vector{file("data.xml", kData), file("tree.xml", kTree)}}) {
        const auto got = structure::importOpenPsa(files);
        ASSERT_TRUE(got) << got.error.toStdString();
        const Lesson& l = *got.lesson;
        // The model's own name, whichever file gives it, before a fault tree's.
        EXPECT_EQ(l.title, QStringLiteral("Plant"));
        ASSERT_EQ(l.structures.size(), 1u);
        EXPECT_EQ(l.structures[0].id, QStringLiteral("top"));
        ASSERT_EQ(l.elements.size(), 3u);
        EXPECT_NEAR(bruteFailure(l, 0), failure, 1e-15);
    }
    // Two trees in two files sharing their data in a third: one structure per top, in the order
    // of the files.
    QByteArray second = kTree;
    // The gates are renamed because gate names must be unique over the whole model; the events
    // keep their names and so stay shared. Two out of two inputs means the same as <and>, which
    // gives the second tree another spelling of the same logic.
    second.replace("\"top\"", "\"other\"").replace("\"g\"", "\"h\"").replace("<and>", "<atleast min=\"2\">")
        .replace("</and>", "</atleast>");
    // The file b.xml is given first on purpose: structures follow the order of the list, not of
    // the file names.
    const auto got = structure::importOpenPsa({file("b.xml", second), file("a.xml", kTree), file("data.xml", kData)});
    ASSERT_TRUE(got) << got.error.toStdString();
    ASSERT_EQ(got.lesson->structures.size(), 2u);
    EXPECT_EQ(got.lesson->structures[0].id, QStringLiteral("other"));
    EXPECT_EQ(got.lesson->structures[1].id, QStringLiteral("top"));
    EXPECT_EQ(got.lesson->elements.size(), 3u);
    EXPECT_EQ(got.lesson->title, QStringLiteral("Plant"));
}

TEST(OpenPsaImport, FilesOfOneModelAreRefusedNamingTheFileAndTheLine) {
    QByteArray pumpTree = kTree;
    pumpTree.replace("<event name=\"c\"/>", "<event name=\"pump\"/>");
    const QByteArray moreData = "<opsa-mef>\n<model-data>\n"
                                "<define-basic-event name=\"b\"><float value=\"0.5\"/></define-basic-event>\n"
                                "</model-data>\n</opsa-mef>\n";
    const QByteArray gateTwice = "<opsa-mef>\n<define-fault-tree name=\"again\">\n\n"
                                 "<define-gate name=\"g\"><basic-event name=\"a\"/></define-gate>\n"
                                 "</define-fault-tree>\n</opsa-mef>\n";
    // Half the limit and one byte: one such file is within the limit, two are over it.
    const QByteArray big(structure::kOpenPsaMaxBytes / 2 + 1, ' ');
    // A name given to a file leads its message, even when it is the only file. For a double
    // definition the later one is the error and the first is quoted after it. Files that are not
    // readable as a model are reported ahead of undefined names: with notes.txt the tree also
    // lacks its events, yet the message is about notes.txt. The oversized files hold nothing but
    // spaces, so their message shows that the size is checked before the text.
    const struct {
        const char* name;
        std::vector<structure::OpenPsaFile> files;
        const char* error;
    } cases[] = {
        {"an event no file defines", {file("tree.xml", pumpTree), file("data.xml", kData)},
         "tree.xml: line 5: event \"pump\" is not defined"},
        {"the data left out", {file("tree.xml", kTree)}, "tree.xml: line 5: event \"b\" is not defined"},
        {"a basic event defined in two files", {file("tree.xml", kTree), file("data.xml", kData), file("more.xml", moreData)},
         "more.xml: line 3: basic event \"b\": the name is defined twice (first in data.xml, line 5)"},
        {"a gate defined in two files", {file("tree.xml", kTree), file("again.xml", gateTwice), file("data.xml", kData)},
         "again.xml: line 4: gate \"g\": the name is defined twice (first in tree.xml, line 5)"},
        {"one file not XML", {file("tree.xml", kTree), file("notes.txt", "pump b failed twice\n")},
         "notes.txt: line 1: Start tag expected."},
        {"one file cut short", {file("tree.xml", kTree), file("data.xml", kData.left(120))}, "data.xml: line 4: Premature end of document."},
        {"one file of another kind", {file("tree.xml", kTree), file("config.xml", "<?xml version=\"1.0\"?>\n<scram/>\n")},
         "config.xml: line 2: the root element is <scram>, not <opsa-mef>"},
        {"no gate in any file", {file("data.xml", kData), file("empty.xml", "<opsa-mef/>")}, "no file defines a fault-tree gate"},
        {"no file", {}, "no file to read"},
        {"one file too large", {file("tree.xml", kTree), file("big.xml", QByteArray(structure::kOpenPsaMaxBytes + 1, ' '))},
         "big.xml: the file is larger than 32 MiB"},
        {"files too large together", {file("a.xml", big), file("b.xml", big)}, "the files are larger than 32 MiB together"},
    };
    for (const auto& c : cases) {
        const auto got = structure::importOpenPsa(c.files);
        EXPECT_FALSE(got) << c.name;
        EXPECT_EQ(got.error.toStdString(), std::string(c.error)) << c.name;
    }
}

TEST(OpenPsaImport, OversizedAndDeeplyNestedFilesAreRefusedWithoutReadingThemThrough) {
    QByteArray deep = "<opsa-mef><define-fault-tree name=\"x\"><define-gate name=\"top\">";
    // None of these tags is closed. The expected message is about depth and not about a premature
    // end, which shows that reading stops at the limit.
    for (int i = 0; i < 100000; ++i) deep += "<not>";
    EXPECT_EQ(structure::importOpenPsa(deep).error, QStringLiteral("line 1: elements nested deeper than 200"));
    // One byte over the limit, and not XML either, so the size has to be tested first to give this
    // message.
    const QByteArray huge(structure::kOpenPsaMaxBytes + 1, ' ');
    EXPECT_EQ(structure::importOpenPsa(huge).error, QStringLiteral("the file is larger than 32 MiB"));
    // A chain of gates each using the next one twice doubles at every level: refused, not built.
    QByteArray chain = "<opsa-mef><define-fault-tree name=\"x\">\n";
    // The file itself is short, but g0 stands for two g1, four g2 and so on, which makes 2^40,
    // about 1.1e12, copies of g40 once shared gates are repeated. The size has to be worked out
    // ahead of building, or the test would run out of memory.
    for (int i = 0; i < 40; ++i)
        chain += QStringLiteral("<define-gate name=\"g%1\"><and><gate name=\"g%2\"/><gate name=\"g%2\"/></and></define-gate>\n")
                     .arg(i).arg(i + 1).toUtf8();
    chain += "<define-gate name=\"g40\"><basic-event name=\"a\"/></define-gate>\n"
             "<define-basic-event name=\"a\"><float value=\"0.5\"/></define-basic-event></define-fault-tree></opsa-mef>\n";
    EXPECT_TRUE(structure::importOpenPsa(chain).error.contains(QStringLiteral("too large once its shared gates are repeated")));
}

namespace {

// A network is written as the number of junctions, the input, the output, and wires of two
// junctions and an element number.
structure::Network bridge() {
    // Input 0, output 3; elements 1..5 with 5 the bridge between junctions 1 and 2.
    return {4, 0, 3, {{0, 1, 1}, {0, 2, 2}, {1, 3, 3}, {2, 3, 4}, {1, 2, 5}}};
}

// Four junctions each joined to each by five wires, the wires sharing eight elements: more simple
// paths than the export lists, so it unrolls the reachability instead.
structure::Network manyPaths() {
    // With wires passable both ways there are 5 direct paths, 25 through each middle junction
    // alone and 125 through both in each order: 5 + 50 + 250 = 305.
    structure::Network n{4, 0, 3, {}};
    // Counts wires across all pairs, 30 in total. As 3 and 8 have no common factor, the elements
    // run 1, 4, 7, 2, 5, 8, 3, 6 and start over, so the five wires between two junctions carry
    // five different elements.
    int w = 0;
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            for (int i = 0; i < 5; ++i) n.wires.push_back({a, b, (w++ * 3) % 8 + 1});
    return n;
}

// The ids are E and the element's number, which the grid test turns back into numbers.
// Neighbouring elements differ in p (E1 has 0.55, E2 0.6), so a mix-up of elements in the export
// tends to change the result.
Lesson lessonOf(int elements, Block logic) {
    Lesson l;
    l.title = QStringLiteral("Exported");
    for (int e = 1; e <= elements; ++e) {
        structure::Element el;
        el.id = QStringLiteral("E%1").arg(e);
        if (e % 3 != 0) el.p = 0.5 + 0.05 * e;  // every third element takes the lesson's default
        l.elements.push_back(el);
    }
    l.defaults.p = 0.8;
    // The id becomes the name of the exported top gate; the tests look for "system" in the import
    // and in scram's report.
    l.structures.push_back({QStringLiteral("system"), {}, {}, std::move(logic), std::nullopt});
    return l;
}

}  // namespace

TEST(OpenPsaExport, StructuresReadBackByUsAndByScramFailAsOften) {
    using B = Block;
    // The odd cases are at the edges. In the network without a path no wire touches the output, so
    // it never conducts, and element 1 alone decides: 1 - 0.55 = 0.45. In the one joined through
    // itself the input and the output are the same junction. The negation works only with 1 up and
    // both 2 and 3 down: 0.55 * 0.4 * 0.2 = 0.044, so it fails with 0.956.
    const struct {
        const char* name;
        Lesson lesson;
    } cases[] = {
        {"one element", lessonOf(1, B::of(1))},
        {"series", lessonOf(3, B::series({B::of(1), B::of(2), B::of(3)}))},
        {"parallel", lessonOf(3, B::parallel({B::of(1), B::of(2), B::of(3)}))},
        {"2 out of 4", lessonOf(4, B::vote(2, {B::of(1), B::of(2), B::of(3), B::of(4)}))},
        {"4 out of 4", lessonOf(4, B::vote(4, {B::of(1), B::of(2), B::of(3), B::of(4)}))},
        {"negation", lessonOf(3, B::series({B::of(1), B::negation(B::parallel({B::of(2), B::of(3)}))}))},
        {"repeated element", lessonOf(3, B::parallel({B::series({B::of(1), B::of(2)}), B::series({B::of(1), B::of(3)})}))},
        {"bridge", lessonOf(5, B::net(bridge()))},
        {"bridge in series with a vote", lessonOf(8, B::series({B::net(bridge()), B::vote(2, {B::of(6), B::of(7), B::of(8)})}))},
        {"network without a path", lessonOf(2, B::parallel({B::of(1), B::net({3, 0, 2, {{0, 1, 2}}})}))},
        {"network joined through itself", lessonOf(2, B::series({B::of(1), B::net({2, 1, 1, {{0, 1, 2}}})}))},
        {"many paths unrolled", lessonOf(8, B::net(manyPaths()))},
    };
    QTemporaryDir dir;
    const bool haveScram = !scramProgram().isEmpty();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken from the original lesson before exporting, so the export is measured against
        // something it had no part in.
        const double expected = bruteFailure(c.lesson, 0);
        const QByteArray xml = structure::exportFaultTree(c.lesson, 0);
        const auto back = structure::importOpenPsa(xml);
        ASSERT_TRUE(back) << back.error.toStdString() << "\n" << xml.toStdString();
        ASSERT_EQ(back.lesson->structures.size(), 1u);
        EXPECT_EQ(back.lesson->structures[0].id, QStringLiteral("system"));
        // Elements the structure never depends on do not come back.
        ASSERT_LE(back.lesson->elements.size(), c.lesson.elements.size());
        // The structures cannot be compared block by block: the import may number the elements
        // anew, and a network comes back as gates. The failure probability does not depend on
        // either.
        EXPECT_NEAR(bruteFailure(*back.lesson, 0), expected, 1e-12 * expected);
        if (!haveScram) continue;
        const auto scram = runScram({writeTemp(dir, QStringLiteral("export.xml"), xml)});
        ASSERT_EQ(scram.count(QStringLiteral("system")), 1u) << xml.toStdString();
        expectScramAgrees(scram.at(QStringLiteral("system")).probability, expected, QString::fromLatin1(c.name));
        if (coherent(c.lesson.structures[0].logic)) {
            // The cuts come from the original lesson, not from the one read back, so this checks
            // the export without leaning on the import. It works because ids survive the export.
            EXPECT_EQ(scram.at(QStringLiteral("system")).products, bruteCuts(c.lesson, 0));
        }
    }
    // The lesson has a single structure, so index 1 is out of range and gives an empty result.
    EXPECT_TRUE(structure::exportFaultTree(cases[0].lesson, 1).isEmpty());
    if (!haveScram) GTEST_SKIP() << "scram is not installed: the export was checked by reading it back only";
}

TEST(OpenPsaExport, LargeNetworksStayExactWithoutListingTheirPaths) {
    // A 6x6 grid of junctions, corner to corner: far too many paths to list, a few thousand gates unrolled.
    structure::Network grid{36, 0, 35, {}};
    // Ends as the number of elements: 30 wires to the right and 30 down, each with an element of
    // its own, make 60.
    int e = 0;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) {
            // Junctions are numbered row by row, so the neighbour to the right is 1 further and
            // the one below is 6 further. The two conditions keep wires from leaving the last
            // column and the last row.
            if (c < 5) grid.wires.push_back({r * 6 + c, r * 6 + c + 1, ++e});
            if (r < 5) grid.wires.push_back({r * 6 + c, (r + 1) * 6 + c, ++e});
        }
    const Lesson l = lessonOf(e, Block::net(grid));
    const QByteArray xml = structure::exportFaultTree(l, 0);
    EXPECT_LT(xml.size(), 4'000'000);
    // Read the gates back as a graph (the import would repeat every shared gate) and evaluate it.
    std::map<QString, std::pair<QString, std::vector<std::pair<QString, QString>>>> gates;  // op, (kind, name)
    // The threshold of each gate's operator. A missing attribute reads as 0, which does no harm
    // since the value is used for <atleast> alone.
    std::map<QString, int> min;
    QXmlStreamReader r(xml);
    QString gate;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement) continue;
        const QString n = r.name().toString(), name = r.attributes().value(QLatin1String("name")).toString();
        // The reading relies on gates being flat: inside a gate, an element with a name is an
        // input and one without is its operator. Any other definition clears the current gate, or
        // the nameless <float> of a basic event would overwrite the operator of the gate read
        // last.
        if (n == QLatin1String("define-gate")) gate = name;
        else if (n.startsWith(QLatin1String("define-"))) gate.clear();
        else if (!gate.isEmpty() && !name.isEmpty()) gates[gate].second.push_back({n, name});
        else if (!gate.isEmpty()) {
            gates[gate].first = n;
            min[gate] = r.attributes().value(QLatin1String("min")).toInt();
        }
    }
    ASSERT_FALSE(r.hasError());
    // A fixed seed gives the same 300 states on each run, so a failure can be repeated. Trying all
    // 2^60 states is not possible.
    std::uint64_t seed = 12345;
    for (int i = 0; i < 300; ++i) {
        Elements working;
        for (int k = 1; k <= e; ++k) {
            // Unsigned arithmetic wraps around at 2^64, and the generator depends on that.
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            // The low bits of such a generator repeat after short periods, so the high ones are
            // used. The remainders 0 to 54 out of 100 let an element work, about 55 % of the time,
            // so that both working and failed networks are likely among the samples.
            if ((seed >> 33) % 100 < 55) working.insert(k);
        }
        // Holds for one state only, so it is made anew for each. Within a state it lets a shared
        // gate be evaluated once; without it the walk would repeat shared gates as often as an
        // unrolled tree does.
        std::map<QString, bool> memo;
        // Tells whether an event occurs, that is, whether the part has failed. It is a
        // std::function because a lambda held in auto could not call itself by name.
        std::function<bool(const QString&, const QString&)> occurs = [&](const QString& kind, const QString& name) {
            // The event occurs when its element is not working; mid(1) drops the E, so "E17" is
            // element 17.
            if (kind == QLatin1String("basic-event")) return !working.contains(name.mid(1).toInt());
            if (kind == QLatin1String("house-event")) return name == QLatin1String("always-occurs");
            if (auto m = memo.find(name); m != memo.end()) return m->second;
            // Throws for a gate that is used but not defined, which fails the test.
            const auto& [op, inputs] = gates.at(name);
            int count = 0;
            for (const auto& [k, n] : inputs) count += occurs(k, n) ? 1 : 0;
            // Three operators become one threshold: 1 for <or>, min for <atleast>, and the number
            // of inputs for the rest, as <and> needs. With min 2 and inputs true, false, true the
            // count is 2 and the gate occurs. For <not> the threshold is ignored and the gate
            // occurs when its input does not.
            const int need = op == QLatin1String("or") ? 1 : op == QLatin1String("atleast") ? min[name] : int(inputs.size());
            const bool v = op == QLatin1String("not") ? count == 0 : count >= need;
            return memo[name] = v;
        };
        // The top gate stands for failure, so it must occur exactly when the network does not
        // conduct.
        ASSERT_EQ(occurs(QStringLiteral("gate"), QStringLiteral("system")), !structure::conducts(l.structures[0].logic, working));
    }
}

// The models scram ships, each a list of files read as one model: those that use only what the
// import reads open and give scram's own figures (the top-event probability to scram's six
// digits, and for a coherent tree the very same minimal cut sets); the rest are refused, each
// naming what stops it and where.
TEST(OpenPsaImport, ScramsShippedModelsOpenOrSayWhatStopsThem) {
    // The models are looked for in this one place; where the directory is missing, the test is
    // skipped and nothing is checked.
    const QDir input(QStringLiteral("/usr/share/scram/input"));
    if (!input.exists()) GTEST_SKIP() << "scram is not installed: its models are not there to read";
    const struct {
        std::vector<const char*> files;
        const char* error;    // empty: it opens
        int limitOrder = 100;  // of scram's products; enough for every minimal cut set
    } cases[] = {
        {{"Theatre/theatre.xml"}, ""},
        {{"TwoTrain/two_train.xml"}, ""},
        {{"Lift/lift.xml"}, ""},
        {{"ne574/ne574.xml"}, ""},
        {{"Chinese/chinese.xml", "Chinese/chinese-basic-events.xml"}, ""},
        {{"Chinese/chinese-basic-events.xml", "Chinese/chinese.xml"}, ""},
        {{"Chinese/chinese.xml", "Chinese/high-prob.xml"}, ""},
        {{"Baobab/baobab1.xml", "Baobab/baobab1-basic-events.xml"}, ""},
        {{"Baobab/baobab2.xml", "Baobab/baobab2-basic-events.xml"}, ""},
        // Not coherent, so only its probability is compared: scram's products of order 2 and
        // more would take it minutes.
        {{"CEA9601/CEA9601.xml", "CEA9601/CEA9601-basic-events.xml"}, "", 1},
        {{"BSCU/BSCU.xml"}, "line 49: basic event \"ValidityMonitorFailure\": expression <exponential> is not supported"},
        {{"SmallTree/SmallTree.xml"}, "line 23: basic event \"e1\": expression <exponential> is not supported"},
        {{"HIPPS/HIPPS.xml"}, "line 38: basic event \"LogicSolverFailure\": expression <GLM> is not supported"},
        {{"Chinese/mcs_prob.xml"}, "line 5: basic event \"e1\": expression <normal-deviate> is not supported"},
        {{"Chinese/chinese.xml", "Chinese/mcs_prob.xml"},
         "Chinese/mcs_prob.xml: line 5: basic event \"e1\": expression <normal-deviate> is not supported"},
        {{"Chinese/chinese.xml", "Chinese/mixed_mcs_prob.xml"},
         "Chinese/mixed_mcs_prob.xml: line 9: basic event \"e1\": expression <normal-deviate> is not supported"},
        {{"Chinese/chinese.xml"}, "line 12: event \"e1\" is not defined"},
        {{"Chinese/chinese-basic-events.xml"}, "the file defines no fault-tree gate"},
        // Two sets of figures for one tree: one model takes one of them.
        {{"Chinese/chinese-basic-events.xml", "Chinese/high-prob.xml"},
         "Chinese/high-prob.xml: line 4: basic event \"e1\": the name is defined twice (first in Chinese/chinese-basic-events.xml, line 4)"},
        {{"Baobab/baobab1.xml"}, "line 171: event \"e53\" is not defined"},
        {{"Baobab/baobab2.xml"}, "line 200: basic event \"e21\" is not defined"},
        {{"CEA9601/CEA9601.xml"}, "line 387: basic event \"e43\" is not defined"},
        {{"ThreeMotor/three_motor.xml"}, "line 88: <define-component> is not supported"},
        {{"ThreeMotor/three_motor.xml", "ThreeMotor/event_tree.xml"},
         "ThreeMotor/three_motor.xml: line 88: <define-component> is not supported"},
        {{"TwoTrain/common_cause.xml"}, "line 26: <define-CCF-group> is not supported"},
        {{"TwoTrain/substitutions.xml"}, "line 35: <define-substitution> is not supported"},
        {{"TwoTrain/nondeclarative_substitutions.xml"}, "line 35: <define-substitution> is not supported"},
        {{"TwoTrain/two_train_alignment.xml"}, "line 3: <define-alignment> is not supported"},
        {{"TwoTrain/two_train.xml", "TwoTrain/event_tree.xml"},
         "TwoTrain/event_tree.xml: line 4: <define-initiating-event> is not supported"},
        {{"TwoTrain/config.xml"}, "line 2: the root element is <scram>, not <opsa-mef>"},
        {{"EventTrees/mef_example.xml"}, "line 6: <define-event-tree> is not supported"},
        {{"EventTrees/gas_leak/gas_leak.xml"}, "line 7: <define-initiating-event> is not supported"},
        {{"EventTrees/gas_leak/gas_leak_reactive.xml"}, "line 8: <define-initiating-event> is not supported"},
        {{"EventTrees/attack.xml", "EventTrees/attack_alignment.xml"},
         "EventTrees/attack.xml: line 3: <define-initiating-event> is not supported"},
        {{"EventTrees/bcd.xml"}, "line 5: <define-initiating-event> is not supported"},
    };
    // Looked up separately from the models: they may be present while the program is not on the
    // search path. The import and its messages are then still checked.
    const bool haveScram = !scramProgram().isEmpty();
    for (const auto& c : cases) {
        std::vector<structure::OpenPsaFile> files;
        QStringList paths;
        for (const char* name : c.files) {
            // scram gets full paths, while the import gets the contents and the short name that
            // its messages are expected to show.
            paths << input.filePath(QString::fromLatin1(name));
            QFile f(paths.back());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
            // One file keeps today's refusals without a name; several are named as given.
            files.push_back({c.files.size() == 1 ? QString() : QString::fromLatin1(name), f.readAll()});
        }
        SCOPED_TRACE(paths.join(QLatin1Char(' ')).toStdString());
        const auto got = structure::importOpenPsa(files);
        // For a model that opens, both sides are empty, so this also catches an unexpected
        // refusal.
        EXPECT_EQ(got.error.toStdString(), std::string(c.error));
        if (!got || !haveScram) continue;
        const Lesson& l = *got.lesson;
        // The product limit has to reach the largest minimal cut set of a coherent tree, or the
        // counts below would differ. A limit as low as 1 is usable only for a tree that skips that
        // comparison.
        const auto scram = runScram(paths, c.limitOrder);
        for (int s = 0; s < int(l.structures.size()); ++s) {
            const structure::Structure& st = l.structures[std::size_t(s)];
            ASSERT_EQ(scram.count(st.id), 1u) << st.id.toStdString();
            const ScramResult& theirs = scram.at(st.id);
            // bruteFailure() doubles its work with each element and cannot cope with trees of this
            // size, so the analysis engine gives our figures here.
            const auto engine = analysis::diagrams(st.logic);
            std::vector<double> p;
            // The vector starts at 0 and the elements at 1, so p[0] belongs to element 1.
            for (int e = 1; e <= engine->elements(); ++e) p.push_back(pOf(l, e));
            // The engine gives the probability of working. Subtracting from 1 loses some digits
            // when failures are rare, but only six are compared.
            expectScramAgrees(theirs.probability, 1 - engine->reliability(p), st.id);
            if (!coherent(st.logic)) continue;
            // One set more than scram counts is asked for, so that if we find more, the list is
            // not cut to scram's length and the difference shows.
            const analysis::SetList cuts = engine->minimalCuts(std::size_t(theirs.productCount) + 1);
            // Our count is a big integer, so the two are compared as decimal text instead of being
            // forced into a built-in type.
            EXPECT_EQ(cuts.count.get_str(), std::to_string(theirs.productCount));
            std::set<NameSet> ours;
            for (const Elements& cut : cuts.first) ours.insert(names(l, cut));
            // Compared inside EXPECT_TRUE because EXPECT_EQ would print both lists on a failure,
            // and these can be very long.
            EXPECT_TRUE(ours == theirs.products) << st.id.toStdString() << ": the lists differ";
        }
    }
}
