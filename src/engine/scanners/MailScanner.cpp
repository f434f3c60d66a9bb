// Mail attachments: the local copies the mail application keeps of opened attachments, one
// folder each. Deleting them loses nothing: the messages still hold the attachments.
#include "engine/scanners/Scanners.h"

#include "engine/Env.h"
#include "engine/HomeRoots.h"
#include "engine/scanners/HomeListing.h"
#include "engine/scanners/ScannerRoutines.h"

namespace kelvra::Scanners {

ScanOutcome mail(ScanContext& context)
{
    ScanOutcome outcome;
    if (!Env::isTestMode() && !Env::hasFullDiskAccess()) {
        outcome.needsFullDiskAccess = true;
        return outcome;
    }
    const auto folder = HomeRoots::current().mailDownloads;
    auto items = sized(list(folder), context, 1, [](const std::filesystem::path& p, std::int64_t size) {
        const auto inside = list(p);
        ScanItem item;
        item.name = fileName(inside.empty() ? p : inside.front());
        item.detail = QStringLiteral("Bản sao cục bộ, email gốc vẫn còn");
        item.paths = {p};
        item.size = size;
        item.mode = RemovalMode::delete_;
        item.preselected = true;
        return item;
    });
    if (!items.empty())
        outcome.categories.push_back(category(QStringLiteral("mail"), QStringLiteral("Tệp đính kèm đã mở"),
                                              QStringLiteral("Bản sao tạo ra khi bạn mở tệp đính kèm trong Mail."),
                                              QStringLiteral("paperclip"), std::move(items)));
    return outcome;
}

} // namespace kelvra::Scanners
