#pragma once
// Freedesktop desktop entries (.desktop files), as used for XDG autostart: the keys of the
// "[Desktop Entry]" group, and the Exec line split into a program and its arguments.

#include <QMap>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>

namespace kelvra {

struct DesktopEntry {
    // Keys of the main group with string escapes (\s \n \t \r \\) resolved. Localized keys
    // ("Name[vi]") are kept under their full name.
    QMap<QString, QString> values;

    QString value(const QString& key) const { return values.value(key); }
    // A boolean key: only "true" is true.
    bool flag(const QString& key) const { return values.value(key) == QLatin1String("true"); }

    // Hidden=true: the entry counts as deleted (it masks a system entry of the same name).
    bool isHidden() const { return flag(QStringLiteral("Hidden")); }

    // The Exec line split into arguments, quotes and escapes resolved, field codes (%f, %U,
    // ...) dropped and "%%" kept as "%". Empty when there is no Exec or it is malformed.
    QStringList arguments() const { return splitExec(value(QStringLiteral("Exec"))); }

    static QStringList splitExec(const QString& exec);

    // Parses the text of a desktop entry; nullopt when it has no "[Desktop Entry]" group.
    static std::optional<DesktopEntry> parse(const QByteArray& text);

    // Reads a regular file (never through a symlink, never a FIFO or device, at most
    // maxFileSize bytes) and parses it; nullopt on any problem. Safe from any thread.
    static std::optional<DesktopEntry> read(const std::filesystem::path& file);

    static constexpr std::int64_t maxFileSize = 1024 * 1024;

    bool operator==(const DesktopEntry&) const = default;
};

} // namespace kelvra
