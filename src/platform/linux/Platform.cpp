#include "platform/Platform.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace kelvra::Platform {

std::filesystem::path userHome()
{
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return pw->pw_dir;
    if (const char* h = std::getenv("HOME"); h && *h)
        return h;
    return "/";
}

std::string userName()
{
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name)
        return pw->pw_name;
    if (const char* u = std::getenv("USER"))
        return u;
    return {};
}

bool hasFullDiskAccess()
{
    return true;
}

void disableCloudPlaceholderDownloads() {}

} // namespace kelvra::Platform
