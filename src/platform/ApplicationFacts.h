#pragma once
// Facts about an installed application bundle that a desktop with a metadata index and an
// application store would know. Linux has neither: each function says what "not available"
// means for its caller.

#include <QDateTime>

#include <filesystem>
#include <functional>
#include <optional>

namespace kelvra::Platform {

// When the application was last used, from the system's metadata index. Linux has no such
// index: always nullopt (the screens then show no date). Safe from any thread.
std::optional<QDateTime> lastUsedDate(const std::filesystem::path& bundle);

// Whether the bundle was installed from the application store (its receipt file is
// honoured). No application store installs bundles on Linux, so a receipt is not
// available and the answer is false: such a bundle is not checked against the store,
// and bundles named like the operating system's own are left out. Safe from any thread.
bool hasStoreReceipt(const std::filesystem::path& bundle);

// Tests only: answer hasStoreReceipt with this function (an empty one restores the real
// answer).
void setStoreReceiptCheckForTesting(std::function<bool(const std::filesystem::path&)> check);

} // namespace kelvra::Platform
