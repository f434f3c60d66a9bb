#pragma once
// Folder extensions and file kinds shared by the large-file scanner and the duplicate finder.
// The sets hold lower-case extensions; ask them with a lower-cased extension.

#include <QSet>
#include <QString>

#include <filesystem>

namespace kelvra::Scanners {

// Libraries of media applications: never entered, never reported.
const QSet<QString>& opaque();

// Folders measured and reported as one item (applications, virtual machines, document
// bundles, ...), never entered.
const QSet<QString>& packages();

// The kind key of a file extension (case-insensitive): "video", "image" (disk images and
// virtual machines), "archive", "photo", "audio", "document" or "other".
QString kind(const QString& extension);

// What follows the last "." of a name, lower-cased; empty for no dot, a leading dot alone
// (".profile") or a trailing dot.
QString lowerExtension(const std::filesystem::path& name);

// A folder for display: the home folder as "~" when the folder is the home or lies inside
// it (a prefix only at a component boundary), the full path otherwise.
QString homeRelative(const std::filesystem::path& folder, const std::filesystem::path& home);

} // namespace kelvra::Scanners
