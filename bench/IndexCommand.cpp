// Placeholder until the folder-size index lands.
#include <cstdio>

int indexCommand(const char*)
{
    std::fprintf(stderr, "kelvra-bench: index is not available yet\n");
    return 2;
}
