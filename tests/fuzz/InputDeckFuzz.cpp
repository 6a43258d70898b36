// The engine's input deck: any text is read into a coil input or refused, without a fault.

#include "io/InputDeck.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    coilengine::InputProblem problem;
    (void)coilengine::readInputDeck(text, problem);
    (void)coilengine::splitInputText(text);
    return 0;
}
