/*
 * Answers a signature query with notAvailable unless a test has installed its own check, which is
 * then used instead.
 */
#include "platform/CodeSignature.h"

#include <mutex>

namespace kelvra::Platform {
namespace {
std::mutex mutex;
std::function<CodeSignature(const std::filesystem::path&)> forced;
} // namespace

CodeSignature checkCodeSignature(const std::filesystem::path& program)
{
    std::function<CodeSignature(const std::filesystem::path&)> check;
    {
        std::lock_guard g(mutex);
        // Copied under the lock, called outside it, so a slow check does not hold up the setter.
        check = forced;
    }
    return check ? check(program) : CodeSignature::notAvailable;
}

void setCodeSignatureCheckForTesting(std::function<CodeSignature(const std::filesystem::path&)> check)
{
    std::lock_guard g(mutex);
    forced = std::move(check);
}

} // namespace kelvra::Platform
