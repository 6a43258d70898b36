#pragma once
// Reads the engine's output file: special phrases, the results marker and the numbers after it, then the
// result lines through the program options file.

#include "calculation/ProgramOptions.h"
#include "platform/Platform.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a parse found. The parser shows nothing: what the output itself says to the user comes back in
// EngineOutputFindings::told, and the caller adds its own word for each code.
enum EngineOutputCode : int {
    kOutputOk = 0,
    kOutputDesignImpossible = 1, // the engine says the design is impossible (told says why)
    kOutputFileMissing = 155,    // no output file, or one the engine did not finish
    kOptionsFileMissing = 156,   // the program options file cannot be read
    kOutputNoResults = 157,      // no usable result (told may hold the numbers read)
    kOutputInputError = 158,     // the engine refused its input (told explains)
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

// What a parse gives besides its code and its lines.
struct EngineOutputFindings {
    EngineValues values;               // the engine's numbers by label
    std::vector<std::string> warnings; // the engine's "Warning:" and "Note:" lines
    // The engine marked values it could not reach ("****"): they are undefined, and the results are no
    // success.
    bool markedError = false;
    // What the output says to the user, in order, for the caller to show.
    std::vector<UserMessage> told;
};

// Parses the engine output into lines. Returns one of EngineOutputCode.
[[nodiscard]] int ParseEngineOutput(const EngineOutputRequest& request, ResultFieldAccess& access,
                                    ResultLines& lines, EngineOutputFindings& findings);
