#pragma once
// Flatpak, the Linux counterpart of application bundles: each application is one installed
// unit with a reverse-DNS identifier, its user data sits in ~/.var/app/<id>, and its remote
// knows newer versions. Everything is asked of the `flatpak` program with fixed argument
// lists; identifiers read from its output are checked before they are ever passed back.

#include "engine/Shell.h"
#include "services/InstalledApp.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace kelvra::Flatpak {

// One row of `flatpak list --app`.
struct Listed {
    QString id;
    QString name;
    QString version;
    QString installation;   // "user" or "system"
    std::int64_t size = 0;  // installed size in bytes

    bool operator==(const Listed&) const = default;
};

// One row of `flatpak remote-ls --updates --app`.
struct Available {
    QString id;
    QString version;
    QString origin;   // the remote's name

    bool operator==(const Available&) const = default;
};

// A Flatpak application identifier (Platform::isFlatpakIdentifier).
bool isValidIdentifier(const QString& id);

// flatpak's size text as it prints it in any locale ("412.2\u00a0MB", "1,5\u00a0GB",
// "204.8?kB", "980 bytes"), in bytes; 0 when unreadable, never negative.
std::int64_t parseSize(const QString& text);

// The rows of `flatpak list --app --columns=application,name,version,installation,size`
// (tab-separated). Rows with an invalid identifier or an installation other than the
// user's or the system's are left out; malformed text gives what could be read.
std::vector<Listed> parseList(const QString& output);

// The rows of `flatpak remote-ls --updates --app --columns=application,version,origin`.
std::vector<Available> parseUpdates(const QString& output);

// The program: `flatpak` on PATH. In test mode only KELVRA_FLATPAK names it, so a test run
// never reads or changes the machine's real installations. nullopt: no Flatpak here.
std::optional<QString> program();

// The folder of the installation's applications: the user's under $XDG_DATA_HOME/flatpak
// (~/.local/share/flatpak; the test home's in test mode), the system's /var/lib/flatpak.
std::filesystem::path applicationsFolder(const QString& installation);

// The bounds of each kind of call: the local listing is quick; the remotes are asked over
// the network; an uninstall may wait for the system's authorisation prompt.
inline const Shell::Limits listLimits{std::chrono::seconds(60), 4 * 1024 * 1024, {}};
inline const Shell::Limits remoteLimits{std::chrono::minutes(2), 4 * 1024 * 1024, {}};
inline const Shell::Limits uninstallLimits{std::chrono::minutes(10), 4 * 1024 * 1024, {}};

// The installed applications as the uninstaller sees them, each with its exported icon
// (exportedIcon) as icon; empty without Flatpak or when the command fails or is stopped.
// Blocking; any thread.
std::vector<InstalledApp> installed(const Shell::Limits& limits = listLimits);

// Newer versions known to the remotes; empty when the command fails or is stopped.
// Blocking; any thread.
std::vector<Available> updates(const Shell::Limits& limits = remoteLimits);

// Removes app (a Flatpak application) from its installation, without questions; the
// system installation asks for authorisation itself. Blocking; any thread.
Shell::Result uninstall(const InstalledApp& app, const Shell::Limits& limits = uninstallLimits);

// Starts the Flatpak application (flatpak run <id>) without waiting for it; false when it
// could not be started.
bool launch(const InstalledApp& app);

// The icon the application exports for the desktop (its deployed export/share/icons/hicolor:
// the scalable one, else the largest PNG), nullopt when it exports none. Only regular files.
std::optional<std::filesystem::path> exportedIcon(const InstalledApp& app);

// The user's data folder of the application with this identifier: ~/.var/app/<id>.
std::filesystem::path dataFolder(const QString& id);

} // namespace kelvra::Flatpak
