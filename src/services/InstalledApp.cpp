/*
 * Derives a record's identity from its location, as text.
 */
#include "services/InstalledApp.h"

#include "engine/FS.h"

namespace kelvra {

QString InstalledApp::id() const
{
    return pathText(url);
}

} // namespace kelvra
