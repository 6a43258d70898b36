// The application catalogue: any catalogue is read, searched and cut into fields without a fault.

#include "FuzzSupport.h"

#include "definitions/Catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Session& session = fuzz::TheSession();
    session.Clear();
    const std::vector<std::string> parts = fuzz::Parts(data, size, 2);
    if (!session.OpenArchive({{kFullCatalogueFile, parts[0]}, {kMenuFile, parts[1]}}))
        return 0;
    for (const std::string& title : CatalogueTitles()) {
        CatalogueLine line;
        if (FindCatalogueLineByTitle(title, line) == CatalogueLookup::Found) {
            (void)line.ModelExpressions();
            (void)line.ScreenTitles();
            (void)line.ScreenCount();
            (void)line.LimitField();
            (void)line.CommasOnly();
        }
    }
    CatalogueLine line;
    (void)FindCatalogueLineForNew(parts[1], line);
    (void)ReadCatalogueLines(kMenuFile);
    return 0;
}
