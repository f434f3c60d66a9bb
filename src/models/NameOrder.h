#pragma once
// The order in which names are listed: the file browser's, case-insensitive with numbers
// compared by value ("2" before "10"), in the user's language.

#include <QCollator>

namespace kelvra {

// The C locale compares code points only, so it falls back to English ordering there.
QCollator nameCollator();

} // namespace kelvra
