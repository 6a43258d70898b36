#include "JobOptions.h"

#include <charconv>

namespace cs {

bool ParseWhole(const std::string& text, int low, int high, int& value) {
    int v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end || v < low || v > high)
        return false;
    value = v;
    return true;
}

bool ParseJobs(const std::string& text, int& jobs) {
    return ParseWhole(text, 1, kMaxJobs, jobs);
}

bool ParseShard(const std::string& text, int& shard, int& shards) {
    const size_t slash = text.find('/');
    return slash != std::string::npos && ParseWhole(text.substr(slash + 1), 1, 1000000, shards) &&
           ParseWhole(text.substr(0, slash), 1, shards, shard);
}

} // namespace cs
