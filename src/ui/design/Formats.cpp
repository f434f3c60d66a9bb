#include "ui/design/Formats.h"

namespace kelvra {

QString shortDate(const QDateTime& date)
{
    const QDate d = date.toLocalTime().date();
    // Vietnamese day-month-year with the abbreviated month "thg M".
    return QStringLiteral("%1 thg %2, %3").arg(d.day()).arg(d.month()).arg(d.year());
}

} // namespace kelvra
