#pragma once
// SHA-256 of a file's contents, read in blocks of at most 1 MiB, for the duplicate finder:
// in steps (a first part, then on to the end without reading it again) and never past what
// the walk saw of the file.

#include "engine/ScanContext.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

struct evp_md_ctx_st;

namespace kelvra::Scanners {

using Digest = std::array<std::uint8_t, 32>;

inline constexpr std::int64_t digestBlock = 1024 * 1024;

// What the walk saw of a file.
struct FileSeen {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t length = 0;       // st_size
    std::int64_t modifiedNs = 0;   // st_mtim in nanoseconds
};

// The digest of one file, taken in steps. Movable, not copyable; one thread at a time.
class ContentHash {
public:
    ContentHash(std::filesystem::path path, const FileSeen& seen);
    ~ContentHash();
    ContentHash(ContentHash&&) noexcept;
    ContentHash& operator=(ContentHash&&) noexcept;

    // Reads on from where the last call stopped to `upTo` bytes from the start (at most the
    // length seen) and returns the digest of everything read. Nothing when the path is not
    // that regular file any more (symbolic links, FIFOs and devices are never opened
    // through), its length or modification time is not what the walk saw before or after
    // the reading, a read fails, or the context is cancelled; the hash is then spent.
    // Reading does not refresh the access time where the system allows that.
    std::optional<Digest> readTo(std::int64_t upTo, ScanContext& context);

    const std::filesystem::path& path() const { return path_; }

    // Tests only: called before every readTo opens its file (empty function: none).
    static void setBeforeReadForTesting(std::function<void(const std::filesystem::path&, std::int64_t upTo)> hook);

private:
    std::filesystem::path path_;
    FileSeen seen_;
    struct Free {
        void operator()(evp_md_ctx_st* c) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> sha_;
    std::int64_t done_ = 0;    // bytes hashed so far
    bool spent_ = false;
};

// The digest of the first `limit` bytes of the file as it is now (all of it when limit is
// absent or the file is shorter); with device and inode, only when the file opened is still
// that one. Nothing in the cases readTo refuses. Safe from many threads at once.
std::optional<Digest> digest(const std::filesystem::path& path, std::optional<std::int64_t> limit,
                             ScanContext& context);
std::optional<Digest> digest(const std::filesystem::path& path, std::optional<std::int64_t> limit,
                             ScanContext& context, std::uint64_t device, std::uint64_t inode);

} // namespace kelvra::Scanners
