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
        return ScanItem{.name = fileName(inside.empty() ? p : inside.front()),
                        .detail = QStringLiteral("Bản sao cục bộ, email gốc vẫn còn"), .paths = {p}, .size = size,
                        .mode = RemovalMode::delete_, .preselected = true};
    });
    if (!items.empty())
        outcome.categories.push_back({.id = QStringLiteral("mail"), .title = QStringLiteral("Tệp đính kèm đã mở"),
                                      .detail = QStringLiteral("Bản sao tạo ra khi bạn mở tệp đính kèm trong Mail."),
                                      .symbol = QStringLiteral("paperclip"), .items = std::move(items)});
    return withIdentities(std::move(outcome));
}

} // namespace kelvra::Scanners
