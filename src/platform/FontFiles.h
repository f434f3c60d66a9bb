#pragma once
// Where an installed font lives, as the system's font configuration (fontconfig) finds it, so
// the program never names a font file by path. Safe from any thread.

#include <QString>

namespace kelvra::Platform {

// The file of the installed font whose family is `family` (exactly, case ignored); empty when
// no such font is installed.
QString fontFile(const QString& family);

} // namespace kelvra::Platform
