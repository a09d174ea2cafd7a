#pragma once
// The title window: the title picture and three buttons, the application's main window.
#include <QLabel>

#include "toolkit/Form.h"
#include "toolkit/Widgets.h"
#include "windows/Captions.h"

class TForm3 : public toolkit::Form {
    Q_OBJECT
public:
    TForm3();
    // With the title picture decoded already (null: none).
    explicit TForm3(QImage picture);
    QLabel* Image1;
    toolkit::Button* Button1;  // "Далее"
    toolkit::Button* Button2;  // "Выход"
    toolkit::Button* Button3;  // "Теория"

    void Button1Click();
    void Button2Click();
    void Button3Click();

    void retranslate(language::Language lang);

    // Decodes the title picture; a damaged one leaves the picture blank with one line on stderr.
    static QImage loadTitlePicture(const QByteArray& jpeg);
    // The embedded title picture, decoded; safe on any thread.
    static QImage readTitlePicture();

signals:
    void nextRequested();    // "Далее": the main window
    void theoryRequested();  // "Теория": the theory window, modal
};
