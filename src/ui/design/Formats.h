#pragma once
// The one way dates are written on screen. Sizes are written by byteSizeText
// (models/ByteSize.h), which the models' messages share.

#include <QDateTime>
#include <QString>

namespace kelvra {

// A date as Vietnamese short text (day, abbreviated month, year), in local time:
// "5 thg 3, 2024". The same moment gives the same text whatever the user's language.
QString shortDate(const QDateTime& date);

} // namespace kelvra
