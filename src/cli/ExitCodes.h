#pragma once
// The tool's exit statuses, the one place they are defined; the help text lists them from here.

#include <array>

namespace cs {

enum ExitCode : int {
    kExitOk = 0,
    kExitUsage = 2,
    kExitNoResults = 3,
    kExitEngineError = 4,
    kExitStopped = 5,
};

struct ExitCodeMeaning {
    ExitCode code;
    const char* meaning; // as the help text shows it, wrapped with '\n'
};

inline constexpr std::array<ExitCodeMeaning, 5> kExitCodeMeanings{{
    {kExitOk, "success"},
    {kExitUsage, "bad usage, unreadable worksheet (cut short, or a value its field does not take),\n"
                 "refused value, a data archive member the application needs is missing, a working\n"
                 "folder that cannot be used, or an unwritable output file"},
    {kExitNoResults, "no results (engine input not writable, no output file or no usable numbers, or the\n"
                     "working folder stayed busy)"},
    {kExitEngineError, "the engine failed (could not be started, exited with an error, crashed, was stopped\n"
                       "at the time limit) or reported an error (results it marked as out of reach are\n"
                       "printed as undefined)"},
    {kExitStopped, "a field's script stopped the calculation, or would change a value the worksheet holds"},
}};

} // namespace cs
