#pragma once
// A byte count as the user reads it in the models' messages: file style, decimal units
// (1000 bytes to the kilobyte), Vietnamese decimal comma, digits for zero: "0 byte",
// "12 KB", "3,4 MB", "1,25 GB". Kilobytes without fraction, megabytes with one digit,
// larger units with two, trailing zeros dropped.

#include <QString>

#include <cstdint>

namespace kelvra {

QString byteSizeText(std::int64_t bytes);

} // namespace kelvra
