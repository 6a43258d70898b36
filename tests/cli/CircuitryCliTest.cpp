// The circuitry on the command line, on a worksheet of the bundled DX evaporator (British): set keeps it
// only when it fits the coil, calc --circuitry rates one run with a file's circuitry, and the JSON of a
// coil rated with its circuitry holds its circuits. The engine is a stand-in with a prepared answer.

#include "PipelineSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace clitest;

// 4 rows of 24 tubes in 3 circuits: tubes 1 to 6, 7 to 14 and 15 to 24 of every row.
const char* const kCircuitry =
    "4001 4002 4003 4004 4005 4006 3006 3005 3004 3003 3002 3001 2001 2002 2003 2004 "
    "2005 2006 1006 1005 1004 1003 1002 1001 / "
    "4007 4008 4009 4010 4011 4012 4013 4014 3014 3013 3012 3011 3010 3009 3008 3007 "
    "2007 2008 2009 2010 2011 2012 2013 2014 1014 1013 1012 1011 1010 1009 1008 1007 / "
    "4015 4016 4017 4018 4019 4020 4021 4022 4023 4024 3024 3023 3022 3021 3020 3019 "
    "3018 3017 3016 3015 2015 2016 2017 2018 2019 2020 2021 2022 2023 2024 1024 1023 "
    "1022 1021 1020 1019 1018 1017 1016 1015";

class CircuitryCli : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = dir_.File("program");
        work_ = dir_.File("work");
        fs::create_directories(program_);
        fs::create_directories(work_);
        ASSERT_TRUE(WriteAll(program_ + "/coilengine", "#!/bin/sh\ngrep -c '' D1.dat >> '" + program_ +
                                                           "/lines.txt'\ncp '" + program_ +
                                                           "/answer.txt' mirt.txt\n"));
        fs::permissions(program_ + "/coilengine", fs::perms::owner_all);
        ASSERT_TRUE(WriteAll(
            program_ + "/answer.txt",
            "Stand-in\r\nRESULTS DXEVAP\r\n 111973,72565.3,57.2,54.5,1561.9,16.54,0.1966,457.2,36.27,"
            "9.9,0.648,4,48,24,3,46.8,84.4,6.56,501.0,96.9@\r\nCIRCUITS 3\r\n"
            " 1,24,41.2,12.6,40310.2,16.55\r\n 2,32,33.5,9.1,37020.7,16.54\r\n"
            " 3,40,25.3,0,34642.1,16.53\r\n"));
        ASSERT_EQ(Run({"new", "DX Evaporator - British", "-o", Sheet()}).status, 0);
    }
    CliResult Run(const std::vector<std::string>& command) const {
        std::vector<std::string> args{"--program-dir", program_, "--data", COILSIZER_PROGRAM_DIR "/Data.Dat",
                                      "--work-dir",    work_};
        args.insert(args.end(), command.begin(), command.end());
        return RunProgram(CliPath(), args, dir_.Path());
    }
    std::string Sheet() const { return dir_.File("dx.tav"); }

    testutil::TempDir dir_;
    std::string program_;
    std::string work_;
};

TEST_F(CircuitryCli, SetKeepsACircuitryThatFitsAndSaysWhenItNoLongerDoes) {
    const std::string before = ReadAll(Sheet());
    // 8 circuits in the worksheet, 3 in the circuitry: refused, nothing saved.
    CliResult r = Run({"set", Sheet(), std::string("41=") + kCircuitry});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("The Circuitry (field 41) does not fit the coil of 4 rows, 24 tubes in face and 8 "
                         "circuits: The circuitry has 3 circuits where the coil has 8"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadAll(Sheet()), before);

    r = Run({"set", Sheet(), "13=3", std::string("41=") + kCircuitry});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ReadAll(Sheet()).find(std::string(kCircuitry) + ","), std::string::npos);
    // Another row count leaves the circuitry behind: kept, said, and no calculation uses it.
    r = Run({"set", Sheet(), "10=5"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("does not fit the coil of 5 rows"), std::string::npos) << r.err;
    EXPECT_NE(ReadAll(Sheet()).find(std::string(kCircuitry) + ","), std::string::npos);
    r = Run({"calc", Sheet()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("does not fit the coil of 5 rows"), std::string::npos) << r.err;
}

TEST_F(CircuitryCli, CalcTakesACircuitryFileAndPrintsTheCircuitsAsJson) {
    ASSERT_EQ(Run({"set", Sheet(), "13=3"}).status, 0);
    // The engine's form, over several lines.
    std::string engineForm = ReplaceAllText(ReplaceAllText(kCircuitry, " / ", ",0\n"), " ", ",");
    ASSERT_TRUE(WriteAll(dir_.File("circuits.txt"), engineForm + "\n"));
    const std::string before = ReadAll(Sheet());
    const CliResult r = Run({"calc", Sheet(), "--circuitry", dir_.File("circuits.txt"), "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  \"circuits\": [\n    {\"circuit\": 1, \"tubes\": 24, \"flow_share\": 41.2, "
                         "\"outlet_label\": \"Superheat\", \"outlet\": 12.6, \"outlet_unit\": \"deg F\", "
                         "\"capacity\": 40310, \"capacity_unit\": \"BTU/h\", \"pressure_drop\": 16.55, "
                         "\"pressure_drop_unit\": \"psi\"},\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(
        r.out.find("{\"circuit\": 3, \"tubes\": 40, \"flow_share\": 25.3, \"outlet_label\": \"Superheat\", "
                   "\"outlet\": 0.0,"),
        std::string::npos)
        << r.out;
    EXPECT_EQ(ReadAll(Sheet()), before) << "the file's circuitry is for this run only";

    // A circuitry file of another coil is refused before the engine runs.
    ASSERT_TRUE(WriteAll(dir_.File("small.txt"), "2001,2002,1002,1001\n"));
    const CliResult small = Run({"calc", Sheet(), "--circuitry", dir_.File("small.txt")});
    EXPECT_EQ(small.status, 2);
    EXPECT_NE(small.err.find("Tube 1003 belongs to no circuit"), std::string::npos) << small.err;
    // Without a circuitry the JSON has no circuits.
    const CliResult plain = Run({"calc", Sheet(), "--format", "json"});
    EXPECT_EQ(plain.out.find("circuits"), std::string::npos) << plain.out;
}

// A selection searches a family of equally circuited coils: the worksheet's circuitry is not theirs.
TEST_F(CircuitryCli, SelectionRatesTheFamilyWithoutTheWorksheetsCircuitry) {
    ASSERT_EQ(Run({"set", Sheet(), "13=3", std::string("41=") + kCircuitry}).status, 0);
    (void)Run(
        {"select", Sheet(), "--rows", "3-4", "--fpi", "12", "--circuits", "3,4", "-o", dir_.File("sel.csv")});
    const std::string counts = ReadAll(program_ + "/lines.txt");
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.find_first_not_of("7\n"), std::string::npos) << counts;
}

} // namespace
