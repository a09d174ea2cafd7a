// The report against the real program: the green lines it keeps are the ones the run has drawn,
// at any moment of a run; it reports what both windows show, the charts and the logic view with
// their figures worked by hand, and the exercise results of a series played in the window; the
// menu, the analysis window and Ctrl+P write and print it; a write that fails says why and leaves
// no file; the same state writes the same bytes.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest/QTest>
#include <cmath>
#include <csignal>
#include <functional>
#include <sys/resource.h>

#include "Cases.h"
#include "ClosedForms.h"
#include "Fixture.h"
#include "ReportFigures.h"
#include "analysis/AnalysisTexts.h"
#include "app/ReportState.h"
#include "exercise/Results.h"
#include "report/Report.h"
#include "report/Document.h"
#include "report/ReportTexts.h"
#include "report/View.h"
#include "schemes/Wiring.h"
#include "windows/ChartPages.h"
#include "windows/Unit6.h"

namespace {

using schemes::Scheme;

const QColor kGreen = tracks::kTrackColour;

class ReportTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        goToMain();
    }
    void TearDown() override {
        report::setSaveChooser({});
        report::setPrintChooser({});
        AppFixture::TearDown();
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // The text of the report of the moment as a PDF.
    QString pdfText(const report::State& s) {
        const QString file = path(QStringLiteral("text.pdf"));
        EXPECT_TRUE(report::writeFile(s, file).isEmpty());
        return report_check::pdfText(file);
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

    QTemporaryDir dir;
};

// A surface of the main window drawn again from nothing but the report's record: white, the
// wiring of the schemes it shows, then the recorded green lines of the schemes that draw on it.
QImage redrawn(QSize size, const std::vector<Scheme>& wired, const std::vector<Scheme>& drawnOn,
               const std::vector<tracks::DrawnLine>& record) {
    toolkit::Canvas c;
    c.resize(size);
    c.Pen.Color = Qt::black;
    c.Pen.Width = schemes::kWiringPenPx;
    for (Scheme s : wired)
        for (const QLine& l : schemes::wiringLines(s, cases::squareRects(s))) {
            c.MoveTo(l.x1(), l.y1());
            c.LineTo(l.x2(), l.y2());
        }
    c.Pen.Color = kGreen;
    for (const tracks::DrawnLine& d : record) {
        if (std::find(drawnOn.begin(), drawnOn.end(), d.scheme) == drawnOn.end()) continue;
        c.Pen.Width = d.width;
        c.MoveTo(d.line.x1(), d.line.y1());
        c.LineTo(d.line.x2(), d.line.y2());
    }
    return c.image();
}

int greenPixels(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += QColor(img.pixel(x, y)) == kGreen;
    return n;
}

QJsonObject jsonOf(const report::State& s) { return QJsonDocument::fromJson(report::bytes(s, report::Format::Json)).object(); }

// ---- the green lines ----

TEST_F(ReportTest, RecordedLinesRedrawTheScreenExactlyAtAnyMomentOfARun) {
    // Widths change by two: lines of one parity share the pen's pixel grid, so a wider line
    // covers a narrower one pixel for pixel, as it covers it in the drawing.
    struct Case {
        const char* what;
        int column;  // applied, which builds
        bool overlay;
        qint64 firstMs;
        std::function<void()> then;
        qint64 thenMs;
    };
    const Case cases[] = {
        {"all working, a third of the run", 0, false, 1250, [] {}, 0},
        {"B5 run to its end", 5, false, 8000, [] {}, 0},
        {"pen widened mid-segment", 0, false, 1950, [] { Form1->TrackBar2->setValue(25); }, 650},
        {"pen narrowed mid-segment", 0, false, 1950, [] { Form1->TrackBar2->setValue(11); }, 650},
        {"paused, then time passes", 3, false, 700, [] { Form1->Button1->click(); }, 3000},
        {"plant overlay shown", 1, true, 1500, [] {}, 0},
        {"cleared mid-run", 0, false, 1000, [] { Form1->Button5->click(); }, 500},
        {"built again after a run", 5, false, 8000, [] { Form1->applyButton(2)->click(); }, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(clock.advanceUntil([] { return Form1->Button4->isEnabled(); }, 60'000));
        Form1->TrackBar2->setValue(15);
        if (Form1->Panel36->isVisible() != c.overlay) Form1->p1->trigger();
        Form1->applyButton(c.column)->click();
        advance(c.firstMs);
        c.then();
        advance(c.thenMs);

        const std::vector<tracks::DrawnLine>& record = Form1->run.drawn();
        const toolkit::Canvas& client = Form1->Canvas();
        std::vector<Scheme> wired;
        if (!c.overlay) wired = {Scheme::Bridge, Scheme::Shuttle};
        EXPECT_TRUE(redrawn(client.size(), wired, {Scheme::Bridge, Scheme::Shuttle}, record) == client.image());
        const toolkit::Canvas& box = Form1->PaintBox1->canvas();
        if (c.overlay) {
            EXPECT_TRUE(redrawn(box.size(), {Scheme::Plant}, {Scheme::Plant}, record) == box.image());
        }
        // Kept as vectors, not as the ticks that drew them.
        EXPECT_LT(record.size(), 80u);
    }
}

TEST_F(ReportTest, AMidRunReportShowsTheLinesDrawnSoFarAndAPausedOneStandsStill) {
    Form1->applyButton(0)->click();
    advance(1250);
    const report::State mid = app::reportState();
    EXPECT_EQ(mid.signal, Form1->run.drawn());
    ASSERT_FALSE(mid.signal.empty());

    // The JSON lists exactly those lines, scheme by scheme.
    const QJsonArray schemesJson = jsonOf(mid)["schemes"].toArray();
    std::size_t listed = 0;
    for (Scheme s : schemes::kSchemes) {
        const QJsonArray lines = schemesJson[schemes::indexOf(s)].toObject()["signal"].toArray();
        std::vector<QJsonArray> expected;
        for (const tracks::DrawnLine& d : mid.signal)
            if (d.scheme == s) expected.push_back({d.line.x1(), d.line.y1(), d.line.x2(), d.line.y2(), d.width});
        ASSERT_EQ(std::size_t(lines.size()), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[qsizetype(i)].toArray(), expected[i]);
        listed += expected.size();
    }
    EXPECT_EQ(listed, mid.signal.size());

    // Paused, time passes and nothing changes; run on, the drawing grows.
    Form1->Button1->click();
    advance(3000);
    EXPECT_EQ(app::reportState().signal, mid.signal);
    Form1->Button1->click();
    ASSERT_TRUE(clock.advanceUntil([] { return Form1->Button4->isEnabled(); }, 60'000));
    advance(8000);
    const report::State end = app::reportState();
    const int midGreen = greenPixels(QImage::fromData(report::bytes(mid, report::Format::Png)));
    const int endGreen = greenPixels(QImage::fromData(report::bytes(end, report::Format::Png)));
    EXPECT_GT(midGreen, 0);
    EXPECT_GT(endGreen, midGreen + midGreen / 2);

    // Clear wipes the surfaces and the report's lines with them.
    Form1->Button5->click();
    EXPECT_TRUE(app::reportState().signal.empty());
}

// ---- what the windows show ----

TEST_F(ReportTest, TheReportTakesTheWindowsStateTheAppliedCombinationAndTheAnalysisWindowsPAndLanguage) {
    report::State s = app::reportState();
    EXPECT_EQ(s.working, schemes::kAllWorking);
    EXPECT_FALSE(s.applied.has_value());
    EXPECT_EQ(s.lang, language::Russian);
    EXPECT_EQ(s.plantClip, QRect(0, 0, 369, 433));

    Form1->applyButton(3)->click();
    s = app::reportState();
    ASSERT_TRUE(s.applied.has_value());
    EXPECT_EQ(s.applied->column, 3);
    EXPECT_EQ(s.applied->failed, schemes::setOf({1, 3, 5}));
    const QString html = QString::fromUtf8(report::bytes(s, report::Format::Html));
    EXPECT_TRUE(html.contains(QStringLiteral("применённая последней: B3 (отказали элементы 1, 3, 5)")));
    EXPECT_FALSE(html.contains(report::text(report::W::ChangedSince, language::Russian)));

    // A square clicked since: the combination is still the last applied, and the report says
    // the states have moved on.
    Form1->Panel(cases::squaresOf(Scheme::Shuttle)[2])->click();
    s = app::reportState();
    EXPECT_EQ(s.working, Form1->states());
    EXPECT_EQ(s.applied->column, 3);
    EXPECT_TRUE(QString::fromUtf8(report::bytes(s, report::Format::Html)).contains(report::text(report::W::ChangedSince, language::Russian)));

    // A column edited in the unlocked table is applied as it shows.
    Form4->RadioButton2->setChecked(true);  // the table unlocked
    Form1->Panel(cases::tableSquare(4, 1))->click();
    ASSERT_TRUE(clock.advanceUntil([] { return Form1->Button4->isEnabled(); }, 60'000));
    Form1->applyButton(4)->click();
    EXPECT_EQ(app::reportState().applied->failed, schemes::setOf({2, 3}));

    Form4->RadioButton4->setChecked(true);
    Form1->Analysis1->trigger();
    Form5->CommonP->setValue(0.8);
    Form5->OwnPCheck[1]->setChecked(true);
    Form5->OwnP[1]->setValue(0.55);
    s = app::reportState();
    EXPECT_EQ(s.lang, language::English);
    EXPECT_EQ(s.p.each(), (analysis::Reliabilities{0.8, 0.55, 0.8, 0.8, 0.8}));
    const QJsonObject js = jsonOf(s);
    for (Scheme scheme : schemes::kSchemes) {
        SCOPED_TRACE(schemes::indexOf(scheme));
        report_check::expectFigures(js["schemes"].toArray()[schemes::indexOf(scheme)].toObject(), scheme,
                                    s.working[schemes::indexOf(scheme)], s.p.each());
    }
    EXPECT_TRUE(errors.empty());
}

// ---- charts, logic and exercise ----

TEST_F(ReportTest, TheChartsAndTheLogicViewComeWithTheirFiguresAsTheWindowSetsThem) {
    Form4->RadioButton4->setChecked(true);
    Form1->applyButton(3)->click();  // B3: elements 1, 3, 5 failed
    Form1->Analysis1->trigger();
    const double perThousandHours = 2;
    Form5->Charts->Rate->setValue(perThousandHours);
    Form5->Charts->Mission->setValue(300);
    const double rate = perThousandHours / 1000;  // per hour

    // One p for all. Worked by hand: the bridge, 2p² + 2p³ − 5p⁴ + 2p⁵, meets p at p = 1/2
    // (R(1/2) = 1/2 + 1/4 − 5/16 + 1/16); the mean lives are the closed forms at rate λ.
    report::State s = app::reportState();
    const QString text = pdfText(s);
    EXPECT_TRUE(text.contains(QStringLiteral("Bridge scheme and one element: p = 0.5000"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("λ = 2.000 per 1,000 h")));
    EXPECT_TRUE(text.contains(QStringLiteral("At t = 300.0 h:")));
    for (Scheme scheme : schemes::kSchemes) {
        const QString name = analysis::texts::schemeName(scheme, language::English);
        const QString mttf = QString::number(closed::meanTimeToFailure(scheme, rate), 'f', 1);
        EXPECT_TRUE(text.contains(name + QStringLiteral(": ") + mttf + QStringLiteral(" h"))) << mttf.toStdString();
        const QString r = QString::number(closed::reliability(scheme, 0.9), 'f', 5);
        EXPECT_TRUE(text.contains(name + QStringLiteral(": R = ") + r)) << r.toStdString();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("One element: 500.0 h")));
    // The bridge's formulas from its paths {1, 4}, {2, 5}, {1, 3, 5}, {2, 3, 4} and cuts
    // {1, 2}, {4, 5}, {1, 3, 5}, {2, 3, 4}; with 1, 3 and 5 failed, only the cut {1, 3, 5} is
    // complete in the bridge, and {1} in the shuttle and the plant.
    EXPECT_TRUE(text.contains(QStringLiteral("Signal (by paths): F = x1x4 ∨ x2x5 ∨ x1x3x5 ∨ x2x3x4")));
    EXPECT_TRUE(text.contains(QStringLiteral("(by cuts): F = (x1 ∨ x2)(x4 ∨ x5)(x1 ∨ x3 ∨ x5)(x2 ∨ x3 ∨ x4)")));
    EXPECT_TRUE(text.contains(QStringLiteral("No signal: ¬F = ¬x1¬x2 ∨ ¬x4¬x5 ∨ ¬x1¬x3¬x5 ∨ ¬x2¬x3¬x4")));
    EXPECT_TRUE(text.contains(QStringLiteral("The AND gate of cut {1, 3, 5} fires: no signal at the output.")));
    EXPECT_EQ(text.count(QStringLiteral("The AND gate of cut {1} fires")), 2);
    // The fault trees' own words, painted by the window's code.
    EXPECT_EQ(text.count(QStringLiteral("Fault tree of the event “no signal at the output”")), 3);
    EXPECT_GE(text.count(QStringLiteral("✘ fires")), 3);

    QJsonObject js = jsonOf(s);
    report_check::expectChartFigures(js["charts"].toObject(), analysis::PSetting{0.9, {}}, analysis::RateSetting{rate, {}}, 300);
    const QJsonObject against = js["charts"][u"againstP"].toObject();
    ASSERT_EQ(against["crossings"].toArray().size(), 1);
    EXPECT_EQ(against["crossings"][0][u"curves"].toArray(), QJsonArray({"bridge", "element"}));
    EXPECT_NEAR(against["crossings"][0][u"p"].toDouble(), 0.5, 1e-12);
    // Over time with equal rates the bridge meets one element where e^(-λt) = 1/2.
    const QJsonArray overTime = js["charts"][u"overTime"][u"crossings"].toArray();
    ASSERT_EQ(overTime.size(), 1);
    EXPECT_EQ(overTime[0][u"curves"].toArray(), QJsonArray({"bridge", "element"}));
    EXPECT_NEAR(overTime[0][u"t"].toDouble(), std::log(2.0) / rate, 1e-6);
    EXPECT_NEAR(overTime[0][u"r"].toDouble(), 0.5, 1e-9);
    for (Scheme scheme : schemes::kSchemes)
        EXPECT_NEAR(js["charts"][u"overTime"][u"mttf"][schemes::indexOf(scheme)].toDouble(),
                    closed::meanTimeToFailure(scheme, rate), 1e-9);
    const QJsonObject bridge = js["schemes"][0][u"logic"].toObject();
    EXPECT_EQ(bridge["paths"].toString(), QStringLiteral("x1x4 ∨ x2x5 ∨ x1x3x5 ∨ x2x3x4"));
    EXPECT_TRUE(bridge["top"].toBool());
    const QJsonArray gates = bridge["gates"].toArray();
    ASSERT_EQ(gates.size(), 4);
    const QJsonArray cuts[] = {{1, 2}, {4, 5}, {1, 3, 5}, {2, 3, 4}};
    for (int g = 0; g < 4; ++g) {
        EXPECT_EQ(gates[g][u"elements"].toArray(), cuts[g]);
        EXPECT_EQ(gates[g][u"fires"].toBool(), g == 2) << g;
    }

    // An element's own p is held on the p axis: the report's curves follow the window's
    // setting, not the five values alone. All working again: no gate fires.
    ASSERT_TRUE(clock.advanceUntil([] { return Form1->Button4->isEnabled(); }, 60'000));
    Form1->applyButton(0)->click();  // B0: none failed
    Form5->OwnPCheck[1]->setChecked(true);
    Form5->OwnP[1]->setValue(0.55);
    s = app::reportState();
    js = jsonOf(s);
    report_check::expectChartFigures(js["charts"].toObject(), Form5->pSetting(), Form5->Charts->rateSetting(), 300);
    EXPECT_EQ(js["charts"][u"againstP"][u"own"][1].toDouble(), 0.55);
    for (Scheme scheme : schemes::kSchemes) EXPECT_FALSE(js["schemes"][schemes::indexOf(scheme)][u"logic"][u"top"].toBool());
    EXPECT_TRUE(pdfText(s).contains(QStringLiteral("No AND gate fires: the signal reaches the output.")));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ReportTest, AnExerciseSeriesGoesIntoTheReportWithItsAnswersMarksAndScore) {
    Form4->RadioButton4->setChecked(true);
    // Without a series, no exercise part.
    report::State s = app::reportState();
    EXPECT_TRUE(jsonOf(s)["exercise"].isNull());
    EXPECT_FALSE(QString::fromUtf8(report::bytes(s, report::Format::Html)).contains(QStringLiteral("<h2>Exercise</h2>")));

    // Seed 20240917 deals {5}, then {1, 2} (the dealing tests pin it).
    Form1->Exercise1->trigger();
    Form6->Now = [] { return QDateTime(QDate(2025, 3, 3), QTime(9, 30), Qt::UTC); };
    Form6->SeedEdit->setText(QStringLiteral("20240917"));
    Form6->LengthSpin->setValue(2);
    Form6->StartButton->click();
    auto answer = [](Scheme scheme, bool conducts, std::initializer_list<int> cut = {}) {
        TForm6::SchemeBox& b = Form6->box(scheme);
        (conducts ? b.Conducts : b.Fails)->click();
        for (int e : cut) b.Cut[std::size_t(e - 1)]->click();
    };
    // Task 1, element 5 failed: every scheme conducts; the plant said to fail is wrong.
    answer(Scheme::Bridge, true);
    answer(Scheme::Shuttle, true);
    answer(Scheme::Plant, false, {5});
    Form6->CheckButton->click();
    advance(10000);
    Form6->NextButton->click();
    // Task 2, elements 1 and 2 failed, built before answering: every scheme fails; {1, 2} is a
    // cut of the shuttle but not a minimal one ({1} is).
    Form1->Button4->click();
    advance(10000);
    answer(Scheme::Bridge, false, {1, 2});
    answer(Scheme::Shuttle, false, {1, 2});
    answer(Scheme::Plant, false, {1});
    Form6->CheckButton->click();
    advance(10000);

    s = app::reportState();
    ASSERT_TRUE(s.exercise.has_value());
    const QJsonObject results = jsonOf(s)["exercise"].toObject();
    const exercise::Outcome<exercise::Results> read =
        exercise::fromJson(QJsonDocument(results).toJson(), language::English);
    ASSERT_TRUE(read) << read.error.toStdString();
    EXPECT_EQ(*read.value, *Form6->results());
    EXPECT_EQ(results["seed"].toString(), QStringLiteral("20240917"));
    const QJsonArray tasks = results["tasks"].toArray();
    ASSERT_EQ(tasks.size(), 2);
    EXPECT_FALSE(tasks[0][u"seen"].toBool());
    EXPECT_TRUE(tasks[1][u"seen"].toBool());
    EXPECT_EQ(tasks[0][u"marks"].toObject(), (QJsonObject{{"bridge", "right"}, {"shuttle", "right"}, {"plant", "wrong-verdict"}}));
    EXPECT_EQ(tasks[1][u"marks"].toObject(), (QJsonObject{{"bridge", "right"}, {"shuttle", "wrong-cut"}, {"plant", "right"}}));
    EXPECT_EQ(results["score"][u"overall"].toObject(), (QJsonObject{{"right", 4}, {"answered", 6}}));

    const QString text = pdfText(s);
    EXPECT_TRUE(text.contains(QStringLiteral("Series seed 20240917 · tasks: 2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Bridge scheme: 2 of 2 (100 %)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Shuttle scheme: 1 of 2 (50 %)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Overall: 4 of 6 (67 %)")));
    EXPECT_TRUE(text.contains(QStringLiteral("✘ fails {5}")));
    EXPECT_TRUE(text.contains(QStringLiteral("2. Shuttle scheme: ✘ wrong: fails {1, 2}.")));
    EXPECT_TRUE(text.contains(QStringLiteral("1. ") + analysis::texts::schemeName(Scheme::Plant, language::English) +
                              QStringLiteral(": ✘ wrong: fails {5}.")));
    EXPECT_TRUE(QString::fromUtf8(report::bytes(s, report::Format::Html)).contains(QStringLiteral("<h2>Exercise</h2>")));
    EXPECT_TRUE(errors.empty());
}

// ---- the pages ----

namespace {

struct Word {
    int page;
    QRectF box;
    QString text;
};
// Every word of a PDF with its box in points, as poppler finds them. Words of a line set on its
// side (an axis's title) are turned upright, so that a box's height is always the letters' size.
std::vector<Word> pdfWords(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60'000) && p.exitCode() == 0) << "pdftotext (poppler-utils) failed";
    std::vector<Word> words, line;
    int page = 0;
    bool sideways = false;
    QXmlStreamReader xml(p.readAllStandardOutput());
    const auto number = [&](const char* name) { return xml.attributes().value(QLatin1String(name)).toDouble(); };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("page")) ++page;
        if (xml.isStartElement() && xml.name() == QLatin1String("line")) {
            line.clear();
            sideways = false;
        }
        if (xml.isStartElement() && xml.name() == QLatin1String("word")) {
            const QRectF box(QPointF(number("xMin"), number("yMin")), QPointF(number("xMax"), number("yMax")));
            const QString text = xml.readElementText();
            sideways = sideways || (text.size() >= 5 && box.width() < box.height());
            line.push_back({page, box, text});
        }
        if (xml.isEndElement() && xml.name() == QLatin1String("line"))
            for (Word w : line) {
                if (sideways) w.box = QRectF(w.box.topLeft(), w.box.size().transposed());
                words.push_back(w);
            }
    }
    return words;
}

}  // namespace

// The PDF reads as a lab report: the overview, a page for each scheme, a page for each chart,
// the appendix; no heading twice on a page (a chart's title is its heading); every word at least
// as large as the running head's 8 pt; every chart page filled; no figure drawn past its box.
TEST_F(ReportTest, ThePdfReadsLikeALabReport) {
    Form4->RadioButton4->setChecked(true);
    Form1->applyButton(3)->click();
    Form1->Analysis1->trigger();
    const report::State s = app::reportState();
    const QString file = path(QStringLiteral("lab.pdf"));
    ASSERT_TRUE(report::writeFile(s, file).isEmpty());
    const report::Document d = report::document(s);

    const QStringList firstHeading = {QStringLiteral("Report: failed elements in three schemes"),
                                      QStringLiteral("1. Bridge scheme"),
                                      QStringLiteral("2. Shuttle scheme"),
                                      QStringLiteral("3. Layout 3"),
                                      QStringLiteral("Scheme reliability R against element reliability p"),
                                      QStringLiteral("Reliability over time R(t) with exponential lifetimes"),
                                      QStringLiteral("Birnbaum importance of the elements at p = 0.90"),
                                      QStringLiteral("Appendix. Structure table")};
    const int pages = int(firstHeading.size());
    EXPECT_TRUE(report_check::pdfText(file).contains(QStringLiteral("Page %1 of %1").arg(pages)));
    std::vector<QString> headings;
    for (const report::Section& sec : d.sections)
        for (const report::Block& b : sec.blocks)
            if (const auto* h = std::get_if<report::Heading>(&b)) headings.push_back(h->text);
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const QString text = report_check::pdfText(file, page);
        EXPECT_TRUE(text.contains(firstHeading[page - 1])) << text.left(300).toStdString();
        for (const QString& h : headings) EXPECT_LE(text.count(h), 1) << h.toStdString();
    }

    const std::vector<Word> words = pdfWords(file);
    ASSERT_FALSE(words.empty());
    const auto head = std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text == QStringLiteral("KORVIDAN"); });
    ASSERT_NE(head, words.end());
    const double eightPoints = head->box.height();
    std::vector<double> lowest(std::size_t(pages) + 1, 0.0);
    for (const Word& w : words) {
        EXPECT_GE(w.box.height(), eightPoints * 0.99) << w.text.toStdString() << " on page " << w.page;
        if (!w.text.startsWith(QStringLiteral("Page")) && !QRegularExpression(QStringLiteral("^\\d+$")).match(w.text).hasMatch() &&
            w.text != QStringLiteral("of"))
            lowest[std::size_t(w.page)] = std::max(lowest[std::size_t(w.page)], w.box.bottom());
    }
    // A4 is 842 points high: the chart pages are written down past two thirds of it.
    for (int page = 5; page <= 7; ++page) EXPECT_GT(lowest[std::size_t(page)], 842.0 * 2 / 3) << page;

    // Each figure painted alone on a larger sheet leaves the sheet's margin white.
    constexpr int kMargin = 12;
    for (const report::Section& sec : d.sections)
        for (const report::Block& b : sec.blocks) {
            const auto* f = std::get_if<report::Figure>(&b);
            if (!f) continue;
            for (double height : {f->size.height(), std::max(f->size.height(), f->tallest)}) {
                SCOPED_TRACE(f->title.toStdString() + " at height " + std::to_string(height));
                const QSizeF size(f->size.width(), height);
                QImage sheet((size + QSizeF(2 * kMargin, 2 * kMargin)).toSize(), QImage::Format_RGB32);
                sheet.fill(Qt::white);
                QPainter painter(&sheet);
                painter.translate(kMargin, kMargin);
                f->paint(painter, size);
                painter.end();
                const QRect inside = QRect(QPoint(kMargin, kMargin), size.toSize()).adjusted(-1, -1, 1, 1);
                int outside = 0;
                for (int y = 0; y < sheet.height(); ++y)
                    for (int x = 0; x < sheet.width(); ++x) outside += !inside.contains(x, y) && sheet.pixel(x, y) != qRgb(255, 255, 255);
                EXPECT_EQ(outside, 0);
            }
        }
    EXPECT_TRUE(errors.empty());
}

// ---- menus, buttons, shortcuts ----

TEST_F(ReportTest, MenuButtonAndCtrlPWriteAndPrintTheReportOfTheMoment) {
    Form1->applyButton(5)->click();
    advance(8000);
    Form4->RadioButton4->setChecked(true);
    Form1->Analysis1->trigger();
    Form5->CommonP->setValue(0.75);

    QString chosen;
    int asked = 0;
    report::setSaveChooser([&] {
        ++asked;
        return chosen;
    });
    QString printedTo;
    report::setPrintChooser([&](QPrinter& printer) {
        EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printedTo);
        return true;
    });
    // The date is the moment of asking; the two writings may straddle a minute.
    const QRegularExpression date(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d"));
    auto text = [&](const QString& file) { return report_check::pdfText(file).replace(date, QStringLiteral("DATE")); };

    struct Case {
        const char* what;
        std::function<void()> save, print;
    };
    // Ctrl+P in the window in front, as the user presses it.
    auto ctrlP = [](QWidget* window) {
        window->activateWindow();
        QApplication::processEvents();
        QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    };
    const Case cases[] = {
        {"main window", [] { Form1->Report1->trigger(); }, [&] { ctrlP(Form1); }},
        {"analysis window", [] { Form5->ReportButton->click(); }, [&] { ctrlP(Form5); }},
        {"analysis window's button", [] { Form5->ReportButton->click(); }, [] { Form5->PrintButton->click(); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chosen = path(QStringLiteral("saved%1.pdf").arg(n));
        printedTo = path(QStringLiteral("printed%1.pdf").arg(n++));
        c.save();
        c.print();
        ASSERT_TRUE(QFile::exists(chosen));
        ASSERT_TRUE(QFile::exists(printedTo));
        const QString saved = text(chosen);
        EXPECT_TRUE(saved.contains(QStringLiteral("Reliability of every element: p = 0.75")));
        EXPECT_TRUE(saved.contains(QStringLiteral("Stored combination applied last: B5 (elements 2, 5 failed)")));
        EXPECT_TRUE(saved.contains(QStringLiteral("✔ The signal reaches the output: path {1, 4} is whole")));
        EXPECT_EQ(text(printedTo), saved);  // the printer gets the PDF's pages
    }
    EXPECT_EQ(asked, 3);

    // Cancelled: nothing written, nothing said.
    const QStringList before = files();
    chosen.clear();
    Form1->Report1->trigger();
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ReportTest, MenuItemsFollowAnalysisInBothLanguagesWithCtrlPBesideCtrlX) {
    const QList<QAction*> items = Form1->Other1Menu->actions();
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(items[1], Form1->Analysis1);
    EXPECT_EQ(items[2], Form1->Report1);
    EXPECT_EQ(items[3], Form1->Print1);
    EXPECT_EQ(items.last(), Form1->N1);
    EXPECT_EQ(Form1->Report1->text(), QStringLiteral("&Отчёт…"));
    EXPECT_EQ(Form1->Print1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(Form1->p1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    Form4->RadioButton4->setChecked(true);
    EXPECT_EQ(Form1->Report1->text(), QStringLiteral("&Report…"));
    EXPECT_EQ(Form1->Print1->text(), QStringLiteral("Pr&int…"));
    Form1->Analysis1->trigger();
    EXPECT_EQ(Form5->ReportButton->text(), QStringLiteral("Sa&ve report…"));
    Form4->RadioButton3->setChecked(true);
    EXPECT_EQ(Form5->PrintButton->text(), QStringLiteral("Пе&чать…"));
}

// ---- writing ----

TEST_F(ReportTest, AFailedWriteSaysWhyInTheBoxAndLeavesNoFileAndAnEarlierOneAsItWas) {
    const report::State s = app::reportState();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.pdf")));
    QFile earlier(path(QStringLiteral("earlier.pdf")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier report");
    earlier.close();

    // A full disk: writes beyond a few kilobytes fail, as on a full file system.
    auto fullDisk = [](const std::function<void()>& f) {
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        f();
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previous);
    };
    struct Case {
        const char* what;
        QString target;
        bool diskFull;
        QString said;
    };
    const QString notWritten = report::text(report::W::WriteFailed, language::Russian).section(QLatin1Char(' '), 0, 2);
    const Case cases[] = {
        {"missing folder", path(QStringLiteral("missing/report.pdf")), false, notWritten},
        {"a folder of that name", path(QStringLiteral("folder.pdf")), false, notWritten},
        {"unknown suffix", path(QStringLiteral("report.doc")), false, QStringLiteral("report.doc")},
        {"full disk over an earlier file", path(QStringLiteral("earlier.pdf")), true, notWritten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        bool written = true;
        auto write = [&] { written = report::saveTo(s, c.target); };
        if (c.diskFull)
            fullDisk(write);
        else
            write();
        EXPECT_FALSE(written);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].contains(c.said)) << errors[0].toStdString();
        EXPECT_EQ(files(), QStringList{QStringLiteral("earlier.pdf")});
    }
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("an earlier report"));
    earlier.close();

    // And with room, it replaces the file.
    errors.clear();
    EXPECT_TRUE(report::saveTo(s, earlier.fileName()));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(report_check::pdfText(earlier.fileName()).contains(report::text(report::W::Title, language::Russian)));
}

TEST_F(ReportTest, TheSameStateWritesTheSameBytesAndOnlyTheDateChangesWithIt) {
    Form1->applyButton(4)->click();
    advance(900);
    report::State first = app::reportState();
    first.created = QDateTime(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC);
    report::State later = first;
    later.created = QDateTime(QDate(2026, 11, 20), QTime(17, 5), Qt::UTC);
    // What carries the date in each form, put the same in both.
    auto undated = [&](QString text, const report::State& s) {
        return text.replace(s.created.toString(QStringLiteral("yyyy-MM-dd HH:mm")), QStringLiteral("DATE"))
            .replace(s.created.toString(Qt::ISODate), QStringLiteral("DATE"));
    };
    struct Case {
        report::Format format;
        const char* name;
    };
    const Case cases[] = {{report::Format::Pdf, "r.pdf"}, {report::Format::Html, "r.html"}, {report::Format::Json, "r.json"},
                          {report::Format::Png, "r.png"}, {report::Format::Svg, "r.svg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray once = report::bytes(first, c.format);
        ASSERT_FALSE(once.isEmpty());
        EXPECT_EQ(report::bytes(first, c.format), once);
        const QByteArray other = report::bytes(later, c.format);
        if (c.format == report::Format::Pdf) {
            // The pages are compressed: compare their text, and the file's own date.
            QFile a(path(QStringLiteral("a.pdf"))), b(path(QStringLiteral("b.pdf")));
            ASSERT_TRUE(a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
            a.write(once);
            b.write(other);
            a.close();
            b.close();
            const QString textA = report_check::pdfText(a.fileName()), textB = report_check::pdfText(b.fileName());
            EXPECT_NE(textA, textB);
            EXPECT_EQ(undated(textA, first), undated(textB, later));
            EXPECT_TRUE(once.contains("/CreationDate (D:20250301093000Z)"));
        } else if (c.format == report::Format::Png || c.format == report::Format::Svg) {
            EXPECT_EQ(other, once);  // the drawing carries no date
        } else {
            EXPECT_NE(other, once);
            EXPECT_EQ(undated(QString::fromUtf8(once), first), undated(QString::fromUtf8(other), later));
        }
    }
}

}  // namespace
