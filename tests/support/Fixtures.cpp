/*
 * Looks an archive up below the compile-time fixtures folder and has tar unpack it through
 * runProgram, so a nonzero exit of tar counts as failure.
 */
#include "support/Fixtures.h"

#include "support/ChildProgram.h"

namespace kelvra::test {

bool unpackFixture(const std::string& name, const std::filesystem::path& into)
{
    const std::filesystem::path archive = std::filesystem::path(KELVRA_FIXTURES_DIR) / name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(archive, ec))
        return false;
    std::filesystem::create_directories(into, ec);
    // With --no-same-owner the files belong to the current user even under root.
    return runProgram("tar", {"-xzf", archive.native(), "-C", into.native(), "--strip-components=1",
                              "--no-same-owner"})
        .has_value();
}

} // namespace kelvra::test
