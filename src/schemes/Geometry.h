#pragma once
// Points derived from an element square's Left, Top, Width and Height. Integer division in C++
// truncates towards zero, as the layout rules ask.
#include <QRect>

namespace schemes::geom {

inline int centreX(const QRect& r) { return r.left() + r.width() / 2; }
inline int centreY(const QRect& r) { return r.top() + r.height() / 2; }
inline int leftStubX(const QRect& r) { return r.left() - r.width() / 2; }
inline int rightStubX(const QRect& r) { return r.left() + r.width() + r.width() / 2; }
inline int belowY(const QRect& r) { return r.top() + r.height() + r.height() / 2; }
inline int aboveY(const QRect& r) { return r.top() - r.height() / 2; }
inline int rightX(const QRect& r) { return r.left() + r.width(); }
inline int bottomY(const QRect& r) { return r.top() + r.height(); }
inline int outputX(const QRect& r) { return r.left() + 2 * r.width(); }

}  // namespace schemes::geom
