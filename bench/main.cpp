// kelvra-bench: a small command-line front to the engine, so its speed and results can be
// compared with other tools on the same folders. Plain text, one record a line, tab-separated,
// paths written as their raw bytes.
#include "engine/FS.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

using namespace kelvra;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: kelvra-bench measure PATH... | scan MODULE | index PATH\n");
    return 2;
}

int measure(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    for (int i = 2; i < argc; ++i) {
        ScanContext ctx;
        const std::int64_t total = FS::walk(argv[i], ctx);
        std::printf("%lld\t%s\n", static_cast<long long>(total), argv[i]);
    }
    return 0;
}

} // namespace

// Commands added by the modules that provide them.
std::map<std::string, std::function<int(int, char**)>>& benchCommands()
{
    static std::map<std::string, std::function<int(int, char**)>> commands{{"measure", measure}};
    return commands;
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    auto& commands = benchCommands();
    auto it = commands.find(argv[1]);
    if (it == commands.end())
        return usage();
    return it->second(argc, argv);
}
