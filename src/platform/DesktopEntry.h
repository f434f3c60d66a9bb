#pragma once
// Freedesktop desktop entries (.desktop files: application menus, XDG autostart folders):
// parsing into groups of keys, booleans read as the desktops read them, the Exec key split
// into arguments, and editing one key while keeping the rest of the file as it was. The one
// reader of such files; safe from any thread.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace kelvra::Platform {

struct DesktopEntry {
    struct Group {
        QString name;                                   // "Desktop Entry", "Desktop Action x"
        std::vector<std::pair<QString, QString>> keys;  // in file order; values unescaped
        bool operator==(const Group&) const = default;
    };
    std::vector<Group> groups;   // in file order

    bool operator==(const DesktopEntry&) const = default;

    static constexpr const char* mainGroup = "Desktop Entry";
    // Larger files are refused: real entries are a few kilobytes.
    static constexpr std::int64_t maxFileSize = 1024 * 1024;

    // The value of key in group (the last one when repeated); nullopt when absent.
    std::optional<QString> value(const QString& key, const QString& group = mainGroup) const;
    // A boolean key: "true" or "1" is true, "false" or "0" false, anything else (or absent)
    // is fallback.
    bool boolean(const QString& key, bool fallback, const QString& group = mainGroup) const;

    // Parses the text; lines before the first group header and malformed lines are ignored.
    // nullopt when there is no "Desktop Entry" group at all.
    static std::optional<DesktopEntry> parse(const QByteArray& text);
    // Reads a regular file (never through a symlink, never a FIFO or device, at most
    // maxFileSize) and parses it; nullopt on any problem.
    static std::optional<DesktopEntry> read(const std::filesystem::path& file);
    // The same, but a symbolic link (a menu entry linked into an autostart or applications
    // folder) is followed, as the session does, still only to a regular file.
    static std::optional<DesktopEntry> readFollowingLink(const std::filesystem::path& file);

    // The Exec value split into arguments by the quoting rules of the freedesktop standard for
    // desktop entries; field codes (%f, %U, ...) are dropped and "%%" becomes "%".
    // Empty on unbalanced quotes.
    static QStringList execArguments(const QString& exec);

    // text with key set to value in group: every existing line of the key is replaced (in
    // each occurrence of the group), otherwise a line is added at the end of the group's
    // first occurrence; a missing group is appended.
    // Everything else, comments and other groups included, is kept byte for byte.
    static QByteArray withKey(const QByteArray& text, const QString& key, const QString& value,
                              const QString& group = mainGroup);
};

} // namespace kelvra::Platform
