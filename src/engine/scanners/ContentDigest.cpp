#include "engine/scanners/ContentDigest.h"

#include "engine/DirectoryOpening.h"
#include "engine/FS.h"
#include "engine/Log.h"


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
int openForDigest(const std::filesystem::path& path)
{
    constexpr int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int at = AT_FDCWD;
    std::string name = path.native();
    // A file deeper than a path can say is opened from its folder.
    if (name.size() >= PATH_MAX) {
        const auto slash = name.rfind('/');
        if (slash == std::string::npos || slash == 0
            || (at = FS::openDirectoryPath(AT_FDCWD, std::string_view(name).substr(0, slash))) < 0)
            return -1;
        name.erase(0, slash + 1);
    }
    int fd = ::openat(at, name.c_str(), flags | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = ::openat(at, name.c_str(), flags);
    if (at != AT_FDCWD)
        ::close(at);
    return fd;
}

std::optional<Digest> compute(const std::filesystem::path& path, std::optional<std::int64_t> limit,
                              ScanContext& context, const std::uint64_t* device, const std::uint64_t* inode)
{
    const int fd = openForDigest(path);
    if (fd < 0) {
        qCWarning(lcEngine) << "cannot open file to compare its contents:" << displayText(path)
                            << std::strerror(errno);
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    if (device && (std::uint64_t(st.st_dev) != *device || std::uint64_t(st.st_ino) != *inode))
        return std::nullopt;   // swapped since the walk: not the file we were asked about

    std::int64_t remaining = limit ? *limit : std::numeric_limits<std::int64_t>::max();
    if (remaining > digestBlock)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> sha(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!sha || EVP_DigestInit_ex(sha.get(), sha256(), nullptr) != 1)
        return std::nullopt;

    const std::size_t bufSize = std::size_t(std::min(remaining, digestBlock));
    std::unique_ptr<unsigned char[]> buf(new unsigned char[bufSize]);
    while (remaining > 0) {
        if (context.isCancelled())
            return std::nullopt;
        const std::size_t want = std::size_t(std::min<std::int64_t>(remaining, std::int64_t(bufSize)));
        const ssize_t n = ::read(fd, buf.get(), want);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            qCWarning(lcEngine) << "cannot read file to compare its contents:" << displayText(path)
                                << std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0)
            break;
        if (EVP_DigestUpdate(sha.get(), buf.get(), std::size_t(n)) != 1)
            return std::nullopt;
        remaining -= n;
    }
    Digest out;
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(sha.get(), out.data(), &len) != 1 || len != out.size())
        return std::nullopt;
    return out;
}

} // namespace

std::optional<Digest> digest(const std::filesystem::path& path, std::optional<std::int64_t> limit,
                             ScanContext& context)
{
    return compute(path, limit, context, nullptr, nullptr);
}

std::optional<Digest> digest(const std::filesystem::path& path, std::optional<std::int64_t> limit,
                             ScanContext& context, std::uint64_t device, std::uint64_t inode)
{
    return compute(path, limit, context, &device, &inode);
}

} // namespace kelvra::Scanners
