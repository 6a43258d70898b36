#pragma once
// Reads the engine's output file: special phrases, the results marker and the numbers after it, then the
// result lines through the program options file.

#include "calculation/ProgramOptions.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum EngineOutputCode : int {
    kOutputOk = 0,
    kOutputDesignImpossible = 1, // message shown here
    kOutputFileMissing = 155,    // caller shows "Error reading output file"
    kOptionsFileMissing = 156,   // caller shows "Error reading program options file"
    kOutputNoResults = 157,      // caller shows the "impossible to design" message
    kOutputInputError = 158,     // message shown here
};

// At most this many bytes of output text are read; text beyond is ignored and the number it cuts
// through is dropped (it would be wrong, not just short).
inline constexpr size_t kMaxEngineOutputBytes = 15000;
// A longer token is no number the engine writes; it is read as the undefined value.
inline constexpr size_t kMaxEngineTokenBytes = 79;

struct EngineOutputText {
    std::string text;       // as read: CR LF read as LF, ends after the first "@" or 0xFF, cut at a zero byte
    bool empty = false;     // the file held nothing at all
    bool truncated = false; // reading stopped at kMaxEngineOutputBytes
    bool complete = false;  // the engine finished the file: it ends with "@" (or 0xFF), or was truncated
};

// False when the file cannot be opened or is no regular file (a pipe there is not waited on).
[[nodiscard]] bool ReadEngineOutputText(const std::string& path, EngineOutputText& out);

// "|" becomes ","; "%%" stands for "%".
std::string PrepareResultsMarker(const std::string& marker);

// Cuts the number part into numbers. With commasOnly the comma alone separates, otherwise each of
// ", /\xXPpCc*". "M" stands for "000". When truncated, the last token is incomplete and dropped.
std::vector<double> CutEngineNumbers(std::string_view numberPart, bool commasOnly, bool truncated = false);

struct EngineOutputRequest {
    std::string outputFile;  // path of the engine output file
    std::string optionsFile; // program options file (data archive member)
    std::string marker;      // results marker as in the catalogue
    bool commasOnly = false;
    bool metric = false; // the worksheet's unit system: the engine's messages are shown in its units
};

// The numbers of the engine output as the engine wrote them (before any unit conversion), each with the
// label its options line gives it.
using EngineValues = std::vector<std::pair<std::string, double>>;

// Parses the engine output into lines. Returns one of EngineOutputCode. values, when given, receives
// the engine's numbers by label; warnings the engine's "Warning:" and "Note:" lines; markedError
// whether the engine marked values it could not reach ("****"): they are undefined, and the results are
// no success.
[[nodiscard]] int ParseEngineOutput(const EngineOutputRequest& request, ResultFieldAccess& access,
                                    ResultLines& lines, EngineValues* values = nullptr,
                                    std::vector<std::string>* warnings = nullptr,
                                    bool* markedError = nullptr);
