/*
 * Builds a chain of equally named nested folders, optionally with one file at the bottom, and sums
 * their allocated bytes on the way down. The parent and name are kept so that the chain can be
 * moved and finally removed.
 */
#include "support/FolderChain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

namespace kelvra::test {

FolderChain::FolderChain(const std::filesystem::path& parent, int levels, std::int64_t bottomBytes,
                         std::string name)
    : parent_(parent), name_(std::move(name))
{
    int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    // Each step uses one short name relative to an open descriptor, so the depth is not bound by
    // the path length limit. The parent is closed once its child is open, so descriptors do not
    // pile up.
    for (int i = 0; i < levels && fd >= 0; ++i) {
        ::mkdirat(fd, name_.c_str(), 0755);
        const int next = ::openat(fd, name_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
        if (fd >= 0 && ::fstat(fd, &st) == 0)
            allocated_ += std::int64_t(st.st_blocks) * 512;
    }
    if (fd < 0)
        throw std::runtime_error("cannot build the folder chain");
    if (bottomBytes > 0) {
        const int out = ::openat(fd, "f", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // The data is flushed before fstat because file systems with delayed allocation may not
        // count its blocks earlier.
        const std::string data(std::size_t(bottomBytes), 'x');
        if (out < 0 || ::write(out, data.data(), data.size()) != ssize_t(data.size()))
            throw std::runtime_error("cannot write the chain's file");
        ::fsync(out);
        ::fstat(out, &st);
        allocated_ += std::int64_t(st.st_blocks) * 512;
        ::close(out);
    }
    ::close(fd);
}

FolderChain::~FolderChain()
{
    // rm walks with descriptors, so it takes a chain of any depth apart.
    const std::string command = "rm -rf '" + top().native() + "'";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "cannot remove the folder chain %s\n", top().c_str());
}

void FolderChain::moveTo(const std::filesystem::path& parent)
{
    // rename throws on failure, so parent_ changes only once the chain has really moved.
    std::filesystem::rename(top(), parent / name_);
    parent_ = parent;
}

} // namespace kelvra::test
