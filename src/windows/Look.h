#pragma once
// What the windows share of the look: the element colours and the caption face at a size.
#include <QApplication>
#include <QColor>
#include <QFont>

#include "schemes/Schemes.h"

// Element state is the square's colour, nothing else.
inline const QColor clLime = schemes::kWorkingColour;
inline const QColor clRed = schemes::kFailedColour;

// The application's caption face (Tahoma once the program has registered it) at a pixel size.
inline QFont captionFont(int pixelHeight) {
    QFont f = QApplication::font();
    f.setPixelSize(pixelHeight);
    return f;
}

// The face of the analysis window's running text and of its pictures. The Tahoma the program
// carries draws "й" without its breve and has no "∨"; these are mostly running Russian text and
// formulas read from across a classroom, so they take a face with complete Cyrillic first. The
// face is resolved only when text is first laid out, so this costs no font look-up at start-up.
inline QFont readingFont(int pixelHeight) {
    QFont f = captionFont(pixelHeight);
    f.setFamilies({QStringLiteral("DejaVu Sans"), f.family()});
    f.setPixelSize(pixelHeight);
    return f;
}
