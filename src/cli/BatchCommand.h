#pragma once
// The batch command: many worksheets, or one worksheet with a table of value sets, calculated with
// several engines at once into one CSV file with a header row and one row per run.

#include "platform/ProgramFolders.h"

#include <string>
#include <vector>

namespace cs {

struct BatchOptions {
    std::vector<std::string> worksheets; // worksheet mode: the worksheets, in order
    std::string worksheet;               // value-set mode: the worksheet the sets start from
    std::string setsFile;                // value-set mode: CSV with a header of field names
    std::string output;
    int jobs = 1;
    int shard = 1; // this machine's share: runs shard, shard + shards, ... (counted from 1)
    int shards = 1;
};

// "--jobs N": a whole number from 1 to 256.
[[nodiscard]] bool ParseJobs(const std::string& text, int& jobs);
// "--shard K/N": 1 <= K <= N.
[[nodiscard]] bool ParseShard(const std::string& text, int& shard, int& shards);

// Reads the batch command's words (words[0] is "batch"). False with a problem for bad usage.
[[nodiscard]] bool ParseBatchArguments(const std::vector<std::string>& words, int defaultJobs,
                                       BatchOptions& options, std::string& problem);

// Runs the batch and writes the CSV file; a value set's values are entered as a user would (a value
// that is refused leaves its row uncalculated, with the reason as its status). Returns the
// exit status: 0 every run gave results, 2 unreadable input or unwritable output, 3 a run gave none.
int RunBatch(const ProgramFolders& folders, const BatchOptions& options);

} // namespace cs
