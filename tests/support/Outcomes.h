#pragma once
// Small readers for scan outcomes in scanner tests.

#include "engine/SafetyGuard.h"
#include "engine/ScanCategory.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvra::test {

// The category with this id, or nullptr.
inline const ScanCategory* category(const ScanOutcome& o, const QString& id)
{
    for (const auto& c : o.categories)
        if (c.id == id)
            return &c;
    return nullptr;
}

inline QStringList categoryIds(const ScanOutcome& o)
{
    QStringList out;
    for (const auto& c : o.categories)
        out << c.id;
    return out;
}

inline QStringList itemNames(const ScanCategory* c)
{
    QStringList out;
    if (c)
        for (const auto& i : c->items)
            out << i.name;
    return out;
}

// The item of this name in the category, or nullptr.
inline const ScanItem* item(const ScanCategory* c, const QString& name)
{
    if (c)
        for (const auto& i : c->items)
            if (i.name == name)
                return &i;
    return nullptr;
}

inline std::int64_t totalSize(const ScanOutcome& o)
{
    std::int64_t sum = 0;
    for (const auto& c : o.categories)
        for (const auto& i : c.items)
            sum += i.size;
    return sum;
}

// The guard lets the cleaner remove every path of every item of the outcome.
inline void expectRemovable(const ScanOutcome& o, const std::filesystem::path& home)
{
    for (const auto& c : o.categories)
        for (const auto& i : c.items)
            for (const auto& p : i.paths)
                EXPECT_FALSE(SafetyGuard::refusal(p, home, true)) << p;
}

// Runs fn without the administrator's right to ignore permissions: as is when the tests do
// not run as root, else in a child process switched to the "nobody" user. Returns fn's value
// (or -1 when the child failed).
inline int withoutPrivileges(const std::function<int()>& fn)
{
    if (::geteuid() != 0)
        return fn();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(255);
        ::_exit(fn());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

// Runs fn in a child process with a mount namespace of its own, so that whatever fn mounts
// vanishes with the child. Returns fn's value, 77 where this system allows no such
// namespace (fn returns 77 too when its own mount is refused), -1 when the child failed.
inline int inOwnMountNamespace(const std::function<int()>& fn)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(77);
        ::_exit(fn());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Gives the tree at root to the user withoutPrivileges runs as, and lets that user pass
// through the test's own temporary folders above it, so that permissions set afterwards
// bind it as they would bind the owner. Does nothing when the tests do not run as root.
inline void handToUnprivilegedUser(const std::filesystem::path& root)
{
    if (::geteuid() != 0)
        return;
    std::error_code ec;
    ::lchown(root.c_str(), 65534, 65534);
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        ::lchown(it->path().c_str(), 65534, 65534);
    // Only folders that keep others out entirely (a temporary folder's 0700) are opened up.
    for (auto p = root.parent_path(); p.has_relative_path(); p = p.parent_path()) {
        struct stat st;
        if (::stat(p.c_str(), &st) == 0 && !(st.st_mode & S_IXOTH))
            ::chmod(p.c_str(), (st.st_mode & 07777) | S_IXOTH);
    }
}

} // namespace kelvra::test
