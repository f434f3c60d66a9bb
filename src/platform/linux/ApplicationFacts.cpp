/*
 * Reports no last-used date for any application and no store receipt, unless a test has set its
 * own receipt check.
 */
#include "platform/ApplicationFacts.h"

#include <mutex>

namespace kelvra::Platform {
namespace {

std::mutex checkMutex;
std::function<bool(const std::filesystem::path&)> testCheck;

} // namespace

std::optional<QDateTime> lastUsedDate(const std::filesystem::path&)
{
    return std::nullopt;
}

bool hasStoreReceipt(const std::filesystem::path& bundle)
{
    std::function<bool(const std::filesystem::path&)> check;
    {
        // Copied under the lock but called after it is released, so a check can call the setter
        // without deadlocking.
        std::lock_guard g(checkMutex);
        check = testCheck;
    }
    return check ? check(bundle) : false;
}

void setStoreReceiptCheckForTesting(std::function<bool(const std::filesystem::path&)> check)
{
    std::lock_guard g(checkMutex);
    testCheck = std::move(check);
}

} // namespace kelvra::Platform
