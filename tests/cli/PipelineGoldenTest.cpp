// Golden-file cases of the whole pipeline through coilsizer-cli: one folder per case under
// tests/fixtures/pipeline/cases, run against the fixture archive and a scripted engine.
//
// A case folder holds:
//   args              the words of the command under test, one a line; $SHEET is the worksheet path
//   app               optional: the worksheet is first made with "new" for this application
//   sheet.tav         optional: the worksheet file itself (instead of app)
//   set               optional: "N=VALUE" lines given to one "set" before the command
//   engine            optional: "now" (default), "slow", "quiet", "fail", "crash", "forever" or "none"
//                     (no engine program); see EngineScript
//   mirt.txt          optional: what the engine writes as its output; without it the engine leaves none
//   previous.txt      optional: an output file left in the working folder by an earlier run
//   data              optional: "missing" (no data archive) or "corrupt" (not a zip archive)
//   slice             optional: the engine's time slice in milliseconds for the command (normally 100;
//                     the engine is stopped after 80 slices)
//   expected.stdout, expected.stderr, expected.status
//   expected.input    optional: the engine input file's bytes (also what the engine was given)
//   expected.noinput  optional: no engine input file may exist afterwards
//   expected.nooutput optional: no engine output file may exist afterwards
//   expected.tav      optional: the worksheet file's bytes afterwards
// Folder paths in the output read as $PROGRAM, $WORK and $SHEET.
// COILSIZER_UPDATE_GOLDEN=1 rewrites the expected files from the actual output (review the diff).

#include "PipelineSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

using namespace clitest;

const std::string kPipelineFixtures = std::string(COILSIZER_FIXTURES) + "/pipeline";

std::vector<std::string> CaseNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kPipelineFixtures + "/cases", ec))
        if (entry.is_directory())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

bool Exists(const std::string& path) {
    return fs::exists(path);
}

class PipelineGolden : public ::testing::TestWithParam<std::string> {
protected:
    std::string CaseFile(const std::string& name) const {
        return kPipelineFixtures + "/cases/" + GetParam() + "/" + name;
    }
    bool Has(const std::string& name) const { return Exists(CaseFile(name)); }
    std::string Read(const std::string& name) const { return ReadAll(CaseFile(name)); }

    // Compares actual with the expected file, or rewrites the file in update mode.
    void Expect(const std::string& name, const std::string& actual) const {
        if (std::getenv("COILSIZER_UPDATE_GOLDEN")) {
            WriteAll(CaseFile(name), actual);
            return;
        }
        ASSERT_TRUE(Has(name)) << "missing " << name;
        EXPECT_EQ(Read(name), actual) << GetParam() << "/" << name;
    }
};

TEST_P(PipelineGolden, MatchesExpectedOutput) {
    Sandbox box;
    const std::string data = Has("data") ? Trimmed(Read("data")) : std::string();
    if (data == "corrupt") {
        ASSERT_TRUE(WriteAll(box.DataFile(), "PK\x03\x04 this is no zip archive\n"));
    } else if (data != "missing") {
        ASSERT_TRUE(box.BuildArchive(kPipelineFixtures + "/archive"));
    }

    const std::string engine = Has("engine") ? Trimmed(Read("engine")) : std::string("now");
    if (engine != "none")
        box.WriteEngine(engine);
    if (Has("mirt.txt"))
        box.SetEngineOutput(Read("mirt.txt"));
    if (Has("previous.txt"))
        WriteAll(box.Work() + "/mirt.txt", Read("previous.txt"));

    if (Has("sheet.tav")) {
        WriteAll(box.Sheet(), Read("sheet.tav"));
    } else if (Has("app")) {
        CliResult made = box.Run({"new", Trimmed(Read("app")), "-o", box.Sheet()});
        ASSERT_EQ(made.status, 0) << made.err;
    }
    if (Has("set")) {
        std::vector<std::string> words{"set", box.Sheet()};
        for (const std::string& line : Lines(Read("set")))
            words.push_back(line);
        CliResult set = box.Run(words);
        ASSERT_EQ(set.status, 0) << set.err;
    }

    std::vector<std::string> args;
    for (const std::string& line : Lines(Read("args")))
        args.push_back(ReplaceAllText(line, "$SHEET", box.Sheet()));
    if (Has("slice"))
        setenv("COILSIZER_ENGINE_SLICE_MS", Trimmed(Read("slice")).c_str(), 1);
    const CliResult r = box.Run(args);
    unsetenv("COILSIZER_ENGINE_SLICE_MS");

    Expect("expected.stdout", box.Neutral(r.out));
    Expect("expected.stderr", box.Neutral(r.err));
    Expect("expected.status", std::to_string(r.status) + "\n");

    const std::string input = box.Work() + "/D1.dat";
    if (Has("expected.input")) {
        ASSERT_TRUE(Exists(input)) << "no engine input";
        Expect("expected.input", ReadAll(input));
        const std::string given = box.Work() + "/engine-input.txt";
        if (Exists(given)) {
            EXPECT_EQ(ReadAll(given), ReadAll(input)) << "the engine was given other input";
        }
    }
    if (Has("expected.noinput")) {
        EXPECT_FALSE(Exists(input)) << "an engine input was written";
    }
    if (Has("expected.nooutput")) {
        EXPECT_FALSE(Exists(box.Work() + "/mirt.txt")) << "an engine output was left";
    }
    if (Has("expected.tav")) {
        Expect("expected.tav", ReadAll(box.Sheet()));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PipelineGolden, ::testing::ValuesIn(CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

} // namespace
