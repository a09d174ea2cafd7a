/*
 * Shows one picture over an 800 by 600 borderless window and swaps it for another page file when
 * it is clicked. The picture control takes either a ready image or a path that it decodes on first
 * need. A click travels from the mouse events through the click tracker to OnClick, and from there
 * to the form, which loads the file chosen by its page selector and hands the image back.
 */
#include "windows/Unit2.h"

#include <QMouseEvent>
#include <QPainter>

#include "pages/PageLoader.h"

namespace {
constexpr QSize kTheoryClient(800, 600);
const QColor kBtnFace(0xF0, 0xF0, 0xF0);
constexpr const char* kPageFiles[2] = {"2.bmp", "1.bmp"};  // indexed by the page selector
}  // namespace

TPageImage::TPageImage(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TPageImage::setPicture(const QImage& picture) {
    source_.clear();
    picture_ = picture;
    update();
}

void TPageImage::setPictureSource(const QString& path) {
    source_ = path;
    picture_ = QImage();
    update();
}

// Decodes the pending source on the first call, hence the mutable members. The path is cleared
// even if decoding fails, so a bad picture stays null and is not tried again at every paint.
const QImage& TPageImage::Picture() const {
    if (!source_.isEmpty()) {
        picture_ = QImage(source_, "BMP");
        source_.clear();
    }
    return picture_;
}

void TPageImage::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(e->rect(), kBtnFace);
    // Picture() has to run before picture_ is read, because it may fill it.
    if (!Picture().isNull()) p.drawImage(QPoint(0, 0), picture_);
}

void TPageImage::mousePressEvent(QMouseEvent* e) {
    clicks_.press(e);
    e->accept();
}

void TPageImage::mouseDoubleClickEvent(QMouseEvent* e) {
    clicks_.doubleClick(e);
    e->accept();
}

void TPageImage::mouseReleaseEvent(QMouseEvent* e) {
    // The tracker sees the release even when no handler is set.
    if (clicks_.release(e, rect()) && OnClick) OnClick();
}

TForm2::TForm2() : toolkit::Form(QStringLiteral("Form2"), kTheoryClient, Border::None) {
    Image1 = new TPageImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(QRect(QPoint(0, 0), kTheoryClient));
    // The theory page is built into the program; without it the window shows its face colour.
    Image1->setPictureSource(QStringLiteral(":/assets/theory.bmp"));
    Image1->OnClick = [this] { Image1Click(); };

    Button1 = new toolkit::Button(this, QStringLiteral("Выход"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(717, 8, 75, 25);
    Button1->raise();
    Button1->OnClick = [this] { Button1Click(); };
    setFocusProxy(Button1);
    FormCreate();
}

void TForm2::FormCreate() { pageSelector_ = 0; }

void TForm2::Image1Click() {
    const pages::LoadResult page =
        pages::loadPage(pages::programDir() + QString::fromLatin1(kPageFiles[pageSelector_]));
    if (!page.error.isEmpty()) {
        // Like an exception escaping the handler: the box, and nothing else changes.
        toolkit::ErrorBox(page.error);
        return;
    }
    Image1->setPicture(page.image);
    // Reached only after a successful load: 0 becomes 1 and 1 becomes 0. After an error the next
    // click tries the same file again.
    pageSelector_ ^= 1;
}

void TForm2::Button1Click() { Close(); }

void TForm2::retranslate(language::Language lang) { windows::captions::applyTo(windows::captions::Window::Theory, this, lang); }
