#include "definitions/CCoilField.h"
#include "definitions/CComboField.h"
#include "definitions/CCompositeField.h"
#include "definitions/CField.h"
#include "definitions/CLookupFields.h"
#include "definitions/CTextBField.h"
#include "definitions/CTextField.h"

std::unique_ptr<CField> CreateFieldOfKind(char kindLetter) {
    switch (kindLetter) {
    case 't':
        return std::make_unique<CTextField>();
    case 'f':
        return std::make_unique<CTextBField>();
    case 'c':
        return std::make_unique<CComboField>();
    case 's':
        return std::make_unique<CTextComboField>();
    case 'n':
        return std::make_unique<CComboTextField>();
    case 'v':
        return std::make_unique<CCompressorLookupField>();
    case 'm':
        return std::make_unique<CChoiceLookupField>();
    case 'p':
        return std::make_unique<CLineLookupField>();
    case 'b':
        return std::make_unique<CCoilField>();
    default:
        return nullptr;
    }
}
