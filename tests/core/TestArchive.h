#pragma once
// Builds small data archives with libzip for tests and opens them as the process's data archive.

#include "archive/DataArchive.h"
#include "platform/HeadlessPlatform.h"

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <unistd.h>
#include <zip.h>

namespace testutil {

// A private temporary folder removed with the object.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "coilsizer-test-XXXXXX").string();
        path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Writes a zip file with the given members (name -> bytes); members are deflated unless stored is set.
inline bool WriteZip(const std::string& path, const std::map<std::string, std::string>& members,
                     bool stored = false) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    for (const auto& [name, bytes] : members) {
        // libzip frees a buffer it was given, but never an empty one: an empty member gets none.
        void* copy = bytes.empty() ? nullptr : std::malloc(bytes.size());
        if (copy)
            std::copy(bytes.begin(), bytes.end(), static_cast<char*>(copy));
        zip_source_t* src = zip_source_buffer(z, copy, bytes.size(), copy ? 1 : 0);
        zip_int64_t idx = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
        if (idx < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
        zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 0);
    }
    if (zip_close(z) == 0)
        return true;
    zip_discard(z);
    return false;
}

// A data archive built from members, opened as the process archive, with a headless platform
// installed for the test's lifetime.
class ArchiveFixture {
public:
    using Members = std::initializer_list<std::pair<const std::string, std::string>>;
    explicit ArchiveFixture(Members members) : ArchiveFixture(std::map<std::string, std::string>(members)) {}
    explicit ArchiveFixture(const std::map<std::string, std::string>& members) : scoped_(platform) {
        path_ = dir_.File("data.dat");
        WriteZip(path_, members);
        opened_ = DataArchive::Instance().Open(path_);
    }
    ~ArchiveFixture() { DataArchive::Instance().Reset(); }
    bool Opened() const { return opened_; }
    const std::string& Path() const { return path_; }
    const TempDir& Dir() const { return dir_; }

    HeadlessPlatform platform;

private:
    ScopedPlatform scoped_;
    TempDir dir_;
    std::string path_;
    bool opened_ = false;
};

} // namespace testutil
