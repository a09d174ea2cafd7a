#pragma once
// What the windows share of the look: the element colours and the caption face at a size.
#include <QApplication>
#include <QColor>
#include <QFont>

#include "plot/ReadingFace.h"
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

// The face of the analysis window's running text, the same as its pictures'.
using plot::readingFont;
