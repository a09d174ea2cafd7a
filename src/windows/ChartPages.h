#pragma once
// The analysis window's charts and logic view, one page each: reliability against p, over time,
// the elements' importance, and a scheme's formulas with its fault tree. Every figure a chart marks
// is written beside it, and every picture saves as PNG or SVG from a button and a context menu.
// The pages follow the window's reliabilities, element states and language; the failure rates
// and times are set here.
#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <array>
#include <functional>

#include "analysis/Figures.h"
#include "schemes/Schemes.h"
#include "plot/ChartPictures.h"
#include "windows/Export.h"
#include "windows/FaultTreeView.h"
#include "windows/Captions.h"
#include "session/Session.h"
#include "windows/NumberField.h"
#include "windows/OwnValues.h"

class ChartPages : public QTabWidget {
    Q_OBJECT
public:
    // The failure rates and times are the session's: set here, kept there.
    explicit ChartPages(session::Session& session, QWidget* parent = nullptr);

    // The window's part of the inputs; only what changed is worked out and redrawn again.
    void setInputs(const analysis::PSetting& p, const schemes::States& working, language::Language lang);
    // While a learner answers, the logic page shows only why it is hidden.
    void setConcealed(bool concealed);

    // A picture that saves itself: the button on its page and the two entries of its view's
    // context menu.
    struct Saving {
        QPushButton* Save;
        QAction* SavePng;
        QAction* SaveSvg;
    };
    // A chart page: the chart, the figures it marks as text beside it, and its saving.
    struct ChartPane {
        QWidget* page;
        QChartView* View;
        QLabel* Figures;
        Saving saving;
    };
    ChartPane P{}, T{}, I{};
    plot::AgainstPChart* PChart = nullptr;
    plot::OverTimeChart* TChart = nullptr;
    plot::ImportanceChart* IChart = nullptr;

    // Failure rates per 1,000 hours, the time axis and the mission time in hours.
    QLabel* RateLabel = nullptr;
    NumberField* Rate = nullptr;
    QLabel* OwnRateLabel = nullptr;
    std::array<QCheckBox*, analysis::kElements> OwnRateCheck{};
    std::array<NumberField*, analysis::kElements> OwnRate{};
    OwnValues* OwnRateValues = nullptr;  // the boxes and fields above, as one row
    QLabel* SpanLabel = nullptr;
    NumberField* Span = nullptr;
    QLabel* MissionLabel = nullptr;
    NumberField* Mission = nullptr;

    // The logic view of one scheme at a time.
    QWidget* LogicPage = nullptr;
    QWidget* LogicContent = nullptr;  // the page but for the sentence that says why it is hidden
    QLabel* SchemeLabel = nullptr;
    std::array<QRadioButton*, analysis::kSchemeCount> LogicScheme{};
    QLabel* Formulas = nullptr;
    windows::fault_view::FaultTreeView* Tree = nullptr;
    Saving TreeSaving{};
    QLabel* TreeConcealed = nullptr;  // says why the tree is not shown

    const analysis::AgainstP& againstP() const { return againstP_; }
    const analysis::OverTime& overTime() const { return overTime_; }
    const analysis::Importance& importance() const { return importance_; }
    // The rates as the session holds them, per hour.
    const analysis::RateSetting& rateSetting() const { return session_.time().rates; }
    analysis::Scheme logicScheme() const;

    // What each page shows as a picture of the given size.
    plot::Picture pPicture(QSizeF size) const;
    plot::Picture tPicture(QSizeF size) const;
    plot::Picture importancePicture(QSizeF size) const;
    plot::Picture treePicture(QSizeF size) const;

private:
    ChartPane chartPane(QChart* chart, std::function<plot::Picture(QSizeF)> picture, int figuresWidth);
    Saving saving(QWidget* view, std::function<plot::Picture()> picture);
    QWidget* timeControls();
    QWidget* logicPage();
    void retranslate();
    void refreshP();
    void refreshT();
    void refreshLogic();

    // The controls' values to the session, and the session's back where they differ.
    void sendTime();
    void showTime();

    session::Session& session_;
    analysis::PSetting p_;
    schemes::States working_ = schemes::kAllWorking;
    language::Language lang_ = language::Russian;
    bool set_ = false;
    bool concealed_ = false;
    analysis::AgainstP againstP_;
    analysis::OverTime overTime_;
    analysis::Importance importance_;
};
