#pragma once
// The face of running text and of the pictures: the analysis window's text, its charts and fault
// trees, on screen and in exports.
#include <QFont>
#include <QGuiApplication>

namespace plot {

// The application's face at a pixel size, with a face of complete Cyrillic first. The Tahoma the
// program carries draws "й" without its breve and has no "∨"; pictures and running text are
// mostly Russian words and formulas read from across a classroom. The face is resolved only when
// text is first laid out, so this costs no font look-up at start-up.
inline QFont readingFont(int pixelHeight) {
    QFont f = QGuiApplication::font();
    f.setPixelSize(pixelHeight);
    f.setFamilies({QStringLiteral("DejaVu Sans"), f.family()});
    f.setPixelSize(pixelHeight);
    return f;
}

}  // namespace plot
