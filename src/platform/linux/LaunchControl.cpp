#include "platform/LaunchControl.h"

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

} // namespace kelvra::Platform::LaunchControl
