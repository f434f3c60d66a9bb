#include "engine/scanners/ContentDigest.h"

#include "engine/DirectoryOpening.h"
#include "engine/FS.h"
#include "engine/Log.h"
#include "platform/AccessTime.h"
#include "platform/Fd.h"

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <string>
#include <memory>

namespace kelvra::Scanners {
namespace {

// Fetched once: an implicit fetch at every init costs a lookup under a global lock.
const EVP_MD* sha256()
{
    static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md ? md : EVP_sha256();
}

// Opens for reading without following a link, without blocking on a FIFO and, where the
// owner allows it, without touching the access time (else the old-files scan would lose
// what a duplicate scan has read).
Platform::Fd openForDigest(const std::filesystem::path& path)
{
    constexpr int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    Platform::Fd folder;
    std::string name = path.native();
    // A file deeper than a path can say is opened from its folder.
    if (name.size() >= PATH_MAX) {
        const auto slash = name.rfind('/');
        if (slash == std::string::npos || slash == 0)
            return {};
        folder = FS::openDirectoryPath(AT_FDCWD, std::string_view(name).substr(0, slash));
        if (!folder.valid())
            return {};
        name.erase(0, slash + 1);
    }
    return Platform::Fd(Platform::openLeavingAccessTime(folder.valid() ? folder.get() : AT_FDCWD, name.c_str(), flags));
}

bool unchanged(const struct stat& st, const FileSeen& seen)
{
    return S_ISREG(st.st_mode) && std::uint64_t(st.st_dev) == seen.device && std::uint64_t(st.st_ino) == seen.inode
        && std::int64_t(st.st_size) == seen.length
        && std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec == seen.modifiedNs;
}

// One block buffer per thread, kept: the scan reads thousands of files on each.
unsigned char* blockBuffer()
{
    thread_local std::unique_ptr<unsigned char[]> buf(new unsigned char[std::size_t(digestBlock)]);
    return buf.get();
}

std::function<void(const std::filesystem::path&, std::int64_t)> beforeRead;   // tests only

} // namespace

void ContentHash::Free::operator()(evp_md_ctx_st* c) const
{
    EVP_MD_CTX_free(c);
}

ContentHash::ContentHash(std::filesystem::path path, const FileSeen& seen) : path_(std::move(path)), seen_(seen) {}
ContentHash::~ContentHash() = default;
ContentHash::ContentHash(ContentHash&&) noexcept = default;
ContentHash& ContentHash::operator=(ContentHash&&) noexcept = default;

void ContentHash::setBeforeReadForTesting(std::function<void(const std::filesystem::path&, std::int64_t)> hook)
{
    beforeRead = std::move(hook);
}

std::optional<Digest> ContentHash::readTo(std::int64_t upTo, ScanContext& context)
{
    if (spent_)
        return std::nullopt;
    spent_ = true;   // until this call ends well
    if (beforeRead)
        beforeRead(path_, upTo);
    const Platform::Fd file = openForDigest(path_);
    if (!file.valid()) {
        qCWarning(lcEngine) << "cannot open file to compare its contents:" << displayText(path_)
                            << std::strerror(errno);
        return std::nullopt;
    }
    const int fd = file.get();

    // A file that changed since the walk (grown, cut, rewritten, swapped) is no longer the
    // one that was grouped: it drops out. Nothing past the length seen is ever read, so a
    // file that keeps growing cannot keep the scan reading.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !unchanged(st, seen_))
        return std::nullopt;
    const std::int64_t target = std::min(upTo, seen_.length);
    if (!sha_) {
        sha_.reset(EVP_MD_CTX_new());
        if (!sha_ || EVP_DigestInit_ex(sha_.get(), sha256(), nullptr) != 1)
            return std::nullopt;
    }
    if (target - done_ > digestBlock)
        ::posix_fadvise(fd, done_, target - done_, POSIX_FADV_SEQUENTIAL);
    unsigned char* buf = blockBuffer();
    while (done_ < target) {
        if (context.isCancelled())
            return std::nullopt;
        const std::size_t want = std::size_t(std::min(target - done_, digestBlock));
        const ssize_t n = ::pread(fd, buf, want, done_);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            qCWarning(lcEngine) << "cannot read file to compare its contents:" << displayText(path_)
                                << std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0)
            return std::nullopt;   // shorter than seen: changed while read
        if (EVP_DigestUpdate(sha_.get(), buf, std::size_t(n)) != 1)
            return std::nullopt;
        done_ += n;
    }
    if (::fstat(fd, &st) != 0 || !unchanged(st, seen_))
        return std::nullopt;

    // The digest of what was read so far, from a copy: the state itself goes on later.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> copy(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    Digest out;
    unsigned int len = 0;
    if (!copy || EVP_MD_CTX_copy_ex(copy.get(), sha_.get()) != 1 || EVP_DigestFinal_ex(copy.get(), out.data(), &len) != 1
        || len != out.size())
        return std::nullopt;
    spent_ = false;
    return out;
}

namespace {

std::optional<Digest> digestNow(const std::filesystem::path& path, std::optional<std::int64_t> limit,
                                ScanContext& context, const std::uint64_t* device, const std::uint64_t* inode)
{
    struct stat st;
    bool ok = false;
    if (const Platform::Fd fd = openForDigest(path); fd.valid())
        ok = ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
    if (!ok || (device && (std::uint64_t(st.st_dev) != *device || std::uint64_t(st.st_ino) != *inode)))
        return std::nullopt;
    const FileSeen seen{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::int64_t(st.st_size),
                        std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
    return ContentHash(path, seen).readTo(limit ? *limit : seen.length, context);
}

} // namespace

std::optional<Digest> digest(const std::filesystem::path& path, std::optional<std::int64_t> limit,
                             ScanContext& context)
{
    return digestNow(path, limit, context, nullptr, nullptr);
}

std::optional<Digest> digest(const std::filesystem::path& path, std::optional<std::int64_t> limit,
                             ScanContext& context, std::uint64_t device, std::uint64_t inode)
{
    return digestNow(path, limit, context, &device, &inode);
}

} // namespace kelvra::Scanners
