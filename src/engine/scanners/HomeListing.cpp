/*
 * Lists folders and tests paths against the home folder by comparing resolved locations. Both the
 * path and the home go through realpath first, so a home that is itself reached through a link
 * still matches. The home is resolved anew on each call and no state is kept between calls. A path
 * that cannot be resolved yields an empty listing or false.
 */
#include "engine/scanners/HomeListing.h"

#include "engine/Env.h"
#include "engine/FS.h"
#include "engine/Log.h"
#include "platform/DirectoryNames.h"


#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace kelvra::Scanners {
namespace {

std::optional<std::string> resolved(const std::filesystem::path& p, int* error = nullptr)
{
    char buf[PATH_MAX];
    if (!::realpath(p.c_str(), buf)) {
        if (error)
            *error = errno;
        return std::nullopt;
    }
    return std::string(buf);
}

bool within(const std::string& inner, const std::string& outer)
{
    if (inner == outer)
        return true;
    // The trailing slash keeps /home/abc from counting as inside /home/ab. The root already ends
    // in one, and a second would match no resolved path.
    const std::string prefix = outer == "/" ? outer : outer + "/";
    return inner.compare(0, prefix.size(), prefix) == 0;
}

std::optional<std::string> resolvedHome()
{
    return resolved(Env::home());
}

bool isRefusal(int error)
{
    return error == EACCES || error == EPERM;
}

} // namespace

Listing listFolder(const std::filesystem::path& folder)
{
    Listing out;
    if (folder.empty())
        return out;
    int error = 0;
    const auto real = resolved(folder, &error);
    if (!real) {
        out.refused = isRefusal(error);
        return out;
    }
    const auto home = resolvedHome();
    if (!home || !within(*real, *home))
        return out;
    // Lists by the path as given, not the resolved one, so entries keep the caller's spelling and
    // can be compared with other layout paths.
    auto entries = Platform::folderEntries(folder, &error);
    if (!entries) {
        out.refused = isRefusal(error);
        // A folder that vanished after being resolved, or a path that is no folder, is ordinary
        // and is not logged.
        if (error != ENOENT && error != ENOTDIR)
            qCWarning(lcEngine) << "cannot list folder:" << displayText(folder) << std::strerror(error);
        return out;
    }
    out.entries = std::move(*entries);
    return out;
}

std::vector<std::filesystem::path> list(const std::filesystem::path& folder)
{
    return listFolder(folder).entries;
}

bool present(const std::filesystem::path& path)
{
    struct stat st;
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool insideHome(const std::filesystem::path& path)
{
    if (path.empty() || !path.has_relative_path())
        return false;
    // A bare relative name has an empty parent, which realpath rejects, so the answer is false.
    const auto parent = resolved(path.parent_path());
    const auto home = resolvedHome();
    return parent && home && within(*parent, *home);
}

QString fileName(const std::filesystem::path& path)
{
    return displayText(path.filename());
}

} // namespace kelvra::Scanners
