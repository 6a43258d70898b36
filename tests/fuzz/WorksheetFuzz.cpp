// Worksheet files: any file opens (or is refused) without a fault, and a saved worksheet reopens as
// itself: the text saved from the reopened worksheet is the text it was reopened from.

#include "FuzzSupport.h"

#include "document/Worksheet.h"
#include "document/WorksheetFile.h"

#include <fstream>

namespace {

// Plain writing: the saving code's own care (fsync) would only slow the fuzzing down.
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// What Save writes for the worksheet opened from path; empty when it does not open.
std::string Reopened(const cs::ProgramFolders& folders, const std::string& path) {
    Worksheet sheet(folders);
    if (sheet.Open(path) != DocumentResult::Ok || !sheet.View().GetScreenSet())
        return {};
    return cs::ToCrLf(FormatWorksheet(*sheet.View().GetScreenSet()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Session& session = fuzz::TheSession();
    session.Clear();
    static const bool opened = session.OpenArchive(
        fuzz::Session::FolderMembers(std::string(COILSIZER_FIXTURES) + "/pipeline/archive"));
    if (!opened)
        return 0;
    const cs::ProgramFolders folders{session.Dir().Path(), session.Dir().Path()};
    const std::string input = session.Dir().File("input.tav");
    const std::string saved = session.Dir().File("saved.tav");
    Write(input, fuzz::Text(data, size));
    const std::string first = Reopened(folders, input);
    if (first.empty())
        return 0;
    Write(saved, first);
    fuzz::Check(Reopened(folders, saved) == first, "a saved worksheet reopens as itself");
    return 0;
}
