// Trash: every top-level entry, deleted permanently, of the home Trash and of the user's
// Trash on every other mounted file system. A Trash that does not exist is simply empty; only
// a listing the system refuses asks for Full Disk Access.
#include "engine/scanners/Scanners.h"

#include "engine/Env.h"
#include "engine/FS.h"
#include "engine/HomeRoots.h"
#include "engine/scanners/HomeListing.h"
#include "engine/scanners/ScannerRoutines.h"
#include "platform/DirectoryNames.h"
#include "platform/Trash.h"
#include "platform/Wording.h"

#include <sys/stat.h>

namespace kelvra::Scanners {
namespace {

const std::string recordSuffix = ".trashinfo";

struct OneTrash {
    std::filesystem::path files;   // its entries
    std::filesystem::path info;    // its records; empty where it keeps none
    bool inHome = false;           // listed under the home folder's rules
};

// A Trash whose folders are links or someone else's would list (and empty) whatever they
// lead to: such a Trash lists nothing.
bool usable(const OneTrash& t)
{
    if (!t.info.empty())
        return Platform::isUsableTrash(t.files.parent_path());
    struct stat st;
    return ::lstat(t.files.c_str(), &st) != 0 || !S_ISLNK(st.st_mode);
}

std::vector<OneTrash> trashes()
{
    const auto layout = HomeRoots::current();
    std::vector<OneTrash> out{{layout.trash, layout.trashInfo, true}};
    if (!Env::isTestMode())
        for (const auto& trash : Platform::topDirectoryTrashes(Platform::homeTrash()))
            out.push_back({trash / "files", trash / "info", false});
    return out;
}

std::vector<std::filesystem::path> listed(const std::filesystem::path& folder, bool inHome, bool& refused)
{
    if (inHome) {
        Listing listing = listFolder(folder);
        refused = refused || listing.refused;
        return std::move(listing.entries);
    }
    return Platform::folderEntries(folder).value_or(std::vector<std::filesystem::path>{});
}

} // namespace

ScanOutcome trash(ScanContext& context)
{
    ScanOutcome outcome;
    const std::vector<OneTrash> all = trashes();
    std::vector<std::filesystem::path> entries;
    for (const OneTrash& t : all) {
        if (!usable(t))
            continue;
        bool refused = false;
        for (auto& e : listed(t.files, t.inHome, refused))
            if (e.filename() != ".DS_Store")
                entries.push_back(std::move(e));
        if (refused && t.inHome) {
            outcome.needsFullDiskAccess = true;
            return outcome;
        }
        // Records whose entry is missing (a move cut short between the two) are part of the
        // Trash too: emptying it removes them.
        if (t.info.empty())
            continue;
        for (auto& record : listed(t.info, t.inHome, refused)) {
            const std::string n = record.filename().native();
            if (n.size() > recordSuffix.size() && n.ends_with(recordSuffix)
                && !present(t.files / n.substr(0, n.size() - recordSuffix.size())) && (!t.inHome || insideHome(record)))
                entries.push_back(std::move(record));
        }
    }
    auto items = sized(entries, context, 0, [&](const std::filesystem::path& p, std::int64_t size) {
        ScanItem item{.name = fileName(p), .detail = QStringLiteral("Xoá vĩnh viễn"), .paths = {p}, .size = size,
                      .mode = RemovalMode::delete_, .preselected = true};
        // A freedesktop Trash keeps a record per entry; it goes with the entry so no orphan
        // record is left behind, and its bytes are freed with it.
        for (const OneTrash& t : all) {
            if (t.info.empty() || p.parent_path() != t.files)
                continue;
            auto info = t.info / p.filename();
            info += recordSuffix;
            if (present(info) && (!t.inHome || insideHome(info))) {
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
    return withIdentities(std::move(outcome));
}

} // namespace kelvra::Scanners
