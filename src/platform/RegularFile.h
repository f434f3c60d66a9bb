#pragma once
// Reading a small file that must be a regular file: never a FIFO or device (opened without
// blocking and checked before reading), never larger than a limit, and, unless asked, never
// through a symbolic link. Safe from any thread.

#include <QByteArray>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace kelvra::Platform {

// The file's bytes; nullopt when it can't be opened, isn't a regular file, is larger than
// limit or a read fails. With followLink a symbolic link is followed, but still only to a
// regular file. mode, when given, receives the file's mode.
std::optional<QByteArray> readRegularFile(const std::filesystem::path& file, std::int64_t limit,
                                          bool followLink = false, unsigned* mode = nullptr);

} // namespace kelvra::Platform
