/*
 * Derives home locations from Env on each call: current() combines the home, a style and the
 * result of xdgBaseDirs(), and the forced style, guarded by the mutex, is the only state kept
 * here.
 */
#include "engine/HomeRoots.h"

#include "engine/Env.h"

#include <mutex>

namespace kelvra::HomeRoots {
namespace {
std::mutex mutex;
std::optional<Platform::HomeStyle> forced;

bool inside(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    const auto rel = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !rel.empty() && *rel.begin() != "..";
}
} // namespace

Platform::HomeLayout current()
{
    std::optional<Platform::HomeStyle> style;
    {
        std::lock_guard g(mutex);
        style = forced;
    }
    // A forced style wins even outside test mode.
    if (!style)
        style = Env::isTestMode() ? Platform::HomeStyle::bundle : Platform::nativeHomeStyle();
    return Platform::HomeLayout::of(Env::home(), *style, xdgBaseDirs());
}

Platform::XdgBaseDirs xdgBaseDirs()
{
    const auto& home = Env::home();
    auto base = Platform::XdgBaseDirs::of(home);
    if (Env::isTestMode()) {
        const auto defaults = Platform::XdgBaseDirs::defaults(home);
        using Member = std::filesystem::path Platform::XdgBaseDirs::*;
        // Each folder is judged alone, so replacing one keeps the others as set.
        for (Member m : {&Platform::XdgBaseDirs::cache, &Platform::XdgBaseDirs::config, &Platform::XdgBaseDirs::data,
                         &Platform::XdgBaseDirs::state})
            if (!inside(base.*m, home))
                base.*m = defaults.*m;
    }
    return base;
}

std::vector<std::filesystem::path> systemAutostartFolders()
{
    auto folders = Platform::systemAutostartFolders();
    if (Env::isTestMode())
        std::erase_if(folders, [](const auto& f) { return !inside(f, Env::home()); });
    return folders;
}

void setStyleForTesting(std::optional<Platform::HomeStyle> style)
{
    std::lock_guard g(mutex);
    forced = style;
}

} // namespace kelvra::HomeRoots
