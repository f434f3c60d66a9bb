// Trash: every top-level entry, deleted permanently. A Trash that does not exist is simply
// empty; only a listing the system refuses asks for Full Disk Access.
#include "engine/scanners/Scanners.h"

#include "engine/FS.h"
#include "engine/HomeRoots.h"
#include "engine/scanners/HomeListing.h"
#include "engine/scanners/ScannerRoutines.h"
#include "platform/Wording.h"

namespace kelvra::Scanners {

ScanOutcome trash(ScanContext& context)
{
    ScanOutcome outcome;
    const auto layout = HomeRoots::current();
    Listing listing = listFolder(layout.trash);
    if (listing.refused) {
        outcome.needsFullDiskAccess = true;
        return outcome;
    }
    std::vector<std::filesystem::path> entries;
    for (auto& e : listing.entries)
        if (e.filename() != ".DS_Store")
            entries.push_back(std::move(e));
    const auto infoFolder = layout.trashInfo;
    // Records whose entry is missing (a move cut short between the two) are part of the
    // Trash too: emptying it removes them.
    if (!infoFolder.empty()) {
        static const std::string suffix = ".trashinfo";
        for (auto& record : listFolder(infoFolder).entries) {
            const std::string n = record.filename().native();
            if (n.size() > suffix.size() && n.ends_with(suffix)
                && !present(layout.trash / n.substr(0, n.size() - suffix.size())) && insideHome(record))
                entries.push_back(std::move(record));
        }
    }
    auto items = sized(entries, context, 0, [&](const std::filesystem::path& p, std::int64_t size) {
        ScanItem item{.name = fileName(p), .detail = QStringLiteral("Xoá vĩnh viễn"), .paths = {p}, .size = size,
                      .mode = RemovalMode::delete_, .preselected = true};
        // A freedesktop Trash keeps a record per entry; it goes with the entry so no orphan
        // record is left behind, and its bytes are freed with it.
        if (!infoFolder.empty() && p.parent_path() != infoFolder) {
            auto info = infoFolder / p.filename();
            info += ".trashinfo";
            if (present(info) && insideHome(info)) {
                const std::int64_t record = FS::walk(info, context);
                context.addBytes(record);
                item.size += record;
                item.paths.push_back(std::move(info));
            }
        }
        return item;
    });
    if (!items.empty())
        outcome.categories.push_back({.id = QStringLiteral("trash"),
                                      .title = Platform::platformWording(QStringLiteral("Thùng rác trên máy Mac")),
                                      .detail = QStringLiteral("Các mục này sẽ bị xoá vĩnh viễn."),
                                      .symbol = QStringLiteral("trash.fill"), .items = std::move(items)});
    return outcome;
}

} // namespace kelvra::Scanners
