// "set" applies a value as given or refuses it with the field named, and then changes nothing; on a
// worksheet of the bundled DX evaporator (British) with its real scripts.

#include "PipelineSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace clitest;

class SetCommand : public ::testing::Test, protected BundledProgram {
protected:
    using BundledProgram::Run; // not the test\'s own Run
    void SetUp() override { ASSERT_EQ(Run({"new", "DX Evaporator - British", "-o", Sheet()}).status, 0); }
};

TEST_F(SetCommand, ValuesThatCannotBeAppliedAsGivenAreRefused) {
    const struct {
        const char* assignment;
        const char* message; // after "coilsizer-cli: "
    } cases[] = {
        {"4=R999",
         "field 4 (Refrigerant) has no item \"R999\"; the items are \"R454B\" (12), \"R32\" (7), "
         "\"R410A\" (5), \"R134a\" (2), \"R1234yf\" (11), \"R454C\" (13), \"R452B\" (14), \"R513A\" (15), "
         "\"R448A\" (16), \"R449A\" (17), \"R1234ze(E)\" (18), \"R404A\" (3), \"R407C\" (4), \"R507A\" (6), "
         "\"R22\" (1), \"R290 (propane)\" (8), \"R717 (ammonia)\" (9), \"R744 (CO2)\" (10)"},
        {"5=3000-furlongs",
         "field 5 (Air flow+Air flow unit) has no unit \"furlongs\"; the units are \"CFM\", "
         "\"m\u00B3/h\", \"L/s\", \"lb/h std air\""},
        // Required capacity is switched off while the worksheet rates a coil.
        {"24=5000", "field 24 (Required capacity) is switched off, so \"5000\" cannot be entered"},
        // The wet bulb's script keeps it at or below the dry bulb (75, given first).
        {"2=90", "field 2 (Entering air wet bulb) did not take \"90\": its script made it \"75\""},
    };
    const std::string before = ReadAll(Sheet());
    for (const auto& c : cases) {
        const CliResult r = Run({"set", Sheet(), "1=75", c.assignment});
        EXPECT_EQ(r.status, 2) << c.assignment;
        EXPECT_EQ(r.err, std::string("coilsizer-cli: ") + c.message + "\ncoilsizer-cli: the worksheet \"" +
                             Sheet() + "\" was not changed\n")
            << c.assignment;
        EXPECT_EQ(ReadAll(Sheet()), before) << c.assignment << ": nothing is saved, not even field 1";
    }
}

TEST_F(SetCommand, ValuesAppliedAsGivenAreSaved) {
    const CliResult r = Run({"set", Sheet(), "4=R134a", "2=60", "5=1e3-CFM"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const CliResult shown = Run({"show", Sheet()});
    EXPECT_NE(shown.out.find("2\t0\t1\ttext\tEntering air wet bulb\t60\t"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\tAir flow+Air flow unit\t1e3\t1000.00\t"), std::string::npos) << shown.out;
}

} // namespace

namespace {

// A script that corrects a value when the worksheet is opened shows no message of its own: the
// commands that calculate name the field and what it made of the worksheet's value, and calculate
// nothing.
TEST_F(SetCommand, CalculationStoppedByAScriptNamesTheField) {
    ASSERT_EQ(Run({"set", Sheet(), "1=60"}).status, 0); // the wet bulb (67) is now above the dry bulb
    for (const char* command : {"calc", "input", "report", "export"}) {
        const std::string out = dir_.File("out");
        const CliResult r = std::string(command) == "calc" || std::string(command) == "input"
                                ? Run({command, Sheet()})
                                : Run({command, Sheet(), "-o", out});
        EXPECT_FALSE(fs::exists(out)) << command;
        EXPECT_EQ(r.status, 5) << command;
        EXPECT_EQ(r.out, "") << command;
        EXPECT_EQ(r.err,
                  "coilsizer-cli: the script of field 2 (Entering air wet bulb) stopped the calculation: it "
                  "made the worksheet's \"67\" into \"60\"\n")
            << command;
    }
}

// A choice runs the combo's script as a choice in the desktop's list does: only for a combo whose
// list has a divider, and never for the entries that switch lists.
// Every check of all fields warns while there are more circuits than tubes.
const std::map<std::string, std::string> kArchive = {
    {"indexAll.mrt",
     "Combo Sheet - British,cb.scr,cb.opt,engine,D1.dat,mirt.txt,RESULTS,0,d,,,1,Combos,-1\n"},
    {"cb.scr", "0|1|2|3|\\\n"
               "Tubes,1,Tubes,0,0,0,,4,,,t,0,-1,0,Tubes,0\n"
               "Circuits,2,Circuits,0,0,0,,2,,Alert|1|0|More circuits than tubes,t,0,-1,1,Circuits,0\n"
               "Tube,3,Tube,0,0,0,,Smooth,tube.lst,ReDoSameThing,c,0,-1,2,Tube,0\n"
               "Fin,4,Fin,0,0,0,,Flat,fin.lst,ReDoSameThing,c,0,-1,3,Fin,0\n"},
    {"cb.def", "Combo Sheet - British\n4,9,Smooth,Flat,\n"},
    {"tube.lst", "Smooth,Grooved,---,Rifled A,Rifled B|"},
    {"fin.lst", "Flat,Wavy|"},
    {"functions.ptr", "%s\n"},
};

size_t Warnings(const std::string& err) {
    size_t count = 0;
    for (size_t at = err.find("More circuits than tubes"); at != std::string::npos;
         at = err.find("More circuits than tubes", at + 1))
        ++count;
    return count;
}

TEST(SetCommandOnCombos, OnlyAChoiceInAComboWithADividerRunsItsScript) {
    Sandbox box;
    ASSERT_TRUE(testutil::WriteZip(box.DataFile(), kArchive));
    ASSERT_EQ(box.Run({"new", "Combo Sheet - British", "-o", box.Sheet()}).status, 0);
    // Whatever opening the worksheet warns comes with every command; a field without a script adds nothing.
    const size_t opening = Warnings(box.Run({"set", box.Sheet(), "1=4"}).err);
    const struct {
        const char* assignment;
        size_t warnings;
        const char* shown; // the combo's text afterwards
    } cases[] = {
        {"4=Wavy", 0, "Wavy"},                           // no divider: no script
        {"3=Grooved", 1, "Grooved"},                     // divider: the check of all fields runs
        {"3=Commercial Rifled", 0, "Commercial Rifled"}, // the switch to the sub-list is no choice
    };
    for (const auto& c : cases) {
        CliResult set = box.Run({"set", box.Sheet(), c.assignment});
        EXPECT_EQ(set.status, 0) << set.err;
        EXPECT_EQ(Warnings(set.err), opening + c.warnings) << c.assignment << "\n" << set.err;
        CliResult show = box.Run({"show", box.Sheet()});
        EXPECT_NE(show.out.find(c.shown), std::string::npos) << c.assignment << "\n" << show.out;
    }
}

} // namespace
