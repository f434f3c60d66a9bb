// Extensions: add-ons installed for this user only, one category per kind, moved to the Trash
// when removed. Add-ons installed for all users are not looked at.
#include "engine/scanners/Scanners.h"

#include "engine/HomeRoots.h"
#include "engine/scanners/HomeListing.h"
#include "engine/scanners/ScannerRoutines.h"

#include <array>

namespace kelvra::Scanners {
namespace {

using Path = std::filesystem::path;
using Platform::HomeLayout;

// The folder is a pointer to a HomeLayout member, so the table stays constant while the real path
// is read from the layout that each scan obtains.
struct Kind {
    const char* id;   // the folder below Library in a bundle-style home
    Path HomeLayout::*folder;
    const char* title;
    const char* symbol;
};

// Rows are visited in this order, which is therefore the order of the categories in the outcome.
const std::array<Kind, 10> kinds{{
    {"PreferencePanes", &HomeLayout::preferencePanes, "Bảng cài đặt", "switch.2"},
    {"QuickLook", &HomeLayout::quickLook, "Plug-in Quick Look", "eye.fill"},
    {"Spotlight", &HomeLayout::spotlight, "Plug-in Spotlight", "magnifyingglass"},
    {"Screen Savers", &HomeLayout::screenSavers, "Trình bảo vệ màn hình", "sparkles.tv.fill"},
    {"Services", &HomeLayout::services, "Dịch vụ và Quick Action", "gearshape.2.fill"},
    {"Input Methods", &HomeLayout::inputMethods, "Bộ gõ", "keyboard.fill"},
    {"Internet Plug-Ins", &HomeLayout::internetPlugIns, "Plug-in Internet", "network"},
    {"Audio/Plug-Ins/Components", &HomeLayout::audioComponents, "Plug-in âm thanh AU", "waveform"},
    {"Audio/Plug-Ins/VST", &HomeLayout::vstPlugIns, "Plug-in âm thanh VST", "waveform"},
    {"Audio/Plug-Ins/VST3", &HomeLayout::vst3PlugIns, "Plug-in âm thanh VST3", "waveform"},
}};


} // namespace

ScanOutcome extensions(ScanContext& context)
{
    const HomeLayout layout = HomeRoots::current();
    ScanOutcome outcome;
    for (const auto& kind : kinds) {
        // A freedesktop home keeps file-manager actions in one folder per file manager.
        std::vector<Path> folders{layout.*kind.folder};
        // Comparing member pointers picks out the Services row. Its additional folders join the
        // same list, so they end up in one category instead of one category per folder.
        if (kind.folder == &HomeLayout::services)
            folders.insert(folders.end(), layout.moreServices.begin(), layout.moreServices.end());
        std::vector<Path> entries;
        for (const Path& folder : folders)
            for (auto& e : list(folder)) {
                // Copied, because filename() returns a temporary and the entry itself is moved
                // from below.
                const std::string name = e.filename().native();
                // The listing includes hidden entries, so they are dropped here, together with the
                // "Icon\r" file in which Finder keeps a folder's custom icon.
                if (name.starts_with('.') || name == "Icon\r")
                    continue;
                entries.push_back(std::move(e));
            }
        auto items = sized(entries, context, 1, [](const Path& p, std::int64_t size) {
            // The name loses its last extension and the detail keeps it: Foo.prefPane is shown as
            // Foo, with Foo.prefPane as the detail.
            return ScanItem{.name = fileName(p.stem()), .detail = fileName(p), .paths = {p}, .size = size,
                            .mode = RemovalMode::trash};
        });
        // A kind with nothing to offer gets no category at all.
        if (items.empty())
            continue;
        outcome.categories.push_back(
            {.id = QString::fromUtf8(kind.id), .title = QString::fromUtf8(kind.title),
             .detail = QStringLiteral("Cài cho riêng tài khoản của bạn. Gỡ sẽ chuyển vào Thùng rác."),
             .symbol = QString::fromUtf8(kind.symbol), .items = std::move(items)});
    }
    return withIdentities(std::move(outcome));
}

} // namespace kelvra::Scanners
