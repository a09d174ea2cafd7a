// The shape of the code: folders are layers, includes point downwards only, no window includes
// another window, the report reaches no window, the drawing layer uses no widget, there are no
// include cycles, and the picture generator takes the stored combinations from the schemes
// instead of typing them again.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

const QString kSource = QStringLiteral(KORVIDAN_SOURCE_DIR);

// Lower ranks are lower layers; a file may include its own folder or a lower rank, never a
// folder of the same rank beside it.
const std::map<QString, int> kRank = {
    {QStringLiteral("toolkit"), 0},  {QStringLiteral("language"), 0}, {QStringLiteral("structure"), 1},
    {QStringLiteral("schemes"), 2},
    {QStringLiteral("tracks"), 3},   {QStringLiteral("analysis"), 3}, {QStringLiteral("pages"), 3},
    {QStringLiteral("files"), 4},    {QStringLiteral("exercise"), 5}, {QStringLiteral("session"), 6},
    {QStringLiteral("editor"), 6},
    {QStringLiteral("plot"), 7},     {QStringLiteral("report"), 8},
    {QStringLiteral("handout"), 9},  // widget-free hand-outs for the course platform and paper, and grading
    {QStringLiteral("windows"), 10}, {QStringLiteral("app"), 11},     {QStringLiteral("."), 12},  // the entry
};

QString folderOf(const QString& relative) {
    const int slash = relative.indexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral(".") : relative.left(slash);
}

bool isWindow(const QString& relative) {
    static const QRegularExpression unit(QStringLiteral("^windows/Unit\\d+\\.(h|cpp)$"));
    return unit.match(relative).hasMatch();
}
QString baseName(const QString& relative) { return relative.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0); }

// Project includes of every file under src/, by path relative to src/.
std::map<QString, std::vector<QString>> includeGraph() {
    std::map<QString, std::vector<QString>> graph;
    const QDir src(kSource + QStringLiteral("/src"));
    static const QRegularExpression include(QStringLiteral("^\\s*#include \"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QDirIterator it(src.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        auto& edges = graph[src.relativeFilePath(path)];
        for (auto m = include.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();) edges.push_back(m.next().captured(1));
    }
    return graph;
}

TEST(Layers, IncludesPointDownwardsAndWindowsStayApart) {
    const auto graph = includeGraph();
    ASSERT_GT(graph.size(), 20u) << "sources not found under " << kSource.toStdString();
    for (const auto& [file, includes] : graph) {
        const QString from = folderOf(file);
        ASSERT_TRUE(kRank.count(from)) << "a folder without a layer: " << from.toStdString();
        for (const QString& inc : includes) {
            SCOPED_TRACE(file.toStdString() + " includes " + inc.toStdString());
            ASSERT_TRUE(graph.count(inc)) << "not a path relative to src/";
            const QString to = folderOf(inc);
            if (to != from) {
                EXPECT_LT(kRank.at(to), kRank.at(from)) << "an include upwards or sideways";
            }
            if (isWindow(inc) && from != QStringLiteral("app") && from != QStringLiteral(".")) {
                EXPECT_TRUE(isWindow(file) && baseName(file) == baseName(inc)) << "a window reached from elsewhere";
            }
        }
    }
}

// Whether a file reaches a file of the given folder, directly or through the files it includes.
bool reaches(const std::map<QString, std::vector<QString>>& graph, const QString& file, const QString& folder,
             std::set<QString>& seen) {
    if (!seen.insert(file).second) return false;
    if (folderOf(file) == folder) return true;
    if (!graph.count(file)) return false;
    for (const QString& inc : graph.at(file))
        if (reaches(graph, inc, folder, seen)) return true;
    return false;
}

// What is written without any window: the report, which the command line makes from a state
// alone. A path ending in '/' stands for its folder.
const QStringList kWindowFree = {QStringLiteral("session/"), QStringLiteral("plot/"), QStringLiteral("report/"),
                                  QStringLiteral("app/CommandLine.cpp"), QStringLiteral("app/ReportState.cpp")};

TEST(Layers, WindowFreeCodeReachesNoWindow) {
    const auto graph = includeGraph();
    for (const QString& path : kWindowFree) {
        int files = 0;
        for (const auto& [file, includes] : graph) {
            if (path.endsWith(QLatin1Char('/')) ? !file.startsWith(path) : file != path) continue;
            ++files;
            std::set<QString> seen;
            EXPECT_FALSE(reaches(graph, file, QStringLiteral("windows"), seen)) << file.toStdString() << " reaches a window";
        }
        EXPECT_GT(files, 0) << path.toStdString() << " names no file";
    }
}

// The drawing layer paints on any device and opens nothing: of Qt's widget module it uses only
// the graphics scene that Qt Charts draws in.
TEST(Layers, TheDrawingLayerUsesNoWidget) {
    const QString widgetHeaders = QLibraryInfo::path(QLibraryInfo::HeadersPath) + QStringLiteral("/QtWidgets/");
    ASSERT_TRUE(QFile::exists(widgetHeaders + QStringLiteral("QWidget"))) << widgetHeaders.toStdString();
    static const QRegularExpression include(QStringLiteral("^\\s*#include <(\\w+)>"), QRegularExpression::MultilineOption);
    QDirIterator it(kSource + QStringLiteral("/src/plot"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files);
    int files = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ++files;
        for (auto m = include.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();) {
            const QString header = m.next().captured(1);
            if (QFile::exists(widgetHeaders + header))
                EXPECT_TRUE(header.startsWith(QStringLiteral("QGraphics"))) << f.fileName().toStdString() << " includes " << header.toStdString();
        }
    }
    EXPECT_GT(files, 0);
}

// A name says where its code lives: every namespace a file opens starts with its folder's name
// ("analysis::texts" in analysis/). The windows themselves are classes named by the forms.
TEST(Layers, NamespacesStartWithTheirFolder) {
    static const QRegularExpression opening(QStringLiteral("^\\s*namespace ([A-Za-z_]\\w*)(::\\w+)*\\s*\\{"),
                                            QRegularExpression::MultilineOption);
    const QDir src(kSource + QStringLiteral("/src"));
    int seen = 0;
    for (const auto& [file, includes] : includeGraph()) {
        const QString folder = folderOf(file);
        if (folder == QStringLiteral(".")) continue;
        QFile f(src.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        for (auto m = opening.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext(); ++seen) {
            const QString top = m.next().captured(1);
            EXPECT_EQ(top, folder) << file.toStdString() << " opens namespace " << top.toStdString();
        }
    }
    EXPECT_GT(seen, 50) << "no namespaces found under " << kSource.toStdString();
}

TEST(Layers, NoIncludeCycles) {
    const auto graph = includeGraph();
    std::map<QString, int> state;  // 1: on the current path, 2: done
    std::vector<QString> path;
    std::function<void(const QString&)> visit = [&](const QString& f) {
        state[f] = 1;
        path.push_back(f);
        for (const QString& inc : graph.count(f) ? graph.at(f) : std::vector<QString>{}) {
            if (state[inc] == 1) {
                std::string cycle;
                for (const QString& p : path) cycle += p.toStdString() + " -> ";
                ADD_FAILURE() << "cycle: " << cycle << inc.toStdString();
            } else if (state[inc] == 0) {
                visit(inc);
            }
        }
        path.pop_back();
        state[f] = 2;
    };
    for (const auto& [file, includes] : graph)
        if (state[file] == 0) visit(file);
}

TEST(Layers, ThePictureGeneratorReadsTheStoredCombinations) {
    QFile f(kSource + QStringLiteral("/tools/make_pictures.cpp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("schemes::storedFailed()")));
    // The combinations written out as lists, as the generator once had them.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\{\\s*1\\s*,\\s*3\\s*,\\s*5\\s*\\}"))));
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\{\\s*2\\s*,\\s*5\\s*\\}"))));
}

}  // namespace
