#pragma once
// Checks shared by the report's tests: a scheme's figures in the report's JSON against the
// analysis worked out afresh, and the text of a PDF as poppler's pdftotext extracts it.
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

#include "analysis/Explain.h"

namespace report_check {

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
    EXPECT_EQ(js["row"].toInt(), x.row + 1);
    EXPECT_EQ(js["failing"].toInt(), a.failing);
    QJsonArray reasons;
    for (schemes::ElementSet r : x.reasons()) reasons.append(elements(r));
    EXPECT_EQ(js["reasons"].toArray(), reasons);
    const QJsonArray paths = js["paths"].toArray(), cuts = js["cuts"].toArray();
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
        const QJsonObject o = perElement[e - 1].toObject();
        EXPECT_EQ(o["element"].toInt(), e);
        EXPECT_EQ(o["works"].toBool(), schemes::contains(working, e));
        EXPECT_EQ(o["p"].toDouble(), p[e - 1]);
        EXPECT_EQ(o["importance"].toDouble(), x.importance[e - 1]) << "element " << e;
    }
    const QJsonArray polynomial = js["polynomial"].toArray(), table = js["table"].toArray();
    ASSERT_EQ(polynomial.size(), qsizetype(a.polynomial.size()));
    for (std::size_t k = 0; k < a.polynomial.size(); ++k) EXPECT_EQ(polynomial[qsizetype(k)].toInteger(), a.polynomial[k]);
    ASSERT_EQ(table.size(), schemes::kStates);
    for (int row = 0; row < schemes::kStates; ++row)
        EXPECT_EQ(table[row].toBool(), analysis::conducts(a.table, analysis::workingOfRow(row))) << "row " << row + 1;
}

// The text of a PDF with every run of white space made one space.
inline QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60'000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext (poppler-utils) failed on " << path.toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

}  // namespace report_check
