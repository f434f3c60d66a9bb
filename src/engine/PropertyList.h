#pragma once
// Reading property lists (XML and binary) into Qt values: dict -> QVariantMap,
// array -> QVariantList, string -> QString, integer -> qint64, real -> double,
// boolean -> bool, date -> QDateTime (UTC), data -> QByteArray.

#include <QByteArray>
#include <QVariant>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace kelvra::PropertyList {

// Larger files are refused: no property list this program reads comes near it.
inline constexpr std::int64_t maxFileSize = 8 * 1024 * 1024;

// What a list may expand to, every reference to a shared object counted again (libplist
// builds a copy for each): at most maxObjects values and maxPayloadBytes of strings, keys
// and data. The lists read here (application, agent and backup metadata) hold a few
// thousand values, and a list this large still reads in a few hundred milliseconds; no XML
// list within maxFileSize, nor an unshared binary one, holds more payload than this.
inline constexpr std::uint64_t maxObjects = 1 << 16;
inline constexpr std::uint64_t maxPayloadBytes = 2 * std::uint64_t(maxFileSize);

// Parses XML or binary property-list bytes; nullopt when they are not a property list, nest
// deeper than 256 containers, expand beyond the bounds above or hold a string or key with a
// NUL character.
std::optional<QVariant> parse(const QByteArray& bytes);

// Reads a regular file (never through a symlink, never a FIFO or device, at most
// maxFileSize) and parses it; nullopt on any problem. Safe from any thread.
std::optional<QVariant> read(const std::filesystem::path& file);

// The file's top-level dictionary, empty when it is not one.
QVariantMap readDictionary(const std::filesystem::path& file);


} // namespace kelvra::PropertyList
