#pragma once
// A worksheet on the report fixtures (tests/fixtures/reports): the archive folder zipped into a data
// archive, the stand-in engine in a private program folder, a headless platform with the case's settings,
// and the case's worksheet opened.

#include "TestArchive.h"
#include "document/Worksheet.h"
#include "platform/HeadlessPlatform.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace reporttest {

namespace fs = std::filesystem;

inline std::string FixtureFolder() {
    return std::string(COILSIZER_FIXTURES) + "/reports";
}
inline std::string CaseFolder(const std::string& name) {
    return FixtureFolder() + "/cases/" + name;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Set COILSIZER_UPDATE_GOLDEN=1 to rewrite the expected files from what the program writes now.
inline bool UpdateGolden() {
    const char* v = std::getenv("COILSIZER_UPDATE_GOLDEN");
    return v && *v == '1';
}

class CaseWorksheet {
public:
    explicit CaseWorksheet(const std::string& caseName)
        : platform_(CopySettings(caseName)), scoped_(platform_) {
        cs::ProgramFolders folders;
        folders.program = dir_.File("program");
        folders.working = dir_.File("work");
        fs::create_directories(folders.program);
        fs::create_directories(folders.working);
        fs::copy_file(FixtureFolder() + "/engine.sh", folders.program + "/engine.sh");
        fs::permissions(folders.program + "/engine.sh", fs::perms::owner_all);

        std::map<std::string, std::string> members;
        for (const auto& entry : fs::directory_iterator(FixtureFolder() + "/archive"))
            members[entry.path().filename().string()] = ReadAll(entry.path().string());
        const std::string archive = dir_.File("data.dat");
        archiveReady_ = testutil::WriteZip(archive, members) && DataArchive::Instance().Open(archive);

        doc_ = std::make_unique<Worksheet>(folders);
        opened_ = archiveReady_ && doc_->Open(CaseFolder(caseName) + "/worksheet.tav") == DocumentResult::Ok;
        doc_->Calculation().engineSettings.sliceMilliseconds = 20;
    }
    ~CaseWorksheet() {
        doc_.reset();
        DataArchive::Instance().Reset();
    }

    bool Ready() const { return opened_; }
    Worksheet& Doc() { return *doc_; }
    WorksheetCalculation& Calculation() { return doc_->Calculation(); }
    HeadlessPlatform& Platform() { return platform_; }
    const testutil::TempDir& Dir() const { return dir_; }
    std::vector<RecordedMessage>& Messages() { return platform_.messages.messages; }

private:
    // A copy of the case's settings file (never the fixture itself, should anything write settings).
    std::string CopySettings(const std::string& caseName) const {
        const std::string path = CaseFolder(caseName) + "/settings.ini";
        if (!fs::exists(path))
            return {};
        fs::copy_file(path, dir_.File("settings.ini"));
        return dir_.File("settings.ini");
    }

    testutil::TempDir dir_;
    HeadlessPlatform platform_;
    ScopedPlatform scoped_;
    std::unique_ptr<Worksheet> doc_;
    bool archiveReady_ = false;
    bool opened_ = false;
};

} // namespace reporttest
