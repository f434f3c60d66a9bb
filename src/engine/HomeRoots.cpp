#include "engine/HomeRoots.h"

#include "engine/Env.h"

#include <mutex>

namespace kelvra::HomeRoots {
namespace {
std::mutex mutex;
std::optional<Platform::HomeStyle> forced;
} // namespace

Platform::HomeLayout current()
{
    std::optional<Platform::HomeStyle> style;
    {
        std::lock_guard g(mutex);
        style = forced;
    }
    if (!style)
        style = Env::isTestMode() ? Platform::HomeStyle::bundle : Platform::nativeHomeStyle();
    return Platform::HomeLayout::of(Env::home(), *style);
}

void setStyleForTesting(std::optional<Platform::HomeStyle> style)
{
    std::lock_guard g(mutex);
    forced = style;
}

} // namespace kelvra::HomeRoots
