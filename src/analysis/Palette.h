#pragma once
// The marks and colours an explanation is shown with, on screen and on paper. Colours carry the
// meaning a second time; marks and words carry it first.
#include <QColor>
#include <QString>

namespace analysis::palette {

inline const QColor kGoodFill(0xDD, 0xF3, 0xDD);
inline const QColor kBadFill(0xFB, 0xDD, 0xDA);
inline const QColor kGoodInk(0x1B, 0x5E, 0x20);
inline const QColor kBadInk(0xB0, 0x1B, 0x1B);
inline const QColor kCurrentFill(0xFF, 0xE0, 0x66);
inline const QString kWorks = QStringLiteral("✔");
inline const QString kFails = QStringLiteral("✘");
inline const QString kCurrentMark = QStringLiteral("▶");

}  // namespace analysis::palette
