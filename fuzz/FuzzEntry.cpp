// The libFuzzer entry point of one target, chosen when compiling by
// SELV_FUZZ_TARGET (the name of one of the functions in FuzzTargets.h).
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return SELV_FUZZ_TARGET(data, size);
}
