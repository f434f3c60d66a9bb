#pragma once
// The fifteen modules of the application, in catalogue order, with their display texts,
// colours and sidebar sections. Everything here is constant and safe from any thread.

#include <QColor>
#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace kelvra {

enum class ModuleID {
    smart,
    junk,
    mail,
    trash,
    threats,
    privacy,
    optimization,
    maintenance,
    uninstaller,
    updater,
    extensions,
    lens,
    large,
    duplicates,
    shredder,
};

// All fifteen modules in declaration order.
const std::array<ModuleID, 15>& allModules();

// The short name ("junk", "lens"); also the module's id.
QString toString(ModuleID module);
// The module whose short name is exactly `text` (case-sensitive, no trimming); nullopt otherwise.
std::optional<ModuleID> moduleFromString(QStringView text);

QString title(ModuleID module);
QString symbol(ModuleID module);   // symbol name, mapped to an icon by the UI
QString blurb(ModuleID module);
QColor accent(ModuleID module);                 // the light tint of the module's colour group
std::array<QColor, 2> colors(ModuleID module);  // gradient: brighter first, darker second

struct ModuleSection {
    std::optional<QString> title;   // absent for the first section only
    std::vector<ModuleID> modules;

    bool operator==(const ModuleSection&) const = default;
};

// The sidebar's six sections; reading them in order gives allModules().
const std::vector<ModuleSection>& moduleSections();

// Hashes like the short name, so a module and its name land in the same bucket.
inline size_t qHash(ModuleID module, size_t seed = 0) noexcept { return ::qHash(toString(module), seed); }

} // namespace kelvra

template <>
struct std::hash<kelvra::ModuleID> {
    size_t operator()(kelvra::ModuleID module) const noexcept { return kelvra::qHash(module); }
};
