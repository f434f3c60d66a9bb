#pragma once
// SHA-256 of a file's contents, read in blocks of at most 1 MiB, for the duplicate finder.

#include "engine/ScanContext.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace kelvra::Scanners {

using Digest = std::array<std::uint8_t, 32>;

inline constexpr std::int64_t digestBlock = 1024 * 1024;

// The digest of the first `limit` bytes of the file (all of it when limit is absent or the
// file is shorter). Nothing when the path is not a regular file (symbolic links, FIFOs and
// devices are never opened through), a read fails, or the context is cancelled before the
// digest is complete. Reading does not refresh the file's access time where the system
// allows that. Safe from many threads at once.
std::optional<Digest> digest(const std::filesystem::path& path, std::optional<std::int64_t> limit,
                             ScanContext& context);

// The same, but only when the file opened is still the one with this device and inode.
std::optional<Digest> digest(const std::filesystem::path& path, std::optional<std::int64_t> limit,
                             ScanContext& context, std::uint64_t device, std::uint64_t inode);

} // namespace kelvra::Scanners
