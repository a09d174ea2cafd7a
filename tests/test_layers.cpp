// The shape of the code: folders are layers, includes point downwards only, no window includes
// another window, there are no include cycles, and the picture generator takes the stored
// combinations from the schemes instead of typing them again.
#include <QDir>
#include <QDirIterator>
#include <QFile>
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
    {QStringLiteral("toolkit"), 0},  {QStringLiteral("language"), 0}, {QStringLiteral("schemes"), 1},
    {QStringLiteral("tracks"), 2},   {QStringLiteral("analysis"), 2}, {QStringLiteral("pages"), 2},
    {QStringLiteral("files"), 3},
    {QStringLiteral("exercise"), 4}, {QStringLiteral("report"), 5}, {QStringLiteral("windows"), 6},
    {QStringLiteral("app"), 7},      {QStringLiteral("."), 8},  // the entry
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

// A name says where its code lives: every namespace a file opens starts with its folder's name
// ("analysis::texts" in analysis/). The windows themselves are classes named by the forms.
TEST(Layers, NamespacesStartWithTheirFolder) {
    // The drawing code's namespaces, which leave windows/ for a layer of their own.
    const std::set<QString> drawing = {QStringLiteral("charts"), QStringLiteral("exporting"), QStringLiteral("fault_view")};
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
            if (folder == QStringLiteral("windows") && drawing.count(top)) continue;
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
    EXPECT_TRUE(text.contains(QStringLiteral("schemes::kStoredFailed")));
    // The combinations written out as lists, as the generator once had them.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\{\\s*1\\s*,\\s*3\\s*,\\s*5\\s*\\}"))));
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\{\\s*2\\s*,\\s*5\\s*\\}"))));
}

}  // namespace
