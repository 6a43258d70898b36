// The command line itself: the command table that help, argument check and dispatch read; options
// before or after the worksheet; --version and each command's --help.

#include "CommandTable.h"
#include "ExitCodes.h"
#include "PipelineSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace clitest;

// The cases run each command's own option table through ParseCommandArguments, so the same words
// must give the same result whether an option stands before or after the worksheet. An empty
// problem means the words are accepted with exactly the listed positional arguments.
TEST(CommandTable, ReadsOptionsWhereverTheyStand) {
    const cs::CliCommand& calc = *cs::FindCommand("calc");
    const cs::CliCommand& report = *cs::FindCommand("report");
    const cs::CliCommand& batch = *cs::FindCommand("batch");
    const struct {
        const cs::CliCommand& command;
        std::vector<std::string> words;
        const char* problem; // empty: accepted
        std::vector<std::string> positional;
    } cases[] = {
        {calc, {"--format", "json", "a.tav"}, "", {"a.tav"}},
        {calc, {"a.tav", "--format", "json"}, "", {"a.tav"}},
        {calc, {"a.tav", "--format"}, "option --format needs a value", {}},
        {calc, {"a.tav", "--format", "csv", "--format", "json"}, "option --format given twice", {}},
        {calc, {"a.tav", "b.tav"}, "unexpected argument b.tav", {}},
        {calc, {"--formats", "json", "a.tav"}, "unexpected argument --formats", {}},
        {calc, {}, "calc needs more arguments", {}},
        {report, {"--landscape", "a.tav", "--pdf", "--x.pdf"}, "", {"a.tav"}},
        {batch, {"-", "b.tav", "-o", "out.csv"}, "", {"-", "b.tav"}},
    };
    // The problem text must match exactly, and acceptance must agree with an empty problem.
    // Positional arguments are compared only for accepted cases, so nothing is asked of args after
    // a refusal.
    for (const auto& c : cases) {
        cs::CommandArguments args;
        std::string problem;
        const bool accepted = cs::ParseCommandArguments(c.command, c.words, args, problem);
        EXPECT_EQ(problem, c.problem) << c.command.name << " " << c.words.size();
        EXPECT_EQ(accepted, problem.empty());
        if (accepted) {
            EXPECT_EQ(args.positional, c.positional) << c.command.name;
        }
    }
    cs::CommandArguments args;
    std::string problem;
    // "--x.pdf" is read as the value of --pdf rather than as an unknown option, because a value
    // follows its option whatever it looks like; --landscape given after the worksheet still
    // counts.
    ASSERT_TRUE(
        cs::ParseCommandArguments(report, {"--pdf", "--x.pdf", "a.tav", "--landscape"}, args, problem));
    EXPECT_EQ(args.Value("--pdf"), "--x.pdf");
    EXPECT_TRUE(args.Has("--landscape"));
    EXPECT_FALSE(args.Has("-o"));
}

// Help is checked against the same table that dispatch reads. Each command needs a line in the
// general help with two spaces before its name, a run function, and its own help starting with the
// usage line and naming each of its options. Each exit code in kExitCodeMeanings must appear with
// two spaces after it.
TEST(CommandTable, HelpNamesEveryCommandAndExitStatus) {
    const std::string help = cs::HelpText();
    for (const cs::CliCommand& command : cs::Commands()) {
        EXPECT_NE(help.find("\n  " + std::string(command.name) + " "), std::string::npos) << command.name;
        EXPECT_NE(command.run, nullptr) << command.name;
        const std::string own = cs::CommandHelpText(command);
        EXPECT_EQ(own.rfind("Usage: coilsizer-cli [GLOBAL OPTIONS] " + std::string(command.name), 0), 0u)
            << own;
        for (const cs::CommandOption& option : command.options)
            EXPECT_NE(own.find(option.name), std::string::npos) << command.name << " " << option.name;
    }
    for (const cs::ExitCodeMeaning& exit : cs::kExitCodeMeanings)
        EXPECT_NE(help.find("\n  " + std::to_string(exit.code) + "  "), std::string::npos) << exit.code;
}

// Runs the real bundled program, and each test starts from a new metric DX evaporator worksheet;
// here -o comes before the title.
class CommandLine : public ::testing::Test, protected BundledProgram {
protected:
    using BundledProgram::Run; // not the test\'s own Run
    void SetUp() override { ASSERT_EQ(Run({"new", "-o", Sheet(), "DX Evaporator - Metric"}).status, 0); }
};

// The JSON output of the two orders must be identical byte for byte. The CSV run shows that a
// --format placed before the worksheet also selects formats other than json.
TEST_F(CommandLine, OptionsBeforeTheWorksheetActAsAfterIt) {
    const CliResult after = Run({"calc", Sheet(), "--format", "json"});
    const CliResult before = Run({"calc", "--format", "json", Sheet()});
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(after.out.rfind("{\n  \"caption\": ", 0), 0u) << after.out;
    EXPECT_EQ(before.status, after.status);
    EXPECT_EQ(before.out, after.out);
    const CliResult csv = Run({"calc", "--format", "csv", Sheet()});
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out.rfind("kind,label,value,unit\ncaption,", 0), 0u) << csv.out;
}

// --version prints the program name and a dotted version. A command's -h prints only its own
// usage, while --help prints the command list and the exit statuses.
TEST_F(CommandLine, VersionAndEachCommandsHelp) {
    const CliResult version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("coilsizer-cli ", 0), 0u);
    EXPECT_NE(version.out.find('.'), std::string::npos) << version.out;
    const CliResult help = Run({"sweep", "-h"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: coilsizer-cli [GLOBAL OPTIONS] sweep FILE.tav --field LABEL", 0), 0u)
        << help.out;
    EXPECT_EQ(help.out.find("Commands:"), std::string::npos);
    const CliResult all = Run({"--help"});
    EXPECT_NE(all.out.find("Commands:"), std::string::npos);
    EXPECT_NE(all.out.find("Exit status:"), std::string::npos);
}

} // namespace
