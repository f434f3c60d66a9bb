/*
 * Gives the path prefixes of temporary folders, all in lower case and ending in a slash, so
 * callers must lower-case a path before comparing, and "/tmpfiles" does not pass for "/tmp/".
 */
#include "platform/TemporaryFolders.h"

#include <unistd.h>

#include <cstdlib>

namespace kelvra::Platform {

std::vector<QString> temporaryFolderPrefixes()
{
    std::vector<QString> out{QStringLiteral("/tmp/"), QStringLiteral("/private/tmp/"), QStringLiteral("/var/tmp/"),
                             QStringLiteral("/users/shared/"), QStringLiteral("/dev/shm/")};
    QString runtime;
    // An unset or relative XDG_RUNTIME_DIR gives way to /run/user/<uid>.
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir == '/')
        runtime = QString::fromUtf8(dir);
    else
        runtime = QStringLiteral("/run/user/%1").arg(::getuid());
    while (runtime.endsWith(u'/'))
        runtime.chop(1);
    // "/" itself would take every program for a temporary one.
    if (!runtime.isEmpty())
        out.push_back(runtime.toLower() + u'/');
    return out;
}

} // namespace kelvra::Platform
