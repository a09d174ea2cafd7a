// Lays out and paints the fault tree diagram: every shape, word and wire decided first, then painted.
#include "plot/FaultTreeDrawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <bit>

#include "analysis/Text.h"
#include "analysis/AnalysisTexts.h"
#include "analysis/ChartTexts.h"
#include "analysis/Palette.h"
#include "plot/ReadingFace.h"

namespace plot {

using analysis::ElementSet;
using analysis::kElements;
using analysis::chart_texts::C;

namespace {

constexpr double kMinFontPx = 10;
constexpr double kSmallestFontPx = 7;  // for a tree of many cuts in a narrow box; below it, nobody reads
constexpr double kMaxFontPx = 14;
constexpr double kFontPerRow = 0.12;   // of a row's height
constexpr double kLineSpacing = 1.3;
constexpr double kLegendOfHeight = 0.035;  // the repeated event's note, of the tree's height
constexpr double kPadPx = 4;
constexpr double kCellInsetPx = 0.5;
constexpr double kGateWidthPerCell = 0.5;  // of a leaf's cell
constexpr double kMinGatePx = 30;
constexpr double kMaxGatePx = 56;
constexpr double kCircleOfRow = 0.6;  // of a leaf's cell height, the rest for its state
constexpr double kCircleOfCell = 0.5;
constexpr double kOrDip = 0.3;
constexpr double kWordDrop = 0.3;  // a gate's word sits below its middle, where the shape is widest  // how far the OR gate's concave base rises, of its height
constexpr double kLitPenPx = 2.5;
constexpr double kQuietPenPx = 1.2;
const QColor kQuietInk(0x77, 0x77, 0x77);

QFont face(double px, bool bold = false) {
    QFont f = readingFont(int(px + 0.5));
    f.setBold(bold);
    return f;
}

// The word inside a gate, a little smaller than the events' text.
double gateFontPx(double fontPx) { return std::max(kMinFontPx, fontPx - 2); }

double wordWidth(const QString& word, double px, bool bold) { return QFontMetricsF(face(px, bold)).horizontalAdvance(word); }

// A state's word in its forms: "✘ failed", then "failed", then the sign alone.
constexpr int kShortest = 2;
QString shortened(const QString& state, int form) {
    return form == 0 ? state : form == 1 ? state.mid(2) : state.left(1);
}
// A cut's name in its forms: "cut {1, 2}", then the set alone.
constexpr int kShortestName = 1;
QString cutName(ElementSet cut, int form, language::Language lang) {
    return form == 0 ? analysis::chart_texts::text(C::Cut, lang).arg(analysis::braced(cut)) : analysis::braced(cut);
}

// The two lines of an event's text: width and height they need.
QSizeF textSize(const QString& name, const QString& state, double px) {
    return {std::max(wordWidth(name, px, false), wordWidth(state, px, true)), px * kLineSpacing * 2};
}

// An event box two lines high, centred on x, its top at y, at least as wide as its text.
FaultTreeDrawing::Event boxEvent(QString name, QString state, bool lit, double x, double y, double width, double px) {
    const QSizeF text = textSize(name, state, px);
    const double w = std::max(width, text.width() + 4 * kPadPx);
    const QRectF shape(x - w / 2, y, w, text.height() + 2 * kPadPx);
    return {shape, std::move(name), std::move(state), shape, lit};
}

// The OR gate's concave base at a fraction t of its width (a quadratic curve from corner to corner).
QPointF orInput(const QRectF& body, double t) {
    return {body.left() + t * body.width(), body.bottom() - 2 * t * (1 - t) * kOrDip * body.height()};
}

void setLook(QPainter& painter, bool lit, bool filled) {
    painter.setPen(QPen(lit ? analysis::palette::kBadInk : (filled ? analysis::palette::kGoodInk : kQuietInk),
                        lit ? kLitPenPx : kQuietPenPx));
    painter.setBrush(lit ? analysis::palette::kBadFill : (filled ? analysis::palette::kGoodFill : QColor(Qt::white)));
}

// The two lines of a box's words, centred in it.
void writeEvent(QPainter& painter, const FaultTreeDrawing::Event& e, double px) {
    const double line = px * kLineSpacing;
    const QRectF block(e.text.left(), e.text.center().y() - line, e.text.width(), 2 * line);
    painter.setFont(face(px));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(block.left(), block.top(), block.width(), line), Qt::AlignCenter, e.name);
    painter.setFont(face(px, true));
    painter.setPen(e.lit ? analysis::palette::kBadInk : analysis::palette::kGoodInk);
    painter.drawText(QRectF(block.left(), block.top() + line, block.width(), line), Qt::AlignCenter, e.state);
}

}  // namespace

QPainterPath orShape(const QRectF& r) {
    QPainterPath p;
    const double cx = r.center().x();
    p.moveTo(r.bottomLeft());
    p.quadTo(QPointF(cx, r.bottom() - kOrDip * r.height()), r.bottomRight());
    p.quadTo(QPointF(r.right(), r.top() + 0.45 * r.height()), QPointF(cx, r.top()));
    p.quadTo(QPointF(r.left(), r.top() + 0.45 * r.height()), r.bottomLeft());
    return p;
}

QPainterPath andShape(const QRectF& r) {
    // Flat base, straight sides, a half-round top: the output points up.
    QPainterPath p;
    const double radius = r.width() / 2;
    p.moveTo(r.bottomLeft());
    p.lineTo(r.left(), r.top() + radius);
    p.arcTo(QRectF(r.left(), r.top(), r.width(), 2 * radius), 180, -180);
    p.lineTo(r.bottomRight());
    p.closeSubpath();
    return p;
}

namespace {

// The small triangle that marks a repeated event, its right angle's corner at the point given.
QPainterPath repeatMark(QPointF at, double size) {
    QPainterPath p;
    p.moveTo(at.x(), at.y() - size);
    p.lineTo(at.x() + size * 0.58, at.y());
    p.lineTo(at.x() - size * 0.58, at.y());
    p.closeSubpath();
    return p;
}

double markSize(double fontPx) { return fontPx * 0.8; }

}  // namespace

FaultTreeDrawing drawingOf(const analysis::FaultTree& tree, const analysis::FaultState& state, language::Language lang,
                           QSizeF size) {
    FaultTreeDrawing d;
    const auto repeated = [&] {
        std::array<int, kElements + 1> uses{};
        for (ElementSet cut : tree.gates)
            for (int e : analysis::members(cut)) ++uses[std::size_t(e)];
        return std::any_of(uses.begin(), uses.end(), [](int n) { return n > 1; });
    }();
    // A line under the tree says what the repeated event's mark means.
    d.legendPx = std::clamp(size.height() * kLegendOfHeight, kSmallestFontPx, kMinFontPx + 1);
    const double legendBand = repeated ? d.legendPx * kLineSpacing + kPadPx : 0;
    const analysis::FaultTreeLayout l = analysis::layOut(tree, size.width(), size.height() - legendBand);
    const double cw = l.cellWidth, ch = l.rowHeight;
    d.fontPx = std::clamp(ch * kFontPerRow, kMinFontPx, kMaxFontPx);
    // Many leaves make narrow cells. The words shrink to a size still easy to read; past that,
    // words that do not fit give way to shorter forms, the same for all of a kind: a state loses
    // its sign, then keeps the sign alone; a cut's name keeps its set alone. Only when even those
    // do not fit does the size shrink further.
    const QString leafStates[] = {analysis::texts::text(analysis::texts::T::Failed, lang),
                                  analysis::texts::text(analysis::texts::T::Working, lang)};
    const QString cutStates[] = {analysis::chart_texts::text(C::Fires, lang), analysis::chart_texts::text(C::Quiet, lang)};
    const auto cutRoom = [&](std::size_t g) { return l.gateWidths[g] - 5 * kPadPx; };
    const auto leavesFit = [&](double px, int form) {
        return std::all_of(std::begin(leafStates), std::end(leafStates),
                           [&](const QString& st) { return wordWidth(shortened(st, form), px, true) <= cw - kPadPx; });
    };
    const auto namesFit = [&](double px, int form) {
        for (std::size_t g = 0; g < tree.gates.size(); ++g)
            if (wordWidth(cutName(tree.gates[g], form, lang), px, false) > cutRoom(g)) return false;
        return true;
    };
    const auto cutStatesFit = [&](double px, int form) {
        for (std::size_t g = 0; g < tree.gates.size(); ++g)
            for (const QString& st : cutStates)
                if (wordWidth(shortened(st, form), px, true) > cutRoom(g)) return false;
        return true;
    };
    // The first form that fits, or the last one.
    const auto formFor = [](const auto& fits, double px, int last) {
        for (int form = 0; form < last; ++form)
            if (fits(px, form)) return form;
        return last;
    };
    while (d.fontPx > kMinFontPx && !(leavesFit(d.fontPx, 0) && namesFit(d.fontPx, 0) && cutStatesFit(d.fontPx, 0))) d.fontPx -= 1;
    while (d.fontPx > kSmallestFontPx &&
           !(leavesFit(d.fontPx, kShortest) && namesFit(d.fontPx, kShortestName) && cutStatesFit(d.fontPx, kShortest)))
        d.fontPx -= 1;
    const int leafForm = formFor(leavesFit, d.fontPx, kShortest), nameForm = formFor(namesFit, d.fontPx, kShortestName),
              cutStateForm = formFor(cutStatesFit, d.fontPx, kShortest);
    d.orWord = analysis::chart_texts::text(C::OrGate, lang);
    d.andWord = analysis::chart_texts::text(C::AndGate, lang);
    // Gates as wide as a cell allows, and never narrower than their word.
    const double gateWidth = std::clamp(cw * kGateWidthPerCell, kMinGatePx, kMaxGatePx);
    const QFontMetricsF gateWords(face(gateFontPx(d.fontPx), true));
    const double gw = std::max(gateWidth, gateWords.horizontalAdvance(d.andWord) + 2 * kPadPx);
    const double orWidth = std::max(gateWidth, gateWords.horizontalAdvance(d.orWord) + 6 * kPadPx);

    // Top row: the top event, the OR gate under it.
    const double row0 = l.top.y - ch / 2;
    d.top = boxEvent(analysis::chart_texts::text(C::TopEvent, lang), analysis::chart_texts::text(state.top ? C::Happens : C::NotHappens, lang),
                     state.top, l.top.x, row0 + kPadPx, 0, d.fontPx);
    const double orTop = d.top.shape.bottom() + kPadPx;
    const double orHeight = std::max(0.0, std::min(orWidth, row0 + ch - kPadPx - orTop));
    d.orGate = {QRectF(l.top.x - orWidth / 2, orTop, orWidth, orHeight), state.top};
    d.wires.push_back({QPointF(l.top.x, orTop), QPointF(l.top.x, d.top.shape.bottom()), state.top});

    // Middle row: per cut its event, and its AND gate under it unless the cut has one element.
    const std::size_t n = tree.gates.size();
    for (std::size_t g = 0; g < n; ++g) {
        const analysis::Point at = l.gates[g];
        const bool fires = state.firing[g];
        const double rowTop = at.y - ch / 2;
        const double room = l.gateWidths[g] - kPadPx;
        FaultTreeDrawing::Event cut = boxEvent(cutName(tree.gates[g], nameForm, lang),
                                      shortened(analysis::chart_texts::text(fires ? C::Fires : C::Quiet, lang), cutStateForm), fires,
                                      at.x, rowTop + kPadPx, 0, d.fontPx);
        // Never wider than the leaves under it, so neighbours keep apart.
        if (cut.shape.width() > room) {
            cut.shape.setLeft(at.x - room / 2);
            cut.shape.setWidth(room);
            cut.text = cut.shape;
        }
        const bool single = std::popcount(unsigned(tree.gates[g])) == 1;
        const double gateTop = cut.shape.bottom() + kPadPx;
        const double gateHeight = std::max(0.0, std::min(gw * 0.9, rowTop + ch - kPadPx - gateTop));
        d.gates.push_back({single ? QRectF() : QRectF(at.x - gw / 2, gateTop, gw, gateHeight), fires});
        if (!single) d.wires.push_back({QPointF(at.x, gateTop), QPointF(at.x, cut.shape.bottom()), fires});
        // Into the OR gate as a lead straight down from its curved base to the level of its
        // corners, where every cut's wire ends: wires that end on one level in the order they
        // start never cross.
        const QPointF input = orInput(d.orGate.body, double(g + 1) / double(n + 1));
        const QPointF foot(input.x(), d.orGate.body.bottom());
        d.wires.push_back({QPointF(at.x, cut.shape.top()), foot, fires});
        if (foot != input) d.wires.push_back({foot, input, fires});
        d.cuts.push_back(std::move(cut));
    }

    // Bottom row: each gate's own basic events, the element's number in the circle, its state
    // under it, each joined to its gate's input (a one-element cut's straight to the cut's box).
    std::vector<std::size_t> input(n, 0);
    for (const analysis::FaultTreeLayout::Leaf& leaf : l.leaves) {
        const double rowTop = leaf.at.y - l.cellHeight / 2;
        const double diameter = std::min(l.cellHeight * kCircleOfRow, cw * kCircleOfCell);
        const QRectF circle(leaf.at.x - diameter / 2, rowTop + kPadPx, diameter, diameter);
        const bool failed = analysis::contains(state.failed, leaf.element);
        const QString word =
            shortened(analysis::texts::text(failed ? analysis::texts::T::Failed : analysis::texts::T::Working, lang), leafForm);
        // Half a pixel in from the cell's sides: neighbouring cells only touch.
        const QRectF text(leaf.at.x - cw / 2 + kCellInsetPx, circle.bottom(), cw - 2 * kCellInsetPx, d.fontPx * kLineSpacing + kPadPx);
        d.leaves.push_back({{circle, analysis::chart_texts::text(C::Element, lang).arg(leaf.element), word, text, failed},
                            leaf.element, leaf.gate, leaf.repeated});

        const QRectF& body = d.gates[leaf.gate].body;
        const std::size_t inputs = std::size_t(std::popcount(unsigned(tree.gates[leaf.gate])));
        const QPointF to = body.isNull() ? QPointF(d.cuts[leaf.gate].shape.center().x(), d.cuts[leaf.gate].shape.bottom())
                                         : QPointF(body.left() + body.width() * double(++input[leaf.gate]) / double(inputs + 1),
                                                   body.bottom());
        d.wires.push_back({QPointF(circle.center().x(), circle.top()), to, failed});
    }
    if (repeated) {
        d.legend = analysis::chart_texts::text(C::Repeated, lang);
        d.legendBox = QRectF(kPadPx, size.height() - legendBand, size.width() - 2 * kPadPx, legendBand);
    }
    return d;
}

void paint(QPainter& painter, const FaultTreeDrawing& d) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Quiet wires first, live ones over them, so a live wire is never hidden under a quiet one.
    for (bool live : {false, true})
        for (const FaultTreeDrawing::Wire& w : d.wires) {
            if (w.live != live) continue;
            QPen pen(live ? analysis::palette::kBadInk : kQuietInk, live ? kLitPenPx : kQuietPenPx, live ? Qt::SolidLine : Qt::DashLine);
            pen.setCapStyle(Qt::RoundCap);
            painter.setPen(pen);
            painter.drawLine(w.from, w.to);
        }

    auto box = [&](const FaultTreeDrawing::Event& e) {
        setLook(painter, e.lit, true);
        painter.drawRoundedRect(e.shape, 3, 3);
        writeEvent(painter, e, d.fontPx);
    };
    box(d.top);
    for (const FaultTreeDrawing::Event& e : d.cuts) box(e);

    const double gatePx = gateFontPx(d.fontPx);
    auto gate = [&](const QPainterPath& shape, const QRectF& body, bool lit, const QString& word) {
        setLook(painter, lit, false);
        painter.drawPath(shape);
        painter.setPen(lit ? analysis::palette::kBadInk : Qt::black);
        painter.setFont(face(gatePx, true));
        painter.drawText(body.adjusted(0, body.height() * kWordDrop, 0, 0), Qt::AlignCenter, word);
    };
    if (!d.orGate.body.isEmpty()) gate(orShape(d.orGate.body), d.orGate.body, d.orGate.lit, d.orWord);
    for (const FaultTreeDrawing::Gate& g : d.gates)
        if (!g.body.isEmpty()) gate(andShape(g.body), g.body, g.lit, d.andWord);

    const double mark = markSize(d.fontPx);
    for (const FaultTreeDrawing::Leaf& leaf : d.leaves) {
        const FaultTreeDrawing::Event& e = leaf.event;
        setLook(painter, e.lit, true);
        painter.drawEllipse(e.shape);
        painter.setPen(Qt::black);
        painter.setFont(face(d.fontPx + 1, true));
        painter.drawText(e.shape, Qt::AlignCenter, QString::number(leaf.element));
        painter.setFont(face(d.fontPx, true));
        painter.setPen(e.lit ? analysis::palette::kBadInk : analysis::palette::kGoodInk);
        painter.drawText(e.text, Qt::AlignHCenter | Qt::AlignTop, e.state);
        if (leaf.repeated) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawPath(repeatMark(QPointF(e.shape.right() + mark * 0.7, e.shape.top() + mark), mark));
        }
    }
    if (!d.legend.isEmpty()) {
        painter.setPen(Qt::black);
        painter.setFont(face(d.legendPx));
        painter.drawText(d.legendBox, Qt::AlignLeft | Qt::AlignVCenter, d.legend);
    }
    painter.restore();
}

void paint(QPainter& painter, const QRectF& target, const analysis::FaultTree& tree, const analysis::FaultState& state,
           language::Language lang) {
    painter.save();
    painter.translate(target.topLeft());
    paint(painter, drawingOf(tree, state, lang, target.size()));
    painter.restore();
}

Picture faultTreePicture(const analysis::FaultTree& tree, const analysis::FaultState& state, language::Language lang,
                         QSizeF size, const QString& fileName) {
    return {[=](QPainter& p, const QRectF& r) {
                p.fillRect(r, Qt::white);
                paint(p, r, tree, state, lang);
            },
            size, analysis::chart_texts::text(C::TreeName, lang), fileName};
}

}  // namespace plot
