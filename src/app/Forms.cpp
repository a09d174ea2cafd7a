#include "app/Forms.h"

#include <QApplication>
#include <QIcon>

#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "toolkit/Form.h"

TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;
TForm4* Form4 = nullptr;
TForm5* Form5 = nullptr;

namespace app {

void createForms() {
    toolkit::installFonts();
    toolkit::installStyle();
    toolkit::Application::MainFormOnTaskBar = true;
    // The application icon, twelve images from 16 to 256 pixels; every window takes it.
    static const char* const MAINICON = ":/assets/korvidan.ico";
    QApplication::setWindowIcon(QIcon(QString::fromLatin1(MAINICON)));
    Form3 = new TForm3();
    Form1 = new TForm1();
    Form4 = new TForm4();
    Form2 = new TForm2();
    Form5 = new TForm5();
}

void destroyForms() {
    delete Form5;
    Form5 = nullptr;
    delete Form2;
    delete Form4;
    delete Form1;
    delete Form3;
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Form4 = nullptr;
    toolkit::Application::reset();
}

}  // namespace app
