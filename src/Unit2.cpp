/*
 * Lays the theory window out at fixed coordinates, with the exit button created after the picture
 * label so that it stacks above it.
 */
#include "Unit2.h"

TForm2::TForm2() : toolkit::Form(QStringLiteral("Form2"), QSize(800, 600), Border::None) {
    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 800, 600);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Button1 = new toolkit::Button(this, QStringLiteral("Выход"));
    Button1->setGeometry(717, 8, 75, 25);
    Button1->OnClick = [this] { Button1Click(); };
    FormCreate();
}

void TForm2::FormCreate() {}

void TForm2::Button1Click() { Close(); }
