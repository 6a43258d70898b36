// Engine output files with program options files: any pair is parsed into result lines (or refused)
// without a fault.

#include "FuzzSupport.h"

#include "calculation/EngineOutputParser.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Session& session = fuzz::TheSession();
    session.Clear();
    static const std::map<std::string, std::string> fixture =
        fuzz::Session::FolderMembers(std::string(COILSIZER_FIXTURES) + "/pipeline/archive");
    static ScreenSet* set = [] {
        auto* s = new ScreenSet;
        if (fuzz::TheSession().OpenArchive(fixture)) {
            s->AddPage({0, 0, 800, 600});
            s->AddPage({0, 0, 800, 600});
            (void)s->ParseDefinitions("tc.scr");
        }
        return s;
    }();
    const std::vector<std::string> parts = fuzz::Parts(data, size, 3);
    std::map<std::string, std::string> members = fixture;
    members["fuzz.opt"] = parts[0];
    if (!session.OpenArchive(members))
        return 0;
    const std::string output = session.Dir().File("mirt.txt");
    if (!cs::SaveFile(output, parts[1]))
        return 0;
    EngineOutputRequest request;
    request.outputFile = output;
    request.optionsFile = "fuzz.opt";
    request.marker = parts[2].empty() ? "RESULTS" : parts[2];
    request.commasOnly = !parts[2].empty() && parts[2][0] == '-';
    ResultFieldAccess access{*set, [](int slot) {
                                 Field* field = set->FieldAt(slot);
                                 return field ? field->GetText() : std::string();
                             }};
    ResultLines lines;
    EngineOutputFindings findings;
    (void)ParseEngineOutput(request, access, lines, findings);
    return 0;
}
