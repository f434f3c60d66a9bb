#pragma once
// What one cleaning run freed, removed and failed to remove.

#include <QSet>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <vector>

namespace kelvra {

struct CleanReport {
    struct Failure {
        QUuid id = QUuid::createUuid();   // fresh per row: two failures of one item are two rows
        QString name;
        QString reason;

        bool operator==(const Failure&) const = default;
    };

    std::int64_t freed = 0;     // bytes gone from delete-mode items
    std::int64_t trashed = 0;   // bytes gone from their place for trash-mode items
    QSet<QString> removed;      // ids of items handled without any failure
    std::vector<Failure> failures;

    bool operator==(const CleanReport&) const = default;
};

} // namespace kelvra
