#pragma once
// A small macOS-shaped home folder under a temporary directory, for engine tests.
// Creating one sets KELVRA_HOME to it (and reloads Env); destroying it unsets KELVRA_HOME
// and removes the tree. Relative paths are taken below the home.

#include <QDateTime>
#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <string>

namespace kelvra::test {

class FakeHome {
public:
    FakeHome();
    ~FakeHome();
    FakeHome(const FakeHome&) = delete;
    FakeHome& operator=(const FakeHome&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path operator/(const std::filesystem::path& rel) const { return root_ / rel; }

    // Creates the folder and its parents; returns its full path.
    std::filesystem::path dir(const std::filesystem::path& rel);
    // Writes a file of exactly `bytes` bytes of random content (so no two files are equal),
    // creating parent folders; returns its full path.
    std::filesystem::path file(const std::filesystem::path& rel, std::int64_t bytes = 0);
    // Writes the given content.
    std::filesystem::path file(const std::filesystem::path& rel, const std::string& content);
    // A file of `bytes` logical size with no blocks allocated.
    std::filesystem::path sparse(const std::filesystem::path& rel, std::int64_t bytes);
    std::filesystem::path symlink(const std::filesystem::path& rel, const std::filesystem::path& target);
    std::filesystem::path hardlink(const std::filesystem::path& rel, const std::filesystem::path& existing);
    // Sets modification and access times (access defaults to modification).
    void setTimes(const std::filesystem::path& relOrAbs, const QDateTime& modified,
                  const QDateTime& accessed = {});

private:
    std::filesystem::path full(const std::filesystem::path& relOrAbs) const;
    QTemporaryDir tmp_;
    std::filesystem::path root_;
};

// Allocated size of one path's own entry (st_blocks * 512), 0 when it cannot be examined.
std::int64_t allocated(const std::filesystem::path& path);
// Allocated size of a whole tree as `du -s -l -B1 -x` counts it.
std::int64_t allocatedTree(const std::filesystem::path& path);

} // namespace kelvra::test
