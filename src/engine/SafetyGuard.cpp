// Placeholder until the guard lands: refuses everything.
#include "engine/SafetyGuard.h"

namespace kelvra::SafetyGuard {
std::optional<QString> refusal(const std::filesystem::path&, const std::filesystem::path&, bool)
{
    return QStringLiteral("Thư mục được bảo vệ");
}
} // namespace kelvra::SafetyGuard
