// kelvra-bench stats [COUNT]: times COUNT refreshes of the statistics monitor (what the main
// thread pays every 3 seconds) and prints <refreshes>\t<mean ns>\t<median ns>\t<max ns>.
#include "services/StatsMonitor.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int statsCommand(int argc, char** argv)
{
    const int count = argc > 2 ? std::atoi(argv[2]) : 1000;
    if (count <= 0) {
        std::fprintf(stderr, "kelvra-bench: stats needs a positive count\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    kelvra::StatsMonitor monitor;
    std::vector<long long> ns;
    ns.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        monitor.refresh();
        ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::steady_clock::now() - t0).count());
    }
    long long sum = 0;
    for (auto v : ns)
        sum += v;
    std::sort(ns.begin(), ns.end());
    std::printf("%d\t%lld\t%lld\t%lld\n", count, sum / count, ns[ns.size() / 2], ns.back());
    return 0;
}
