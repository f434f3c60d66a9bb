#pragma once
// One removable thing found by a scan, and how the cleaner removes it.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace kelvra {

enum class RemovalMode { delete_, trash };

// Which file-system object a path named when it was found: device and inode of the entry
// itself (a link as the link). inode 0: not known.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    // The entry at path now; not known when it cannot be examined.
    static FileIdentity of(const std::filesystem::path& path);
    bool known() const { return inode != 0; }
    bool operator==(const FileIdentity&) const = default;
};

struct ScanItem {
    QString name;
    QString detail;
    std::vector<std::filesystem::path> paths;   // removed one after the other, in this order
    std::int64_t size = 0;                       // allocated bytes
    std::optional<QDateTime> date;
    RemovalMode mode = RemovalMode::trash;
    bool preselected = false;
    std::optional<QString> requiresQuit;         // bundle identifier that must not be running
    // What each path named when the scan found it, in the order of paths; the cleaner removes
    // a path only while it still names that entry. Empty (or shorter): not checked.
    std::vector<FileIdentity> identities;

    // Records the identities of the paths as they are now: scanners call it for what they found.
    void recordIdentities();

    // Identity for selection and reporting: the first path's text, else the name.
    QString id() const;

    bool operator==(const ScanItem&) const = default;
};

} // namespace kelvra
