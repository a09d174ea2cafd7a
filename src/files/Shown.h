#pragma once
// Text taken from the input (a typed seed, a file name, a key of a file) as a message quotes it.
#include <QString>

namespace files {

// The text with line breaks, other control characters and unpaired surrogates written as
// escapes (\n, \x1b, \ud800), so a message that quotes it stays one line and shows what was there.
QString shown(const QString& text);

}  // namespace files
