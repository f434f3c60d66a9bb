#pragma once
// The one rule for a Flatpak application identifier, the same as Flatpak's own: three or
// more dot-separated elements of ASCII letters, digits and "_" ("-" too in the last one),
// none empty or starting with a digit, at most 255 characters. Text that passes is safe to
// hand back to flatpak as one argument and to use as one path component.

#include <QString>

namespace kelvra::Platform {

bool isFlatpakIdentifier(const QString& id);

} // namespace kelvra::Platform
