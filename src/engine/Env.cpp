#include "engine/Env.h"

#include "engine/KeptValues.h"
#include "platform/Platform.h"

#include <cstdlib>
#include <mutex>

namespace kelvra::Env {
namespace {

struct State {
    std::optional<std::filesystem::path> testHome;
    std::filesystem::path home;
};

std::filesystem::path withoutTrailingSlash(std::filesystem::path p)
{
    std::string s = p.native();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

State read()
{
    State s;
    if (const char* v = std::getenv("KELVRA_HOME"))
        s.testHome = withoutTrailingSlash(v);
    s.home = s.testHome ? *s.testHome : withoutTrailingSlash(Platform::userHome());
    return s;
}

std::mutex mutex;
State* state = nullptr;

const State& current()
{
    std::lock_guard g(mutex);
    if (!state)
        state = keepForever(read());
    return *state;
}

} // namespace

const std::optional<std::filesystem::path>& testHome() { return current().testHome; }
const std::filesystem::path& home() { return current().home; }
bool isTestMode() { return current().testHome.has_value(); }

bool testHomeIsUnsafe()
{
    const auto& t = current().testHome;
    if (!t)
        return false;
    if (t->empty() || !t->is_absolute())
        return true;
    // "/tmp/.." or "/./" confine nothing either, and a single folder below "/" ("/tmp",
    // "/home") holds far more than a test's own files.
    int pieces = 0;
    for (const auto& piece : t->lexically_normal().relative_path())
        if (!piece.empty())
            ++pieces;
    return pieces < 2;
}

bool hasFullDiskAccess()
{
    return isTestMode() || Platform::hasFullDiskAccess();
}

void reloadForTesting()
{
    std::lock_guard g(mutex);
    // The old state stays: references handed out earlier remain valid.
    state = keepForever(read());
}

} // namespace kelvra::Env
