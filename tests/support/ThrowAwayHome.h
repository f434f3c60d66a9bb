#pragma once
// A real Linux home for tests of what the program does outside test mode: in a child process
// with a mount namespace of its own, a folder of the test's own is bound over the user's home
// and no test home is set, so the program sees an ordinary home while everything it does
// stays in that folder and vanishes with the child's mounts.

#include "engine/Env.h"
#include "platform/Platform.h"
#include "support/Outcomes.h"

#include <sys/mount.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace kelvra::test {

// Failed checks of a child process, each told on stderr; the count is the child's result.
class ChildChecks {
public:
    void operator()(bool ok, const std::string& what)
    {
        if (!ok) {
            ++failed_;
            std::fprintf(stderr, "check failed: %s\n", what.c_str());
        }
    }
    int result() const { return failed_ < 76 ? failed_ : 76; }

private:
    int failed_ = 0;
};

// Runs fn(home, check) with `folder` bound over the user's home (home is that home's usual
// path) and neither KELVRA_HOME nor the XDG base variables set. Returns the number of failed
// checks, 77 where this system allows no such namespace or mount, -1 when the child failed.
inline int onThrowAwayHome(const std::filesystem::path& folder,
                           const std::function<void(const std::filesystem::path&, ChildChecks&)>& fn)
{
    return inOwnMountNamespace([&] {
        const std::filesystem::path home = Platform::userHome();
        if (home == "/" || ::mount(folder.c_str(), home.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return 77;
        for (const char* v : {"KELVRA_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            ::unsetenv(v);
        Env::reloadForTesting();
        ChildChecks check;
        fn(home, check);
        return check.result();
    });
}

} // namespace kelvra::test
