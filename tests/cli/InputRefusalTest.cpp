// What reaches the engine is what the user meant: on worksheets of the bundled DX evaporator, input
// that no engineer meant (junk numbers, unknown items, a worksheet cut short, an output over an input,
// an application asked for loosely, a working folder that is not there) is refused up front with what
// was wrong, never calculated.

#include "PipelineSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace clitest;

// Runs the real program on the bundled data, starting each test from a fresh metric DX evaporator
// worksheet. Run takes an optional working folder so that a test can point it at one that does not
// exist.
class InputRefusal : public ::testing::Test {
protected:
    void SetUp() override {
        work_ = dir_.File("work");
        fs::create_directories(work_);
        ASSERT_EQ(Run({"new", "DX Evaporator - Metric", "-o", Sheet()}).status, 0);
    }
    CliResult Run(const std::vector<std::string>& command, const std::string& work = {}) const {
        // An empty work argument means the fixture's own working folder, which SetUp creates.
        std::vector<std::string> args{"--program-dir", COILSIZER_PROGRAM_DIR, "--work-dir",
                                      work.empty() ? work_ : work};
        args.insert(args.end(), command.begin(), command.end());
        return RunProgram(CliPath(), args, dir_.Path());
    }
    std::string Sheet() const { return dir_.File("dx.tav"); }
    std::string File(const std::string& name) const { return dir_.File(name); }

    testutil::TempDir dir_;
    std::string work_;
};

// Each refused assignment must exit with status 2, put its message at the very start of standard
// error after the program name, and leave the worksheet byte for byte as before. The cases cover
// non-finite and overflowing numbers, a trailing unit, a blank inside the number, an expression,
// an empty value and items that are not in the field's list.
TEST_F(InputRefusal, SetTakesANumberInFullOrAnItemAndNothingElse) {
    const std::string before = ReadAll(Sheet());
    const struct {
        const char* assignment;
        const char* message;
    } refused[] = {
        {"12=nan", "field 12 (Finned length) takes a number in mm, not \"nan\""},
        {"12=inf", "field 12 (Finned length) takes a number in mm, not \"inf\""},
        {"12=1e400", "field 12 (Finned length) takes a number in mm, not \"1e400\""},
        {"12=abc", "field 12 (Finned length) takes a number in mm, not \"abc\""},
        {"12=59in", "field 12 (Finned length) takes a number in mm, not \"59in\""},
        {"12=1 500", "field 12 (Finned length) takes a number in mm, not \"1 500\""},
        {"12=2*750", "field 12 (Finned length) takes a number in mm, not \"2*750\""},
        {"12=", "field 12 (Finned length) takes a number in mm, not \"\""},
        {"4=99", "field 4 (Refrigerant) has no item \"99\"; the items are \"R454B\" (12), \"R32\" (7)"},
        {"18=Rifled", "field 18 (Tube inner surface) has no item \"Rifled\"; the items are \"Smooth\" (1)"},
    };
    for (const auto& c : refused) {
        const CliResult r = Run({"set", Sheet(), c.assignment});
        EXPECT_EQ(r.status, 2) << c.assignment;
        EXPECT_EQ(r.err.rfind(std::string("coilsizer-cli: ") + c.message, 0), 0u) << c.assignment << "\n"
                                                                                  << r.err;
        EXPECT_EQ(ReadAll(Sheet()), before) << c.assignment;
    }
    // The form show prints (an item's value), an item of the second-level list by text or by value, a
    // decimal comma.
    const struct {
        const char* assignment;
        const char* shown; // in show's line of the field
    } taken[] = {
        {"4=5", "\tRefrigerant\t5\t"},
        {"4=r134a", "\tRefrigerant\t2\t"},
        {"18=Rifled standard", "\tTube inner surface\t11\t"},
        {"18=12", "\tTube inner surface\t12\t"},
        {"12=1219,2", "\tFinned length\t1219.2\t"},
    };
    // Accepted forms are checked in show's tab-separated line for the field, which prints an
    // item's value. "r134a", typed in lower case, becomes the item with value 2, an item can be
    // given by its value as "18=12" shows, and the comma in "1219,2" is read as a decimal point.
    for (const auto& c : taken) {
        const CliResult r = Run({"set", Sheet(), c.assignment});
        EXPECT_EQ(r.status, 0) << c.assignment << "\n" << r.err;
        const CliResult shown = Run({"show", Sheet()});
        EXPECT_NE(shown.out.find(c.shown), std::string::npos) << c.assignment << "\n" << shown.out;
    }
}

// Each command must exit with status 2 and begin standard error with its message. batch refuses an
// output that is its own worksheet, sets file or list file. new refuses an existing worksheet when
// --force is not given, and it refuses a title that matches no application or only part of one.
// Afterwards every input must be unchanged and coil.tav must not exist.
TEST_F(InputRefusal, NoCommandWritesOverItsInputsOrGuessesAnApplication) {
    WriteAll(File("sets.csv"), "4\nR32\n");
    WriteAll(File("list.txt"), Sheet() + "\n");
    const std::string sheet = ReadAll(Sheet());
    const struct {
        std::vector<std::string> command;
        const char* message; // the start of standard error
    } cases[] = {
        {{"batch", Sheet(), "-o", Sheet()}, "coilsizer-cli: the output file \""},
        {{"batch", Sheet(), "--sets", File("sets.csv"), "-o", File("sets.csv")},
         "coilsizer-cli: the output file \""},
        {{"batch", "--list", File("list.txt"), "-o", File("list.txt")}, "coilsizer-cli: the output file \""},
        {{"new", "DX Evaporator - Metric", "-o", Sheet()}, "coilsizer-cli: \""},
        {{"new", "Coil", "-o", File("coil.tav")},
         "coilsizer-cli: no application is titled \"Coil\"; the applications are:\n  DX Evaporator - "
         "British\n"},
        {{"new", "DX Evaporator", "-o", File("coil.tav")}, "coilsizer-cli: no application is titled"},
    };
    for (const auto& c : cases) {
        const CliResult r = Run(c.command);
        EXPECT_EQ(r.status, 2) << c.command[0] << " " << r.err;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    }
    EXPECT_EQ(ReadAll(Sheet()), sheet);
    EXPECT_EQ(ReadAll(File("sets.csv")), "4\nR32\n");
    EXPECT_EQ(ReadAll(File("list.txt")), Sheet() + "\n");
    EXPECT_FALSE(fs::exists(File("coil.tav")));

    // The title as the help shows it, with the case and blanks around the dash as typed; --force
    // replaces a worksheet.
    EXPECT_EQ(Run({"new", "dx evaporator-metric", "-o", File("coil.tav")}).status, 0);
    // The title in lower case, with no blanks around the dash, still names the metric application
    // and gives the same bytes as the first worksheet.
    EXPECT_EQ(ReadAll(File("coil.tav")), sheet);
    EXPECT_EQ(Run({"set", Sheet(), "12=1000"}).status, 0);
    // --force lets new overwrite the worksheet changed by the set above, so it reads as a fresh
    // one again; doubled blanks around the dash are accepted.
    EXPECT_EQ(Run({"new", "DX Evaporator  -  Metric", "-o", Sheet(), "--force"}).status, 0);
    EXPECT_EQ(ReadAll(Sheet()), sheet);
}

TEST_F(InputRefusal, NothingIsCalculatedFromWhatDoesNotReadWhole) {
    ASSERT_EQ(Run({"set", Sheet(), "12=1219.2"}).status, 0);
    const std::string whole = ReadAll(Sheet());
    // values is the offset just past the title line, where the first value begins.
    const size_t values = whole.find('\n') + 1;
    // Every value is followed by a comma; the finned length is the 12th value.
    size_t afterLength = values;
    // Walks to the comma that ends field 12. The first search starts at values and each later one
    // starts one past the previous comma, so the twelfth search lands on the comma after the
    // finned length.
    for (int field = 1; field <= 12; ++field)
        afterLength = whole.find(',', field == 1 ? afterLength : afterLength + 1);
    // The length's text starts just after the comma that ends field 11, so the replace swaps only
    // "1219.2" for "59in" and leaves the other values intact.
    const size_t lengthStart = whole.rfind(',', afterLength - 1) + 1;
    std::string junkLength = whole;
    junkLength.replace(lengthStart, afterLength - lengthStart, "59in");
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"cut after the finned length", whole.substr(0, afterLength + 2), // ",8": the circuits
         "the worksheet is cut short inside the value of field 13 (Circuits)"},
        {"title line only", whole.substr(0, values), "the worksheet holds no values, only its title line"},
        {"a junk number", junkLength, "field 12 (Finned length) takes a number in mm, not \"59in\""},
    };
    // Each damaged worksheet must be refused by calc, input and export with status 2, nothing on
    // standard output and the message on standard error. export is also given an output file,
    // which must never be created.
    for (const auto& c : cases) {
        WriteAll(File("bad.tav"), c.bytes);
        for (const char* command : {"calc", "input", "export"}) {
            std::vector<std::string> args{command, File("bad.tav")};
            if (std::string(command) == "export")
                args.insert(args.end(), {"-o", File("out.csv")});
            const CliResult r = Run(args);
            EXPECT_EQ(r.status, 2) << c.name << " " << command;
            EXPECT_EQ(r.out, "") << c.name << " " << command;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << " " << command << "\n" << r.err;
        }
        // Machine-readable on failure too.
        const CliResult json = Run({"calc", File("bad.tav"), "--format", "json"});
        EXPECT_EQ(json.status, 2);
        EXPECT_EQ(json.out.rfind("{\n  \"status\": \"refused\",\n  \"message\": \"", 0), 0u) << json.out;
        EXPECT_NE(json.out.find(ReplaceAllText(c.message, "\"", "\\\"")), std::string::npos) << json.out;
        EXPECT_NE(json.out.find("\"results\": []\n}\n"), std::string::npos) << json.out;
    }
    EXPECT_FALSE(fs::exists(File("out.csv")));
    // An empty working folder shows that each refusal came before any engine input was written.
    EXPECT_TRUE(fs::is_empty(work_)); // no engine input was written
}

// A sweep refuses a value that is not a number and writes no output. In batch each bad set is
// refused on its own row, which starts with the set's number and its values, and exit status 3 is
// expected. The message sits in a quoted CSV field whose inner quotes are doubled.
TEST_F(InputRefusal, SeriesAndSetsRefuseValuesTheFieldDoesNotTake) {
    const CliResult sweep =
        Run({"sweep", Sheet(), "--field", "Air flow", "--values", "nan,1000", "-o", File("s.csv")});
    EXPECT_EQ(sweep.status, 2);
    EXPECT_NE(sweep.err.find("takes a number, not \"nan\""), std::string::npos) << sweep.err;
    EXPECT_FALSE(fs::exists(File("s.csv")));

    WriteAll(File("sets.csv"), "2,4\nnan,R410A\n19,99\n");
    const CliResult batch = Run({"batch", Sheet(), "--sets", File("sets.csv"), "-o", File("b.csv")});
    EXPECT_EQ(batch.status, 3);
    const std::string table = ReadAll(File("b.csv"));
    EXPECT_NE(
        table.find("1,nan,R410A,\"refused: field 2 (Entering air wet bulb) takes a number in \u00B0C, not "
                   "\"\"nan\"\""),
        std::string::npos)
        << table;
    EXPECT_NE(table.find("2,19,99,\"refused: field 4 (Refrigerant) has no item \"\"99\"\""),
              std::string::npos)
        << table;

    // A working folder that does not exist refuses calc with exactly this message, and the folder
    // must not be created.
    const CliResult missing = Run({"calc", Sheet()}, dir_.File("no-such-folder"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "coilsizer-cli: the working folder \"" + dir_.File("no-such-folder") +
                               "\" does not exist; nothing was calculated\n");
    EXPECT_FALSE(fs::exists(dir_.File("no-such-folder")));
}

// Archives of their own: an application whose members are missing, and one whose field numbers have a
// gap (fields 1 and 3).
TEST(InputRefusalArchives, MissingMembersAreNamedAndGapsReadAsWritten) {
    // The index entry after the application's title names its members, among them bare.scr and
    // bare.opt. The archives below leave these out in turn.
    const std::string line = ",bare.scr,bare.opt,engine,D1.dat,mirt.txt,RES,-1,d,,,1,One,-1\n";
    // The screen defines fields 1 and 3 only, so there is no field 2.
    const std::string definition = "0|2\n"
                                   "A,1,A,0,0,0,,1,,,t,0,-1,0,A,0\n"
                                   "C,3,C,0,0,0,,3,,,t,0,-1,1,C,0\n";
    // The sandbox has its own data archive, worksheet path and working folder. This first archive
    // lacks bare.scr, so new must refuse and write no worksheet.
    Sandbox box;
    ASSERT_TRUE(testutil::WriteZip(box.DataFile(),
                                   {{"indexAll.mrt", "Bare - British" + line}, {"functions.ptr", ""}}));
    CliResult r = box.Run({"new", "Bare - British", "-o", box.Sheet()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(
        r.err.find("coilsizer-cli: the data archive has no member \"bare.scr\", which \"Bare - British\" "
                   "needs\n"),
        std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(box.Sheet()));

    // Screens but no options file: the worksheet is made and shown, but nothing is calculated.
    ASSERT_TRUE(testutil::WriteZip(box.DataFile(), {{"indexAll.mrt", "Bare - British" + line},
                                                    {"bare.scr", definition},
                                                    {"bare.def", "Bare - British\n10,,30,"},
                                                    {"functions.ptr", ""}}));
    ASSERT_EQ(box.Run({"new", "Bare - British", "-o", box.Sheet()}).status, 0);
    // The worksheet holds the title with CRLF and then only the values of fields 1 and 3: the
    // empty slot between 10 and 30 in bare.def is dropped for the missing field.
    EXPECT_EQ(ReadAll(box.Sheet()), "Bare - British\r\n10,30,");
    r = box.Run({"show", box.Sheet()});
    EXPECT_EQ(r.status, 0) << r.err;
    // show lists the fields in number order with their values, and the gap produces no line for
    // field 2.
    EXPECT_EQ(r.out, "1\t0\t0\ttext\tA\t10\t10\t10\t\n3\t0\t1\ttext\tC\t30\t30\t30\t\n");
    // Even with an engine in place, input fails because bare.opt is missing, and the working
    // folder stays empty.
    box.WriteEngine("now");
    r = box.Run({"input", box.Sheet()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "coilsizer-cli: the data archive has no member \"bare.opt\", which \"Bare - British\" needs\n");
    EXPECT_TRUE(fs::is_empty(box.Work()));
}

} // namespace
