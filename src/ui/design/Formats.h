#pragma once
// The one way sizes and dates are written on screen.

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace kelvra {

// A byte count in file style: decimal units (1000 bytes to the kilobyte), Vietnamese number
// form (decimal comma), digits for zero: "0 byte", "512 byte", "12 KB", "3,4 MB", "1,25 GB".
// Kilobytes have no fraction digits, megabytes one and larger units two, trailing zeros
// dropped. Negative counts keep their sign.
QString sizeText(std::int64_t bytes);

// A date as Vietnamese short text (day, abbreviated month, year), in local time:
// "5 thg 3, 2024". The same moment gives the same text whatever the user's language.
QString shortDate(const QDateTime& date);

} // namespace kelvra
