/*
 * Ties an item's paths to the file-system entries they name at this moment.
 */
#include "engine/ScanItem.h"

#include "engine/FS.h"

#include <sys/stat.h>

namespace kelvra {

FileIdentity FileIdentity::of(const std::filesystem::path& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return {};
    return {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
}

void ScanItem::recordIdentities()
{
    identities.clear();
    // A path that fails still adds an unknown identity, so both lists keep matching indexes.
    for (const auto& p : paths)
        identities.push_back(FileIdentity::of(p));
}

QString ScanItem::id() const
{
    return paths.empty() ? name : pathText(paths.front());
}

} // namespace kelvra
