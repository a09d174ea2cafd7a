#pragma once
// The theory window: one picture page over the whole area and an exit button above it.
#include <QImage>
#include <QWidget>
#include <functional>

#include "toolkit/Form.h"
#include "toolkit/Widgets.h"
#include "windows/Captions.h"

// A picture control: draws its picture unscaled from the top-left corner on the face colour
// and reports a left click.
class TPageImage : public QWidget {
    Q_OBJECT
public:
    explicit TPageImage(QWidget* parent);
    const QImage& Picture() const;
    void setPicture(const QImage& picture);
    // A picture decoded only when first needed (shown or asked for): keeps start-up short.
    void setPictureSource(const QString& path);
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    mutable QImage picture_;
    mutable QString source_;
    toolkit::ClickTracker clicks_;
};

class TForm2 : public toolkit::Form {
    Q_OBJECT
public:
    TForm2();
    TPageImage* Image1;
    toolkit::Button* Button1;

    void FormCreate();
    void Image1Click();
    void Button1Click();
    void retranslate(language::Language lang);

    // 0: the next click loads "2.bmp"; 1: it loads "1.bmp".
    int PageSelector() const { return pageSelector_; }

private:
    int pageSelector_ = 0;
};
