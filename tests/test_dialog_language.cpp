// Qt's own dialogs speak the interface language: the file dialog and the standard buttons read
// Russian while the program is Russian, as it starts, English after the switch in the options
// window, and Russian again after switching back. Read from the dialogs' widgets offscreen.
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>

#include "Fixture.h"

namespace {

// The texts of a dialog's buttons in alphabetical order, joined by "|".
std::string buttonTexts(const QWidget* dialog) {
    QStringList texts;
    for (const QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
        for (const QAbstractButton* b : box->buttons()) texts << b->text();
    texts.sort();
    return texts.join(QLatin1Char('|')).toStdString();
}

struct Seen {
    std::string saveButtons;  // the file dialog asking where to save
    std::string fileTypeLabel;  // its label before the list of file types
    std::string questionButtons;
};

Seen dialogsNow() {
    Seen seen;
    {
        QFileDialog d(nullptr, QString(), QDir::tempPath());
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.show();
        seen.saveButtons = buttonTexts(&d);
        if (const QLabel* l = d.findChild<QLabel*>(QStringLiteral("fileTypeLabel"))) seen.fileTypeLabel = l->text().toStdString();
        d.hide();
    }
    QMessageBox box(QMessageBox::Question, QStringLiteral("KORVIDAN"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    seen.questionButtons = buttonTexts(&box);
    return seen;
}

class DialogLanguage : public AppFixture {};

TEST_F(DialogLanguage, QtDialogsFollowTheLanguageSwitch) {
    const Seen russian{"&Сохранить|Отмена", "Типы файлов:", "&Да|&Нет|Отмена"};
    const Seen english{"&Save|Cancel", "Files of type:", "&No|&Yes|Cancel"};
    struct Step {
        const char* name;
        QRadioButton* choice;  // nullptr: as the program starts
        const Seen& expected;
    } steps[] = {{"at start", nullptr, russian},
                 {"after switching to English", Form4->RadioButton4, english},
                 {"after switching back", Form4->RadioButton3, russian}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.choice) s.choice->setChecked(true);
        const Seen seen = dialogsNow();
        EXPECT_EQ(seen.saveButtons, s.expected.saveButtons);
        EXPECT_EQ(seen.fileTypeLabel, s.expected.fileTypeLabel);
        EXPECT_EQ(seen.questionButtons, s.expected.questionButtons);
    }
}

}  // namespace
