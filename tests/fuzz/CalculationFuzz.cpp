// The whole engine calculation: any input deck gives an output text, without a fault.

#include "io/EngineApp.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)coilengine::calculate(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
