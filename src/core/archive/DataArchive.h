#pragma once
// The data archive: one ZIP archive per process that holds every data file of the applications.

#include <cstddef>
#include <map>
#include <string>

struct zip;

class DataArchive {
public:
    // Members larger than this are refused, so a crafted archive cannot exhaust memory or time. The
    // largest data file of a real archive is a few hundred kilobytes.
    static constexpr size_t kMaxMemberSize = 4u * 1024u * 1024u;

    static DataArchive& Instance();

    // Opens the archive at path read-only, replacing any archive opened before. On failure returns
    // false and sets error to a message that names the archive; no lazy open follows such a failure.
    [[nodiscard]] bool Open(const std::string& path, std::string* error = nullptr);

    // Opens "data.dat" in the current folder unless an archive is already open. A failure is reported
    // once through the platform's message box.
    [[nodiscard]] bool EnsureOpen();

    [[nodiscard]] bool IsOpen() const { return archive_ != nullptr; }
    [[nodiscard]] const std::string& Path() const { return path_; }

    // Looks the member up by its whole stored path, letter case ignored, "/" and "\" equivalent, and
    // extracts it whole into out. Returns false when there is no such member or it cannot be extracted.
    [[nodiscard]] bool Extract(const std::string& name, std::string& out);

    // Whether a member of that name exists (same matching as Extract).
    [[nodiscard]] bool Contains(const std::string& name) const;

    // Closes the archive and forgets any failed lazy open; for tests and for switching languages.
    void Reset();

    DataArchive(const DataArchive&) = delete;
    DataArchive& operator=(const DataArchive&) = delete;

private:
    DataArchive() = default;
    ~DataArchive();
    static std::string Key(const std::string& name);

    zip* archive_ = nullptr;
    std::string path_;
    std::map<std::string, long long> index_;
    bool lazyOpenFailed_ = false;
};
