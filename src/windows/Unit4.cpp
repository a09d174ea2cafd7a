/*
 * Offers two pairs of radio buttons that mirror the session's table lock and language. A selection
 * goes to the session, whose change signals come back to showChoices(), so the buttons also follow
 * changes made elsewhere. The buttons are set silently on that way back, which keeps a mirrored
 * value from being sent to the session as a new choice.
 */
#include "windows/Unit4.h"

#include <QSignalBlocker>

#include "toolkit/Keyboard.h"

namespace {
// The group box must be the parent: radio buttons exclude each other among siblings, so the lock
// pair and the language pair stay independent.
QRadioButton* radio(QGroupBox* parent, int left, int top, const char* text) {
    auto* r = new QRadioButton(QString::fromUtf8(text), parent);
    r->setGeometry(left, top, 113, 17);
    return r;
}
}  // namespace

TForm4::TForm4(session::Session* shared) : toolkit::Form(QStringLiteral("Опции"), QSize(403, 137), Border::Dialog), Observing(shared) {
    GroupBox1 = new QGroupBox(QStringLiteral("Элементы"), this);
    GroupBox1->setGeometry(8, 8, 185, 73);
    GroupBox2 = new QGroupBox(QStringLiteral("Язык"), this);
    GroupBox2->setGeometry(210, 16, 185, 65);
    RadioButton1 = radio(GroupBox1, 7, 22, "Заблокировать");
    RadioButton2 = radio(GroupBox1, 7, 45, "Разблокировать");
    Button1 = new toolkit::Button(this, QStringLiteral("Ok"));
    Button1->setGeometry(160, 100, 75, 25);
    RadioButton3 = radio(GroupBox2, 7, 16, "Русский");
    RadioButton4 = radio(GroupBox2, 7, 39, "Англиийский");
    const std::pair<QObject*, const char*> names[] = {
        {GroupBox1, "GroupBox1"},       {GroupBox2, "GroupBox2"},       {RadioButton1, "RadioButton1"},
        {RadioButton2, "RadioButton2"}, {RadioButton3, "RadioButton3"}, {RadioButton4, "RadioButton4"},
        {Button1, "Button1"}};
    for (auto [o, n] : names) o->setObjectName(QString::fromLatin1(n));
    showChoices();

    // Each handler acts only when its button becomes selected, never on the deselection.
    const std::pair<QRadioButton*, void (TForm4::*)()> handlers[] = {
        {RadioButton1, &TForm4::RadioButton1Click},
        {RadioButton2, &TForm4::RadioButton2Click},
        {RadioButton3, &TForm4::RadioButton3Click},
        {RadioButton4, &TForm4::RadioButton4Click},
    };
    for (auto [button, handler] : handlers)
        connect(button, &QRadioButton::toggled, this, [this, h = handler](bool checked) {
            // Selecting one button deselects its partner, so toggled arrives twice for one choice;
            // the test lets one of the two through.
            if (checked) (this->*h)();
        });
    connect(&session(), &session::Session::tableLockChanged, this, [this] { showChoices(); });
    connect(&session(), &session::Session::languageChanged, this, [this] { showChoices(); });
    Button1->OnClick = [this] { Button1Click(); };
    // Each group box is one stop, its selected radio button.
    toolkit::setTabOrder({GroupBox1, GroupBox2, Button1});
    // Centred over the application's main window (the title window).
    Placement = [this] {
        // Looked up when the placement runs, not at construction, so a main window that is set
        // later still counts.
        const QWidget* main = toolkit::Application::MainForm();
        return main ? centredOver(main) : centredOnScreen();
    };
}

void TForm4::RadioButton1Click() {
    if (RadioButton1->isChecked()) session().setTableLocked(true);
}

void TForm4::RadioButton2Click() {
    if (RadioButton2->isChecked()) session().setTableLocked(false);
}

void TForm4::RadioButton3Click() {
    if (RadioButton3->isChecked()) session().setLanguage(language::Russian);
}

void TForm4::RadioButton4Click() {
    if (RadioButton4->isChecked()) session().setLanguage(language::English);
}

// The session's choices, however they were made (here, at start, on the command line).
void TForm4::showChoices() {
    const session::Session& s = session();
    // With the table locked the first pair is true and the second false: RadioButton1 gets checked
    // and Qt's exclusivity clears RadioButton2, so nothing here unchecks a button.
    for (auto [button, on] : {std::pair{RadioButton1, s.tableLocked()}, std::pair{RadioButton2, !s.tableLocked()},
                              std::pair{RadioButton3, s.language() == language::Russian},
                              std::pair{RadioButton4, s.language() == language::English}})
        if (on && !button->isChecked()) {
            // Mutes the button being checked, whose handler would otherwise write the value back
            // to the session. The partner it deselects still emits toggled(false), which the
            // handlers ignore.
            const QSignalBlocker quiet(button);
            button->setChecked(true);
        }
}

void TForm4::retranslate(language::Language lang) { windows::captions::applyTo(windows::captions::Window::Options, this, lang); }

void TForm4::Button1Click() { Close(); }
