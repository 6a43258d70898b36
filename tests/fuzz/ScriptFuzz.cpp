// Field scripts: any command line runs on a field of a real screen set without a fault.

#include "FuzzSupport.h"

#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "scripting/ScriptCommands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Session& session = fuzz::TheSession();
    session.Clear();
    static const bool opened = session.OpenArchive(
        fuzz::Session::FolderMembers(std::string(COILSIZER_FIXTURES) + "/pipeline/archive"));
    if (!opened || size == 0)
        return 0;
    ScreenSet set;
    set.AddPage({0, 0, 800, 600});
    set.AddPage({0, 0, 800, 600});
    (void)set.ParseDefinitions("tc.scr");
    if (set.FieldCount() == 0)
        return 0;
    // The first byte chooses the field and the event, the rest is the command line.
    Field* field = set.FieldAt(data[0] % set.FieldCount());
    (void)RunCommandLine(set, field, fuzz::Text(data + 1, size - 1), data[0] % 4);
    return 0;
}
