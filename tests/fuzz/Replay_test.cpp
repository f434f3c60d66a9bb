/*
 * Replays saved fuzz inputs as ordinary parameterised tests, one test per entry of targets(), with
 * the files taken from that target's folders below KELVRA_FUZZ_INPUTS. A second test starts this
 * same executable again, filtered to a single replay and with TMPDIR pointing to a fresh folder,
 * then looks at what remains there. The filter relies on the test names generated at the bottom,
 * so the two must change together.
 */
#include "FuzzTargets.h"
#include "support/ChildProgram.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kelvra::Fuzz::Target;

std::vector<fs::path> inputs(const fs::path& folder)
{
    std::vector<fs::path> out;
    std::error_code ec;
    // Not recursive. The error_code overload turns a missing folder into an end iterator, so the
    // result is an empty list and not an exception.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->is_regular_file())
            out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

class Replay : public testing::TestWithParam<Target> {};

// Each saved input runs through its target to the end: no crash, no abort, no hang.
TEST_P(Replay, EverySavedInputRunsThrough)
{
    const fs::path root(KELVRA_FUZZ_INPUTS);
    const std::string name(GetParam().name);
    const auto seeds = inputs(root / "corpus" / name);
    // Only the seed folder must hold something; an empty or missing found folder is accepted.
    EXPECT_FALSE(seeds.empty()) << "no seed corpus for " << name;
    auto all = seeds;
    const auto found = inputs(root / "found" / name);
    all.insert(all.end(), found.begin(), found.end());
    for (const fs::path& file : all) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(GetParam().run(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), 0);
    }
}

// The scratch folder that the file-reading targets write below is gone once their process has
// ended: every replay is a process of its own, and each would leave one behind.
TEST(FuzzScratch, GoneWhenTheProcessEnds)
{
    std::string made = (fs::temp_directory_path() / "kelvra-scratch-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(made.data()), nullptr);
    const fs::path tmp(made);
    const char* before = std::getenv("TMPDIR");
    // Copied because the pointer from getenv may go stale once setenv changes the variable; the
    // pointer then only tells set from unset.
    const std::string old = before ? before : "";
    ::setenv("TMPDIR", tmp.c_str(), 1);
    const auto replay = kelvra::test::runProgram(
        "/proc/self/exe", {"--gtest_filter=Fuzz/Replay.EverySavedInputRunsThrough/desktop_applications"});
    if (before)
        ::setenv("TMPDIR", old.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    // The count matters: a filter that matches nothing also passes, but with "0 tests".
    EXPECT_TRUE(replay && replay->find("[  PASSED  ] 1 test") != std::string::npos);
    std::vector<std::string> left;   // Qt's own runtime folder may be there too
    for (const auto& e : fs::directory_iterator(tmp))
        if (e.path().filename().string().starts_with("kelvra-fuzz-"))
            left.push_back(e.path().filename().string());
    EXPECT_TRUE(left.empty()) << "left behind: " << (left.empty() ? "" : left.front());
    fs::remove_all(tmp);
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, testing::ValuesIn(kelvra::Fuzz::targets()),
                         [](const testing::TestParamInfo<Target>& info) {
                             std::string n(info.param.name);
                             // gtest allows no hyphen in a parameter name, so desktop-applications
                             // would become desktop_applications. The folder lookup keeps the raw
                             // name.
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

} // namespace
