/*
 * A spin box that keeps text it cannot accept on display, marked with a reason, while the last
 * good value stays in force. readNumber() parses, problemWith() turns the result into a sentence
 * or an empty string, and validation, Enter, loss of focus and focusIfUnread() all judge by that.
 * Qt may rewrite the text while handling Enter or loss of focus, so the typed text is taken
 * beforehand and put back by keepUnread(). The mark goes as soon as the text reads well.
 */
#include "windows/NumberField.h"

#include <QFocusEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QRegularExpression>
#include <QVariant>
#include <algorithm>

namespace windows::field {

namespace {

using Text = language::Bilingual;
// In these four, %1 is the instruction built from kTypeNumber or kTypeWhole and %2 is the typed
// text, whatever their order in the sentence.
constexpr Text kEmpty{"Поле пустое: %1.", "The field is empty: %1."};
constexpr Text kNotANumber{"«%2» — не число: %1.", "\"%2\" is not a number: %1."};
constexpr Text kOutOfRange{"%2 — вне допустимых значений: %1.", "%2 is out of range: %1."};
constexpr Text kTooPrecise{"В «%2» слишком много знаков после запятой: %1.", "\"%2\" has too many decimals: %1."};
constexpr Text kTypeNumber{"введите число от %1 до %2, не больше %3 знаков после точки или запятой; действует прежнее значение %4",
                           "type a number from %1 to %2 with at most %3 decimals after a point or a comma; "
                           "%4 stays in force"};
constexpr Text kTypeWhole{"введите целое число от %1 до %2; действует прежнее значение %3",
                          "type a whole number from %1 to %2; %3 stays in force"};

// A reddish window colour: the style draws the frame a shade darker than it.
const QColor kMarkFrame(0xE8, 0x50, 0x50);
const QColor kMarkFill(0xFF, 0xE4, 0xE4);
const QColor kMarkInk(0x80, 0x00, 0x00);
// The flag and the saved look live in dynamic properties, so mark() works on any widget without a
// subclass.
constexpr const char* kMarkedProperty = "korvidanUnreadable";
constexpr const char* kPlainPaletteProperty = "korvidanPlainPalette";
constexpr const char* kPlainTipProperty = "korvidanPlainTip";
constexpr const char* kPlainDescriptionProperty = "korvidanPlainDescription";

// Number text as a decimal in the C locale, without trailing zeros: "1", "0.5", "1000000".
QString plain(double v, int decimals) {
    QString s = QLocale::c().toString(v, 'f', decimals);
    // With 2 decimals 0.50 becomes "0.5" and 1.00 becomes "1". The test for a point keeps "1000"
    // from losing its own zeros.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s;
}

}  // namespace

std::optional<Number> readNumber(const QString& text) {
    // Spaces that group digits: plain, no-break, thin and narrow no-break.
    static const QRegularExpression form(QStringLiteral(
        "^(-|\u2212)?([0-9]{1,3}(?:[ \u00A0\u2009\u202F][0-9]{3})+|[0-9]*)(?:[.,]([0-9]*))?$"));
    // The groups are sign, whole part and fraction: "1 234,50" gives "1 234" and "50", hence
    // 1234.5 with 2 decimals. Later digit groups need exactly three digits, so "12 34" does not
    // match.
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    // An empty text, a lone minus and a lone point all match the form but hold no digit.
    if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;
    whole.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    bool ok = false;
    // A missing side counts as 0: ".5" is read as "0.5" and "5," as "5.0".
    double v = QLocale::c().toDouble((whole.isEmpty() ? QStringLiteral("0") : whole) + QLatin1Char('.') +
                                         (fraction.isEmpty() ? QStringLiteral("0") : fraction),
                                     &ok);
    // Fails when the digits are too many for a double.
    if (!ok) return std::nullopt;
    if (!m.captured(1).isEmpty()) v = -v;
    // Decimals are counted as typed, trailing zeros included: "1.500" has 3 and does not pass in a
    // field of 2.
    return Number{v, int(fraction.size())};
}

void mark(QWidget* w, const QString& reason) {
    const bool marked = isMarked(w);
    if (reason.isEmpty()) {
        if (!marked) return;
        w->setPalette(w->property(kPlainPaletteProperty).value<QPalette>());
        w->setToolTip(w->property(kPlainTipProperty).toString());
        w->setAccessibleDescription(w->property(kPlainDescriptionProperty).toString());
        w->setProperty(kMarkedProperty, false);
        return;
    }
    // The plain look is saved on the first mark only; a second reason would otherwise save the red
    // palette as the one to restore.
    if (!marked) {
        w->setProperty(kPlainPaletteProperty, QVariant::fromValue(w->palette()));
        w->setProperty(kPlainTipProperty, w->toolTip());
        w->setProperty(kPlainDescriptionProperty, w->accessibleDescription());
        QPalette pal = w->palette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            pal.setColor(g, QPalette::Window, kMarkFrame);
            pal.setColor(g, QPalette::Base, kMarkFill);
            pal.setColor(g, QPalette::Text, kMarkInk);
            pal.setColor(g, QPalette::Highlight, kMarkFrame.darker(130));
        }
        w->setPalette(pal);
        w->setProperty(kMarkedProperty, true);
    }
    w->setToolTip(reason);
    w->setAccessibleDescription(reason);
}

bool isMarked(const QWidget* w) { return w->property(kMarkedProperty).toBool(); }

}  // namespace windows::field

// shownDecimals is the least number of decimals kept on display; a negative value means all of
// them.
NumberField::NumberField(QWidget* parent, double minimum, double maximum, int decimals, double step, double value,
                         int shownDecimals)
    : QDoubleSpinBox(parent), shownDecimals_(shownDecimals < 0 ? decimals : shownDecimals) {
    setLocale(QLocale::c());  // shown with a point in both languages; read with either separator
    setRange(minimum, maximum);
    setDecimals(decimals);
    setSingleStep(step);
    // Set after range and decimals, because Qt clamps and rounds the value to both.
    setValue(value);
    // The value counts once the text is complete: Enter, leaving the field, or a step.
    setKeyboardTracking(false);
    // Mended text takes the mark away as soon as it can be read.
    connect(lineEdit(), &QLineEdit::textChanged, this, &NumberField::unmarkIfRead);
}

void NumberField::unmarkIfRead() {
    // Only takes a mark away. Setting one is left to Enter, loss of focus and focusIfUnread(), so
    // half-typed text is not flagged.
    if (windows::field::isMarked(this) && problem().isEmpty()) windows::field::mark(this, {});
}

void NumberField::setValue(double v) {
    QDoubleSpinBox::setValue(v);
    // Qt rewrites the text with the line edit's signals blocked, so textChanged cannot be relied
    // on to clear the mark here or after a step.
    unmarkIfRead();
}

void NumberField::stepBy(int steps) {
    QDoubleSpinBox::stepBy(steps);
    unmarkIfRead();
}

void NumberField::hideEvent(QHideEvent* e) {
    QDoubleSpinBox::hideEvent(e);
    unmarkIfRead();
}

void NumberField::setLanguage(language::Language lang) {
    lang_ = lang;
    // The reason is a finished sentence, so it is built anew in the new language.
    if (windows::field::isMarked(this)) windows::field::mark(this, problem());
}

QString NumberField::problem() const { return problemWith(lineEdit()->text()); }

// Qt sizes the field for its least and largest values, shown with the fewest decimals, and one
// space more.
int NumberField::roomForDecimals() const {
    // With 4 decimals of which 2 are always shown, the field gains the width of two nines less one
    // space.
    const int more = decimals() - shownDecimals_;
    if (more <= 0) return 0;
    const QFontMetrics fm = fontMetrics();
    return std::max(0, fm.horizontalAdvance(QString(more, QLatin1Char('9'))) - fm.horizontalAdvance(QLatin1Char(' ')));
}

QSize NumberField::sizeHint() const { return QDoubleSpinBox::sizeHint() + QSize(roomForDecimals(), 0); }

QSize NumberField::minimumSizeHint() const { return QDoubleSpinBox::minimumSizeHint() + QSize(roomForDecimals(), 0); }

// True means the text cannot be used: the field is now marked and has asked for the focus. False
// changes nothing.
bool NumberField::focusIfUnread() {
    const QString why = problem();
    if (why.isEmpty()) return false;
    windows::field::mark(this, why);
    setFocus();
    return true;
}

QString NumberField::problemWith(const QString& text) const {
    const std::optional<windows::field::Number> n = windows::field::readNumber(text);
    if (n && n->decimals <= decimals() && n->value >= minimum() && n->value <= maximum()) return {};
    const QString lo = windows::field::plain(minimum(), decimals()), hi = windows::field::plain(maximum(), decimals());
    const QString what = decimals() > 0
                             ? windows::field::kTypeNumber.in(lang_).arg(lo, hi, QString::number(decimals()), textFromValue(value()))
                             : windows::field::kTypeWhole.in(lang_).arg(lo, hi, textFromValue(value()));
    const QString typed = text.trimmed();
    // The first reason that applies wins: in a field from 0 to 10 with 2 decimals, "12.345" is
    // reported as too precise, not as out of range.
    if (typed.isEmpty()) return windows::field::kEmpty.in(lang_).arg(what);
    // Both arguments go in by one call, so a "%1" within the typed text is not replaced in turn.
    if (!n) return windows::field::kNotANumber.in(lang_).arg(what, typed);
    if (n->decimals > decimals()) return windows::field::kTooPrecise.in(lang_).arg(what, typed);
    return windows::field::kOutOfRange.in(lang_).arg(what, typed);
}

// Never Invalid: nothing typed is thrown away while it is being typed.
QValidator::State NumberField::validate(QString& text, int&) const {
    return problemWith(text).isEmpty() ? QValidator::Acceptable : QValidator::Intermediate;
}

double NumberField::valueFromText(const QString& text) const {
    const std::optional<windows::field::Number> n = windows::field::readNumber(text);
    // Unreadable text yields the present value, so interpreting it changes nothing.
    return n ? n->value : value();
}

QString NumberField::textFromValue(double v) const {
    QString s = locale().toString(v, 'f', decimals());
    // With 4 decimals and 2 shown, 1.5 goes from "1.5000" to "1.50", while 1.2345 stays whole.
    // With none shown, "3.00" ends as "3." and loses its point below.
    for (int shown = decimals(); shown > shownDecimals_ && s.endsWith(QLatin1Char('0')); --shown) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s;
}

// Qt's own fix-up drops group separators it does not know; the text stays as typed.
void NumberField::fixup(QString&) const {}

void NumberField::focusOutEvent(QFocusEvent* e) {
    const QString typed = lineEdit()->text();
    QDoubleSpinBox::focusOutEvent(e);
    keepUnread(typed);
}

void NumberField::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const QString typed = lineEdit()->text();
    QDoubleSpinBox::keyPressEvent(e);
    // The text judged is the one from before the key was handled, since Qt may have replaced it by
    // now.
    if (!enter || problemWith(typed).isEmpty()) return;
    keepUnread(typed);
    e->accept();  // Enter on text that cannot be read does nothing else, such as pressing a button
}

void NumberField::keepUnread(const QString& typed) {
    const QString why = problemWith(typed);
    if (why.isEmpty()) return;
    // This fires textChanged, but a mark already there stays, because the text still has a
    // problem.
    lineEdit()->setText(typed);
    windows::field::mark(this, why);
}
