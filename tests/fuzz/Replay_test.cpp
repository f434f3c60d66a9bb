#include "FuzzTargets.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, testing::ValuesIn(kelvra::Fuzz::targets()),
                         [](const testing::TestParamInfo<Target>& info) {
                             std::string n(info.param.name);
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

} // namespace
