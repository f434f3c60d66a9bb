#include "platform/LaunchControl.h"

#include "platform/Platform.h"

#include <cstdlib>

namespace kelvra::Platform::LaunchControl {

QString printDisabled()
{
    return {};
}

bool enable(const QString&, const std::filesystem::path&)
{
    return false;
}

bool disable(const QString&)
{
    return false;
}

std::filesystem::path userAutostartFolder()
{
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "autostart";
    return userHome() / ".config" / "autostart";
}

} // namespace kelvra::Platform::LaunchControl
