#pragma once
// The "common value plus each element's own" controls of the analysis window (p) and the charts
// page (failure rates): a box per element that, ticked, lets the element's field hold its own
// value; unticked, the field is disabled and shows the common value.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QObject>
#include <array>
#include <functional>
#include <optional>

#include "analysis/Structure.h"
#include "windows/NumberField.h"

class OwnValues : public QObject {
    Q_OBJECT
public:
    using Values = std::array<std::optional<double>, analysis::kElements>;

    // Boxes and fields named <prefix>Check<n> and <prefix><n>, made by makeField, added to the
    // row after a small gap each.
    OwnValues(QWidget* parent, QHBoxLayout* row, const QString& prefix, const std::function<NumberField*()>& makeField);

    std::array<QCheckBox*, analysis::kElements> Check{};
    std::array<NumberField*, analysis::kElements> Field{};

    // The own values as the boxes and fields hold them; none where a box is not ticked.
    Values own() const;
    // Shows a setting: the boxes ticked where a value is given, each field its own value or the
    // common one. A control is set only where it differs, so a field being typed in keeps its text.
    void show(double common, const Values& own);

signals:
    // A box was ticked or cleared, or a ticked element's field changed.
    void edited();
};

// Sets a field to a value, unless it holds it already, without telling anyone.
void showValue(NumberField* field, double value);
