// The report, sweep and export commands of the real executable on the report fixtures: the same
// expected bytes as the core's golden files, the exit statuses and the refusals.

#include "PipelineSupport.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using clitest::ReadAll;

const std::string kReports = std::string(COILSIZER_FIXTURES) + "/reports";

std::string CaseFile(const std::string& caseName, const std::string& file) {
    return kReports + "/cases/" + caseName + "/" + file;
}

// The project data of a case as command-line options, typed in a UTF-8 terminal.
std::vector<std::string> ProjectOptions(const std::string& caseName) {
    std::vector<std::string> lines;
    std::string text = ReadAll(CaseFile(caseName, "project.txt"));
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(cs::CodePageToUtf8(text.substr(start, end - start)));
    lines.resize(4);
    return {"--project-name", lines[0], "--customer-ref", lines[1],
            "--customer",     lines[2], "--maker-ref",    lines[3]};
}

class ReportCliTest : public ::testing::Test {
protected:
    ReportCliTest() {
        EXPECT_TRUE(box_.BuildArchive(kReports + "/archive"));
        clitest::fs::copy_file(kReports + "/engine.sh", box_.Program() + "/engine.sh");
        clitest::fs::permissions(box_.Program() + "/engine.sh", clitest::fs::perms::owner_all);
        // The settings file of the tool's user: none unless a case brings one.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        savedConfig_ = old ? old : "";
        hadConfig_ = old != nullptr;
        setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
    }
    ~ReportCliTest() override {
        if (hadConfig_)
            setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    // The case's worksheet copied next to the outputs, and its settings file installed.
    std::string Sheet(const std::string& caseName) {
        clitest::fs::copy_file(CaseFile(caseName, "worksheet.tav"), box_.Sheet(),
                               clitest::fs::copy_options::overwrite_existing);
        const std::string settings = CaseFile(caseName, "settings.ini");
        clitest::fs::remove(config_.File("coilsizer/coilsizer.ini"));
        if (clitest::fs::exists(settings)) {
            clitest::fs::create_directories(config_.File("coilsizer"));
            clitest::fs::copy_file(settings, config_.File("coilsizer/coilsizer.ini"),
                                   clitest::fs::copy_options::overwrite_existing);
        }
        return box_.Sheet();
    }
    std::string Out(const std::string& name) const { return box_.Work() + "/../" + name; }

    clitest::Sandbox box_;
    testutil::TempDir config_;
    std::string savedConfig_;
    bool hadConfig_ = false;
};

TEST_F(ReportCliTest, ReportsMatchTheGoldenFiles) {
    const struct {
        const char* caseName;
        const char* out;     // as given with -o
        const char* written; // the file the report goes to
        int status;
    } cases[] = {
        {"report_full", "full.htm", "full.html", 0},
        {"report_compact", "compact", "compact.html", 0},
        {"report_no_results", "none.html", "none.html", 3},
        {"report_umlaut", "umlaut.html", "umlaut.html", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caseName);
        std::vector<std::string> args{"report", Sheet(c.caseName), "-o", Out(c.out)};
        for (const std::string& option : ProjectOptions(c.caseName))
            args.push_back(option);
        clitest::CliResult r = box_.Run(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(ReadAll(Out(c.written)), ReadAll(CaseFile(c.caseName, "expected.html")));
    }
}

TEST_F(ReportCliTest, SweepAndExportMatchTheGoldenFiles) {
    const struct {
        const char* caseName;
        std::vector<std::string> options;
        int status;
    } cases[] = {
        {"sweep_values", {"sweep", "--field", "Air Flow", "--values", "10,0,20"}, 3}, // a run failed
        {"sweep_first_fails", {"sweep", "--field", "Air Flow", "--values", "0,10"}, 3},
        {"sweep_range", {"sweep", "--field", "Air Flow", "--min", "5", "--max", "20", "--inc", "5"}, 0},
        {"sweep_umlaut", {"sweep", "--field", "Air Flow", "--values", "10"}, 0},
        {"sweep_codepage", {"sweep", "--field", "Air Flow", "--values", "10"}, 0},
        {"sweep_tidy", {"sweep", "--tidy", "--field", "Air Flow", "--values", "0,10,20"}, 3},
    };
    // One engine at a time, or several side by side: the same bytes.
    for (const auto& c : cases)
        for (const char* jobs : {"1", "3"}) {
            SCOPED_TRACE(std::string(c.caseName) + " --jobs " + jobs);
            std::vector<std::string> args = c.options;
            args.insert(args.begin() + 1, Sheet(c.caseName));
            args.insert(args.end(), {"-o", Out(std::string(c.caseName) + ".csv"), "--jobs", jobs});
            clitest::CliResult r = box_.Run(args);
            EXPECT_EQ(r.status, c.status) << r.err;
            EXPECT_EQ(ReadAll(Out(std::string(c.caseName) + ".csv")),
                      ReadAll(CaseFile(c.caseName, "expected.csv")));
        }
    // The private run folders are gone afterwards.
    for (const auto& entry : clitest::fs::directory_iterator(box_.Work()))
        EXPECT_EQ(entry.path().filename().string().rfind(".runs-", 0), std::string::npos) << entry.path();

    const std::string sheet = Sheet("export_twice");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(box_.Run({"export", sheet, "-o", Out("export.csv")}).status, 0);
    EXPECT_EQ(ReadAll(Out("export.csv")), ReadAll(CaseFile("export_twice", "expected.csv")));

    // Without results nothing is appended.
    EXPECT_EQ(box_.Run({"export", Sheet("report_no_results"), "-o", Out("export.csv")}).status, 3);
    EXPECT_EQ(ReadAll(Out("export.csv")), ReadAll(CaseFile("export_twice", "expected.csv")));
}

TEST_F(ReportCliTest, BatchWritesOneRowPerRunInOrder) {
    const std::string sheet = Sheet("sweep_values");
    const std::string sets = Out("sets.csv");
    // A quoted header cell, a quoted value of 0 (the stand-in engine then finds no design), CR LF and
    // LF. Results are written as shown, with their decimals.
    clitest::WriteAll(sets, "\"Air Flow\"\r\n5\r\n\"0\"\n12\n7.5\n");
    const std::string header = "set,Air Flow (m3/h),status,model,<b>Capacity</b> (k&W),Air Temp (C),"
                               "Wet Fraction,Rows (rows)\r\n";
    const std::string rows[] = {
        "1,5,ok,Coil Model: <& 1,5.00,40.0,0.50,7\r\n",
        "2,0,no coil can be designed with the given data,,,,,\r\n",
        "3,12,ok,Coil Model: <& 3,12.00,,0.50,7\r\n",
        "4,7.5,ok,Coil Model: <& 2,7.50,40.0,0.50,7\r\n",
    };
    const struct {
        std::vector<std::string> options;
        int status;
        std::string expected;
    } cases[] = {
        {{"--jobs", "1"}, 3, header + rows[0] + rows[1] + rows[2] + rows[3]},
        {{"--jobs", "3"}, 3, header + rows[0] + rows[1] + rows[2] + rows[3]},
        {{"--shard", "1/2"}, 0, header + rows[0] + rows[2]},
        {{"--shard", "2/2", "--jobs", "2"}, 3, header + rows[1] + rows[3]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        std::vector<std::string> args{"batch", sheet, "--sets", sets, "-o", Out("batch.csv")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        clitest::CliResult r = box_.Run(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(ReadAll(Out("batch.csv")), c.expected);
    }

    // Many worksheets: one that cannot be read keeps its row and its place.
    clitest::fs::copy_file(sheet, Out("a.tav"));
    clitest::WriteAll(Out("list.txt"), Out("missing.tav") + "\n\n" + Out("a.tav") + "\n");
    clitest::CliResult r =
        box_.Run({"batch", Out("a.tav"), "--list", Out("list.txt"), "-o", Out("many.csv")});
    EXPECT_EQ(r.status, 3) << r.err;
    const std::string many = ReadAll(Out("many.csv"));
    EXPECT_EQ(many.substr(0, many.find("\r\n")), "worksheet,status,model,<b>Capacity</b> (k&W),Air Temp (C),"
                                                 "Wet Fraction,Rows (rows)");
    EXPECT_NE(many.find("\r\n" + Out("missing.tav") + ",the worksheet cannot be read,,,,,\r\n"),
              std::string::npos)
        << many;
}

TEST_F(ReportCliTest, Refusals) {
    const std::string sheet = Sheet("sweep_values");
    const std::string out = Out("refused.csv");
    const struct {
        std::vector<std::string> args;
        const char* message; // part of standard error
    } cases[] = {
        {{"sweep", sheet, "--field", "Air Flow", "--min", "0", "--max", "10", "--inc", "0", "-o", out},
         "The increment must be greater than zero"},
        {{"sweep", sheet, "--field", "Air Flow", "--min", "0", "--max", "10", "--inc", "-2", "-o", out},
         "The increment must be greater than zero"},
        {{"sweep", sheet, "--field", "Hidden", "--values", "1", "-o", out}, "no input field \"Hidden\""},
        {{"sweep", sheet, "--field", "Air Flow", "--values", "1", "--min", "1", "-o", out},
         "either --values"},
        {{"sweep", sheet, "--field", "Air Flow", "--min", "1", "--max", "2", "-o", out}, "all of --min"},
        {{"sweep", sheet, "--field", "Air Flow", "--values", "", "-o", out}, "at least one value"},
        {{"sweep", sheet, "--values", "1", "-o", out}, "sweep needs --field"},
        {{"sweep", sheet, "--field", "Air Flow", "--values", "1", "-o", out, "--jobs", "0"}, "--jobs needs"},
        {{"batch", sheet}, "batch needs -o"},
        {{"batch", sheet, "-o", out, "--shard", "3/2"}, "--shard needs K/N"},
        {{"batch", sheet, "-o", out, "--shard", "1"}, "--shard needs K/N"},
        {{"batch", sheet, sheet, "--sets", out, "-o", out}, "exactly one worksheet"},
        {{"batch", sheet, "--sets", Out("none.csv"), "-o", out}, "cannot read"},
        {{"sweep", sheet, "--field", "Air Flow", "--values", "1", "-o", out, "extra"},
         "unexpected argument extra"},
        {{"report", sheet}, "report needs -o"},
        {{"report", sheet, "-o", out, "--customer"}, "needs a value"},
        {{"export", sheet}, "export needs -o"},
        {{"export", sheet, "-o", Out("missing/x.csv")}, "cannot write"},
    };
    for (const auto& c : cases) {
        clitest::CliResult r = box_.Run(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(clitest::fs::exists(out)) << c.message;
    }
}

} // namespace
