// The fault-tree analysis beside the outside engine (scram) on the same models: the models it
// ships that both read, and large generated ones written to a temporary folder. For each model:
// (a) the top-event probability and the number of minimal cut sets, our engine's time (import
// excluded: building the diagram, R, the count of minimal cut sets) against the time scram's own
// report gives for its analysis (products plus probability); (b) where scram's whole process
// takes over 100 ms, our whole command-line process asked for the same figures against scram's,
// wall time of each, and our report of every figure beside them. Prints medians and ratios;
// never judges them.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include "analysis/Engine.h"
#include "stats.h"
#include "structure/OpenPsa.h"

namespace {

struct Model {
    QString name;
    QStringList files;
    int scramOrder = 100;  // scram's product order limit: every minimal cut set
    int runs = 5;          // of each whole process
};

// ---------------------------------------------------------------------------------------------
// scram

struct ScramRun {
    bool ok = false;
    double wallMs = 0;
    double analysisMs = 0;  // products plus probability, summed over the top events, as reported
    std::vector<std::pair<QString, double>> probability;
    std::vector<std::pair<QString, QString>> products;
};

ScramRun runScram(const QString& scram, const Model& m, const QString& report) {
    ScramRun out;
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(scram, QStringList{QStringLiteral("--bdd"), QStringLiteral("--probability"), QStringLiteral("true"),
                               QStringLiteral("--limit-order"), QString::number(m.scramOrder), QStringLiteral("-o"), report} +
                       m.files);
    if (!p.waitForFinished(600'000)) {
        p.kill();
        p.waitForFinished();
        return out;
    }
    out.wallMs = double(t.nsecsElapsed()) / 1e6;
    if (p.exitCode() != 0) {
        std::printf("  scram: exit code %d: %s\n", p.exitCode(), p.readAllStandardError().left(200).constData());
        return out;
    }
    QFile f(report);
    if (!f.open(QIODevice::ReadOnly)) return out;
    QXmlStreamReader xml(&f);
    bool timing = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        const auto name = xml.name();
        if (token == QXmlStreamReader::StartElement && name == QLatin1String("calculation-time")) {
            timing = true;
        } else if (token == QXmlStreamReader::EndElement && name == QLatin1String("calculation-time")) {
            timing = false;
        } else if (token == QXmlStreamReader::StartElement && timing) {
            out.analysisMs += xml.readElementText().toDouble() * 1000;  // seconds in the report
        } else if (token == QXmlStreamReader::StartElement && name == QLatin1String("sum-of-products")) {
            const auto a = xml.attributes();
            const QString top = a.value(QLatin1String("name")).toString();
            out.probability.push_back({top, a.value(QLatin1String("probability")).toDouble()});
            out.products.push_back({top, a.value(QLatin1String("products")).toString()});
        }
    }
    out.ok = !xml.hasError();
    return out;
}

// ---------------------------------------------------------------------------------------------
// Ours

struct Ours {
    std::vector<std::pair<QString, double>> probability;
    std::vector<std::pair<QString, QString>> cuts;
    double buildMs = 0, probabilityMs = 0, cutsMs = 0;  // summed over the top events
    std::size_t nodes = 0;
};

bool coherent(const structure::Block& b) {
    return b.kind != structure::Block::Kind::Not && std::all_of(b.parts.begin(), b.parts.end(), coherent);
}

// The probability of each top event, and for a coherent tree the number of its minimal cut sets
// (a tree with negations gets its probability only, as scram's cut sets of it are no count of
// the same thing).
Ours analyse(const structure::Lesson& l) {
    Ours out;
    for (const structure::Structure& s : l.structures) {
        using Clock = std::chrono::steady_clock;
        auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
        const auto t0 = Clock::now();
        const auto engine = analysis::diagrams(s.logic);
        const auto t1 = Clock::now();
        std::vector<double> p;
        for (int e = 1; e <= engine->elements(); ++e) {
            const auto& el = l.elements[std::size_t(e - 1)];
            p.push_back(el.p ? *el.p : l.defaults.p);
        }
        out.probability.push_back({s.id, 1 - engine->reliability(p)});
        const auto t2 = Clock::now();
        out.cuts.push_back({s.id, coherent(s.logic) ? QString::fromStdString(engine->minimalCuts(0).count.get_str())
                                                    : QStringLiteral("(not coherent)")});
        const auto t3 = Clock::now();
        out.buildMs += ms(t0, t1);
        out.probabilityMs += ms(t1, t2);
        out.cutsMs += ms(t2, t3);
        out.nodes += engine->diagramNodes();
    }
    return out;
}

// Wall time of `korvidan --lesson F1 [--lesson F2 ...] --report OUT.json [--figures LIST]`;
// negative when the program does not know an option (exit code 2), NaN when it failed otherwise.
double runProgram(const Model& m, const QString& out, const QString& figures) {
    QStringList args;
    for (const QString& f : m.files) args << QStringLiteral("--lesson") << f;
    args << QStringLiteral("--report") << out;
    if (!figures.isEmpty()) args << QStringLiteral("--figures") << figures;
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(KORVIDAN_PROGRAM), args);
    if (!p.waitForFinished(600'000)) {
        p.kill();
        p.waitForFinished();
        return std::nan("");
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (p.exitCode() == 2) return -1;
    if (p.exitCode() != 0) {
        std::printf("  korvidan: exit code %d: %s\n", p.exitCode(), p.readAllStandardError().left(200).constData());
        return std::nan("");
    }
    return ms;
}

// ---------------------------------------------------------------------------------------------
// Generated models

// Writes one fault tree: basic events b1..bN with random probabilities; gates built bottom up,
// each over a few basic events and earlier gates; the top over every gate nothing else uses.
struct Generator {
    std::mt19937 rng;
    QByteArray xml;
    int gates = 0;

    explicit Generator(unsigned seed) : rng(seed) {}

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    QByteArray gate(const QString& name, const QString& op, int min, const QStringList& inputs) {
        QByteArray g = "<define-gate name=\"" + name.toUtf8() + "\"><" + op.toUtf8();
        if (op == QLatin1String("atleast")) g += " min=\"" + QByteArray::number(min) + "\"";
        g += ">";
        for (const QString& in : inputs) g += in.toUtf8();
        return g + "</" + op.toUtf8() + "></define-gate>\n";
    }
    static QString event(int b) { return QStringLiteral("<basic-event name=\"b%1\"/>").arg(b); }
    static QString gateRef(const QString& g) { return QStringLiteral("<gate name=\"%1\"/>").arg(g); }

    QByteArray events(int n) {
        QByteArray out = "<model-data>\n";
        std::uniform_real_distribution<double> q(1e-4, 0.05);
        for (int b = 1; b <= n; ++b)
            out += "<define-basic-event name=\"b" + QByteArray::number(b) + "\"><float value=\"" +
                   QByteArray::number(q(rng), 'g', 6) + "\"/></define-basic-event>\n";
        return out + "</model-data>\n";
    }
};

// A random tree of and/or/atleast gates over n basic events, levels of and-gates at the levels
// given and or-gates between; a quarter of the events also serve a second gate near their first
// (as in real trees, where a component's events stay within its system: events shared across the
// whole tree at random make any variable order poor, for scram as for us).
QByteArray randomTree(int n, std::initializer_list<int> andLevels, unsigned seed) {
    Generator g(seed);
    QByteArray gates;
    std::vector<QString> open;  // inputs not yet used by a gate
    for (int b = 1; b <= n; ++b) {
        open.push_back(Generator::event(b));
        if (g.pick(0, 3) == 0) open.push_back(Generator::event(std::max(1, b - g.pick(1, 8))));
    }
    int next = 0;
    for (int level = 0; open.size() > 1; ++level) {
        const bool andLevel = std::find(andLevels.begin(), andLevels.end(), level) != andLevels.end();
        std::vector<QString> up;
        for (std::size_t i = 0; i < open.size();) {
            const int want = andLevel ? g.pick(2, 3) : g.pick(2, 5);
            QStringList in;
            for (int j = 0; j < want && i < open.size(); ++j, ++i)
                if (!in.contains(open[i])) in << open[i];  // an input twice in one gate is refused
            if (in.size() == 1) { up.push_back(in.front()); continue; }
            const QString name = QStringLiteral("g%1").arg(++next);
            // 2 of n near the leaves only: higher up it multiplies the cut sets beyond listing.
            if (level <= 1 && in.size() >= 3 && g.pick(0, 9) < 3) gates += g.gate(name, QStringLiteral("atleast"), 2, in);
            else gates += g.gate(name, andLevel ? QStringLiteral("and") : QStringLiteral("or"), 0, in);
            up.push_back(Generator::gateRef(name));
        }
        open = std::move(up);
    }
    const QByteArray top = g.gate(QStringLiteral("top"), QStringLiteral("or"), 0, {open.front(), Generator::event(n)});
    return "<?xml version=\"1.0\"?>\n<opsa-mef name=\"random\">\n<define-fault-tree name=\"random\">\n" + top + gates +
           "</define-fault-tree>\n" + g.events(n) + "</opsa-mef>\n";
}

// A plant: trains of pumps and valves, 2 of 3 trains needed per safety function, every train
// also failing on one of a few shared support systems (power, cooling) made of their own events.
QByteArray plant(int functions, int trainsPerFunction, int supports, unsigned seed) {
    Generator g(seed);
    QByteArray gates;
    int b = 0;
    QStringList supportGates;
    for (int s = 1; s <= supports; ++s) {
        QStringList in;
        for (int j = 0; j < 3; ++j) in << Generator::event(++b);
        const QString name = QStringLiteral("support%1").arg(s);
        gates += g.gate(name, QStringLiteral("and"), 0, {Generator::event(++b), Generator::event(++b)});
        gates += g.gate(name + QStringLiteral("-train"), QStringLiteral("or"), 0, in + QStringList{Generator::gateRef(name)});
        supportGates << Generator::gateRef(name + QStringLiteral("-train"));
    }
    QStringList functionsIn;
    for (int f = 1; f <= functions; ++f) {
        QStringList trains;
        for (int t = 1; t <= trainsPerFunction; ++t) {
            const QString name = QStringLiteral("f%1-t%2").arg(f).arg(t);
            QStringList in;
            for (int j = 0; j < 4; ++j) in << Generator::event(++b);
            in << supportGates[g.pick(0, supports - 1)];
            gates += g.gate(name, QStringLiteral("or"), 0, in);
            trains << Generator::gateRef(name);
        }
        const QString fn = QStringLiteral("f%1").arg(f);
        gates += g.gate(fn, QStringLiteral("atleast"), trainsPerFunction - 1, trains);
        functionsIn << Generator::gateRef(fn);
    }
    const QByteArray top = g.gate(QStringLiteral("top"), QStringLiteral("or"), 0, functionsIn);
    return "<?xml version=\"1.0\"?>\n<opsa-mef name=\"plant\">\n<define-fault-tree name=\"plant\">\n" + top + gates +
           "</define-fault-tree>\n" + g.events(b) + "</opsa-mef>\n";
}

QString write(const QDir& dir, const QString& name, const QByteArray& xml) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(xml);
    return path;
}

bool agree(double ours, double theirs) {
    // scram prints six significant digits.
    return std::abs(ours - theirs) <= 5.0001e-6 * std::abs(ours);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // figures appear as they come, also into a file
    const QString scram = QStandardPaths::findExecutable(QStringLiteral("scram"));
    if (scram.isEmpty()) {
        std::printf("bench_scram: scram is not installed; nothing to compare against\n");
        return 0;
    }
    // bench_scram [--engine] [NAME-PART]: only the models whose name holds the part; --engine
    // measures our engine alone, phase by phase, without running scram. KORVIDAN_BENCH_KEEP=DIR
    // writes the generated models there too, for a profiler.
    QStringList args = app.arguments().mid(1);
    const bool engineOnly = args.removeAll(QStringLiteral("--engine")) > 0;
    const QString only = args.value(0);
    const QString keep = qEnvironmentVariable("KORVIDAN_BENCH_KEEP");
    QTemporaryDir dir;
    const QDir input(QStringLiteral("/usr/share/scram/input"));
    std::vector<Model> models;
    auto shipped = [&](const char* name, std::initializer_list<const char*> files, int order = 100, int runs = 5) {
        Model m{QString::fromLatin1(name), {}, order, runs};
        for (const char* f : files) m.files << input.filePath(QString::fromLatin1(f));
        if (QFile::exists(m.files.front())) models.push_back(m);
    };
    shipped("Theatre", {"Theatre/theatre.xml"});
    shipped("TwoTrain", {"TwoTrain/two_train.xml"});
    shipped("Lift", {"Lift/lift.xml"});
    shipped("ne574", {"ne574/ne574.xml"});
    shipped("Chinese", {"Chinese/chinese.xml", "Chinese/chinese-basic-events.xml"});
    shipped("Chinese high-prob", {"Chinese/chinese.xml", "Chinese/high-prob.xml"});
    shipped("Baobab1", {"Baobab/baobab1.xml", "Baobab/baobab1-basic-events.xml"});
    shipped("Baobab2", {"Baobab/baobab2.xml", "Baobab/baobab2-basic-events.xml"});
    // Its products beyond order 1 take scram minutes: scram lists order 1 only, we count all.
    shipped("CEA9601 (scram: order 1)", {"CEA9601/CEA9601.xml", "CEA9601/CEA9601-basic-events.xml"}, 1, 3);
    for (const auto& [name, xml] : {std::pair{"random 200", randomTree(200, {0}, 7)}, std::pair{"random 400", randomTree(400, {0, 2}, 11)},
                                    std::pair{"random 400b", randomTree(400, {0, 3}, 3)},
                                    std::pair{"plant 16x4", plant(16, 4, 12, 3)}}) {
        const QString file = QString::fromLatin1(name).section(QLatin1Char(' '), 0, 1).replace(QLatin1Char(' '), QLatin1Char('-')) +
                             QStringLiteral(".xml");
        models.push_back({QString::fromLatin1(name), {write(QDir(dir.path()), file, xml)}, 100, 5});
        if (!keep.isEmpty()) write(QDir(keep), file, xml);
    }
    if (!only.isEmpty())
        models.erase(std::remove_if(models.begin(), models.end(), [&](const Model& m) { return !m.name.contains(only, Qt::CaseInsensitive); }),
                     models.end());

    if (engineOnly) std::printf("bench_scram --engine: our engine alone, medians, phase by phase\n");
    else std::printf("bench_scram: fault trees beside scram (--bdd --probability true), same models\n");
    if (!engineOnly) std::printf("(a) ours = engine only, import excluded: build the diagram, R, count the minimal cut sets\n"
                "    (of coherent trees);\n"
                "    scram = its report's calculation time (products + probability). Goal: ours <= 0.5 x scram.\n");
    if (!engineOnly) std::printf("(b) whole processes, wall time: korvidan --lesson FILE... --report OUT.json --figures reliability,cuts\n"
                "    (scram's job: probability and cut sets) against scram, where scram's takes over 100 ms.\n"
                "    Goal: ours <= scram. Beside it, for comparison, the report of every figure.\n\n");
    struct Row {
        QString name;
        int events = 0;
        double ours = 0, theirs = 0, scramWall = 0, program = std::nan(""), everyFigure = std::nan("");
        bool same = true;
        QString cuts, products;
    };
    std::vector<Row> rows;
    for (const Model& m : models) {
        Row row;
        row.name = m.name;
        std::vector<structure::OpenPsaFile> files;
        for (const QString& path : m.files) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) continue;
            files.push_back({QFileInfo(path).fileName(), f.readAll()});
        }
        const auto imported = structure::importOpenPsa(files);
        if (!imported) {
            std::printf("%s: refused: %s\n", qPrintable(m.name), qPrintable(imported.error));
            continue;
        }
        const structure::Lesson& lesson = *imported.lesson;
        row.events = int(lesson.elements.size());

        // Ours: repeat until about half a second has gone, at least three times.
        Ours ours;
        std::vector<double> times, build, probability, cuts;
        double spent = 0;
        while (times.size() < 3 || (spent < 500 && times.size() < 50)) {
            const auto start = std::chrono::steady_clock::now();
            ours = analyse(lesson);
            const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
            times.push_back(ms.count());
            build.push_back(ours.buildMs);
            probability.push_back(ours.probabilityMs);
            cuts.push_back(ours.cutsMs);
            spent += ms.count();
        }
        row.ours = median(times);
        if (engineOnly) {
            std::printf("%-26s %6d events  %10.3f ms: diagram %.3f, probability %.3f, cut sets %.3f; %zu nodes\n",
                        qPrintable(m.name), row.events, row.ours, median(build), median(probability), median(cuts), ours.nodes);
            continue;
        }

        std::vector<double> reported, wall;
        ScramRun last;
        for (int i = 0; i < m.runs; ++i) {
            last = runScram(scram, m, dir.filePath(QStringLiteral("report.xml")));
            if (!last.ok) break;
            reported.push_back(last.analysisMs);
            wall.push_back(last.wallMs);
        }
        if (!last.ok) {
            std::printf("%s: scram failed\n", qPrintable(m.name));
            continue;
        }
        row.theirs = median(reported);
        row.scramWall = median(wall);
        for (std::size_t s = 0; s < ours.probability.size(); ++s) {
            const auto& [top, q] = ours.probability[s];
            const auto found = std::find_if(last.probability.begin(), last.probability.end(), [&](const auto& x) { return x.first == top; });
            const auto products = std::find_if(last.products.begin(), last.products.end(), [&](const auto& x) { return x.first == top; });
            if (found == last.probability.end()) { row.same = false; continue; }
            row.same = row.same && agree(q, found->second);
            std::printf("  %-26s top %-8s P ours %.9g scram %.6g%s   minimal cut sets ours %s scram %s\n", qPrintable(m.name),
                        qPrintable(top), q, found->second, agree(q, found->second) ? "" : " DIFFERS",
                        qPrintable(ours.cuts[s].second), qPrintable(products->second));
            row.cuts += (row.cuts.isEmpty() ? QString() : QStringLiteral("+")) + ours.cuts[s].second;
            row.products += (row.products.isEmpty() ? QString() : QStringLiteral("+")) + products->second;
        }
        if (row.scramWall > 100) {
            // The same job as scram's (probability and cut sets), then every figure for comparison.
            for (auto [figures, into] : {std::pair{QStringLiteral("reliability,cuts"), &row.program}, std::pair{QString(), &row.everyFigure}}) {
                std::vector<double> runs;
                for (int i = 0; i < m.runs; ++i) {
                    const double ms = runProgram(m, dir.filePath(QStringLiteral("report.json")), figures);
                    if (!(ms >= 0)) { runs.clear(); *into = ms; break; }
                    runs.push_back(ms);
                }
                if (!runs.empty()) *into = median(runs);
            }
        }
        rows.push_back(row);
    }

    if (engineOnly) return 0;
    std::printf("\n%-26s %6s %12s %12s %8s   %12s %12s %8s %12s\n", "model", "events", "ours ms", "scram ms", "ratio",
                "korvidan ms", "scram ms", "ratio", "korvidan ms");
    std::printf("%-26s %6s %12s %12s %8s   %12s %12s %8s %12s\n", "", "", "(a) engine", "(a) report", "", "(b) process",
                "(b) process", "", "every figure");
    for (const Row& r : rows) {
        char b[160];
        if (r.scramWall <= 100) std::snprintf(b, sizeof b, "%12s %12.1f %8s", "-", r.scramWall, "(fast)");
        else if (r.program < 0) std::snprintf(b, sizeof b, "korvidan --lesson not available (scram %.1f ms)", r.scramWall);
        else if (std::isnan(r.program)) std::snprintf(b, sizeof b, "korvidan failed (scram %.1f ms)", r.scramWall);
        else std::snprintf(b, sizeof b, "%12.1f %12.1f %8.3f %12.1f", r.program, r.scramWall, r.program / r.scramWall, r.everyFigure);
        std::printf("%-26s %6d %12.3f %12.3f %8.3f   %s%s\n", qPrintable(r.name), r.events, r.ours, r.theirs,
                    r.theirs > 0 ? r.ours / r.theirs : 0.0, b, r.same ? "" : "   probabilities DIFFER");
    }
    std::printf("(medians; ours repeated to about half a second, scram and the processes %s)\n",
                "5 runs each, CEA9601 3");
    return 0;
}
