// libFuzzer's entry point for one target, chosen when this file is compiled
// (VELM_FUZZ_TARGET names the target function).

#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return velm::fuzz::VELM_FUZZ_TARGET(data, size);
}
