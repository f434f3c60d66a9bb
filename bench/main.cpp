// kelvra-bench: a small command-line front to the engine, so its speed and results can be
// compared with other tools on the same folders. Plain text, one record a line, tab-separated,
// paths written as their raw bytes.
#include "engine/FS.h"
#include "engine/HomeRoots.h"
#include "engine/scanners/Scanners.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

using namespace kelvra;

int indexCommand(const char* path);   // IndexCommand.cpp
int statsCommand(int argc, char** argv);   // StatsCommand.cpp
int parseCommand(int argc, char** argv);   // ParseCommand.cpp
int appsCommand(int argc, char** argv);    // AppsCommand.cpp

namespace {

int usage()
{
    std::fprintf(stderr, "usage: kelvra-bench measure PATH... | scan MODULE | index PATH | stats [COUNT] | parse TARGET FILE... | apps\n");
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

void putField(const QString& text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, std::size_t(b.size()), stdout);
}

int scan(int argc, char** argv)
{
    static const std::map<std::string, Scanners::Scanner> scanners{
        {"junk", Scanners::junk},         {"mail", Scanners::mail},
        {"trash", Scanners::trash},       {"threats", Scanners::threats},
        {"privacy", Scanners::privacy},   {"extensions", Scanners::extensions},
        {"large", Scanners::large},       {"duplicates", Scanners::duplicates},
    };
    if (argc != 3)
        return usage();
    auto it = scanners.find(argv[2]);
    if (it == scanners.end()) {
        std::fprintf(stderr, "kelvra-bench: no scanner for module '%s'\n", argv[2]);
        return 2;
    }
    // A test home is bundle-styled; KELVRA_BENCH_HOME_STYLE=freedesktop reads it as a Linux
    // home instead (with XDG_* pointing into it), to compare the scanners on both layouts.
    if (const char* style = std::getenv("KELVRA_BENCH_HOME_STYLE"); style && std::strcmp(style, "freedesktop") == 0)
        HomeRoots::setStyleForTesting(Platform::HomeStyle::freedesktop);
    ScanContext ctx;
    const ScanOutcome outcome = it->second(ctx);
    for (const auto& category : outcome.categories) {
        for (const auto& item : category.items) {
            putField(category.id);
            std::fputc('\t', stdout);
            putField(item.name);
            std::printf("\t%lld\t%s\t%d\t", static_cast<long long>(item.size),
                        item.mode == RemovalMode::trash ? "trash" : "delete", item.preselected ? 1 : 0);
            if (!item.paths.empty())
                std::fputs(item.paths.front().c_str(), stdout);
            std::fputc('\n', stdout);
        }
    }
    std::printf("needsFullDiskAccess\t%d\n", outcome.needsFullDiskAccess ? 1 : 0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string cmd = argv[1];
    if (cmd == "measure")
        return measure(argc, argv);
    if (cmd == "scan")
        return scan(argc, argv);
    if (cmd == "index") {
        if (argc != 3)
            return usage();
        return indexCommand(argv[2]);
    }
    if (cmd == "stats")
        return statsCommand(argc, argv);
    if (cmd == "parse")
        return parseCommand(argc, argv);
    if (cmd == "apps" && argc == 2)
        return appsCommand(argc, argv);
    return usage();
}
