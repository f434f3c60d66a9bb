/*
 * Divides a byte count by thousands until its rounded value fits the unit, then prints it with a
 * decimal comma and without trailing zeros.
 */
#include "models/ByteSize.h"

#include <cmath>
#include <cstdlib>

namespace kelvra {
namespace {

QString decimal(double value, int digits)
{
    QString s = QString::number(value, 'f', digits);
    // Whole numbers skip the trimming, or "120" would shrink to "12".
    if (digits > 0) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    s.replace(u'.', u',');
    return s;
}

int fractionDigits(int unit) { return unit == 0 ? 0 : (unit == 1 ? 1 : 2); }

} // namespace

QString byteSizeText(std::int64_t bytes)
{
    const bool negative = bytes < 0;
    // Negated as a double, since the smallest 64-bit integer has no positive counterpart.
    const double magnitude = negative ? -double(bytes) : double(bytes);
    const QString sign = negative ? QStringLiteral("-") : QString();
    if (magnitude < 1000)
        return sign + QString::number(std::llabs(bytes)) + QStringLiteral(" byte");
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    int unit = 0;
    double value = magnitude / 1000.0;
    // 1 250 000 000 bytes start as 1250000 KB, pass 1250 MB and stop at 1.25, giving "1,25 GB".
    // The bound of 5 keeps unit inside the array.
    while (unit < 5) {
        const double scale = std::pow(10.0, fractionDigits(unit));
        // Rounded first, so 999 999 bytes reads "1 MB" rather than "1000 KB".
        if (std::round(value * scale) / scale < 1000.0)
            break;
        value /= 1000.0;
        ++unit;
    }
    return sign + decimal(value, fractionDigits(unit)) + u' ' + QLatin1StringView(units[unit]);
}

} // namespace kelvra
