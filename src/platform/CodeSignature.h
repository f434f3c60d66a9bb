#pragma once
// Static validity of a program's code signature (resources not validated). Linux programs
// carry no such signature: the check is not available, and a rule that looks for altered
// signatures finds nothing.

#include <filesystem>
#include <functional>

namespace kelvra::Platform {

enum class CodeSignature {
    valid,          // signed, and the signature matches the code
    modified,       // signed, but the code or its signature was changed afterwards
    unsigned_,      // no signature
    notAvailable,   // no signature service here, or it could not judge the file
};

// Linux: always notAvailable. Safe from any thread.
CodeSignature checkCodeSignature(const std::filesystem::path& program);

// Tests only: answer checkCodeSignature with this function (an empty one restores the real
// answer).
void setCodeSignatureCheckForTesting(std::function<CodeSignature(const std::filesystem::path&)> check);

} // namespace kelvra::Platform
