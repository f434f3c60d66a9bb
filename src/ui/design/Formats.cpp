#include "ui/design/Formats.h"

#include <cmath>
#include <cstdlib>

namespace kelvra {

namespace {
QString decimal(double value, int digits)
{
    QString s = QString::number(value, 'f', digits);
    if (digits > 0) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    s.replace(u'.', u',');
    return s;
}
} // namespace

QString sizeText(std::int64_t bytes)
{
    const bool negative = bytes < 0;
    // Work on the magnitude; INT64_MIN's magnitude still fits a double.
    const double magnitude = negative ? -double(bytes) : double(bytes);
    const QString sign = negative ? QStringLiteral("-") : QString();
    if (magnitude < 1000)
        return sign + QString::number(std::llabs(bytes)) + QStringLiteral(" byte");
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    int unit = 0;
    double value = magnitude / 1000.0;
    while (unit < 5) {
        const int digits = unit == 0 ? 0 : (unit == 1 ? 1 : 2);
        const double scale = std::pow(10.0, digits);
        // Round first: 999 999 bytes reads "1 MB", not "1000 KB".
        if (std::round(value * scale) / scale < 1000.0)
            break;
        value /= 1000.0;
        ++unit;
    }
    const int digits = unit == 0 ? 0 : (unit == 1 ? 1 : 2);
    return sign + decimal(value, digits) + u' ' + QLatin1StringView(units[unit]);
}

QString shortDate(const QDateTime& date)
{
    const QDate d = date.toLocalTime().date();
    // Vietnamese day-month-year with the abbreviated month "thg M".
    return QStringLiteral("%1 thg %2, %3").arg(d.day()).arg(d.month()).arg(d.year());
}

} // namespace kelvra
