// The libFuzzer entry: each input is played through a new dialog.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunFuzzInput(data, size);
    return 0;
}
