#pragma once
// The options that share work out: how many engines run at once, and which share of the runs is this
// machine's.

#include <string>

namespace cs {

inline constexpr int kMaxJobs = 256;
inline constexpr const char* kJobsProblem = "--jobs needs a whole number from 1 to 256";
inline constexpr const char* kShardProblem = "--shard needs K/N with 1 <= K <= N";

// A whole number from low to high, written in full.
[[nodiscard]] bool ParseWhole(const std::string& text, int low, int high, int& value);
// "--jobs N": a whole number from 1 to kMaxJobs.
[[nodiscard]] bool ParseJobs(const std::string& text, int& jobs);
// "--shard K/N": 1 <= K <= N.
[[nodiscard]] bool ParseShard(const std::string& text, int& shard, int& shards);

} // namespace cs
