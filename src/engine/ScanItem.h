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

struct ScanItem {
    QString name;
    QString detail;
    std::vector<std::filesystem::path> paths;   // removed one after the other, in this order
    std::int64_t size = 0;                       // allocated bytes
    std::optional<QDateTime> date;
    RemovalMode mode = RemovalMode::trash;
    bool preselected = false;
    std::optional<QString> requiresQuit;         // bundle identifier that must not be running

    // Identity for selection and reporting: the first path's text, else the name.
    QString id() const;

    bool operator==(const ScanItem&) const = default;
};

} // namespace kelvra
