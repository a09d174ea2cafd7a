#pragma once
// Number fields as people type them: a decimal point or a decimal comma in either language.
// Text that cannot be read is never taken for another value: the field is marked (a red frame
// and fill, the reason as its tooltip and accessible description) and the last value read stays
// in force until the text is mended.
#include <QDoubleSpinBox>
#include <QString>
#include <optional>

#include "language/Bilingual.h"

namespace windows::field {

struct Number {
    double value;
    int decimals;  // digits typed after the separator
};
// Reads a decimal number typed with a point or a comma, spaces grouping the whole part by three
// ("10 000,5"). Only ASCII digits, an optional leading minus, no exponent; nothing else.
std::optional<Number> readNumber(const QString& text);

// Marks a field as holding text that cannot be read, saying why; an empty reason unmarks it.
void mark(QWidget* field, const QString& reason);
bool isMarked(const QWidget* field);

}  // namespace windows::field

// A spin box that reads what windows::field::readNumber reads. valueChanged() fires only for text that was
// read and lies in range; whole-number fields are those with no decimals.
class NumberField : public QDoubleSpinBox {
    Q_OBJECT
public:
    // shownDecimals: the fewest decimals shown; more appear only when the value has them.
    NumberField(QWidget* parent, double minimum, double maximum, int decimals, double step, double value,
                int shownDecimals = -1);

    // The spin box rewrites its text with its edit's signals blocked (a value set, a step, the
    // field hidden): each of these takes away a mark the new text no longer deserves.
    void setValue(double value);

    // The language the reason of a mark is worded in.
    void setLanguage(language::Language lang);
    // Why the text shown cannot be taken; empty when it can.
    QString problem() const;
    // Wide enough for every decimal that can be typed, not only those shown at the least.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Before the value is used: text that cannot be read takes the focus, so its mark is seen
    // and mended rather than passed over. True then.
    bool focusIfUnread();

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;
    void fixup(QString& text) const override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void stepBy(int steps) override;

private:
    void unmarkIfRead();
    int roomForDecimals() const;
    QString problemWith(const QString& text) const;
    // After Qt has put the value in force back into the field: the unread text returns, marked.
    void keepUnread(const QString& typed);

    int shownDecimals_;
    language::Language lang_ = language::Russian;
};
