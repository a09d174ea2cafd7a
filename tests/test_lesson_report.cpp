// The report of any lesson in every form: its JSON figures against the enumeration oracle (up to
// 20 elements), a ladder's reliability worked out column by column, and the engine beyond; the
// pages' text as poppler reads it (every structure, capped lists with the count of the rest, the
// element table of a 264-element grid running over pages with its head repeated); HTML whose tags
// balance; the drawing as PNG and SVG; the same bytes for the same state; refusals in one line
// with no file left; and the program's report items writing the lesson it explains.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <array>
#include <cmath>
#include <map>

#include "Fixture.h"
#include "RandomStructures.h"
#include "ReportFigures.h"
#include "ShippedLessons.h"
#include "analysis/Engine.h"
#include "app/Forms.h"
#include "app/ReportState.h"
#include "report/LessonSections.h"
#include "report/View.h"
#include "session/Session.h"
#include "tracks/Tracks.h"

namespace {

using structure::Block;
using structure::Elements;
using structure::Lesson;
using structure::Network;

// Elements e1..en named "Part n" in English only, each with a p of its own.
Lesson lessonOf(const QString& title, int n, std::vector<structure::Structure> structures) {
    // The p values cycle through 0.80 to 0.98: element 1 gets 0.81, element 18 gets 0.98 and
    // element 19 is back at 0.80. Neighbours differ, so a figure taken from the wrong element
    // shows up in the sums.
    Lesson l;
    l.title = title;
    for (int e = 1; e <= n; ++e)
        l.elements.push_back({QStringLiteral("e%1").arg(e), {}, QStringLiteral("Part %1").arg(e), 0.80 + 0.01 * (e % 19), std::nullopt});
    l.structures = std::move(structures);
    return l;
}

// The English name is the id in capitals and the Russian one stays empty, which is why the tests
// below look for headings such as "1. GRID" and "24. S23".
structure::Structure structureOf(const QString& id, Block logic) { return {id, {}, id.toUpper(), std::move(logic), {}, {}}; }

// A rows × cols grid from its top-left corner to its bottom-right one, wires in reading order
// (each junction's to the right, then down), drawn on the shipped grid's 130-unit pitch.
structure::Structure grid(int rows, int cols) {
    constexpr double kPitch = 130;
    Network n;
    // Junction j is r * cols + c, so the top-left corner is 0 and the output is the last number.
    // ladderReliability relies on this numbering to find its wires.
    n.junctions = rows * cols;
    n.output = rows * cols - 1;
    structure::Drawing d;
    // Elements are numbered from 1 in the order the wires are made, rows * (cols - 1) + (rows - 1)
    // * cols in all: 132 + 132 = 264 for 12 × 12 and 42 + 22 = 64 for 2 × 22. The lesson around
    // the grid must be given that same n.
    int e = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int j = r * cols + c;
            d.junctions.push_back({20 + kPitch * c, 47 + kPitch * r});
            // The last column has no wire to the right and the last row none down. Each wire is
            // pushed together with its square, so both lists keep the same order and a new wire
            // must add to both.
            if (c + 1 < cols) {
                n.wires.push_back({j, j + 1, ++e});
                // The stored point lies 27 units left of and above the wire's midpoint. For the
                // first wire across, the midpoint is (85, 47) and the point (58, 20); for the
                // first one down, (20, 112) and (-7, 85).
                d.squares.push_back({58 + kPitch * c, 20 + kPitch * r});
            }
            if (r + 1 < rows) {
                n.wires.push_back({j, j + cols, ++e});
                d.squares.push_back({-7 + kPitch * c, 85 + kPitch * r});
            }
        }
    structure::Structure s = structureOf(QStringLiteral("grid"), Block::net(n));
    s.drawing = d;
    return s;
}

// R of a 2 × cols ladder, corner to corner, column by column: the state is which of the column's
// two junctions the input reaches and whether they are joined behind them.
double ladderReliability(const Network& n, int cols, const std::vector<double>& p) {
    // The keys run from the lower junction to the higher, as grid() makes its wires. A network
    // wired otherwise would make at() throw below.
    std::map<std::pair<int, int>, double> pOf;  // by the wire's junctions
    for (const structure::Wire& w : n.wires) pOf[{w.from, w.to}] = p[std::size_t(w.element - 1)];
    using State = std::array<bool, 3>;  // top reached, bottom reached, the two joined
    std::map<State, double> states;
    // The first column has only its rung: the input is its top junction, so the bottom one is
    // reached exactly when the rung works. With one column this is already the whole answer, R =
    // rung0.
    const double rung0 = pOf.at({0, cols});
    states[{true, true, true}] = rung0;
    states[{true, false, false}] = 1 - rung0;
    // Each step goes from column c to c + 1 and takes in three new wires: the two along and the
    // rung behind them. Wires of earlier columns matter only through the state, so the work grows
    // with the number of columns and not with 2^64.
    for (int c = 0; c + 1 < cols; ++c) {
        const double top = pOf.at({c, c + 1}), bottom = pOf.at({cols + c, cols + c + 1}), rung = pOf.at({c + 1, cols + c + 1});
        std::map<State, double> next;
        for (const auto& [s, q] : states)
            for (int outcome = 0; outcome < 8; ++outcome) {
                // The three bits of outcome say which of the new wires work, so 0 to 7 covers each
                // combination once.
                const bool tw = outcome & 1, bw = outcome & 2, rw = outcome & 4;
                // Items: 0 the input, 1 top, 2 bottom, 3 next top, 4 next bottom.
                std::array<int, 5> root{0, 1, 2, 3, 4};
                // A small union-find over the five items: two are connected when they lead to the
                // same root. Joining two that are already connected points a root at itself and
                // changes nothing.
                const auto find = [&](int x) {
                    while (root[std::size_t(x)] != x) x = root[std::size_t(x)];
                    return x;
                };
                const auto join = [&](int a, int b) { root[std::size_t(find(a))] = find(b); };
                // The old state is laid down first as joins, then the working wires are added.
                // Connection is then read off whole, including a route that goes along the top,
                // down the new rung and back along the bottom.
                if (s[0]) join(1, 0);
                if (s[1]) join(2, 0);
                if (s[2]) join(1, 2);
                if (tw) join(1, 3);
                if (bw) join(2, 4);
                if (rw) join(3, 4);
                const double chance = (tw ? top : 1 - top) * (bw ? bottom : 1 - bottom) * (rw ? rung : 1 - rung);
                // Several outcomes may end in the same state, so their chances are added; a state
                // not met before starts from 0. The chances over all states keep summing to 1.
                next[{find(3) == find(0), find(4) == find(0), find(3) == find(4)}] += q * chance;
            }
        states = std::move(next);
    }
    // The output is the bottom junction of the last column, so the states with s[1] count,
    // whatever the top does. Two columns with every p at 0.5 give 0.5 × 0.625 + 0.5 × 0.25 =
    // 0.4375, the same as two series pairs in parallel.
    double r = 0;
    for (const auto& [s, q] : states)
        if (s[1]) r += q;
    return r;
}

// Element e sits at index e - 1, the order the engines are given. The values come through
// report::pOf, so the oracle and the report start from the same p.
std::vector<double> psOf(const Lesson& l, int n) {
    std::vector<double> p;
    for (int e = 1; e <= n; ++e) p.push_back(report::pOf(l, e));
    return p;
}

// The report is made in memory and parsed again. Bytes that are not a JSON object give an empty
// object here, and the checks on its contents then fail.
QJsonObject jsonOf(const report::LessonState& s) { return QJsonDocument::fromJson(report::bytes(s, report::Format::Json)).object(); }

// A count as the JSON writes it: a number, or its digits beyond 2^53.
QString countText(const QJsonValue& v) { return v.isString() ? v.toString() : QString::number(qint64(v.toDouble())); }

// Element numbers start at 1 and the lesson's list at 0, hence the e - 1. The ids keep the order
// of members(), and the comparison with the JSON depends on that order.
QStringList idsOf(const Lesson& l, const Elements& set) {
    QStringList ids;
    for (int e : set.members()) ids << l.elements[std::size_t(e - 1)].id;
    return ids;
}

// The lessons the figures are checked on, each with some elements failed.
struct Sized {
    // Used only in the trace, to tell which size a failure belongs to.
    const char* what;
    Lesson lesson;
    Elements failed;
};
std::vector<Sized> sizedLessons() {
    std::vector<Sized> out;
    for (const Lesson& l : cases::shippedLessons()) out.push_back({"shipped", l, Elements::of({1, 3})});
    cases::RandomStructures random;
    // 20 is the largest size the enumeration still takes, and 8 is a quick one below it. Each size
    // gets a tree and a network over the same elements.
    for (int n : {8, 20}) {
        std::vector<structure::Structure> st{structureOf(QStringLiteral("tree"), random.tree(n, 3, true)),
                                             structureOf(QStringLiteral("net"), Block::net(random.sparse(n)))};
        out.push_back({n == 8 ? "8 elements" : "20 elements", lessonOf(QStringLiteral("Random %1").arg(n), n, st), Elements::of({2, 5})});
    }
    // The element counts must agree with what grid() numbers: 64 for 2 × 22 and 264 for 12 × 12.
    // The failed set of the big one includes 1 and 264, the first and last elements, to catch an
    // index off by one at either end.
    out.push_back({"64 elements", lessonOf(QStringLiteral("Ladder"), 64, {grid(2, 22)}), Elements::of({3, 40})});
    out.push_back({"264 elements", lessonOf(QStringLiteral("Grid"), 264, {grid(12, 12)}), Elements::of({1, 100, 264})});
    return out;
}

// ---- the figures ----

TEST(LessonReportFigures, TheJsonHoldsTheOraclesFiguresOnShippedAndGeneratedLessonsOfEverySize) {
    for (const Sized& c : sizedLessons()) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.lesson.title.toStdString());
        report::LessonState s{c.lesson, {}, std::nullopt};
        s.request.failed = c.failed;
        s.request.created = QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC);
        const QJsonObject top = jsonOf(s);
        const QJsonArray structures = top["structures"].toArray();
        // An assertion, because the loop below indexes both lists by the same i.
        ASSERT_EQ(structures.size(), qsizetype(c.lesson.structures.size()));
        // Taken over the whole lesson and not one structure, so the set may hold elements the
        // structure at hand does not use.
        const Elements working = Elements::all(int(c.lesson.elements.size())) - c.failed;
        for (std::size_t i = 0; i < c.lesson.structures.size(); ++i) {
            const structure::Structure& st = c.lesson.structures[i];
            const QJsonObject js = structures[qsizetype(i)].toObject();
            SCOPED_TRACE(st.id.toStdString());
            // The oracle: every state enumerated where that is possible, else the engine itself.
            const Elements used = structure::elementsOf(st.logic);
            // The choice goes by the highest element number, not by how many elements are used.
            // Beyond the limit the oracle is the diagram engine, so there the check is mostly that
            // its figures reach the JSON unchanged; the ladder test below supplies an independent
            // value.
            const bool small = used.last() <= analysis::kMostEnumerated;
            const std::unique_ptr<analysis::Engine> oracle = small ? analysis::enumeration(st.logic) : analysis::diagrams(st.logic);
            const std::vector<double> p = psOf(c.lesson, oracle->elements());
            EXPECT_EQ(js["conducts"].toBool(), structure::conducts(st.logic, working));
            // R comes from the p values alone: the failed elements decide "conducts" above but
            // leave the reliability as it is.
            EXPECT_NEAR(js["reliability"].toDouble(), oracle->reliability(p), 1e-12);
            const std::vector<double> birnbaum = oracle->birnbaum(p);
            const QJsonArray importance = js["importance"].toArray();
            // The list has one entry for each element the structure uses, in the order of
            // members(), while the oracle's vector is indexed by element number. Entry k therefore
            // has to be turned into e before the two are compared.
            ASSERT_EQ(importance.size(), qsizetype(used.count()));
            for (qsizetype k = 0; k < importance.size(); ++k) {
                const int e = used.members()[std::size_t(k)];
                EXPECT_EQ(importance[k]["element"].toString(), c.lesson.elements[std::size_t(e - 1)].id);
                EXPECT_NEAR(importance[k]["birnbaum"].toDouble(), birnbaum[std::size_t(e - 1)], 1e-12) << "element " << e;
            }
            if (js["minimalPaths"].isNull()) {
                // Only a structure too large for its sets leaves them out, and says so.
                EXPECT_FALSE(small);
                EXPECT_FALSE(js["setsNote"].toString().isEmpty());
                // Leaving here also keeps the oracle from being asked for the sets of a structure
                // too large for them.
                continue;
            }
            const struct {
                const char* key;
                analysis::SetList sets;
            } lists[] = {{"minimalPaths", oracle->minimalPaths(report::kListedSets)},
                         {"minimalCuts", oracle->minimalCuts(report::kListedSets)},
                         {"wholePaths", oracle->wholePaths(working, report::kListedSets)},
                         {"completeCuts", oracle->completeCuts(working, report::kListedSets)}};
            // The first two lists depend on the structure only; the other two also on which
            // elements work now. The count covers all sets, while "first" stops at kListedSets, so
            // the two are checked separately.
            for (const auto& l : lists) {
                SCOPED_TRACE(l.key);
                const QJsonObject o = js[QLatin1String(l.key)].toObject();
                // Compared as text because the oracle's count is a big integer that may not fit a
                // double exactly.
                EXPECT_EQ(countText(o["count"]), QString::fromStdString(l.sets.count.get_str()));
                const QJsonArray first = o["first"].toArray();
                ASSERT_EQ(first.size(), qsizetype(l.sets.first.size()));
                for (qsizetype k = 0; k < first.size(); ++k) {
                    QStringList ids;
                    for (const QJsonValue& v : first[k].toArray()) ids << v.toString();
                    // Both the order of the sets and the order of ids within a set must match.
                    EXPECT_EQ(ids, idsOf(c.lesson, l.sets.first[std::size_t(k)]));
                }
            }
        }
    }
}

TEST(LessonReportFigures, ALaddersReliabilityWorkedColumnByColumnIsTheReports) {
    constexpr int kColumns = 22;  // 2 × 22 junctions: 21 + 21 wires along, 22 rungs
    const Lesson ladder = lessonOf(QStringLiteral("Ladder"), 64, {grid(2, kColumns)});
    report::LessonState s{ladder, {}, std::nullopt};
    const QJsonObject js = jsonOf(s)["structures"].toArray()[0].toObject();
    EXPECT_EQ(js["elements"].toInt(), 64);
    // ladderReliability shares no code with the engines, so this checks a size that enumeration
    // cannot reach.
    EXPECT_NEAR(js["reliability"].toDouble(), ladderReliability(ladder.structures[0].logic.network, kColumns, psOf(ladder, 64)), 1e-12);
}

// ---- the pages ----

class LessonReportPages : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with a folder
    // that was not made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Hidden files are listed as well, so a half-written temporary file left behind would be
    // noticed.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }
    // Language and creation time are fixed: the tests look for English text, and some formats
    // change their bytes with the time.
    static report::LessonState stateOf(const Lesson& l, Elements failed = {}) {
        report::LessonState s{l, {}, std::nullopt};
        s.request.failed = std::move(failed);
        s.request.lang = language::English;
        s.request.created = QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC);
        return s;
    }
    // Writes the report and reads it back as text; an empty string from writeFile means success.
    // The checks are EXPECT because a fatal assertion cannot be used in a function that returns a
    // value.
    QString written(const report::LessonState& s, const QString& name) {
        EXPECT_EQ(report::writeFile(s, path(name), language::English), QString());
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }
    // The page count as poppler's pdfinfo reads it.
    static int pages(const QString& pdf) {
        // If pdfinfo is missing or fails, the pattern finds nothing and the result is 0, so a
        // caller that loops over pages visits none.
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        EXPECT_TRUE(info.waitForFinished(60'000) && info.exitCode() == 0) << "pdfinfo (poppler-utils) failed";
        static const QRegularExpression line(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption);
        return line.match(QString::fromUtf8(info.readAllStandardOutput())).captured(1).toInt();
    }
    QTemporaryDir dir;
};

TEST_F(LessonReportPages, TheElementTableOfA264ElementGridRunsOverPagesWithItsHeadOnEach) {
    const report::LessonState s = stateOf(lessonOf(QStringLiteral("Big grid"), 264, {grid(12, 12)}), Elements::of({7, 200}));
    const QString file = path(QStringLiteral("grid.pdf"));
    ASSERT_EQ(report::writeFile(s, file, language::English), QString());
    const QString whole = report_check::pdfText(file);
    EXPECT_TRUE(whole.contains(QStringLiteral("Report of the lesson \"Big grid\"")));
    EXPECT_TRUE(whole.contains(QStringLiteral("1. GRID")));
    // Far too many sets to work out: the report says so instead of trying.
    EXPECT_TRUE(whole.contains(QStringLiteral("The minimal path and cut sets are not worked out")));
    const int last = pages(file);
    // Pages count from 1, so 0 stands for not found. The loop stops at the first page that has the
    // heading.
    int first = 0;
    for (int page = 1; page <= last && first == 0; ++page)
        if (report_check::pdfText(file, page).contains(QStringLiteral("The lesson's elements"))) first = page;
    ASSERT_GT(first, 0);
    EXPECT_GT(last, first);  // it runs onto later pages
    const QString head = QStringLiteral("No. Id Name State p λ, per hour");
    QString table;
    // The head is expected on every page from the first one to the end of the document, so this
    // holds only while the element table is the last part of the report. A section added after it
    // would need an end page here.
    for (int page = first; page <= last; ++page) {
        const QString text = report_check::pdfText(file, page);
        EXPECT_TRUE(text.contains(head)) << "page " << page;
        // On the first page the text before the heading is cut off, so a row can be found only in
        // this table or after it.
        table += text.mid(page == first ? text.indexOf(QStringLiteral("The lesson's elements")) : 0) + QLatin1Char(' ');
    }
    // Every element's row, in order, in its state.
    qsizetype at = 0;
    for (int e = 1; e <= 264; ++e) {
        // Row 7 is expected as "7 e7 Part 7 failed" and row 8 as "8 e8 Part 8 working".
        const QString row = QStringLiteral("%1 e%1 Part %1 %2").arg(e).arg(e == 7 || e == 200 ? "failed" : "working");
        const qsizetype found = table.indexOf(row, at);
        EXPECT_GE(found, 0) << row.toStdString();
        // The next search starts from this row, which is what checks the order. After a miss the
        // position stays, so one lost row does not make the following ones fail too.
        if (found >= 0) at = found;
    }
}

TEST_F(LessonReportPages, ListsAreCappedWithTheCountOfTheRestInThePdfAndTheHtml) {
    // Seven parallel pairs in series: 2^7 = 128 minimal paths, 100 listed, 28 more; 7 cuts, the pairs.
    std::vector<Block> pairs;
    // Pair k holds elements 2k + 1 and 2k + 2: {1, 2} first, {13, 14} last. A path picks one
    // element from each pair; a cut needs both elements of one pair.
    for (int k = 0; k < 7; ++k) pairs.push_back(Block::parallel({Block::of(2 * k + 1), Block::of(2 * k + 2)}));
    const report::LessonState s = stateOf(lessonOf(QStringLiteral("Pairs"), 14, {structureOf(QStringLiteral("pairs"), Block::series(pairs))}),
                                          Elements::of({1, 2}));
    ASSERT_EQ(report::writeFile(s, path(QStringLiteral("pairs.pdf")), language::English), QString());
    const QString html = written(s, QStringLiteral("pairs.html"));
    // The PDF text and the raw HTML must hold the same sentences, so one set of checks serves
    // both.
    for (const QString& text : {report_check::pdfText(path(QStringLiteral("pairs.pdf"))), html}) {
        EXPECT_TRUE(text.contains(QStringLiteral("Minimal path sets (128 in all)")));
        EXPECT_TRUE(text.contains(QStringLiteral("… and 28 more")));
        EXPECT_FALSE(text.contains(QStringLiteral("… and 27 more")));
        EXPECT_TRUE(text.contains(QStringLiteral("Minimal cut sets (7 in all)")));
        // 1 and 2 failed: the pair is a complete cut, and that is why the signal stops.
        EXPECT_TRUE(text.contains(QStringLiteral("The signal does not reach the output.")));
        // The other six cuts consist of working elements, so the count is 1.
        EXPECT_TRUE(text.contains(QStringLiteral("Complete minimal cuts: 1, for instance {1, 2}.")));
        // R = ∏ (1 − (1 − p)(1 − p')) over the pairs, written to ten digits.
        double r = 1;
        // The first pair, with p of 0.81 and 0.82, gives 1 - 0.19 × 0.18 = 0.9658.
        for (int k = 0; k < 7; ++k) r *= 1 - (1 - report::pOf(s.lesson, 2 * k + 1)) * (1 - report::pOf(s.lesson, 2 * k + 2));
        EXPECT_TRUE(text.contains(QStringLiteral("Reliability R = %1").arg(QString::number(r, 'g', 10))));
    }
}

// Every tag but the void ones closed in order.
bool balanced(const QString& html, QString& why) {
    // Only names that begin with a letter match, so the doctype line is passed over. A self-closed
    // tag reads as an opening one, so a tag without a closing partner has to be listed in voids.
    static const QRegularExpression tag(QStringLiteral("<(/?)([a-zA-Z][a-zA-Z0-9]*)[^>]*>"));
    static const QStringList voids{QStringLiteral("meta"), QStringLiteral("br"), QStringLiteral("img")};
    QStringList open;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(2).toLower();
        if (voids.contains(name)) continue;
        // The list works as a stack: an opening tag is pushed, and a closing one must equal the
        // last pushed. Emptiness is tested first because takeLast needs an element to take.
        if (m.captured(1).isEmpty()) {
            open << name;
        } else if (open.isEmpty() || open.takeLast() != name) {
            why = QStringLiteral("</%1> at %2").arg(name).arg(m.capturedStart());
            return false;
        }
    }
    // Whatever is still open at the end is reported by name; an empty list means that each tag
    // found its partner.
    why = open.join(QLatin1Char(' '));
    return open.isEmpty();
}

TEST_F(LessonReportPages, EveryShippedLessonsPdfAndHtmlHoldEveryStructure) {
    for (const Lesson& l : cases::shippedLessons()) {
        SCOPED_TRACE(l.title.toStdString());
        const report::LessonState s = stateOf(l);
        // The same two file names serve for each lesson, so the write also has to replace the
        // report of the lesson before.
        ASSERT_EQ(report::writeFile(s, path(QStringLiteral("l.pdf")), language::English), QString());
        const QString pdf = report_check::pdfText(path(QStringLiteral("l.pdf")));
        const QString html = written(s, QStringLiteral("l.html"));
        QString why;
        EXPECT_TRUE(balanced(html, why)) << why.toStdString();
        EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
        for (std::size_t i = 0; i < l.structures.size(); ++i) {
            // A structure without a usable name is headed by its id, and the numbers count from 1.
            // The HTML holds the heading escaped, the PDF text holds it plain.
            const QString name = report::nameOf(l.structures[i].nameRu, l.structures[i].nameEn, language::English);
            const QString heading = QStringLiteral("%1. %2").arg(i + 1).arg(name.isEmpty() ? l.structures[i].id : name);
            EXPECT_TRUE(pdf.contains(heading)) << heading.toStdString();
            EXPECT_TRUE(html.contains(QStringLiteral("<h2>%1</h2>").arg(heading.toHtmlEscaped()))) << heading.toStdString();
        }
        // One figure per structure, each an SVG of its own.
        EXPECT_EQ(html.count(QStringLiteral("<figure>")), qsizetype(l.structures.size()));
    }
}

// Counts exact matches only, so pixels blended at the edge of a line are left out. The number is
// good for comparing two drawings of the same size, not as a measure in itself.
qsizetype greenPixels(const QImage& img) {
    qsizetype n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == tracks::kTrackColour) ++n;
    return n;
}

TEST_F(LessonReportPages, TheDrawingAlonePaintsTheStateAndNamesTheStructuresLeftOut) {
    const Block two = Block::series({Block::of(1), Block::of(2)});
    const Lesson l = lessonOf(QStringLiteral("Two"), 2, {structureOf(QStringLiteral("two"), two)});
    QImage working, failed;
    ASSERT_TRUE(working.loadFromData(report::bytes(stateOf(l), report::Format::Png), "PNG"));
    ASSERT_TRUE(failed.loadFromData(report::bytes(stateOf(l, Elements::of({1})), report::Format::Png), "PNG"));
    // A failed element must not change the layout; otherwise the two green counts below could not
    // be compared.
    EXPECT_EQ(working.size(), failed.size());
    // The signal stops at element 1: less of the drawing is green.
    EXPECT_GT(greenPixels(working), greenPixels(failed));
    EXPECT_GT(greenPixels(failed), 0);  // the lead up to the failed square

    // 30 structures: 24 drawn, the other 6 named by their count.
    std::vector<structure::Structure> many;
    // The names run from S0 to S29, so the 24th heading is "24. S23" and "25. S24" would be the
    // first one too many.
    for (int k = 0; k < 30; ++k) many.push_back(structureOf(QStringLiteral("s%1").arg(k), two));
    const report::LessonState lots = stateOf(lessonOf(QStringLiteral("Many"), 2, many));
    const QByteArray svg = report::bytes(lots, report::Format::Svg);
    // Reading to the end makes the parser go through the whole SVG; it stops early on malformed
    // XML and hasError then tells.
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    const QString text = QString::fromUtf8(svg);
    EXPECT_TRUE(text.contains(QStringLiteral("24. S23")));
    EXPECT_FALSE(text.contains(QStringLiteral("25. S24")));
    EXPECT_TRUE(text.contains(QStringLiteral("and 6 more structures")));
    ASSERT_EQ(report::writeFile(stateOf(l), path(QStringLiteral("one.png")), language::English), QString());
    ASSERT_EQ(report::writeFile(lots, path(QStringLiteral("many.png")), language::English), QString());
    // The sheet grows with the number of structures instead of squeezing them into a fixed height.
    EXPECT_TRUE(QImage(path(QStringLiteral("many.png"))).height() > QImage(path(QStringLiteral("one.png"))).height());
}

TEST_F(LessonReportPages, TheSameStateGivesTheSameBytesAndAnotherDateOthers) {
    const report::LessonState s = stateOf(lessonOf(QStringLiteral("Ladder"), 64, {grid(2, 22)}), Elements::of({5}));
    report::LessonState later = s;
    later.request.created = s.request.created.addSecs(3600);
    // These formats depend on the creation time, so an hour's difference must change them, while a
    // second run with the same state must not.
    for (report::Format f : {report::Format::Pdf, report::Format::Html, report::Format::Json}) {
        SCOPED_TRACE(int(f));
        const QByteArray once = report::bytes(s, f);
        EXPECT_FALSE(once.isEmpty());
        EXPECT_EQ(report::bytes(s, f), once);
        EXPECT_NE(report::bytes(later, f), once);
    }
    // The drawing shows no date, so the two states, which differ only in that, must give the same
    // picture.
    EXPECT_EQ(report::bytes(s, report::Format::Png), report::bytes(later, report::Format::Png));
}

TEST_F(LessonReportPages, ABadNameOrAnUnwritablePlaceIsOneLineAndLeavesNoFile) {
    const report::LessonState s = stateOf(lessonOf(QStringLiteral("Two"), 2, {structureOf(QStringLiteral("two"), Block::of(1))}));
    const struct {
        const char* name;
        const char* says;
    } cases[] = {
        {"r.txt", "is not .pdf, .html, .png, .svg or .json"},
        {"missing/r.pdf", "The report was not written to"},
        {"missing/r.json", "The report was not written to"},
    };
    // The first case is refused for its ending; the other two name a folder that does not exist.
    // All share one temporary folder, so a file left by one case would fail the later ones too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString problem = report::writeFile(s, path(QString::fromLatin1(c.name)), language::English);
        EXPECT_TRUE(problem.contains(QString::fromLatin1(c.says))) << problem.toStdString();
        EXPECT_FALSE(problem.contains(QLatin1Char('\n')));
        EXPECT_TRUE(files().isEmpty());
    }
}

// ---- in the program ----

class LessonReportInProgram : public AppFixture {
protected:
    // The base fixture comes first, and the main form is opened only after it.
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        goToMain();
    }
    void TearDown() override {
        // The choosers set in the test hold references to its local variables, which are gone by
        // now. They are emptied before the base fixture is taken down so that nothing can call
        // them later.
        report::setSaveChooser({});
        report::setPrintChooser({});
        AppFixture::TearDown();
    }
    QTemporaryDir dir;
};

TEST_F(LessonReportInProgram, TheReportItemsWriteTheLessonTheAnalysisWindowExplains) {
    std::vector<Block> parts{Block::of(1), Block::parallel({Block::of(2), Block::of(3)})};
    const Lesson own = lessonOf(QStringLiteral("Own lesson"), 3, {structureOf(QStringLiteral("sp"), Block::series(parts))});
    session::Session& session = app::programSession();
    session.setOwnLesson(own);
    // Element 2 is left out of the working set, and this is what the report must list as failed.
    session.setOwnWorking(Elements::of({1, 3}));
    // Set in the session and not in own, so own still has the lesson's p for element 1; the check
    // of R below therefore writes 0.5 out.
    session.setOwnElementP(1, 0.5);
    QString chosen;
    // The variable is captured by reference, so assigning chosen before each action decides where
    // that report goes.
    report::setSaveChooser([&] { return chosen; });
    QString printedTo;
    // Turns the printer into a PDF writer, so the test needs no real printer, and returns true to
    // let the printing go ahead.
    report::setPrintChooser([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printedTo);
        return true;
    });
    const auto json = [&](const QString& file) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object();
    };

    // The built-in lesson while it is the one shown.
    chosen = dir.filePath(QStringLiteral("builtin.json"));
    Form1->Report1->trigger();
    EXPECT_EQ(json(chosen)["format"].toString(), QStringLiteral("korvidan-report"));

    // The same menu item now has to write the other kind of report; the "format" field tells the
    // two apart.
    session.setShowsOwnLesson(true);
    chosen = dir.filePath(QStringLiteral("own.json"));
    Form1->Report1->trigger();
    const QJsonObject top = json(chosen);
    EXPECT_EQ(top["format"].toString(), QStringLiteral("korvidan-lesson-report"));
    EXPECT_EQ(top["title"].toString(), QStringLiteral("Own lesson"));
    EXPECT_EQ(top["state"]["failed"].toArray(), QJsonArray{QStringLiteral("e2")});
    // 1 at the p set in the analysis window, in series with 2 or 3 at their own.
    const double p2 = report::pOf(own, 2), p3 = report::pOf(own, 3);
    EXPECT_EQ(top["elements"][0]["p"].toDouble(), 0.5);
    EXPECT_NEAR(top["structures"][0]["reliability"].toDouble(), 0.5 * (1 - (1 - p2) * (1 - p3)), 1e-15);
    // The signal still passes with element 2 failed, through 1 and then 3.
    EXPECT_TRUE(top["structures"][0]["conducts"].toBool());

    // The analysis window's buttons, printing too: the pages are the lesson's.
    Form1->Analysis1->trigger();
    chosen = dir.filePath(QStringLiteral("own.pdf"));
    // Both paths must be set before the clicks, since the choosers read them at that moment.
    printedTo = dir.filePath(QStringLiteral("printed.pdf"));
    Form5->ReportButton->click();
    Form5->PrintButton->click();
    for (const QString& file : {chosen, printedTo}) {
        const QString text = report_check::pdfText(file);
        EXPECT_TRUE(text.contains(QStringLiteral("Own lesson"))) << file.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("1. SP"))) << file.toStdString();
    }
    // Nothing the forms did on the way may have raised an error message.
    EXPECT_TRUE(errors.empty());
}

}  // namespace
