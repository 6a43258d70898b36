#include "definitions/CircuitryField.h"
#include "definitions/CoilField.h"
#include "definitions/ComboField.h"
#include "definitions/CompositeField.h"
#include "definitions/Field.h"
#include "definitions/LookupFields.h"
#include "definitions/PitchField.h"
#include "definitions/TextField.h"

std::unique_ptr<Field> CreateFieldOfKind(char kindLetter) {
    switch (kindLetter) {
    case 't':
        return std::make_unique<TextField>();
    case 'f':
        return std::make_unique<PitchField>();
    case 'c':
        return std::make_unique<ComboField>();
    case 's':
        return std::make_unique<TextComboField>();
    case 'n':
        return std::make_unique<ComboTextField>();
    case 'v':
        return std::make_unique<CompressorLookupField>();
    case 'm':
        return std::make_unique<ChoiceLookupField>();
    case 'p':
        return std::make_unique<LineLookupField>();
    case 'b':
        return std::make_unique<CoilField>();
    case 'r':
        return std::make_unique<CircuitryField>();
    case 'u':
        return std::make_unique<FaceProfileField>();
    default:
        return nullptr;
    }
}
