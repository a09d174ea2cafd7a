#include "app/Style.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGroupBox>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>
#include <cstdio>

namespace app {

namespace {
constexpr int kFontPx = 11;  // every caption's size
QString g_fontFamily = QStringLiteral("Tahoma");

// Fusion's group box frame also tints the whole inside of the box a shade darker; a classic
// frame is a line only, so a box shows exactly its own colour (GroupBox1's grey, the options
// window's face). Same place and outline as Fusion's, without the tint.
class ClassicGroupBoxFrame final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_FrameGroupBox) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // The outline lies one pixel in from the frame's top and left, on its right and bottom
        // edges, with its corners cut: where Fusion puts it, below the title if there is one.
        constexpr int kGapAboveFrame = 3;
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        const bool titled = !box || box->isCheckable() || !box->title().isEmpty();
        const int top = kGapAboveFrame + (titled ? std::max(pixelMetric(PM_ExclusiveIndicatorHeight),
                                                            option->fontMetrics.height())
                                                 : 0);
        const QRect r = option->rect.adjusted(1, top + 1, 0, 0);
        const QColor outline(0x75, 0x75, 0x75, 0x32);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->fillRect(QRect(r.left() + 1, r.top(), r.width() - 2, 1), outline);
        painter->fillRect(QRect(r.left() + 1, r.bottom(), r.width() - 2, 1), outline);
        painter->fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), outline);
        painter->fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), outline);
        painter->restore();
    }
};
}  // namespace

void installFonts() {
    static bool done = false;
    if (done) return;
    done = true;
    const char* candidates[] = {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/fonts/truetype/wine/tahoma.ttf"};
    for (const char* path : candidates) {
        if (!QFile::exists(QString::fromUtf8(path))) continue;
        const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(path));
        if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty()) {
            g_fontFamily = QFontDatabase::applicationFontFamilies(id).first();
            return;
        }
    }
    std::fprintf(stderr, "korvidan: Tahoma not found (install fonts-wine); using a sans-serif face\n");
    g_fontFamily = QStringLiteral("Sans Serif");
}

void installStyle() {
    QApplication::setStyle(new ClassicGroupBoxFrame(QStyleFactory::create(QStringLiteral("Fusion"))));
    QPalette pal;
    const QColor face(0xF0, 0xF0, 0xF0);
    pal.setColor(QPalette::Window, face);
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(0xF7, 0xF7, 0xF7));
    pal.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    pal.setColor(QPalette::ToolTipText, Qt::black);
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::Button, face);
    pal.setColor(QPalette::ButtonText, Qt::black);
    pal.setColor(QPalette::BrightText, Qt::red);
    pal.setColor(QPalette::Highlight, QColor(0x00, 0x78, 0xD7));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::Light, Qt::white);
    pal.setColor(QPalette::Midlight, QColor(0xE3, 0xE3, 0xE3));
    pal.setColor(QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
    pal.setColor(QPalette::Dark, QColor(0x69, 0x69, 0x69));
    pal.setColor(QPalette::Shadow, QColor(0x40, 0x40, 0x40));
    pal.setColor(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, QColor(0x6D, 0x6D, 0x6D));
    QApplication::setPalette(pal);
    QFont font(g_fontFamily);
    font.setPixelSize(kFontPx);
    QApplication::setFont(font);
}

}  // namespace app
