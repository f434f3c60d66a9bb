// The libFuzzer entry of one target, chosen at build time.
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return kelvra::Fuzz::KELVRA_FUZZ_TARGET(data, size);
}
