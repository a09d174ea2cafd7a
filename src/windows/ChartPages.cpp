/*
 * Builds four tabs, three with a chart and its figures in words and one with a scheme's formulas
 * and fault tree, and keeps them in step with inputs from two sides. Reliabilities, element states
 * and language arrive through setInputs(), which recomputes what changed. Failure rates and times
 * go from the fields to the session in sendTime() and come back through its timeChanged signal.
 * The refresh methods keep the computed figures in members, from which the charts, the texts and
 * the saved pictures are made. The constructor leaves tabs and buttons without captions; the first
 * setInputs() call supplies them.
 */
#include "windows/ChartPages.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGraphicsScene>
#include <QScrollArea>
#include <QSignalBlocker>

#include "analysis/Explain.h"
#include "analysis/AnalysisTexts.h"
#include "analysis/ChartTexts.h"
#include "windows/Look.h"

using analysis::kElements;
using analysis::kSchemeCount;
using analysis::chart_texts::C;
using analysis::chart_texts::text;

namespace {

constexpr int kBodyPx = 13;
constexpr int kFiguresPx = 300;  // the width of the text beside a chart
constexpr int kImportanceFiguresPx = 340;
// Derived from RateSetting's own default, so field and setting cannot drift apart. A default of
// 0.0001 per hour would appear in the field as 0.1.
constexpr double kDefaultRate = analysis::RateSetting{}.rate * analysis::chart_texts::kHoursPerRateUnit;  // per 1,000 h
using analysis::kDefaultMission;
using analysis::kDefaultSpan;
// In the field's unit, so the highest rate that can be entered is 1000 per 1,000 h, or one failure
// per hour.
constexpr double kMaxRate = 1000.0;
constexpr double kMaxHours = 1e6;
// The time axis needs a length above zero, while the mission time may be 0.
constexpr double kMinSpan = 1.0;
constexpr int kRateDecimals = 3;
constexpr int kHourDecimals = 1;
constexpr int kMargin = 8;
// The logic page's text: three formulas, the notation, what the tree says, and room for one to wrap.
constexpr int kFormulaLines = 6;
constexpr QSizeF kMinPicture(640, 400);

QFont boldFace(int px) {
    QFont f = readingFont(px);
    f.setBold(true);
    return f;
}

// The range starts at 0; a field that must not reach zero gets its minimum raised by the caller,
// as Span does.
NumberField* spin(QWidget* parent, const QString& name, double max, int decimals, double step, double value) {
    auto* s = new NumberField(parent, 0.0, max, decimals, step, value);
    s->setObjectName(name);
    return s;
}

QLabel* textLabel() {
    auto* l = new QLabel();
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Selectable, and reached by Tab, so a screen reader and a learner copying figures read it.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Has to come after setTextInteractionFlags(), which sets a focus policy of its own and would
    // replace this one.
    l->setFocusPolicy(Qt::StrongFocus);
    return l;
}

// Text that changes with every click, in an area of its own: a label's new text asks the whole
// window to lay out again, and a tab widget answers that by repainting everything on it. Inside
// a scroll area the question stops there. Too long a text scrolls instead of pushing the chart.
QScrollArea* textArea(QLabel* label) {
    auto* area = new QScrollArea();
    area->setFrameShape(QFrame::NoFrame);
    // The label takes the width of the viewport, so its text wraps there and can overflow
    // downwards only; that is why the horizontal bar can be switched off.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFocusPolicy(Qt::NoFocus);  // the label inside takes the focus
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(label);
    label->setAutoFillBackground(false);  // after setWidget(), which turns it on
    return area;
}

// Sets a label's text and its accessible name only when they change: a repaint is queued only then.
void showText(QLabel* l, const QString& s) {
    if (l->text() == s) return;
    l->setText(s);
    l->setAccessibleName(s);
}

// Widens each side separately: a view of 500 by 700 gives a picture of 640 by 700, and one with no
// size yet gives 640 by 400.
QSizeF pictureSize(const QWidget* w) { return QSizeF(w->size()).expandedTo(kMinPicture); }

}  // namespace

ChartPages::ChartPages(session::Session& session, QWidget* parent) : QTabWidget(parent), session_(session) {
    setObjectName(QStringLiteral("ChartPages"));
    setFont(readingFont(kBodyPx));

    // The chart has to exist before its pane, because the chart view built there takes ownership
    // of it. The lambda is kept and runs when a picture is saved, so it may use figures not yet
    // computed here.
    PChart = new plot::AgainstPChart();
    P = chartPane(PChart, [this](QSizeF s) { return pPicture(s); }, kFiguresPx);
    P.page->setObjectName(QStringLiteral("PPage"));
    addTab(P.page, QString());

    TChart = new plot::OverTimeChart();
    T = chartPane(TChart, [this](QSizeF s) { return tPicture(s); }, kFiguresPx);
    T.page->setObjectName(QStringLiteral("TPage"));
    // The cast relies on chartPane() giving its page a QVBoxLayout. Position 0 puts the controls
    // above the row that holds the chart.
    static_cast<QVBoxLayout*>(T.page->layout())->insertWidget(0, timeControls());
    addTab(T.page, QString());

    IChart = new plot::ImportanceChart();
    I = chartPane(IChart, [this](QSizeF s) { return importancePicture(s); }, kImportanceFiguresPx);
    I.page->setObjectName(QStringLiteral("ImportancePage"));
    addTab(I.page, QString());

    addTab(logicPage(), QString());
}

// Gives a view three ways to save: a button that leaves the format open and two menu actions that
// fix it. They share one picture function, called at the click, so the file shows the state of
// that moment. The caller has to place the button in a layout.
ChartPages::Saving ChartPages::saving(QWidget* view, std::function<plot::Picture()> picture) {
    Saving s;
    s.Save = new QPushButton(view->parentWidget());
    // In a dialog a push button is auto-default, and Enter typed in a number field could press it.
    s.Save->setAutoDefault(false);
    connect(s.Save, &QPushButton::clicked, this, [this, picture] {
        windows::exporting::saveWithDialog(window(), picture(), std::nullopt, lang_);
    });
    s.SavePng = new QAction(view);
    s.SaveSvg = new QAction(view);
    connect(s.SavePng, &QAction::triggered, this, [this, picture] {
        windows::exporting::saveWithDialog(window(), picture(), windows::exporting::Format::Png, lang_);
    });
    connect(s.SaveSvg, &QAction::triggered, this, [this, picture] {
        windows::exporting::saveWithDialog(window(), picture(), windows::exporting::Format::Svg, lang_);
    });
    view->addAction(s.SavePng);
    view->addAction(s.SaveSvg);
    // With this policy Qt builds the context menu from the view's own actions, so adding them
    // above is enough.
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    return s;
}

// Lays out a chart page: the chart takes the spare width and the text beside it keeps a fixed one,
// so longer figures never narrow the chart. The texts of the saving controls stay empty until
// retranslate().
ChartPages::ChartPane ChartPages::chartPane(QChart* chart, std::function<plot::Picture(QSizeF)> picture,
                                           int figuresWidth) {
    ChartPane pane;
    pane.page = new QWidget();
    auto* column = new QVBoxLayout(pane.page);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    auto* row = new QHBoxLayout();
    column->addLayout(row, 1);

    pane.View = new QChartView(chart, pane.page);
    pane.View->setRenderHint(QPainter::Antialiasing);
    // A handful of items: no index to keep, and so no index timer after each change.
    pane.View->scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    pane.View->setFocusPolicy(Qt::StrongFocus);  // its context menu is reached from the keyboard too
    row->addWidget(pane.View, 1);

    auto* side = new QVBoxLayout();
    pane.Figures = textLabel();
    QScrollArea* area = textArea(pane.Figures);
    area->setFixedWidth(figuresWidth);
    side->addWidget(area, 1);
    // The lambda below outlives this call, so it captures the view's pointer by value; a reference
    // to the local pane would dangle by the time a picture is saved.
    QChartView* view = pane.View;
    // The picture as the learner sees it: at the view's size (a view not yet shown has none).
    pane.saving = saving(view, [view, picture] { return picture(pictureSize(view->viewport())); });
    side->addWidget(pane.saving.Save, 0, Qt::AlignRight);
    row->addLayout(side);
    return pane;
}

QWidget* ChartPages::timeControls() {
    auto* box = new QWidget();
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* first = new QHBoxLayout();
    rows->addLayout(first);
    // Takes the label by reference to the member pointer, so it both creates the label and stores
    // it. The buddy lets the label's mnemonic move the focus to the field.
    auto labelled = [&](QHBoxLayout* row, QLabel*& label, QDoubleSpinBox* s) {
        label = new QLabel(box);
        label->setBuddy(s);
        row->addWidget(label);
        row->addWidget(s);
        row->addSpacing(12);
    };
    Rate = spin(box, QStringLiteral("Rate"), kMaxRate, kRateDecimals, 0.1, kDefaultRate);
    labelled(first, RateLabel, Rate);
    Span = spin(box, QStringLiteral("Span"), kMaxHours, kHourDecimals, 500, kDefaultSpan);
    Span->setMinimum(kMinSpan);
    labelled(first, SpanLabel, Span);
    Mission = spin(box, QStringLiteral("Mission"), kMaxHours, kHourDecimals, 100, kDefaultMission);
    labelled(first, MissionLabel, Mission);
    first->addStretch(1);

    auto* second = new QHBoxLayout();
    rows->addLayout(second);
    OwnRateLabel = new QLabel(box);
    second->addWidget(OwnRateLabel);
    // The factory makes the elements' fields with the limits, step and decimals of Rate, so an own
    // rate can take the same values as the common one.
    OwnRateValues = new OwnValues(box, second, QStringLiteral("OwnRate"), [box] {
        return spin(box, QString(), kMaxRate, kRateDecimals, 0.1, kDefaultRate);
    });
    // These copy pointers, not widgets: the members and OwnRateValues refer to the same boxes and
    // fields.
    OwnRateCheck = OwnRateValues->Check;
    OwnRate = OwnRateValues->Field;
    connect(OwnRateValues, &OwnValues::edited, this, [this] { sendTime(); });
    second->addStretch(1);

    for (NumberField* f : {Rate, Span, Mission}) connect(f, &QDoubleSpinBox::valueChanged, this, [this] { sendTime(); });
    // Replaces the defaults the fields were built with by what the session already holds.
    showTime();
    // The chart is redrawn on the session's signal and not in sendTime(), so a change of times
    // made elsewhere reaches the fields and the chart too.
    connect(&session_, &session::Session::timeChanged, this, [this] {
        showTime();
        refreshT();
    });
    return box;
}

QWidget* ChartPages::logicPage() {
    LogicPage = new QWidget();
    LogicPage->setObjectName(QStringLiteral("LogicPage"));
    auto* page = new QVBoxLayout(LogicPage);
    page->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    // Everything but the reason it is hidden: the formulas and the cuts give the verdict away as
    // surely as the lit tree, since the squares show which elements failed.
    LogicContent = new QWidget(LogicPage);
    page->addWidget(LogicContent, 1);
    auto* column = new QVBoxLayout(LogicContent);
    column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout();
    column->addLayout(top);
    // The controls are created under LogicPage, but the layouts they join belong to LogicContent,
    // and adding them there makes them its children. Hiding LogicContent therefore hides them as
    // well; a control put straight into the page's layout would stay visible.
    SchemeLabel = new QLabel(LogicPage);
    SchemeLabel->setFont(boldFace(kBodyPx));
    top->addWidget(SchemeLabel);
    auto* group = new QButtonGroup(LogicPage);
    // The button's id is the scheme's index in kSchemes, while its object name counts from 1: id 0
    // is LogicScheme1.
    for (int i = 0; i < kSchemeCount; ++i) {
        LogicScheme[i] = new QRadioButton(LogicPage);
        LogicScheme[i]->setObjectName(QStringLiteral("LogicScheme%1").arg(i + 1));
        group->addButton(LogicScheme[i], i);
        top->addSpacing(8);
        top->addWidget(LogicScheme[i]);
    }
    // Checked before the signal is connected: refreshLogic() uses Formulas, Tree and
    // TreeConcealed, which are still null at this point.
    LogicScheme[0]->setChecked(true);
    connect(group, &QButtonGroup::idToggled, this, [this](int, bool on) {
        // A switch of scheme sends two signals, one for the button going off and one for the
        // button going on; reacting to the second alone avoids working it out twice.
        if (on) refreshLogic();
    });
    top->addStretch(1);

    Formulas = textLabel();
    QScrollArea* area = textArea(Formulas);
    // The height is fixed, so the tree below does not move when the text changes. At a line
    // spacing of 16 pixels it is 16 * 6 + 2 = 98.
    area->setFixedHeight(QFontMetrics(readingFont(kBodyPx)).lineSpacing() * kFormulaLines + 2);
    column->addWidget(area);

    Tree = new windows::fault_view::FaultTreeView(LogicPage);
    column->addWidget(Tree, 1);
    TreeConcealed = textLabel();
    TreeConcealed->setFont(readingFont(kBodyPx));
    TreeConcealed->hide();
    // Goes into the page's layout and not into LogicContent's, so the sentence can be shown while
    // that content is hidden.
    page->addWidget(TreeConcealed, 1, Qt::AlignTop);
    TreeSaving = saving(Tree, [this] { return treePicture(pictureSize(Tree)); });
    top->addWidget(TreeSaving.Save);
    return LogicPage;
}

// Builds the whole setting anew from the fields, whichever of them changed. Fields hold rates per
// 1,000 h and the session holds them per hour, so 0.1 is sent as 0.0001. An element without a
// value in own() stays unset and follows the common rate.
void ChartPages::sendTime() {
    session::TimeSetting t;
    t.rates.rate = Rate->value() / analysis::chart_texts::kHoursPerRateUnit;
    const OwnValues::Values own = OwnRateValues->own();
    for (int i = 0; i < kElements; ++i)
        if (own[i]) t.rates.own[i] = *own[i] / analysis::chart_texts::kHoursPerRateUnit;
    t.mission = Mission->value();
    t.span = Span->value();
    session_.setTime(t);
}

// Set only where they differ, so a field being typed in keeps its text. An element without its
// own rate shows the common one, as the p controls do.
void ChartPages::showTime() {
    const session::TimeSetting& t = session_.time();
    // The fields hold rates per 1,000 h: one that already stands for the session's rate keeps its
    // value rather than one converted back and forth.
    const auto shown = [](const NumberField* f, double perHour) {
        // Repeats the division of sendTime(), so a value that came from this field compares
        // exactly equal. If the field holds 0.1 and the session 0.0002, they differ, and 0.0002 *
        // 1000 = 0.2 is shown.
        return f->value() / analysis::chart_texts::kHoursPerRateUnit == perHour ? f->value() : perHour * analysis::chart_texts::kHoursPerRateUnit;
    };
    showValue(Rate, shown(Rate, t.rates.rate));
    showValue(Mission, t.mission);
    showValue(Span, t.span);
    OwnValues::Values own;
    for (int i = 0; i < kElements; ++i)
        if (t.rates.own[i]) own[i] = shown(OwnRate[i], *t.rates.own[i]);
    // Rate has to be updated before this, since its value is what elements without an own rate
    // show.
    OwnRateValues->show(Rate->value(), own);
}

// The radio buttons themselves hold the choice, with no copy kept elsewhere. Bridge is the answer
// should none be checked.
analysis::Scheme ChartPages::logicScheme() const {
    for (int i = 0; i < kSchemeCount; ++i)
        if (LogicScheme[i]->isChecked()) return analysis::kSchemes[i];
    return analysis::Scheme::Bridge;
}

plot::Picture ChartPages::pPicture(QSizeF size) const {
    return plot::againstPPicture(againstP_, analysis::kAllSchemes, lang_, size);
}
// The span only sets how the stored curves are drawn; the figures themselves depend on the rates
// and the mission time.
plot::Picture ChartPages::tPicture(QSizeF size) const {
    return plot::overTimePicture(overTime_, session_.time().span, analysis::kAllSchemes, lang_, size);
}
plot::Picture ChartPages::importancePicture(QSizeF size) const {
    return plot::importancePicture(importance_, analysis::kAllSchemes, lang_, size);
}
plot::Picture ChartPages::treePicture(QSizeF size) const {
    // Picked by schemes::indexOf(), so the order here has to follow that index. The names stay the
    // same in both languages.
    static const char* const kNames[kSchemeCount] = {"fault-tree-bridge", "fault-tree-shuttle", "fault-tree-layout-3"};
    return plot::faultTreePicture(Tree->tree(), Tree->state(), lang_, size,
                               QString::fromLatin1(kNames[schemes::indexOf(logicScheme())]));
}

void ChartPages::setInputs(const analysis::PSetting& p, const schemes::States& working, language::Language lang) {
    // Compared before set_ and lang_ are overwritten below. The first call and a change of
    // language refresh every page, because the figures' texts are written in the language.
    const bool all = !set_ || lang != lang_;
    set_ = true;
    lang_ = lang;
    if (all) retranslate();
    if (all || !(p == p_)) {
        p_ = p;
        refreshP();
    }
    if (all || working != working_) {
        working_ = working;
        refreshLogic();
    }
    // New p values or element states do not touch the page over time; its own inputs reach it
    // through the session's signal.
    if (all) refreshT();
}

// Both the chart against p and the importances are computed from p_, so they are renewed together.
// The figures are stored first, because the pictures and the public getters read them later.
void ChartPages::refreshP() {
    againstP_ = analysis::againstP(p_);
    importance_ = analysis::importance(p_);
    PChart->setFigures(againstP_, analysis::kAllSchemes, lang_);
    showText(P.Figures, analysis::chart_texts::againstPText(againstP_, analysis::kAllSchemes, lang_));
    // Describes the chart to a screen reader with the same words as the label, and so has to
    // follow showText().
    P.View->setAccessibleDescription(P.Figures->text());
    IChart->setFigures(importance_, analysis::kAllSchemes, lang_);
    showText(I.Figures, analysis::chart_texts::importanceText(importance_, analysis::kAllSchemes, lang_));
    I.View->setAccessibleDescription(I.Figures->text());
}

void ChartPages::refreshT() {
    const session::TimeSetting& t = session_.time();
    overTime_ = analysis::overTime(t.rates, t.mission);
    TChart->setFigures(overTime_, t.span, analysis::kAllSchemes, lang_);
    showText(T.Figures, analysis::chart_texts::overTimeText(overTime_, analysis::kAllSchemes, lang_));
    T.View->setAccessibleDescription(T.Figures->text());
}

void ChartPages::setConcealed(bool concealed) {
    if (concealed_ == concealed) return;
    concealed_ = concealed;
    // Before the first setInputs() there is nothing to show; the flag is kept, and that call
    // applies it through refreshLogic().
    if (set_) refreshLogic();
}

// Rebuilds the tree of the checked scheme from that scheme's own entry in working_. While
// concealed, it returns before the tree view is updated; revealing calls it again, so states
// changed in the meantime are then taken in.
void ChartPages::refreshLogic() {
    const analysis::Scheme s = logicScheme();
    const analysis::Analysis& a = analysis::analysisOf(s);
    const analysis::FaultTree tree = analysis::faultTree(a);
    const analysis::FaultState state = analysis::evaluate(tree, working_[schemes::indexOf(s)]);
    // Hidden whole while a learner answers, and emptied, so a screen reader finds nothing either.
    LogicContent->setVisible(!concealed_);
    TreeConcealed->setVisible(concealed_);
    if (concealed_) {
        showText(Formulas, QString());
        Tree->setAccessibleDescription(QString());
        // Set on each concealed refresh, so a change of language reaches this sentence too.
        TreeConcealed->setText(analysis::texts::text(analysis::texts::T::Concealed, lang_));
        return;
    }
    Tree->setTree(tree, state, lang_);
    showText(Formulas, analysis::chart_texts::logicText(a, state, lang_));
    Tree->setAccessibleDescription(Formulas->text());
}

// Gives the captions to everything the constructor left blank and renews them on a language
// change. Tabs are found by their page and not by number, so their order can change without
// touching this.
void ChartPages::retranslate() {
    const auto L = lang_;
    setTabText(indexOf(P.page), text(C::PageP, L));
    setTabText(indexOf(T.page), text(C::PageT, L));
    setTabText(indexOf(I.page), text(C::PageImportance, L));
    setTabText(indexOf(LogicPage), text(C::PageLogic, L));
    // Reads the tab titles just set, so it has to come after them. The ampersand marks a mnemonic
    // and is removed, or it would become part of the spoken name.
    for (QChartView* v : {P.View, T.View, I.View}) v->setAccessibleName(tabText(indexOf(v->parentWidget())).remove(QLatin1Char('&')));
    RateLabel->setText(text(C::Rate, L));
    Rate->setAccessibleName(text(C::Rate, L).remove(QLatin1Char('&')));
    Rate->setLanguage(L);
    OwnRateLabel->setText(text(C::OwnRate, L));
    for (int i = 0; i < kElements; ++i) {
        // The box shows a bare number, the same in both languages; the accessible name says what
        // it is for. Elements count from 0 in the arrays and from 1 on screen.
        OwnRateCheck[i]->setText(QString::number(i + 1));
        OwnRateCheck[i]->setAccessibleName(text(C::OwnRateName, L).arg(i + 1));
        OwnRate[i]->setAccessibleName(text(C::OwnRateName, L).arg(i + 1));
        OwnRate[i]->setLanguage(L);
    }
    SpanLabel->setText(text(C::Span, L));
    Span->setAccessibleName(text(C::Span, L).remove(QLatin1Char('&')));
    Span->setLanguage(L);
    MissionLabel->setText(text(C::Mission, L));
    Mission->setAccessibleName(text(C::Mission, L).remove(QLatin1Char('&')));
    Mission->setLanguage(L);
    SchemeLabel->setText(text(C::Scheme, L));
    for (int i = 0; i < kSchemeCount; ++i) LogicScheme[i]->setText(analysis::texts::schemeName(analysis::kSchemes[i], L));
    Tree->setAccessibleName(text(C::TreeName, L));
    // The fault tree's saving is kept apart from the three chart panes and has to be listed here
    // itself, or its button and menu entries would have no text.
    for (Saving* s : {&P.saving, &T.saving, &I.saving, &TreeSaving}) {
        s->Save->setText(text(C::Save, L));
        s->SavePng->setText(text(C::SavePng, L));
        s->SaveSvg->setText(text(C::SaveSvg, L));
    }
}
