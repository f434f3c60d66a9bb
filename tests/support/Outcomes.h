#pragma once
// Small readers for scan outcomes in scanner tests.

#include "engine/SafetyGuard.h"
#include "engine/ScanCategory.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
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

} // namespace kelvra::test
