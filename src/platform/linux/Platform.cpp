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

bool hasFullDiskAccess()
{
    return true;
}

void disableCloudPlaceholderDownloads() {}

} // namespace kelvra::Platform
