#pragma once
// The last check before anything is removed: fixed rules on the path alone.

#include <QString>

#include <filesystem>
#include <optional>

namespace kelvra::SafetyGuard {

// nullopt when url may be removed, otherwise the refusal text ("Thư mục được bảo vệ", or in
// test mode for a path outside the test home "Ngoài thư mục kiểm thử"). Any thread.
std::optional<QString> refusal(const std::filesystem::path& url, const std::filesystem::path& home,
                               bool testMode);

} // namespace kelvra::SafetyGuard
