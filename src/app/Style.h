#pragma once
// The program's look: Tahoma registered from the system, Fusion with a fixed light palette, so
// the program looks the same on every desktop, and the application icon.
namespace app {

// Registers Tahoma (Debian's fonts-wine) or warns and falls back to a sans face; the windows
// take their fonts from the application font this sets.
void installFonts();
void installStyle();

}  // namespace app
