#include "engine/ScanItem.h"

#include "engine/FS.h"

namespace kelvra {

QString ScanItem::id() const
{
    return paths.empty() ? name : pathText(paths.front());
}

} // namespace kelvra
