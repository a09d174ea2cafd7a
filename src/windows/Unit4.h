#pragma once
// The options window: the element lock of the combination table and the interface language.
#include <QGroupBox>
#include <QRadioButton>

#include "toolkit/Form.h"
#include "windows/Observing.h"
#include "windows/Captions.h"
#include "toolkit/Widgets.h"

class TForm4 : public toolkit::Form, public Observing {
    Q_OBJECT
public:
    explicit TForm4(session::Session* shared = nullptr);
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QRadioButton* RadioButton1;  // lock
    QRadioButton* RadioButton2;  // unlock
    toolkit::Button* Button1;    // "Ok"
    QRadioButton* RadioButton3;  // Russian
    QRadioButton* RadioButton4;  // English

    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void Button1Click();

    // Its own captions in a language.
    void retranslate(language::Language lang);

private:
    void showChoices();
};
