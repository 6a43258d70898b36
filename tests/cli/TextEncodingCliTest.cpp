// Text as it leaves the tool with the bundled English and German archives and the real engine: the
// terminal output, the report and the CSV files are UTF-8, arguments are read as UTF-8, and the report
// and the static data show what the user chose (item texts and units, never codes or "%s").

#include "PipelineSupport.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace {

using namespace clitest;

const std::string kProgramDir = COILSIZER_PROGRAM_DIR;

struct Language {
    const char* archive;
    const char* finnedLength; // the sweep's field, as typed in a UTF-8 terminal
    const char* refrigerant;  // the combo's label
    const char* airFlow;      // the composite's label
};

const Language kLanguages[] = {
    {"Data.Dat", "Finned length", "Refrigerant", "Air flow"},
    {"DataDE.Dat", "Berippte L\u00E4nge", "K\u00E4ltemittel", "Luftvolumenstrom"},
};

class TextEncodingCliTest : public ::testing::Test {
protected:
    TextEncodingCliTest() {
        // No settings of the user running the tests: the archive's code page is the default.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        saved_ = old ? old : "";
        had_ = old != nullptr;
        setenv("XDG_CONFIG_HOME", dir_.File("config").c_str(), 1);
    }
    ~TextEncodingCliTest() override {
        if (had_)
            setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    CliResult Run(const Language& language, const std::vector<std::string>& command) const {
        std::vector<std::string> args{"--program-dir", kProgramDir,
                                      "--data",        kProgramDir + "/" + language.archive,
                                      "--work-dir",    dir_.Path()};
        args.insert(args.end(), command.begin(), command.end());
        return RunProgram(CliPath(), args, dir_.Path());
    }

    testutil::TempDir dir_;
    std::string saved_;
    bool had_ = false;
};

// The value cell of the input row with this label, empty when there is none.
std::string RowValue(const std::string& page, const std::string& label) {
    std::smatch m;
    const std::regex row("<tr><td>" + label + "</td><td>([^<]*)</td></tr>");
    return std::regex_search(page, m, row) ? m[1].str() : std::string();
}

TEST_F(TextEncodingCliTest, BundledArchivesSpeakUtf8AndShowWhatTheUserChose) {
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.archive);
        const std::string sheet = dir_.File("sheet.tav");
        ASSERT_EQ(Run(language, {"new", "DX Evaporator - Metric", "-o", sheet, "--force"}).status, 0);

        // Output and messages: UTF-8, the labels as the archive names them.
        const CliResult shown = Run(language, {"show", sheet});
        EXPECT_TRUE(cs::IsValidUtf8(shown.out));
        EXPECT_NE(shown.out.find(std::string("\t") + language.finnedLength + "\t"), std::string::npos);
        const CliResult calc = Run(language, {"calc", sheet});
        ASSERT_EQ(calc.status, 0) << calc.err;
        EXPECT_TRUE(cs::IsValidUtf8(calc.out));
        EXPECT_NE(calc.out.find("\u00B0C"), std::string::npos) << calc.out;
        const CliResult unknown = Run(language, {"sweep", sheet, "--field", "L\u00E4nge?", "--values", "1",
                                                 "-o", dir_.File("never.csv")});
        EXPECT_EQ(unknown.status, 2);
        EXPECT_TRUE(cs::IsValidUtf8(unknown.err));
        EXPECT_NE(unknown.err.find(language.finnedLength), std::string::npos) << unknown.err;

        // The report: UTF-8 as declared; combos show their item, the composite its number and unit.
        const std::string html = dir_.File("report.html");
        const CliResult report =
            Run(language, {"report", sheet, "-o", html, "--project-name", "K\u00FChlhaus S\u00FCd"});
        ASSERT_EQ(report.status, 0) << report.err;
        const std::string page = ReadAll(html);
        EXPECT_TRUE(cs::IsValidUtf8(page));
        EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
        EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
        EXPECT_NE(page.find("K\u00FChlhaus S\u00FCd"), std::string::npos);
        EXPECT_EQ(page.find("%s"), std::string::npos);
        EXPECT_EQ(RowValue(page, language.refrigerant), "R410A");
        EXPECT_EQ(RowValue(page, language.airFlow), "5100 m\u00B3/h");
        EXPECT_EQ(page.find("+"), std::string::npos) << "a composite's two labels in one row";

        // The sweep, named by its UTF-8 label: UTF-8 file, units without tabs in the header, static data
        // as the user sees it.
        const std::string csv = dir_.File("sweep.csv");
        const CliResult sweep = Run(
            language, {"sweep", sheet, "--field", language.finnedLength, "--values", "1000,1200", "-o", csv});
        ASSERT_EQ(sweep.status, 0) << sweep.err;
        const std::string table = ReadAll(csv);
        EXPECT_EQ(table.rfind("\xEF\xBB\xBF", 0), 0u);
        EXPECT_TRUE(cs::IsValidUtf8(table));
        const std::string header = table.substr(0, table.find('\r'));
        EXPECT_EQ(header.find('\t'), std::string::npos) << header;
        EXPECT_EQ(header.rfind(std::string("\xEF\xBB\xBF") + language.finnedLength + "( mm )", 0), 0u)
            << header;
        EXPECT_NE(header.find("\u00B0C )"), std::string::npos) << header;
        EXPECT_NE(table.find(std::string(language.refrigerant) + ":,R410A,"), std::string::npos);
        EXPECT_NE(table.find(",5100,m\u00B3/h,"), std::string::npos);
        EXPECT_EQ(table.find("%s"), std::string::npos);

        // The table only: one header row "name (unit)" and one row per run.
        const std::string tidy = dir_.File("tidy.csv");
        ASSERT_EQ(Run(language, {"sweep", sheet, "--tidy", "--field", language.finnedLength, "--values",
                                 "1000,1200", "-o", tidy})
                      .status,
                  0);
        const std::string tidyText = ReadAll(tidy);
        EXPECT_EQ(tidyText.rfind(std::string("\xEF\xBB\xBF") + language.finnedLength + " (mm),", 0), 0u);
        EXPECT_EQ(std::count(tidyText.begin(), tidyText.end(), '\n'), 3);
        EXPECT_EQ(tidyText.find('\t'), std::string::npos);
    }
}

} // namespace
