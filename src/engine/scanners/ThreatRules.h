#pragma once
// The rules that judge one launch item (a launch agent's property list, or an autostart
// desktop entry read as one) for signs of adware and suspicious start-up behaviour.

#include "platform/DesktopEntry.h"

#include <QSet>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace kelvra::Scanners {

// Lower-case names of known adware families; a name matches a whole word only.
const QSet<QString>& knownAdware();

struct Inspection {
    QString reason;      // shown as the finding's detail
    bool known = false;  // the known-name rule fired
    bool operator==(const Inspection&) const = default;
};

// Judges a launch property list ("Program", "ProgramArguments") under the given label; the
// first rule that fires decides: known adware name in label or program, remote code run at
// start-up, a program in a temporary folder, an altered code signature, a missing program.
// nullopt when none fires. Reads the file system, changes nothing. Safe from any thread.
std::optional<Inspection> inspect(const QVariantMap& plist, const QString& label);

// An autostart entry as the launch dictionary inspect() judges: its Exec arguments as
// "ProgramArguments".
QVariantMap launchDictionary(const Platform::DesktopEntry& entry);

} // namespace kelvra::Scanners
