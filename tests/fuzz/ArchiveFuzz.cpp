// Data archives: any bytes are opened (or refused) and their members read without a fault.

#include "FuzzSupport.h"

#include "archive/ArchiveReader.h"
#include "scripting/FormulaTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Session& session = fuzz::TheSession();
    session.Clear();
    DataArchive::Instance().Reset();
    const std::string path = session.Dir().File("fuzz.dat");
    if (!cs::SaveFile(path, fuzz::Text(data, size)) || !DataArchive::Instance().Open(path))
        return 0;
    for (const char* name : {"indexAll.mrt", "tc.scr", "a", "dir/a", "functions.ptr"}) {
        std::string bytes;
        (void)DataArchive::Instance().Extract(name, bytes);
    }
    std::vector<std::string> lines;
    (void)LoadLines("indexAll.mrt", lines);
    FormulaTable table;
    (void)table.Load();
    DataArchive::Instance().Reset();
    return 0;
}
