// "set" on combo fields: a choice runs the combo's script as a choice in the desktop's list does, that
// is only for a combo whose list has a divider, and never for the entries that switch lists.

#include "PipelineSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace clitest;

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
};

size_t Warnings(const std::string& err) {
    size_t count = 0;
    for (size_t at = err.find("More circuits than tubes"); at != std::string::npos;
         at = err.find("More circuits than tubes", at + 1))
        ++count;
    return count;
}

TEST(SetCommand, OnlyAChoiceInAComboWithADividerRunsItsScript) {
    Sandbox box;
    ASSERT_TRUE(testutil::WriteZip(box.DataFile(), kArchive));
    ASSERT_EQ(box.Run({"new", "Combo Sheet", "-o", box.Sheet()}).status, 0);
    // Opening the worksheet checks every field once: one warning before anything is set.
    const struct {
        const char* assignment;
        size_t warnings;
        const char* shown; // the combo's text afterwards
    } cases[] = {
        {"4=Wavy", 1, "Wavy"},                           // no divider: no script
        {"3=Grooved", 2, "Grooved"},                     // divider: the check of all fields runs
        {"3=Commercial Rifled", 1, "Commercial Rifled"}, // the switch to the sub-list is no choice
    };
    for (const auto& c : cases) {
        CliResult set = box.Run({"set", box.Sheet(), c.assignment});
        EXPECT_EQ(set.status, 0) << set.err;
        EXPECT_EQ(Warnings(set.err), c.warnings) << c.assignment << "\n" << set.err;
        CliResult show = box.Run({"show", box.Sheet()});
        EXPECT_NE(show.out.find(c.shown), std::string::npos) << c.assignment << "\n" << show.out;
    }
}

} // namespace
