// kelvra-bench parse TARGET FILE...: runs each file through one parser of outside input (the
// fuzz targets) and prints <milliseconds>\t<peak resident KiB so far>\t<FILE>.
#include "FuzzTargets.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

// Takes TARGET from argv[2] and the files from argv[3] on, handling them in order. The first file
// that cannot be opened ends the run with status 2; records printed before it stay valid.
int parseCommand(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: kelvra-bench parse TARGET FILE...\n");
        return 2;
    }
    const kelvra::Fuzz::Target* target = nullptr;
    for (const auto& t : kelvra::Fuzz::targets())
        if (t.name == argv[2])
            target = &t;
    if (!target) {
        std::fprintf(stderr, "kelvra-bench: no parser '%s'\n", argv[2]);
        return 2;
    }
    for (int i = 3; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "kelvra-bench: cannot read %s\n", argv[i]);
            return 2;
        }
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The clock starts once the file is in memory, so disk time is left out.
        const auto start = std::chrono::steady_clock::now();
        target->run(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        // ru_maxrss is a high-water mark: after a file that peaks at 50000, a smaller one still
        // prints at least 50000.
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        std::printf("%.1f\t%ld\t%s\n", took.count(), usage.ru_maxrss, argv[i]);
    }
    return 0;
}
