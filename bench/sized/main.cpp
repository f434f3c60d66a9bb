// kelvra-bench-sized: how measuring many candidate folders in parallel (Scanners::sized)
// scales against measuring them one after another. Builds its own tree of 1,000 folders
// under a temporary directory and removes it afterwards.
#include "engine/FS.h"
#include "engine/scanners/ScannerRoutines.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace kelvra;
namespace fs = std::filesystem;

namespace {

// Each candidate holds 30 files of its own and 3 × 6 in subfolders, 48 in all, so the tree has
// 48,000 files. The benchmark names below spell out 1000 as well.
constexpr int folders = 1000;
constexpr int filesPerFolder = 30;
constexpr int subfolders = 3;
constexpr int filesPerSubfolder = 6;

// Filled by buildTree() before the benchmarks run and only read by them.
std::vector<fs::path> candidates;

void touch(const fs::path& p, std::size_t bytes)
{
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::string data(bytes, 'x');
    if (::write(fd, data.data(), data.size()) < 0) {}
    ::close(fd);
}

fs::path buildTree()
{
    char tmpl[] = "/tmp/kelvra-bench-sized-XXXXXX";
    // mkdtemp writes the final name over the X's, so tmpl must be a writable array.
    if (!::mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    const fs::path root = tmpl;
    for (int i = 0; i < folders; ++i) {
        const fs::path d = root / ("candidate-" + std::to_string(i));
        fs::create_directory(d);
        // Sizes run from 1 to 9,000 bytes: folder 2, file 10 gives (62 + 9770) % 9000 + 1 = 833.
        for (int f = 0; f < filesPerFolder; ++f)
            touch(d / ("file-" + std::to_string(f)), std::size_t(1 + (i * 31 + f * 977) % 9000));
        for (int s = 0; s < subfolders; ++s) {
            const fs::path sub = d / ("sub-" + std::to_string(s));
            fs::create_directory(sub);
            for (int f = 0; f < filesPerSubfolder; ++f)
                touch(sub / ("file-" + std::to_string(f)), 4096);
        }
        candidates.push_back(d);
    }
    return root;
}

ScanItem make(const fs::path& url, std::int64_t size)
{
    ScanItem item;
    item.name = QString::fromStdString(url.filename().native());
    item.paths = {url};
    item.size = size;
    return item;
}

void parallel(benchmark::State& state)
{
    for (auto _ : state) {
        ScanContext ctx;
        benchmark::DoNotOptimize(Scanners::sized(candidates, ctx, 0, make));
    }
    state.counters["workers"] = FS::workerCount();
}

// Each call gets a single candidate, so there is never a second folder to measure beside it.
void oneAfterAnother(benchmark::State& state)
{
    for (auto _ : state) {
        ScanContext ctx;
        for (const auto& c : candidates)
            benchmark::DoNotOptimize(Scanners::sized({c}, ctx, 0, make));
    }
}

// Wall-clock time is compared, because the main thread's processor time would miss work done on
// other threads.
BENCHMARK(parallel)->Name("sized/1000 folders/parallel")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(oneAfterAnother)->Name("sized/1000 folders/one after another")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const fs::path root = buildTree();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // With an error code, a failed removal does not throw after the results are out.
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
