/*
 * Three tabbed charts share one rule: a figure is computed when its page is on screen and is then
 * kept. Showing the widget, changing the tab and calls from outside meet in refresh(), which looks
 * only at the current page, computes what is missing or stale, and gives that page's PaintedArea a
 * closure to draw with. The closures read the cached figures through this at each paint, so a
 * figure must be filled before its painter is set. Picking another structure runs showBars()
 * alone, which reuses the importance already computed.
 */
#include "windows/LessonCharts.h"

#include <QBoxLayout>
#include <QPainter>

#include "analysis/ChartTexts.h"
#include "plot/LessonChartDrawing.h"
#include "plot/ReadingFace.h"

namespace lc = analysis::lesson_curves;
namespace draw = plot::lesson_charts;
using analysis::chart_texts::C;

namespace windows::lesson_view {

void PaintedArea::setPainter(Painter p) {
    painter_ = std::move(p);
    // Only schedules a repaint; the new function runs at the next paint event. Until one is set
    // the area stays blank.
    update();
}

void PaintedArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (painter_) painter_(painter, QRectF(rect()));
}

}  // namespace windows::lesson_view

using windows::lesson_view::PaintedArea;

namespace {

constexpr language::Bilingual kStructure{"Схема:", "Structure:"},
    kRest{"Остальные элементы, по убыванию значимости:", "The other elements, most important first:"};
// Meetings written beside the chart before "and N more".
constexpr std::size_t kMeetingLines = 12;
constexpr int kChartMinHeight = 240;

}  // namespace

LessonCharts::LessonCharts(session::Session& s, const structure::Lesson& lesson, language::Language lang, QWidget* parent)
    : QWidget(parent), session_(s), lang_(lang), curves_(std::make_unique<lc::LessonCurves>(lesson)) {
    setObjectName(QStringLiteral("LessonCharts"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Pages = new QTabWidget(this);
    layout->addWidget(Pages);

    // AgainstP must stay a direct child of this page: refresh() recognises the tab by comparing
    // the current page with AgainstP's parent. The importance page is found the same way through
    // BarsScroll.
    auto* pPage = new QWidget();
    auto* pLayout = new QVBoxLayout(pPage);
    AgainstP = new PaintedArea(pPage);
    AgainstP->setMinimumHeight(kChartMinHeight);
    Meetings = new QLabel(pPage);
    Meetings->setWordWrap(true);
    Meetings->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pLayout->addWidget(AgainstP, 1);
    pLayout->addWidget(Meetings);
    Pages->addTab(pPage, analysis::chart_texts::text(C::PageP, lang));

    OverTime = new PaintedArea();
    OverTime->setMinimumHeight(kChartMinHeight);
    Pages->addTab(OverTime, analysis::chart_texts::text(C::PageT, lang));

    auto* iPage = new QWidget();
    auto* iLayout = new QVBoxLayout(iPage);
    auto* chooser = new QHBoxLayout();
    chooser->addWidget(new QLabel(kStructure.in(lang), iPage));
    Structure = new QComboBox(iPage);
    // An item's index serves as the structure's index in showBars(), so the order must stay that
    // of the lesson.
    for (const structure::Structure& st : lesson.structures) Structure->addItem(lc::structureName(st, lang));
    chooser->addWidget(Structure, 1);
    iLayout->addLayout(chooser);
    BarsScroll = new QScrollArea(iPage);
    BarsScroll->setWidgetResizable(true);
    Bars = new PaintedArea();
    BarsScroll->setWidget(Bars);
    iLayout->addWidget(BarsScroll, 3);
    RestTitle = new QLabel(kRest.in(lang), iPage);
    Rest = new QListWidget(iPage);
    Rest->setUniformItemSizes(true);
    iLayout->addWidget(RestTitle);
    iLayout->addWidget(Rest, 1);
    Pages->addTab(iPage, analysis::chart_texts::text(C::PageImportance, lang));

    // Connected after the items and pages are added, so that filling them does not run the
    // handlers.
    connect(Structure, &QComboBox::currentIndexChanged, this, [this] { showBars(); });
    connect(Pages, &QTabWidget::currentChanged, this, [this] { refresh(); });
}

LessonCharts::~LessonCharts() = default;

void LessonCharts::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    refresh();
}

void LessonCharts::refresh() {
    if (!isVisible()) return;
    const structure::Lesson& lesson = curves_->lesson();
    const double p = lesson.defaults.p;
    QWidget* shown = Pages->currentWidget();
    // No key is compared here: the figure comes from the fixed lesson alone, so once is enough.
    if (shown == AgainstP->parentWidget() && !againstP_) {
        againstP_ = curves_->againstP();
        ++workedOut_;
        Meetings->setText(draw::meetingLines(*curves_, *againstP_, lang_, kMeetingLines).join(QLatin1Char('\n')));
        AgainstP->setPainter([this, p](QPainter& painter, const QRectF& r) { draw::paintAgainstP(painter, r, *curves_, *againstP_, p, lang_); });
    }
    if (shown == OverTime) {
        // The key is the λs followed by span and mission: λs {0.1, 0.2}, span 10 and mission 5
        // give {0.1, 0.2, 10, 5}. The default λ is left out because it belongs to the fixed
        // lesson.
        std::vector<double> key = session_.ownLambdas();
        key.push_back(session_.time().span);
        key.push_back(lesson.defaults.mission);
        if (!overTime_ || key != timeFor_) {
            timeFor_ = key;
            overTime_ = curves_->overTime(session_.ownLambdas(), lesson.defaults.lambda, session_.time().span, lesson.defaults.mission);
            ++workedOut_;
            OverTime->setPainter([this](QPainter& painter, const QRectF& r) { draw::paintOverTime(painter, r, *curves_, *overTime_, lang_); });
        }
    }
    if (shown == BarsScroll->parentWidget()) {
        const std::vector<double> ps = session_.ownPs();
        // The first test matters when ps is empty: it would equal the initial psFor_, and nothing
        // would be computed.
        if (!importance_ || ps != psFor_) {
            psFor_ = ps;
            importance_ = curves_->importance(ps);
            ++workedOut_;
            // The structure has not changed, so the combo box sends no signal and the bars must be
            // rebuilt from here.
            showBars();
        }
    }
}

void LessonCharts::showBars() {
    if (!importance_) return;
    // An empty combo box reports -1, which becomes 0 and is then caught by the next line when
    // there are no structures.
    const std::size_t s = std::size_t(std::max(0, Structure->currentIndex()));
    if (s >= curves_->structures()) return;
    const draw::Bars bars = draw::barsOf(*curves_, *importance_, s);
    // The scroll area stretches the widget but not below this minimum, so a long set of bars
    // scrolls.
    Bars->setMinimumHeight(int(draw::importanceHeight(bars.shown.size())));
    Bars->setPainter([this, s](QPainter& painter, const QRectF& r) { draw::paintImportance(painter, r, *curves_, *importance_, s, lang_); });
    Rest->clear();
    // Element numbers start at 1 and the inner vector at 0: element 3 reads entry 2.
    for (int e : bars.listed)
        Rest->addItem(QStringLiteral("%1: %2").arg(e).arg(analysis::chart_texts::importance(importance_->birnbaum[s][std::size_t(e - 1)])));
    RestTitle->setVisible(!bars.listed.empty());
    Rest->setVisible(!bars.listed.empty());
}
