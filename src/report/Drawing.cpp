/*
 * Arranges three scheme panels and a legend in a grid of equal cells and paints them in window
 * pixels. layout() derives the grid from the schemes' own geometry, and both drawingSize() and
 * paintDrawing() start from it, so the stated size and the painted content agree. The PNG image
 * and the report's figure, and through the figure the SVG, all run through paintDrawing(), so a
 * change there shows in every output.
 */
#include "report/Drawing.h"

#include <QStringList>
#include <algorithm>

#include "analysis/AnalysisTexts.h"
#include "analysis/Explain.h"
#include "analysis/Text.h"
#include "plot/SchemeDrawing.h"
#include "report/Document.h"
#include "report/ReportTexts.h"
#include "schemes/Wiring.h"

namespace report {

namespace {

using analysis::texts::T;

constexpr int kPadPx = 14;            // white space around a scheme in its panel
constexpr int kCaptionPx = 15;        // a panel's caption
constexpr int kCaptionBandPx = 30;
constexpr int kGapPx = 12;            // between panels
constexpr qreal kPanelRadiusPx = 6;
constexpr int kLegendTextPx = 14;
constexpr int kLegendSwatchPx = 22;
constexpr int kLegendRowPx = 32;
constexpr int kLegendSignalPx = 4;    // the sample line's width
constexpr qreal kPngScale = 2;        // PNG pixels per window pixel: crisp on paper and screens
const QColor kPanelLine(0xC8, 0xC8, 0xC8);
const QColor kCaptionInk(0x20, 0x20, 0x20);

// The panels in reading order, two to a row: bridge and shuttle, then the plant and the legend.
constexpr Scheme kPanelOrder[] = {Scheme::Bridge, Scheme::Shuttle, Scheme::Plant};
constexpr int kSchemePanels = int(std::size(kPanelOrder));
// The legend is the extra panel: it has no entry in kPanelOrder and comes at the index after the
// last scheme.
constexpr int kPanels = kSchemePanels + 1;
constexpr int kColumns = 2;

// Sized in pixels, since a point size would depend on the device's resolution and the text would
// no longer fit the bands and rows measured here.
QFont pixelFace(int px, bool bold = false) {
    QFont f = face(bold);
    f.setPixelSize(px);
    return f;
}

// The part of a scheme's surface the drawing shows: its squares and wiring, from the surface's
// left edge, where the input enters.
QRect frameOf(Scheme s) {
    const schemes::SquareRects sq = schemes::rectsOf(s);
    QRect r;
    // Starts from a null rectangle, which a union ignores, so the first square sets the extent.
    for (int e = 1; e <= kElements; ++e) r |= sq[e];
    // A wire may run leftwards or upwards; normalizing keeps its rectangle from having a negative
    // size.
    for (const QLine& l : schemes::wiringLines(s, sq)) r |= QRect(l.p1(), l.p2()).normalized();
    r.setLeft(0);
    // No padding on the left, where the input's wire has to meet the panel's edge.
    return r.adjusted(0, -kPadPx, kPadPx, kPadPx);
}

struct Layout {
    QSize cell;
    std::array<QPoint, kPanels> origin;  // panel top-left corners: the schemes, the legend
};

// The widest scheme sets the width for all panels, and every scheme's height includes its caption
// band. The legend adds no measure of its own and has to fit the cell the schemes produce.
Layout layout() {
    Layout l;
    int width = 0;
    std::array<int, kSchemePanels> height{};
    for (int i = 0; i < kSchemePanels; ++i) {
        const QRect f = frameOf(kPanelOrder[i]);
        width = std::max(width, f.width());
        height[i] = kCaptionBandPx + f.height();
    }
    const int row0 = std::max(height[0], height[1]), row1 = height[2];
    l.cell = QSize(width, std::max(row0, row1));
    for (int i = 0; i < kPanels; ++i)
        l.origin[i] = QPoint((i % kColumns) * (width + kGapPx), i < kColumns ? 0 : row0 + kGapPx);
    return l;
}

// "1  Bridge scheme — ✔ conducts", as the analysis window's tab says it.
QString panelCaption(const State& s, Scheme scheme) {
    // The verdict comes from the scheme's table at its present working set. The number in the
    // caption follows the scheme's index, not the panel's place in the drawing.
    const bool conducts = analysis::conducts(analysis::analysisOf(scheme).table, s.working[schemes::indexOf(scheme)]);
    return analysis::texts::withoutMnemonic(analysis::texts::text(conducts ? T::TabConducts : T::TabFails, s.lang))
        .arg(schemes::indexOf(scheme) + 1)
        .arg(analysis::texts::schemeName(scheme, s.lang));
}

// Leaves its pen and font set on the painter, so callers set their own before drawing more text.
void paintCaption(QPainter& p, const QRect& panel, const QString& caption) {
    p.setPen(kCaptionInk);
    p.setFont(pixelFace(kCaptionPx, true));
    p.drawText(QRect(panel.left() + kPadPx, panel.top(), panel.width() - kPadPx, kCaptionBandPx),
               Qt::AlignLeft | Qt::AlignVCenter, caption);
}

void paintSchemePanel(QPainter& p, const State& s, Scheme scheme, QRect panel) {
    const QRect frame = frameOf(scheme);
    paintCaption(p, panel, panelCaption(s, scheme));

    p.save();
    // Level with its neighbour's scheme when a shorter one shares its row.
    const int below = (panel.height() - kCaptionBandPx - frame.height()) / 2;
    // Moves the frame's top left corner to its place below the caption. In a panel 230 high with a
    // frame of 160, 230 - 30 - 160 leaves 40, so the scheme sits 20 lower.
    p.translate(panel.left() - frame.left(), panel.top() + kCaptionBandPx + below - frame.top());
    // The clip is in the scheme's own coordinates, which hold after the translation. For the plant
    // a valid plantClip can narrow it but never widen it beyond the frame.
    QRect clip = frame;
    if (scheme == Scheme::Plant && s.plantClip.isValid()) clip &= s.plantClip;
    plot::paintScheme(p, scheme, s.working[schemes::indexOf(scheme)], s.signal, clip, face());
    p.restore();
}

void paintLegend(QPainter& p, const State& s, QRect panel) {
    paintCaption(p, panel, text(W::Legend, s.lang));
    const int x = panel.left() + kPadPx;
    int y = panel.top() + kCaptionBandPx + kPadPx / 2;
    const int textX = x + kLegendSwatchPx + kPadPx;
    const int textW = panel.right() - kPadPx - textX;
    // Writes the words beside a sample and then moves y on, so the sample must be painted before
    // the call. In a panel at the top, samples start at 37, 69 and 101, and the closing text at
    // 133.
    auto row = [&](const QString& words) {
        p.setFont(pixelFace(kLegendTextPx));
        p.setPen(kCaptionInk);
        p.drawText(QRect(textX, y, textW, kLegendSwatchPx), Qt::AlignLeft | Qt::AlignVCenter, words);
        y += kLegendRowPx;
    };
    for (bool works : {true, false}) {
        // Elements count from 1, so the 0 refers to none of them.
        plot::paintSquare(p, QRect(x, y, kLegendSwatchPx, kLegendSwatchPx), 0, works, face());
        row(analysis::texts::text(works ? T::Working : T::Failed, s.lang));
    }
    // Set after the squares' rows, because row() leaves the text's pen behind.
    p.setPen(QPen(tracks::kTrackColour, kLegendSignalPx, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(x, y + kLegendSwatchPx / 2, x + kLegendSwatchPx, y + kLegendSwatchPx / 2);
    row(text(W::Signal, s.lang));
    p.setFont(pixelFace(kLegendTextPx));
    p.setPen(kCaptionInk);
    // Has no sample beside it, so it starts at the left padding and wraps in whatever height
    // remains.
    p.drawText(QRect(x, y, panel.right() - kPadPx - x, panel.bottom() - y), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               appliedText(s));
}

}  // namespace

// The second family is the fallback where the first is not installed.
QFont face(bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    f.setBold(bold);
    return f;
}

// The last panel is in the right column of the lower row, so its far corner bounds the drawing.
// Cells 300 wide give 300 + 12 + 300 = 612.
QSizeF drawingSize() {
    const Layout l = layout();
    return QSizeF(l.origin.back().x() + l.cell.width(), l.origin.back().y() + l.cell.height());
}

void paintDrawing(QPainter& p, const State& s) {
    const Layout l = layout();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 0; i < kPanels; ++i) {
        const QRect panel(l.origin[i], l.cell);
        p.setPen(QPen(kPanelLine, 1));
        p.setBrush(Qt::white);
        // Moved in by half a unit so that the outline, one unit wide, covers whole pixels instead
        // of straddling two.
        p.drawRoundedRect(QRectF(panel).adjusted(0.5, 0.5, -0.5, -0.5), kPanelRadiusPx, kPanelRadiusPx);
        // Without this, shapes drawn later that set no brush would be filled with white.
        p.setBrush(Qt::NoBrush);
        if (i < kSchemePanels)
            paintSchemePanel(p, s, kPanelOrder[i], panel);
        else
            paintLegend(p, s, panel);
    }
    p.restore();
}

QImage drawingImage(const State& s) {
    // The image's size and the painter's scale must use the same factor, or the drawing would be
    // cut off or leave a blank margin.
    const QSize size = (drawingSize() * kPngScale).toSize();
    QImage img(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the gaps between panels are not painted by
    // paintDrawing.
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(kPngScale, kPngScale);
    paintDrawing(p, s);
    // The painter has to let go of the image before it is returned.
    p.end();
    return img;
}

// The description names the schemes in panel order with their verdicts and failed elements, the
// latter as the complement of the working set. The callback ignores the size it is offered, as the
// drawing has one size and leaves tallest at 0.
Figure drawingFigure(const State& s) {
    QStringList said;  // what the drawing shows, in words
    for (Scheme scheme : kPanelOrder)
        said << panelCaption(s, scheme) + QStringLiteral(", ") +
                    failedPhrase(schemes::complement(s.working[schemes::indexOf(scheme)]), s.lang);
    return Figure{drawingSize(), [&s](QPainter& p, QSizeF) { paintDrawing(p, s); }, text(W::SchemesTitle, s.lang),
                  text(W::FigureCaption, s.lang), said.join(QStringLiteral("; ")) + QStringLiteral(". ") + appliedText(s)};
}

QByteArray drawingSvg(const State& s) { return svg(drawingFigure(s)); }

}  // namespace report
