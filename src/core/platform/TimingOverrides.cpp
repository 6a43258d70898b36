#include "platform/TimingOverrides.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace cs {
namespace {

int FromEnvironment(const char* name, int normal, int lowest) {
    const char* text = std::getenv(name);
    if (!text || !*text)
        return normal;
    int value = 0;
    const char* end = text + std::strlen(text);
    const auto [rest, error] = std::from_chars(text, end, value);
    if (error != std::errc() || rest != end || value < lowest || value > normal)
        return normal;
    return value;
}

} // namespace

int EngineSliceMilliseconds() {
    return FromEnvironment("COILSIZER_ENGINE_SLICE_MS", 100, 1);
}

int FolderLockWaitMilliseconds() {
    return FromEnvironment("COILSIZER_LOCK_WAIT_MS", 5000, 0);
}

} // namespace cs
