#include "services/InstalledApp.h"

#include "engine/ScanItem.h"

namespace kelvra {

QString InstalledApp::id() const
{
    return pathText(url);
}

} // namespace kelvra
