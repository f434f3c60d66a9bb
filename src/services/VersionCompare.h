#pragma once
// Version strings compared the way people read them: runs of decimal digits by their
// numeric value, every other character as itself (case-sensitive, no locale). So "1.10"
// comes after "1.9" and "10" after "9".

#include <QString>

namespace kelvra {

// Negative when a orders before b, 0 when equal, positive when after.
int compareVersions(const QString& a, const QString& b);

// candidate orders strictly after reference.
inline bool isNewerVersion(const QString& candidate, const QString& reference)
{
    return compareVersions(candidate, reference) > 0;
}

} // namespace kelvra
