#include "archive/DataArchive.h"

#include "platform/Platform.h"
#include "text/StringUtil.h"

#include <zip.h>

DataArchive& DataArchive::Instance() {
    static DataArchive instance;
    return instance;
}

DataArchive::~DataArchive() {
    Reset();
}

std::string DataArchive::Key(const std::string& name) {
    std::string key = cs::ToLowerAscii(name);
    for (char& c : key)
        if (c == '/')
            c = '\\';
    return key;
}

bool DataArchive::Open(const std::string& path, std::string* error) {
    Reset();
    int code = 0;
    zip* z = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!z) {
        // The caller reports this failure; a lazy "data.dat" would only add a second, puzzling message.
        lazyOpenFailed_ = true;
        if (error) {
            zip_error_t ze;
            zip_error_init_with_code(&ze, code);
            *error = "Cannot open the data archive \"" + path + "\": " + zip_error_strerror(&ze) + ".";
            zip_error_fini(&ze);
        }
        return false;
    }
    archive_ = z;
    path_ = path;
    zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!name)
            continue;
        // The first of two members whose names differ only in case or separators wins.
        index_.emplace(Key(name), i);
    }
    return true;
}

bool DataArchive::EnsureOpen() {
    if (archive_)
        return true;
    if (lazyOpenFailed_)
        return false;
    std::string error;
    if (Open("data.dat", &error))
        return true;
    // Names on this platform are case-sensitive; the archive is usually spelled "Data.Dat".
    if (Open("Data.Dat", nullptr))
        return true;
    lazyOpenFailed_ = true;
    (void)Platform().Messages().MessageBox(error, "Error !!!", MessageButtons::Ok);
    return false;
}

bool DataArchive::Contains(const std::string& name) const {
    return archive_ && index_.count(Key(name)) > 0;
}

bool DataArchive::Extract(const std::string& name, std::string& out) {
    out.clear();
    if (!archive_)
        return false;
    auto it = index_.find(Key(name));
    if (it == index_.end())
        return false;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(it->second), 0, &st) != 0)
        return false;
    auto tooLarge = [&] {
        Platform().Messages().ShowMessage("The data file \"" + name + "\" in the data archive \"" + path_ +
                                              "\" is too large to be read.",
                                          "Error !!!");
        return false;
    };
    if ((st.valid & ZIP_STAT_SIZE) && st.size > kMaxMemberSize)
        return tooLarge();
    zip_file_t* f = zip_fopen_index(archive_, static_cast<zip_uint64_t>(it->second), 0);
    if (!f)
        return false;
    std::string data;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        zip_int64_t n = zip_fread(f, buffer, sizeof buffer);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // The stored size may lie; stop at the limit whatever the header says.
        if (data.size() + static_cast<size_t>(n) > kMaxMemberSize) {
            zip_fclose(f);
            return tooLarge();
        }
        data.append(buffer, static_cast<size_t>(n));
    }
    zip_fclose(f);
    if (!ok)
        return false;
    out = std::move(data);
    return true;
}

void DataArchive::Reset() {
    if (archive_)
        zip_discard(archive_);
    archive_ = nullptr;
    path_.clear();
    index_.clear();
    lazyOpenFailed_ = false;
}
