// kelvra-bench index PATH: the folder-size index of PATH, then one line per child of PATH,
// largest first: <bytes>\t<path>.
#include "services/LensIndex.h"

#include <cstdio>

int indexCommand(const char* path)
{
    kelvra::LensIndex index;
    kelvra::ScanContext ctx;
    index.scan(path, ctx);
    for (const auto& node : index.children(path))
        std::printf("%lld\t%s\n", static_cast<long long>(node.size), node.url.c_str());
    return 0;
}
