/*
 * Finds the user's name and home from the password database first and the environment second; the
 * remaining functions have fixed behaviour on Linux.
 */
#include "platform/Platform.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace kelvra::Platform {

std::filesystem::path userHome()
{
    // The reentrant form: getpwuid's result lives in a buffer shared by every thread.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(std::size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd* pw = nullptr;
    int err;
    // ERANGE means the entry did not fit: the buffer doubles, and growth stops once it reaches 1
    // MiB.
    while ((err = ::getpwuid_r(::getuid(), &entry, buf.data(), buf.size(), &pw)) == ERANGE && buf.size() < (1u << 20))
        buf.resize(buf.size() * 2);
    if (err == 0 && pw && pw->pw_dir && *pw->pw_dir)
        return pw->pw_dir;
    if (const char* h = std::getenv("HOME"); h && *h)
        return h;
    // Callers always get a non-empty absolute path or whatever HOME holds.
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
