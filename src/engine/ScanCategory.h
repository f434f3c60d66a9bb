#pragma once
// A titled group of scan items, and the result of one scan.

#include "engine/ScanItem.h"

namespace kelvra {

struct ScanCategory {
    QString id;        // key within its module, e.g. "mail"
    QString title;
    QString detail;
    QString symbol;    // symbol name, mapped to an icon by the UI
    std::vector<ScanItem> items;
    bool keepOne = false;   // identical copies: at least one must stay unselected

    bool operator==(const ScanCategory&) const = default;
};

struct ScanOutcome {
    std::vector<ScanCategory> categories;
    bool needsFullDiskAccess = false;

    bool operator==(const ScanOutcome&) const = default;
};

} // namespace kelvra
