/*
 * Orders two version strings in one pass with a cursor in each, comparing digit runs as numbers
 * and other characters by their code.
 */
#include "services/VersionCompare.h"

namespace kelvra {
namespace {

// ASCII digits only; QChar::isDigit would also accept digits of other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

int compareVersions(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    const qsizetype n = a.size(), m = b.size();
    while (i < n && j < m) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Compare the two digit runs by value without converting them: any length works.
            while (i < n && a[i] == QLatin1Char('0'))
                ++i;
            while (j < m && b[j] == QLatin1Char('0'))
                ++j;
            qsizetype ei = i, ej = j;
            while (ei < n && isDigit(a[ei]))
                ++ei;
            while (ej < m && isDigit(b[ej]))
                ++ej;
            // Without leading zeros the longer run is the larger number: "10" beats "9" by 2
            // digits to 1. A run of zeros has length 0 here, so "0" and "00" are equal.
            if (ei - i != ej - j)
                return ei - i < ej - j ? -1 : 1;
            for (; i < ei; ++i, ++j)
                if (a[i] != b[j])
                    return a[i] < b[j] ? -1 : 1;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // When one string ends first, the one with text left orders after it: "1.0" comes after "1".
    if (i < n)
        return 1;
    if (j < m)
        return -1;
    return 0;
}

} // namespace kelvra
