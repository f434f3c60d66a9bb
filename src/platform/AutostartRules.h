#pragma once
// What the desktop session does with an XDG autostart entry: the keys it honours, as GLib's
// and dex's readers apply them. Safe from any thread.

#include "platform/DesktopEntry.h"

#include <QStringList>

namespace kelvra::Platform {

// Why the session does not start an entry; none when it does.
enum class AutostartSkip {
    none,
    hidden,          // Hidden=true
    switchedOff,     // X-GNOME-Autostart-enabled=false
    otherDesktop,    // OnlyShowIn / NotShowIn leave out every desktop of this session
    programMissing,  // its TryExec program is not there
};

// desktops: the session's desktop names in order of preference (currentDesktops()). The
// first of them that OnlyShowIn or NotShowIn names decides; when none is named, an entry
// with OnlyShowIn is left out. TryExec is an absolute path to an executable file, or a
// program on PATH.
AutostartSkip autostartSkip(const DesktopEntry& entry, const QStringList& desktops);

// XDG_CURRENT_DESKTOP split at ':' ("ubuntu:GNOME"); empty when unset.
QStringList currentDesktops();

} // namespace kelvra::Platform
