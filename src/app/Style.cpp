#include "app/Style.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QStyleFactory>
#include <cstdio>

namespace app {

namespace {
constexpr int kFontPx = 11;  // every caption's size
QString g_fontFamily = QStringLiteral("Tahoma");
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
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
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
