/*
 * Recomputes what the report should say and compares it with what the report does say, so its JSON
 * is held to the live analysis and not to stored numbers. expectFigures checks one scheme's entry
 * for a given working set and reliabilities; expectChartFigures checks the charts for given
 * settings, and both turn element sets into arrays through elements. Their doubles are compared
 * exactly, so the JSON has to keep full precision. pdfText stands apart: it runs an outside tool
 * and returns searchable text, or a null string after recording a failure.
 */
#pragma once
// Checks shared by the report's tests: a scheme's figures and the charts' in the report's JSON
// against the analysis worked out afresh, and the text of a PDF as poppler's pdftotext extracts it.
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

#include "analysis/Explain.h"
#include "analysis/Figures.h"

namespace report_check {

// Array equality depends on order, so a set in the report matches only if its elements are written
// in the order members yields them.
inline QJsonArray elements(schemes::ElementSet s) {
    QJsonArray a;
    for (int e : schemes::members(s)) a.append(e);
    return a;
}

// Every figure of one scheme's entry, exactly as analysis::explain gives it.
inline void expectFigures(const QJsonObject& js, schemes::Scheme scheme, schemes::ElementSet working,
                          const analysis::Reliabilities& p) {
    const analysis::Explanation x = analysis::explain(scheme, working, p);
    const analysis::Analysis& a = analysis::analysisOf(scheme);
    EXPECT_EQ(js["working"].toArray(), elements(x.working));
    EXPECT_EQ(js["failed"].toArray(), elements(x.failed));
    EXPECT_EQ(js["conducts"].toBool(), x.conducts);
    EXPECT_EQ(js["reliability"].toDouble(), x.reliability);
    // Rows count from 0 in the analysis and from 1 in the report: row 0 is written as 1.
    EXPECT_EQ(js["row"].toInt(), x.row + 1);
    EXPECT_EQ(js["failing"].toInt(), a.failing);
    QJsonArray reasons;
    for (schemes::ElementSet r : x.reasons()) reasons.append(elements(r));
    EXPECT_EQ(js["reasons"].toArray(), reasons);
    const QJsonArray paths = js["paths"].toArray(), cuts = js["cuts"].toArray();
    // The size check has to be fatal because the loop below indexes both lists. A fatal failure
    // leaves only this function; the calling test goes on.
    ASSERT_EQ(paths.size(), qsizetype(x.paths.size()));
    for (std::size_t i = 0; i < x.paths.size(); ++i) {
        const QJsonObject o = paths[qsizetype(i)].toObject();
        EXPECT_EQ(o["elements"].toArray(), elements(x.paths[i].elements));
        EXPECT_EQ(o["whole"].toBool(), x.paths[i].whole());
        EXPECT_EQ(o["failed"].toArray(), elements(x.paths[i].failed));
    }
    ASSERT_EQ(cuts.size(), qsizetype(x.cuts.size()));
    for (std::size_t i = 0; i < x.cuts.size(); ++i) {
        const QJsonObject o = cuts[qsizetype(i)].toObject();
        EXPECT_EQ(o["elements"].toArray(), elements(x.cuts[i].elements));
        EXPECT_EQ(o["complete"].toBool(), x.cuts[i].complete());
        EXPECT_EQ(o["working"].toArray(), elements(x.cuts[i].working));
    }
    const QJsonArray perElement = js["elements"].toArray();
    ASSERT_EQ(perElement.size(), schemes::kElements);
    for (int e = 1; e <= schemes::kElements; ++e) {
        // Elements are numbered from 1 and stored from 0, so the entry for element 3 is at index
        // 2, and so are its p and importance.
        const QJsonObject o = perElement[e - 1].toObject();
        EXPECT_EQ(o["element"].toInt(), e);
        EXPECT_EQ(o["works"].toBool(), schemes::contains(working, e));
        EXPECT_EQ(o["p"].toDouble(), p[e - 1]);
        EXPECT_EQ(o["importance"].toDouble(), x.importance[e - 1]) << "element " << e;
    }
    const QJsonArray polynomial = js["polynomial"].toArray(), table = js["table"].toArray();
    ASSERT_EQ(polynomial.size(), qsizetype(a.polynomial.size()));
    // Index k holds the whole-number coefficient of the k-th power of p, read as an integer and
    // not through a double.
    for (std::size_t k = 0; k < a.polynomial.size(); ++k) EXPECT_EQ(polynomial[qsizetype(k)].toInteger(), a.polynomial[k]);
    ASSERT_EQ(table.size(), schemes::kStates);
    for (int row = 0; row < schemes::kStates; ++row)
        EXPECT_EQ(table[row].toBool(), analysis::conducts(a.table, analysis::workingOfRow(row))) << "row " << row + 1;
}

// The charts' figures, exactly as analysis::Figures gives them for these settings.
inline void expectChartFigures(const QJsonObject& charts, const analysis::PSetting& p, const analysis::RateSetting& rates,
                               double mission) {
    const analysis::AgainstP against = analysis::againstP(p);
    const analysis::OverTime time = analysis::overTime(rates, mission);
    const analysis::Importance importance = analysis::importance(p);
    const QJsonObject a = charts["againstP"].toObject(), t = charts["overTime"].toObject(),
                      i = charts["importance"].toObject();
    // This order gives the curve index its meaning: atP, atMission and mttf below are all read by
    // it, so index 3 is the single element.
    EXPECT_EQ(charts["curves"].toArray(), QJsonArray({"bridge", "shuttle", "plant", "element"}));
    EXPECT_EQ(a["p"].toDouble(), p.p);
    for (int e = 1; e <= schemes::kElements; ++e) {
        const QJsonValue own = a["own"].toArray()[e - 1];
        // An element without its own p is written as null and not as the common value, so a reader
        // can tell the two apart.
        EXPECT_EQ(own.isNull(), !p.own[e - 1].has_value()) << "element " << e;
        if (p.own[e - 1]) {
            EXPECT_EQ(own.toDouble(), *p.own[e - 1]);
        }
    }
    for (int c = 0; c < analysis::kCurves; ++c) {
        EXPECT_EQ(a["atP"].toArray()[c].toDouble(), against.atP[c]) << "curve " << c;
        EXPECT_EQ(t["atMission"].toArray()[c].toDouble(), time.atMission[c]) << "curve " << c;
        EXPECT_EQ(t["mttf"].toArray()[c].toDouble(), time.mttf[c]) << "curve " << c;
    }
    const QJsonArray crossings = a["crossings"].toArray();
    ASSERT_EQ(crossings.size(), qsizetype(against.crossings.size()));
    for (std::size_t k = 0; k < against.crossings.size(); ++k) {
        const QJsonObject x = crossings[qsizetype(k)].toObject();
        EXPECT_EQ(x["p"].toDouble(), against.crossings[k].at);
        EXPECT_EQ(x["r"].toDouble(), against.crossings[k].r);
        EXPECT_EQ(x["touching"].toBool(), against.crossings[k].touching);
    }
    EXPECT_EQ(t["rate"].toDouble(), rates.rate);
    EXPECT_EQ(t["mission"].toDouble(), mission);
    for (schemes::Scheme s : schemes::kSchemes) {
        // The key comes from the scheme's index, so this list has to stay in the order indexOf
        // gives.
        const QJsonArray values = i["values"].toObject()[QLatin1String(std::array{"bridge", "shuttle", "plant"}[schemes::indexOf(s)])].toArray();
        ASSERT_EQ(values.size(), schemes::kElements);
        for (int e = 1; e <= schemes::kElements; ++e)
            EXPECT_EQ(values[e - 1].toDouble(), importance.value[std::size_t(schemes::indexOf(s))][std::size_t(e - 1)]);
    }
}

// The text of a PDF with every run of white space made one space, and the letters the face
// joins ("ﬁ") apart again, as a reader searching it types them.
// Page 0 for the whole file, else that page alone.
inline QString pdfText(const QString& path, int page = 0) {
    QProcess p;
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    // First and last page are the same number, which limits the extraction to one page. The
    // closing dash sends the text to standard output, where it is read below.
    if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    p.start(QStringLiteral("pdftotext"), args << path << QStringLiteral("-"));
    // A tool that cannot be started also ends up here, since the wait then returns false and the
    // exit code is not looked at.
    if (!p.waitForFinished(60'000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext (poppler-utils) failed on " << path.toStdString();
        return {};
    }
    QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    // Each joined letter is a single code point of its own, so the order of the replacements does
    // not matter.
    for (auto [joined, apart] : {std::pair{u'\uFB00', "ff"}, {u'\uFB01', "fi"}, {u'\uFB02', "fl"}, {u'\uFB03', "ffi"}, {u'\uFB04', "ffl"}})
        text.replace(QChar(joined), QLatin1String(apart));
    return text;
}

}  // namespace report_check
