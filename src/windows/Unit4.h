#pragma once
// The options window: the element lock of the combination table and the interface language.
#include <QGroupBox>
#include <QRadioButton>

#include "toolkit/Form.h"
#include "windows/Captions.h"
#include "toolkit/Widgets.h"

class TForm4 : public toolkit::Form {
    Q_OBJECT
public:
    TForm4();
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

signals:
    // The element lock of the combination table was chosen: locked or released.
    void tableLockChanged(bool locked);
    // An interface language was chosen.
    void languageChosen(language::Language lang);
};
