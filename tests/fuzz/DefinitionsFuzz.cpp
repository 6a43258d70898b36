// Screen definition files and list files: any bytes are read, laid out and checked without a fault.

#include "FuzzSupport.h"

#include "controls/ComboListFile.h"
#include "definitions/ScreenSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Session& session = fuzz::TheSession();
    session.Clear();
    const std::vector<std::string> parts = fuzz::Parts(data, size, 2);
    (void)ParseComboList(parts[0]);
    if (!session.OpenArchive(
            {{"f.scr", parts[0]}, {"f.lst", parts[1]}, {"functions.ptr", "%s*25.4\n%s/3.6\n"}}))
        return 0;
    ScreenSet set;
    set.AddPage({0, 0, 800, 600});
    set.AddPage({0, 0, 800, 600});
    (void)set.ParseDefinitions("f.scr");
    (void)ReadComboListFile("f.lst");
    set.ApplyValues(parts[1], true);
    (void)set.CheckAll();
    set.RefreshAll();
    return 0;
}
