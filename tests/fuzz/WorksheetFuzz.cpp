// Worksheet files: any file opens (or is refused) without a fault, and a saved worksheet reopens as
// itself: the text saved from the reopened worksheet is the text it was reopened from. And a whole
// worksheet cut short and given a junk value by the input never passes for one that reads whole: what
// reads whole holds every number as saved, each one a finite number in full.

#include "FuzzSupport.h"

#include "definitions/Field.h"
#include "definitions/FieldEntry.h"
#include "definitions/ScreenSet.h"
#include "document/Worksheet.h"
#include "document/WorksheetFile.h"
#include "text/StringUtil.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace {

// Plain writing: the saving code's own care (fsync) would only slow the fuzzing down.
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// What Save writes for the worksheet opened from path; empty when it does not open.
std::string Reopened(const cs::ProgramFolders& folders, const std::string& path) {
    Worksheet sheet(folders);
    if (sheet.Open(path) != DocumentResult::Ok || !sheet.Calculation().GetScreenSet())
        return {};
    return cs::ToCrLf(FormatWorksheet(*sheet.Calculation().GetScreenSet()));
}

// An independent reading of a number as typed: strtod over the whole text, blanks around it allowed.
bool FiniteNumberInFull(const std::string& text) {
    const std::string trimmed = cs::Trim(text);
    if (trimmed.empty())
        return false;
    char* end = nullptr;
    const double value = std::strtod(trimmed.c_str(), &end);
    return end == trimmed.c_str() + trimmed.size() && std::isfinite(value);
}

// The fixture's new worksheet with value data[0] replaced by junk (data[3...], without the characters
// that end a value) when data[1] says so, cut after byte (data[1] >> 1, data[2]) of its values line.
void CheckCutAndJunk(const cs::ProgramFolders& folders, const std::string& path, const uint8_t* data,
                     size_t size) {
    if (size < 3)
        return;
    static const std::string whole = [&folders] {
        Worksheet fresh(folders);
        if (fresh.NewFromTitle("Test Coil - British") != DocumentResult::Ok ||
            !fresh.Calculation().GetScreenSet())
            return std::string();
        return FormatWorksheet(*fresh.Calculation().GetScreenSet());
    }();
    const size_t lf = whole.find('\n');
    if (lf == std::string::npos)
        return;
    std::vector<std::string> values = SplitString(whole.substr(lf + 1), ',');
    values.pop_back(); // the piece after the last comma
    const size_t junkAt = data[0] % values.size();
    std::string junk;
    for (size_t i = 3; i < size && junk.size() < 24; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c != ',' && c != '\r' && c != '\n' && c != '`' && c != '\\' && c != '\0')
            junk += c;
    }
    if (data[1] & 1)
        values[junkAt] = junk;
    std::string line;
    for (const std::string& value : values)
        line += value + ",";
    const size_t cut =
        (data[1] & 2) ? ((size_t(data[1]) >> 2) | size_t(data[2]) << 6) % (line.size() + 1) : line.size();
    Write(path, whole.substr(0, lf) + "\r\n" + line.substr(0, cut));

    Worksheet sheet(folders);
    if (sheet.Open(path) != DocumentResult::Ok || !sheet.Calculation().GetScreenSet())
        return;
    const WorksheetReading& reading = sheet.Reading();
    const bool cutInside = cut == 0 || line[cut - 1] != ',';
    fuzz::Check(!cutInside || !reading.ReadsWhole(), "a worksheet cut inside its values does not read whole");
    if (!reading.ReadsWhole())
        return;
    // Read whole: every number field holds its saved text, and that text is a finite number in full.
    const std::vector<std::string> kept = SplitString(line.substr(0, cut), ',');
    ScreenSet& set = *sheet.Calculation().GetScreenSet();
    size_t k = 0;
    for (int slot = 0; slot < set.FieldCount() && k + 1 < kept.size(); ++slot) {
        Field* field = set.FieldAt(slot);
        if (!field)
            continue;
        const std::string& saved = kept[k++];
        if (!cs::IsNumberField(*field))
            continue;
        fuzz::Check(field->OwnText() == saved, "a number field holds its saved value");
        fuzz::Check(cs::Trim(saved).empty() || FiniteNumberInFull(saved),
                    "a number field read whole holds a number or nothing");
    }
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
    CheckCutAndJunk(folders, session.Dir().File("cut.tav"), data, size);
    Write(input, fuzz::Text(data, size));
    const std::string first = Reopened(folders, input);
    if (first.empty())
        return 0;
    Write(saved, first);
    fuzz::Check(Reopened(folders, saved) == first, "a saved worksheet reopens as itself");
    return 0;
}
