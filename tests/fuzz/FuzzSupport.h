#pragma once
// Shared by the fuzz targets: a headless platform for the whole run, data archives made from the
// input's bytes, and the cutting of one input into several files.

#include "TestArchive.h"
#include "text/TextFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Stops the run with a finding when a round-trip check fails.
inline void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "round-trip check failed: %s\n", what);
        std::abort();
    }
}

// The input as text.
inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The input cut into at most count parts at the line "--" (the last part takes the rest), so one input
// can carry a data file and the file it is read with.
inline std::vector<std::string> Parts(const uint8_t* data, size_t size, size_t count) {
    std::vector<std::string> parts;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (parts.size() + 1 < count) {
        const size_t cut = text.find("\n--\n");
        if (cut == std::string_view::npos)
            break;
        parts.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut + 4);
    }
    parts.emplace_back(text);
    parts.resize(count);
    return parts;
}

// The process's headless platform and a scratch folder, for the whole fuzzing run.
class Session {
public:
    Session() : scoped_(platform) {}
    // Opens an archive made of members as the process archive.
    bool OpenArchive(const std::map<std::string, std::string>& members) {
        DataArchive::Instance().Reset();
        const std::string path = dir_.File("data.dat");
        return testutil::WriteZip(path, members) && DataArchive::Instance().Open(path);
    }
    // Every file of a fixture folder as archive members.
    static std::map<std::string, std::string> FolderMembers(const std::string& folder) {
        std::map<std::string, std::string> members;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            std::string bytes;
            (void)cs::ReadFileBytes(entry.path().string(), 1u << 24, bytes);
            members[entry.path().filename().string()] = bytes;
        }
        return members;
    }
    // Forgets what the last input left behind (messages would pile up over millions of runs).
    void Clear() { platform.messages.messages.clear(); }
    const testutil::TempDir& Dir() const { return dir_; }

    HeadlessPlatform platform;

private:
    ScopedPlatform scoped_;
    testutil::TempDir dir_;
};

inline Session& TheSession() {
    static Session session;
    return session;
}

} // namespace fuzz
