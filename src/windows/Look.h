#pragma once
// What the windows share of the look: the element colours and the caption face at a size.
#include <QApplication>
#include <QColor>
#include <QFont>

// Element state is the square's colour, nothing else.
inline const QColor clLime(0, 255, 0);
inline const QColor clRed(255, 0, 0);

// The application's caption face (Tahoma once the program has registered it) at a pixel size.
inline QFont captionFont(int pixelHeight) {
    QFont f = QApplication::font();
    f.setPixelSize(pixelHeight);
    return f;
}

// A face with complete Cyrillic for windows of running text: the Tahoma the program carries
// draws "й" without its breve.
inline QFont readingFont(int pixelHeight) {
    QFont f = captionFont(pixelHeight);
    f.setFamilies({QStringLiteral("DejaVu Sans"), f.family()});
    f.setPixelSize(pixelHeight);
    return f;
}
