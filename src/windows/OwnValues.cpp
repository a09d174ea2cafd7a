/*
 * Keeps a row of tick boxes and number fields, one pair per element, in step with a setting of
 * optional own values. Ticking a box, or typing in a ticked element's field, emits edited(); own()
 * then reads the controls back, and show() writes a setting into them with signals blocked.
 */
#include "windows/OwnValues.h"

#include <QSignalBlocker>

namespace {
constexpr int kGapPx = 6;  // between one element's field and the next element's box
}  // namespace

void showValue(NumberField* field, double value) {
    // A field typed as "1,50" already holds 1.5; setting 1.5 again would rewrite its text under
    // the user's hands.
    if (field->value() == value) return;
    const QSignalBlocker quiet(field);
    field->setValue(value);
}

OwnValues::OwnValues(QWidget* parent, QHBoxLayout* row, const QString& prefix, const std::function<NumberField*()>& makeField)
    : QObject(parent) {
    for (std::size_t i = 0; i < Check.size(); ++i) {
        Check[i] = new QCheckBox(parent);
        Check[i]->setObjectName(QStringLiteral("%1Check%2").arg(prefix).arg(i + 1));
        Field[i] = makeField();
        Field[i]->setObjectName(QStringLiteral("%1%2").arg(prefix).arg(i + 1));
        Field[i]->setEnabled(false);
        row->addSpacing(kGapPx);
        row->addWidget(Check[i]);
        row->addWidget(Field[i]);
        connect(Check[i], &QCheckBox::toggled, this, [this, i](bool own) {
            Field[i]->setEnabled(own);
            emit edited();
        });
        connect(Field[i], &QDoubleSpinBox::valueChanged, this, [this, i] {
            if (Check[i]->isChecked()) emit edited();
        });
    }
}

OwnValues::Values OwnValues::own() const {
    Values v;
    for (std::size_t i = 0; i < Check.size(); ++i)
        if (Check[i]->isChecked()) v[i] = Field[i]->value();
    return v;
}

void OwnValues::show(double common, const Values& own) {
    for (std::size_t i = 0; i < Check.size(); ++i) {
        if (Check[i]->isChecked() != own[i].has_value()) {
            // With the box's signals blocked its toggled handler does not run, so the field is
            // enabled or disabled here by hand.
            const QSignalBlocker quiet(Check[i]);
            Check[i]->setChecked(own[i].has_value());
            Field[i]->setEnabled(own[i].has_value());
        }
        showValue(Field[i], own[i].value_or(common));
    }
}
