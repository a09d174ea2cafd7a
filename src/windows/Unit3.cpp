/*
 * Puts up a white borderless window with a picture and three buttons, and turns button presses
 * into signals or a request to end the program. The picture is read and decoded by static
 * functions before the window is built, so a caller can also prepare it beforehand and pass it to
 * the second constructor.
 */
#include "windows/Unit3.h"

#include <QFile>
#include <QPixmap>
#include <cstdio>

#include "toolkit/Jpeg.h"

namespace {
constexpr QSize kTitleClient(800, 520);
}

TForm3::TForm3() : TForm3(readTitlePicture()) {}

TForm3::TForm3(QImage picture) : toolkit::Form(QStringLiteral("Form3"), kTitleClient, Border::None) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 800, 520);
    if (!picture.isNull()) {
        Image1->resize(picture.size());  // the picture control sizes itself to its picture
        // Handed over, not copied: the decoded picture is already in the screen's layout.
        Image1->setPixmap(QPixmap::fromImage(std::move(picture)));
    }

    // Holds the address of each button field, so the loop below can fill the fields while it
    // builds the buttons.
    struct Spec {
        const char* name;
        toolkit::Button** button;
        int left;
        const char* caption;
        void (TForm3::*handler)();
    };
    const Spec buttons[] = {
        {"Button1", &Button1, 696, "Далее", &TForm3::Button1Click},
        {"Button2", &Button2, 24, "Выход", &TForm3::Button2Click},
        {"Button3", &Button3, 615, "Теория", &TForm3::Button3Click},
    };
    for (const Spec& s : buttons) {
        auto* b = new toolkit::Button(this, QString::fromUtf8(s.caption));
        b->setObjectName(QString::fromLatin1(s.name));
        b->setGeometry(s.left, 472, 75, 25);
        // The handler is copied into the closure, since the table it comes from is gone once the
        // constructor ends.
        b->OnClick = [this, h = s.handler] { (this->*h)(); };
        *s.button = b;
    }
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
}

// A null image is a valid result: the constructor then sets no pixmap and the white background
// shows.
QImage TForm3::readTitlePicture() {
    QFile f(QStringLiteral(":/assets/title.jpg"));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "korvidan: the title picture is missing\n");
        return {};
    }
    return loadTitlePicture(f.readAll());
}

QImage TForm3::loadTitlePicture(const QByteArray& jpeg) {
    QString error;
    QImage img = toolkit::decodeJpeg(jpeg, &error);
    if (img.isNull())
        std::fprintf(stderr, "korvidan: the title picture is damaged: %s\n", qPrintable(error));
    return img;
}

void TForm3::Button1Click() {
    // Directly connected slots run here, while this window is still visible.
    emit nextRequested();
    Hide();
}

void TForm3::Button2Click() {
    if (toolkit::Application::CloseQuery()) toolkit::Application::Terminate();
}

void TForm3::Button3Click() { emit theoryRequested(); }

void TForm3::retranslate(language::Language lang) { windows::captions::applyTo(windows::captions::Window::Title, this, lang); }
