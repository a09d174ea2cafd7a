#pragma once
// The words and numbers of the reliability charts and the logic view in both languages: the
// captions, one format per kind of figure, and the text that stands beside each chart. A chart's
// tag, the text beside it and the report print a figure through the same function, so all read
// the same. Widget-free, so the report words its charts here too.
#include <QString>

#include "analysis/Figures.h"
#include "language/Bilingual.h"
#include "analysis/Logic.h"

namespace analysis::chart_texts {

enum class C {
    ChartsTab, PageP, PageT, PageImportance, PageLogic,
    PTitle, PAxis, RAxis, OneElement, OneElementInline, TTitle, TAxis, ImportanceTitle, ImportanceAxis, ElementAxis,
    Hours, Rate, OwnRate, OwnRateName, Span, Mission, Scheme, Save, SavePng, SaveSvg,
    SaveFailed, TouchTag, OwnP, AtP, Crossings, Crossing, Touch, Identical, NoCrossings, Meaning,
    BetterNever, BetterWhere, BetterEvery, Above, Below, Between, And, Best, RateLine, OwnRates,
    AtMission, MeanLife, Never, Longer, NoneLonger, ImportanceAt, MostOne, MostMany, NoneMatters,
    Notation, Firing, FiringMany, NotFiring, TopEvent, Happens, NotHappens, OrGate, AndGate, Cut, Fires,
    Quiet, Element, TreeName, TCrossings, AllEqual, SameLife, AllSameLife, AxisWidened, Repeated,
    Count
};

QString text(C key, language::Language lang);

// The curves' names: the schemes', then "one element".
QString curveName(int curve, language::Language lang);

// One format per kind of figure.
QString reliability(double r);  // 0.97848
QString meetingP(double p);     // 0.6180
QString settingP(double p);     // 0.90, as the controls show it
QString rate(double perThousandHours);
QString hours(double h, language::Language lang);  // "816.7 h", "∞"
QString importance(double i);   // 0.1062
// Where two curves meet, as a tag and the text beside the chart say it: "p = 0.5000", "t = 693.1 h".
QString meetingAtP(double p);
QString meetingAtT(double t, language::Language lang);

// The three formulas of a scheme and their notation: nothing of the current combination.
QString formulaText(const analysis::Analysis& a, language::Language lang);
// What stands beside each chart, line by line.
QString againstPText(const analysis::AgainstP& f, analysis::SchemeSet shown, language::Language lang);
QString overTimeText(const analysis::OverTime& f, analysis::SchemeSet shown, language::Language lang);
QString importanceText(const analysis::Importance& f, analysis::SchemeSet shown, language::Language lang);
// The formulas of a scheme and what its fault tree says about the combination.
QString logicText(const analysis::Analysis& a, const analysis::FaultState& s, language::Language lang);

// A rate of this program's unit (per 1,000 hours) as a rate per hour.
constexpr double kHoursPerRateUnit = 1000.0;

}  // namespace analysis::chart_texts
