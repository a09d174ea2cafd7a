#pragma once
// The theory window: one picture page over the whole area and an exit button above it.
#include <QLabel>

#include "toolkit/Form.h"
#include "toolkit/Widgets.h"

class TForm2 : public toolkit::Form {
    Q_OBJECT
public:
    TForm2();
    QLabel* Image1;
    toolkit::Button* Button1;

    void FormCreate();
    void Button1Click();
};
