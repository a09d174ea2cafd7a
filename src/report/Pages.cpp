// The paged writer: lays the document out on the pages of a PDF or a printer, with a running
// head and page numbers, and paints it. Text is measured on the device itself, so the layout
// holds at any resolution and on any paper the printer dialog chose.
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "analysis/Palette.h"
#include "report/Document.h"
#include "report/Drawing.h"
#include "report/ReportTexts.h"

namespace report {

namespace {

constexpr double kMmPerInch = 25.4;
// Sizes in points, distances in millimetres.
constexpr double kTitlePt = 17, kSectionPt = 13.5, kPartPt = 10.5, kBodyPt = 10, kSmallPt = 8.5;
constexpr double kVerdictPt = 11, kTablePt = 9, kCompactPt = 8, kRunningPt = 8;
constexpr double kAfterTitleMm = 3, kBeforeSectionMm = 6, kAfterSectionMm = 2.5, kBeforePartMm = 3.5;
constexpr double kAfterPartMm = 1.5, kAfterParagraphMm = 1.6, kAfterBlockMm = 3.5, kBannerPadMm = 2.5;
constexpr double kBannerRadiusMm = 1.5, kCellPadXMm = 1.6, kCellPadYMm = 1.0, kCompactPadYMm = 0.55;
constexpr double kRuleMm = 0.2, kCaptionGapMm = 1.5, kKeepWithHeadingMm = 10;
// The running head's line of text and the rule under it; the page number's line at the foot.
constexpr double kHeadTextMm = 5.5, kHeadRuleMm = 7, kHeadBandMm = 9, kFootTextMm = 5, kFootBandMm = 8;
const QColor kInk(0x20, 0x20, 0x20);
const QColor kQuiet(0x6A, 0x6A, 0x6A);
const QColor kRule(0xB8, 0xB8, 0xB8);
const QColor kHeadFill(0xEC, 0xEC, 0xEC);

// Sizes stay in points here, so it is the device's own resolution that turns them into dots, both
// when measuring and when painting.
QFont font(double pt, bool bold = false, bool italic = false) {
    QFont f = face(bold);
    f.setPointSizeF(pt);
    f.setItalic(italic);
    return f;
}

// The switch names the tones without a default, and Plain falls out to the white below it. White
// is painted too, so a plain table cell covers whatever lies under it.
QColor fillOf(Tone t) {
    switch (t) {
    case Tone::Good: return analysis::palette::kGoodFill;
    case Tone::Bad: return analysis::palette::kBadFill;
    case Tone::Current: return analysis::palette::kCurrentFill;
    case Tone::Plain: break;
    }
    return Qt::white;
}
// Current has a fill of its own but keeps the ordinary ink, so it differs from Plain only in its
// background.
QColor inkOf(Tone t) {
    switch (t) {
    case Tone::Good: return analysis::palette::kGoodInk;
    case Tone::Bad: return analysis::palette::kBadInk;
    case Tone::Current:
    case Tone::Plain: break;
    }
    return kInk;
}

using Op = std::function<void(QPainter&)>;

// Works in two passes. section() measures and places blocks, moving y_ down the page and recording
// painting operations with fixed coordinates; nothing is painted until paintPages runs those
// operations. That gives the page count before the first foot is written. The blocks come in as
// overloads of height() and place(), so a new kind of block needs both, and the two must agree on
// sizes or the fit test in section() goes wrong.
class Pager {
public:
    // Only the size of the paint rectangle is taken, not its offset, so coordinates start at 0,0
    // in its corner. The body is what remains between the bands kept for the running head and the
    // page number. One page exists from the start, so add() has a list to write to.
    explicit Pager(const QPagedPaintDevice& device) : device_(device) {
        const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
        page_ = QRectF(0, 0, paint.width(), paint.height());
        body_ = page_.adjusted(0, mm(kHeadBandMm), 0, -mm(kFootBandMm));
        pages_.emplace_back();
        y_ = body_.top();
    }

    // Millimetres to device units: at 254 dpi, 2.54 mm gives 2.54 * 254 / 25.4 = 25.4 units.
    double mm(double v) const { return v * device_.logicalDpiY() / kMmPerInch; }

    void section(const Section& s) {
        if (s.newPage) breakPage();
        // A section stays on one page when it fits on one.
        double need = 0;
        // The sum takes figures at their ungrown size and counts the gap before a heading even
        // where place() drops it at the top of a page, so it errs on the large side.
        for (const Block& b : s.blocks) need += std::visit([&](const auto& x) { return height(x); }, b);
        // A section taller than a whole body gains nothing from a fresh page, so it starts where
        // it is and its blocks break one by one.
        if (need > left() && need <= body_.height()) breakPage();
        // What the page has left under the section goes to the figures that may grow.
        spare_ = std::max(0.0, left() - need);
        for (const Block& b : s.blocks) std::visit([&](const auto& x) { place(x); }, b);
    }

    const std::vector<std::vector<Op>>& pages() const { return pages_; }
    QRectF page() const { return page_; }

private:
    double left() const { return body_.bottom() - y_; }
    // Also true on the untouched first page, which is why a section that asks for a new page
    // leaves no blank one in front of it.
    bool atTop() const { return y_ <= body_.top(); }
    void breakPage() {
        // Without this, a block taller than the body would leave an empty page behind it before
        // running over anyway.
        if (atTop()) return;
        pages_.emplace_back();
        y_ = body_.top();
    }
    // Call it before reading y_ for a block's rectangle, since a break moves y_ back to the top. A
    // block higher than the body is still placed, from the top of a page.
    void ensure(double h) {
        if (h > left()) breakPage();
    }
    void add(Op op) { pages_.back().push_back(std::move(op)); }

    // Measures with the device's metrics, so the result is in the same units as the layout. The
    // height of 1e9 leaves the width as the only limit, and the text wraps as drawText will wrap
    // it with the same flag.
    double textHeight(const QFont& f, double width, const QString& s) const {
        const QFontMetricsF fm(f, &device_);
        return fm.boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap, s).height();
    }

    // ---- headings ----
    QFont headingFont(int level) const { return font(level == 1 ? kTitlePt : level == 2 ? kSectionPt : kPartPt, true); }
    double before(const Heading& h) const { return h.level == 2 ? mm(kBeforeSectionMm) : h.level == 3 ? mm(kBeforePartMm) : 0; }
    double after(const Heading& h) const {
        return h.level == 1 ? mm(kAfterTitleMm) : h.level == 2 ? mm(kAfterSectionMm) : mm(kAfterPartMm);
    }
    double height(const Heading& h) const {
        return before(h) + textHeight(headingFont(h.level), body_.width(), h.text) + after(h);
    }
    void place(const Heading& h) {
        const double th = textHeight(headingFont(h.level), body_.width(), h.text);
        // A heading keeps its first lines of text with it.
        ensure(before(h) + th + after(h) + mm(kKeepWithHeadingMm));
        // The gap only separates a heading from what stands above it, so it is dropped at the top
        // of a page.
        if (!atTop()) y_ += before(h);
        const QRectF r(body_.left(), y_, body_.width(), th);
        add([r, f = headingFont(h.level), text = h.text](QPainter& p) {
            p.setFont(f);
            p.setPen(kInk);
            p.drawText(r, Qt::TextWordWrap, text);
        });
        y_ += th + after(h);
    }

    // ---- paragraphs and verdicts ----
    bool banner(const Paragraph& p) const { return p.tone == Tone::Good || p.tone == Tone::Bad; }
    QFont paragraphFont(const Paragraph& p) const {
        return banner(p) ? font(kVerdictPt, true) : font(p.small ? kSmallPt : kBodyPt, p.strong);
    }
    double pad(const Paragraph& p) const { return banner(p) ? mm(kBannerPadMm) : 0; }
    // The padding narrows the text before it is measured, so a banner may wrap into more lines
    // than a plain paragraph of the same words. place() has to measure with the same width.
    double height(const Paragraph& p) const {
        return textHeight(paragraphFont(p), body_.width() - 2 * pad(p), p.text) + 2 * pad(p) +
               mm(banner(p) ? kAfterBlockMm : kAfterParagraphMm);
    }
    void place(const Paragraph& para) {
        const double inner = textHeight(paragraphFont(para), body_.width() - 2 * pad(para), para.text);
        // The gap after the paragraph is left out, so one that just fits stays on the page. y_ may
        // then pass the foot of the body; left() turns negative and the next block breaks the
        // page.
        ensure(inner + 2 * pad(para));
        const QRectF box(body_.left(), y_, body_.width(), inner + 2 * pad(para));
        // Values are captured already worked out, because the operation runs later, when y_ has
        // moved on.
        add([box, para, f = paragraphFont(para), padding = pad(para), radius = mm(kBannerRadiusMm),
             isBanner = banner(para)](QPainter& p) {
            if (isBanner) {
                p.setPen(Qt::NoPen);
                p.setBrush(fillOf(para.tone));
                p.drawRoundedRect(box, radius, radius);
                // The painter is shared by the operations that follow, and drawRect in a table
                // would fill its cells with the banner's colour if the brush stayed set.
                p.setBrush(Qt::NoBrush);
            }
            p.setFont(f);
            p.setPen(para.small ? kQuiet : inkOf(para.tone));
            p.drawText(box.adjusted(padding, padding, -padding, -padding), Qt::TextWordWrap, para.text);
        });
        y_ += box.height() + mm(banner(para) ? kAfterBlockMm : kAfterParagraphMm);
    }

    // ---- tables ----
    struct Grid {
        std::vector<double> x;  // column left edges, and the right edge last
        QFont cellFont, boldFont, headFont;
        double padX, padY;
    };
    // Shares are fractions of the body's width. The last edge is the body's right side whatever
    // the shares add up to: on a body 1000 wide from 0, shares 0.2, 0.3 and 0.4 give edges 0, 200,
    // 500 and 1000, so the last column gets 500, not 400.
    Grid grid(const Table& t) const {
        Grid g;
        double x = body_.left();
        for (const Column& c : t.columns) {
            g.x.push_back(x);
            x += c.share * body_.width();
        }
        g.x.push_back(body_.right());
        const double pt = t.compact ? kCompactPt : kTablePt;
        g.cellFont = font(pt);
        g.boldFont = font(pt, true);
        g.headFont = font(pt, true);
        g.padX = mm(kCellPadXMm);
        g.padY = mm(t.compact ? kCompactPadYMm : kCellPadYMm);
        return g;
    }
    double cellWidth(const Grid& g, std::size_t c) const { return g.x[c + 1] - g.x[c] - 2 * g.padX; }
    double headHeight(const Table& t, const Grid& g) const {
        double h = 0;
        for (std::size_t c = 0; c < t.columns.size(); ++c)
            h = std::max(h, textHeight(g.headFont, cellWidth(g, c), t.columns[c].head));
        return h + 2 * g.padY;
    }
    // The tallest cell sets the height. A row must have at least as many cells as the table has
    // columns, as cells are read by column number; further cells are ignored.
    double rowHeight(const Table& t, const Grid& g, const std::vector<Cell>& row) const {
        double h = 0;
        for (std::size_t c = 0; c < t.columns.size(); ++c)
            h = std::max(h, textHeight(row[c].bold ? g.boldFont : g.cellFont, cellWidth(g, c), row[c].text));
        return h + 2 * g.padY;
    }
    double height(const Table& t) const {
        const Grid g = grid(t);
        double h = headHeight(t, g) + mm(kAfterBlockMm);
        for (const auto& row : t.rows) h += rowHeight(t, g, row);
        return h;
    }
    void placeRow(const Table& t, const Grid& g, const std::vector<Cell>& cells, double h, bool head) {
        const double top = y_;
        // The table is held by pointer, so the document must outlive the painting. The cells and
        // grid are copies, since both are locals or parameters that are gone by then.
        add([t = &t, g, cells, h, head, top](QPainter& p) {
            for (std::size_t c = 0; c < t->columns.size(); ++c) {
                const QRectF cell(g.x[c], top, g.x[c + 1] - g.x[c], h);
                const Tone tone = head ? Tone::Plain : cells[c].tone;
                p.fillRect(cell, head ? kHeadFill : fillOf(tone));
                // A pen of width 0 is one device pixel wide at any resolution.
                p.setPen(QPen(kRule, 0));
                p.drawRect(cell);
                p.setFont(head ? g.headFont : cells[c].bold ? g.boldFont : g.cellFont);
                p.setPen(head ? kInk : inkOf(tone));
                const int align = (t->columns[c].centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
                p.drawText(cell.adjusted(g.padX, g.padY, -g.padX, -g.padY), align | Qt::TextWordWrap,
                           head ? t->columns[c].head : cells[c].text);
            }
        });
        y_ += h;
    }
    void place(const Table& t) {
        const Grid g = grid(t);
        const double head = headHeight(t, g);
        // Blank cells that only fill the parameter: with head set, placeRow takes text, font and
        // tone from elsewhere and never reads them.
        std::vector<Cell> heads(t.columns.size());
        bool first = true;
        for (const auto& row : t.rows) {
            const double h = rowHeight(t, g, row);
            // The heads again at the top of every page the table runs onto.
            if (first || h > left()) {
                // Asks for the head and a row together, so a head is not left alone at the foot.
                // With 90 left, a head of 40 and a first row of 60, the sum of 100 breaks the page
                // although the row alone would fit.
                ensure(head + h);
                placeRow(t, g, heads, head, true);
                first = false;
            }
            placeRow(t, g, row, h, false);
        }
        y_ += mm(kAfterBlockMm);
    }

    // ---- figures ----
    double figureHeight(const Figure& f) const { return body_.width() * f.size.height() / f.size.width(); }
    // The figure's own size, taller by what the page has spare when it may grow.
    QSizeF grownSize(const Figure& f) const {
        // Device units per unit of the figure, needed because spare_ is in device units and the
        // figure's sizes are not.
        const double scale = body_.width() / f.size.width();
        // For a 600 by 380 figure that may reach 540, on a body 1200 wide, the scale is 2: a spare
        // of 200 adds 100 and gives 480, while a spare of 500 stops at 540. The inner max keeps
        // the upper bound from going below zero when tallest is less than the height.
        const double grow = std::clamp(spare_ / scale, 0.0, std::max(0.0, f.tallest - f.size.height()));
        return {f.size.width(), f.size.height() + grow};
    }
    // The caption and the gap above it; nothing for a figure without one.
    double captionBand(const Figure& f) const {
        return f.caption.isEmpty() ? 0 : mm(kCaptionGapMm) + textHeight(font(kSmallPt, false, true), body_.width(), f.caption);
    }
    double height(const Figure& f) const { return figureHeight(f) + captionBand(f) + mm(kAfterBlockMm); }
    void place(const Figure& f) {
        const QSizeF size = grownSize(f);
        const double h = body_.width() * size.height() / size.width(), band = captionBand(f);
        // The growth is taken off the spare, so a later figure in the section can use only what is
        // left and the section still fits its page.
        spare_ -= h - figureHeight(f);
        ensure(h + band);
        const QRectF box(body_.left(), y_, body_.width(), h);
        // Without a caption the band is 0 and this rectangle has a negative height; the operation
        // returns before using it.
        const QRectF under(body_.left(), y_ + h + mm(kCaptionGapMm), body_.width(), band - mm(kCaptionGapMm));
        add([f, size, box, under](QPainter& p) {
            p.save();
            p.translate(box.topLeft());
            p.scale(box.width() / size.width(), box.height() / size.height());
            // Nothing of the figure reaches past its own box.
            p.setClipRect(QRectF(QPointF(0, 0), size));
            f.paint(p, size);
            // Ends the figure's scale and clip, as the caption lies outside the box and is placed
            // in page coordinates.
            p.restore();
            if (f.caption.isEmpty()) return;
            p.setFont(font(kSmallPt, false, true));
            p.setPen(kQuiet);
            p.drawText(under, Qt::TextWordWrap, f.caption);
        });
        y_ += h + band + mm(kAfterBlockMm);
    }

    const QPagedPaintDevice& device_;
    QRectF page_, body_;
    double y_ = 0;
    double spare_ = 0;  // of the page, under the section being placed
    std::vector<std::vector<Op>> pages_;
};

}  // namespace

// Lays out the whole document before the painter starts. The pager and the document must both live
// until the last operation has run. The result is false when painting cannot begin, a new page is
// refused or the painter fails to end.
bool paintPages(const Document& d, QPagedPaintDevice& device) {
    Pager pager(device);
    for (const Section& s : d.sections) pager.section(s);
    const std::vector<std::vector<Op>>& pages = pager.pages();
    const QRectF page = pager.page();

    QPainter p;
    if (!p.begin(&device)) return false;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The device already stands on its first page once painting begins, so a new one is asked
        // for only from the second on.
        if (i > 0 && !device.newPage()) return false;
        // Font and pen are set afresh on each page, because the previous page's operations leave
        // their own behind.
        p.setFont(font(kRunningPt));
        p.setPen(kQuiet);
        const QRectF head(page.left(), page.top(), page.width(), pager.mm(kHeadTextMm));
        p.drawText(head, Qt::AlignLeft | Qt::AlignBottom, d.runningHead);
        p.drawText(head, Qt::AlignRight | Qt::AlignBottom, d.date);
        p.setPen(QPen(kRule, pager.mm(kRuleMm)));
        p.drawLine(QPointF(page.left(), pager.mm(kHeadRuleMm)), QPointF(page.right(), pager.mm(kHeadRuleMm)));
        p.setPen(kQuiet);
        const double foot = pager.mm(kFootTextMm);
        p.drawText(QRectF(page.left(), page.bottom() - foot, page.width(), foot), Qt::AlignRight | Qt::AlignBottom,
                   text(W::Page, d.lang).arg(i + 1).arg(pages.size()));
        for (const Op& op : pages[i]) op(p);
    }
    return p.end();
}

}  // namespace report
