// select on the bundled DX evaporator with the real engine: every coil the design by finned length finds
// is listed with the length the design finds, every listed coil meets the duty when it is rated, the
// misses are counted by reason, and shards add up to the whole.

#include "PipelineSupport.h"

#include "text/Csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>
#include <tuple>

namespace {

using namespace clitest;

const std::string kProgramDir = COILSIZER_PROGRAM_DIR;

using Table = std::vector<std::vector<std::string>>;

Table ReadCsv(const std::string& path) {
    Table records;
    EXPECT_TRUE(cs::ParseCsv(ReadAll(path), records)) << path;
    return records;
}

size_t Column(const Table& table, const std::string& name) {
    const auto& header = table.at(0);
    const auto at = std::find(header.begin(), header.end(), name);
    EXPECT_NE(at, header.end()) << "no column " << name;
    return static_cast<size_t>(at - header.begin());
}

// rows, fins per inch, circuits
using Coil = std::tuple<int, int, int>;

// The duty that leaves small coils short and long circuits unable to carry their flow. It lies clear of
// the highest capacity any coil of the sets reaches: 90000 BTU/h lay 7 BTU/h below the flat top of the
// 3-row, 8 FPI, 4-circuit coil (90007 at 97 in), whose window of 93.4 to 99 in the design's length steps
// pass over while the selection, from its neighbour's answers, lands in it.
constexpr int kDuty = 89000;

class SelectCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Run({"new", "DX Evaporator - British", "-o", Sheet()}).status, 0);
        ASSERT_EQ(
            Run({"set", Sheet(), "23=Design: find finned length", "24=" + std::to_string(kDuty)}).status, 0);
    }

    CliResult Run(const std::vector<std::string>& command) const {
        std::vector<std::string> args{"--program-dir",           kProgramDir,  "--data",
                                      kProgramDir + "/Data.Dat", "--work-dir", dir_.Path()};
        args.insert(args.end(), command.begin(), command.end());
        return RunProgram(CliPath(), args, dir_.Path());
    }
    std::string Sheet() const { return dir_.File("evaporator.tav"); }
    // A program folder with the bundled data and a shell script as its engine; false when it cannot be made.
    bool ScriptedProgram(const std::string& program, const std::string& script) const {
        fs::create_directories(program);
        fs::copy_file(kProgramDir + "/Data.Dat", program + "/Data.Dat", fs::copy_options::overwrite_existing);
        const std::string engine = program + "/coilengine";
        return WriteAll(engine, "#!/bin/sh\n" + script) && chmod(engine.c_str(), 0755) == 0;
    }
    std::string File(const std::string& name) const { return dir_.File(name); }

    // The family of the tests: 1 to 8 rows, 8 and 14 fins per inch, 4 and 12 circuits (32 coils); a
    // smaller one where the search itself is not what is tested.
    std::vector<std::string> Family() const {
        return {"select", Sheet(), "--rows", "1-8", "--fpi", "8,14", "--circuits", "4,12"};
    }
    std::vector<std::string> SmallFamily() const {
        return {"select", Sheet(), "--rows", "1-3", "--fpi", "8,14", "--circuits", "6,12"};
    }

    // Each coil of a table with its column's value.
    std::map<Coil, double> ByCoil(const Table& table, const std::string& column) const {
        std::map<Coil, double> values;
        const size_t rows = Column(table, "Rows"), fins = Column(table, "Fin density (FPI)"),
                     circuits = Column(table, "Circuits"), value = Column(table, column);
        for (size_t r = 1; r < table.size(); ++r)
            values[{std::atoi(table[r][rows].c_str()), std::atoi(table[r][fins].c_str()),
                    std::atoi(table[r][circuits].c_str())}] = std::atof(table[r][value].c_str());
        return values;
    }

    testutil::TempDir dir_;
};

TEST_F(SelectCommand, ListsExactlyTheCoilsTheDesignFindsAndEachMeetsTheDutyWhenRated) {
    std::vector<std::string> select = Family();
    select.insert(select.end(), {"-o", File("selected.csv")});
    const CliResult selected = Run(select);
    ASSERT_EQ(selected.status, 0) << selected.err;
    const Table table = ReadCsv(File("selected.csv"));
    const std::map<Coil, double> lengths = ByCoil(table, "Finned length (in)");
    EXPECT_NE(selected.err.find(std::to_string(lengths.size()) + " of 32 coils meet"), std::string::npos)
        << selected.err;

    // Every combination sized one by one with the design mode.
    std::string sets = "Rows,Fin density,Circuits\n";
    for (int circuits : {4, 12})
        for (int rows = 1; rows <= 8; ++rows)
            for (int fins : {8, 14})
                sets +=
                    std::to_string(rows) + "," + std::to_string(fins) + "," + std::to_string(circuits) + "\n";
    ASSERT_TRUE(WriteAll(File("sets.csv"), sets));
    Run({"batch", Sheet(), "--sets", File("sets.csv"), "-o", File("designed.csv")});
    const Table designed = ReadCsv(File("designed.csv"));
    ASSERT_EQ(designed.size(), 33u);
    const size_t status = Column(designed, "status"), length = Column(designed, "Finned length (in)");
    size_t found = 0, missed = 0;
    for (size_t r = 1; r < designed.size(); ++r) {
        const Coil coil{std::atoi(designed[r][1].c_str()), std::atoi(designed[r][2].c_str()),
                        std::atoi(designed[r][3].c_str())};
        SCOPED_TRACE(designed[r][1] + " rows, " + designed[r][2] + " FPI, " + designed[r][3] + " circuits");
        const auto listed = lengths.find(coil);
        if (designed[r][status] == "ok") {
            ++found;
            ASSERT_NE(listed, lengths.end()) << "the design finds this coil";
            EXPECT_NEAR(listed->second, std::atof(designed[r][length].c_str()), 0.051);
        } else {
            ++missed;
            EXPECT_EQ(listed, lengths.end()) << "the design finds no such coil";
        }
    }
    EXPECT_GT(found, 10u);
    EXPECT_GT(missed, 3u);
    EXPECT_EQ(lengths.size(), found);
    // A coil too small at the longest length rules out the smaller ones of its group unrated.
    const size_t runs = selected.err.find(" engine runs)");
    ASSERT_NE(runs, std::string::npos) << selected.err;
    EXPECT_LT(std::atoi(selected.err.c_str() + selected.err.rfind('(', runs) + 1), 32) << selected.err;

    // Each listed coil rated at its length meets the duty.
    std::string ratings = "Rows,Fin density,Circuits,Finned length,Calculation\n";
    for (const auto& [coil, l] : lengths)
        ratings += std::to_string(std::get<0>(coil)) + "," + std::to_string(std::get<1>(coil)) + "," +
                   std::to_string(std::get<2>(coil)) + "," + std::to_string(l) + ",Rating\n";
    ASSERT_TRUE(WriteAll(File("ratings.csv"), ratings));
    const CliResult rated = Run({"batch", Sheet(), "--sets", File("ratings.csv"), "-o", File("rated.csv")});
    EXPECT_EQ(rated.status, 0) << rated.err;
    const Table rating = ReadCsv(File("rated.csv"));
    ASSERT_EQ(rating.size(), lengths.size() + 1);
    const size_t capacity = Column(rating, "Total capacity (BTU/h)");
    for (size_t r = 1; r < rating.size(); ++r)
        EXPECT_GE(std::atof(rating[r][capacity].c_str()), kDuty * (1 - 1e-5)) << "set " << rating[r][0];
}

TEST_F(SelectCommand, ShardsTogetherHoldTheWholeAndJsonTheSameCoils) {
    std::vector<std::string> whole = SmallFamily();
    whole.insert(whole.end(), {"-o", File("whole.csv")});
    ASSERT_EQ(Run(whole).status, 0);
    std::multiset<std::vector<std::string>> parts;
    for (const char* shard : {"1/2", "2/2"}) {
        std::vector<std::string> part = SmallFamily();
        part.insert(part.end(), {"--shard", shard, "-o", File("part.csv")});
        const CliResult r = Run(part);
        ASSERT_LE(r.status, 3) << r.err;
        const Table table = ReadCsv(File("part.csv"));
        parts.insert(table.begin() + 1, table.end());
    }
    const Table all = ReadCsv(File("whole.csv"));
    EXPECT_EQ(parts, std::multiset<std::vector<std::string>>(all.begin() + 1, all.end()));
    // each coil's searches start from its neighbour's answers, the same whichever engine ends first
    std::vector<std::string> alone = SmallFamily();
    alone.insert(alone.end(), {"--jobs", "1", "-o", File("alone.csv")});
    ASSERT_EQ(Run(alone).status, 0);
    EXPECT_EQ(ReadAll(File("alone.csv")), ReadAll(File("whole.csv")));

    // In the order of the search, the parts one after another are the whole file.
    std::vector<std::string> family = SmallFamily();
    family.insert(family.end(), {"--sort", "family", "-o", File("family.csv")});
    ASSERT_EQ(Run(family).status, 0);
    std::string joined;
    for (const char* shard : {"1/3", "2/3", "3/3"}) {
        std::vector<std::string> part = SmallFamily();
        part.insert(part.end(), {"--sort", "family", "--shard", shard, "-o", File("part.csv")});
        ASSERT_LE(Run(part).status, 3);
        const std::string text = ReadAll(File("part.csv"));
        joined += joined.empty() ? text : text.substr(text.find("\r\n") + 2);
    }
    EXPECT_EQ(joined, ReadAll(File("family.csv")));

    std::vector<std::string> json = SmallFamily();
    json.insert(json.end(), {"--format", "json", "-o", File("whole.json")});
    ASSERT_EQ(Run(json).status, 0);
    const std::string text = ReadAll(File("whole.json"));
    EXPECT_NE(text.find("\"listed\": " + std::to_string(all.size() - 1) + ","), std::string::npos) << text;
    EXPECT_NE(text.find("{\"Rows\": "), std::string::npos) << text;
}

TEST_F(SelectCommand, SortsByTheChosenKey) {
    for (const auto& [key, column] :
         std::map<std::string, std::string>{{"face-area", "Face area (ft²)"},
                                            {"material", "Material (kg)"},
                                            {"air-dp", "Air pressure drop (in. WC)"},
                                            {"margin", "Margin (%)"}}) {
        SCOPED_TRACE(key);
        std::vector<std::string> select = SmallFamily();
        select.insert(select.end(), {"--sort", key, "-o", File("sorted.csv")});
        ASSERT_EQ(Run(select).status, 0);
        const Table table = ReadCsv(File("sorted.csv"));
        const size_t c = Column(table, column);
        for (size_t r = 2; r < table.size(); ++r)
            EXPECT_LE(std::atof(table[r - 1][c].c_str()), std::atof(table[r][c].c_str()));
    }
}

TEST_F(SelectCommand, NoCoilQualifiesCountsTheReasonsWithExitThree) {
    struct Case {
        std::vector<std::string> extra;
        const char* reason;
    };
    const Case cases[] = {
        {{"--max-air-dp", "0.001"}, "air pressure drop above the limit"},
        {{"--length", "10"}, "below the duty at this length"},
        {{"--min-flux", "1000000"}, "refrigerant mass flux below the limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        std::vector<std::string> select = SmallFamily();
        select.insert(select.end(), c.extra.begin(), c.extra.end());
        select.insert(select.end(), {"-o", File("none.csv")});
        const CliResult r = Run(select);
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_NE(r.err.find("0 of 12 coils meet"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(ReadCsv(File("none.csv")).size(), 1u); // the header row alone
    }
}

// An engine that answers badly never gives a listed coil: only a complete answer for the very coil asked
// for is listed. The engine here is a script that answers every coil with the same numbers, the coil's
// rows and circuits echoed from its input (or not), and then ends as the case says.
TEST_F(SelectCommand, OnlyACompleteAnswerForTheCoilAskedForIsListed) {
    struct Case {
        const char* name;
        const char* rowsEcho; // shell text for the echoed rows
        const char* capacity;
        const char* ending; // after the output is written
        bool listed;
        const char* reason;
    };
    const Case cases[] = {
        {"complete", "$rows", "90012", "", true, ""},
        {"anotherCoil", "$((rows + 1))", "90012", "", false, "the engine rated another coil"},
        {"undefinedCapacity", "$rows", "-99999", "", false, "could not compute every result"},
        {"outOfReach", "$rows", "****", "", false, "the engine marked a result it could not reach"},
        {"crashed", "$rows", "90012", "kill -SEGV $$\n", false, "the engine failed"},
        {"noOutput", "$rows", "90012", "rm -f \"$3\"\n", false, "the engine wrote no output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string program = File(std::string("program-") + c.name);
        ASSERT_TRUE(ScriptedProgram(
            program, std::string("rows=$(sed -n 2p \"$1\" | cut -d, -f5)\n"
                                 "circuits=$(sed -n 2p \"$1\" | cut -d, -f8 | tr -d '\\r')\n"
                                 "printf 'RESULTS DXEVAP\\r\\n ") +
                         c.capacity +
                         ",58722,67.8,60.7,1237.1,0.56,0.013,153.2,19.5,9.99,0.64,%s,117.5,24,%s,"
                         "40.1,66.7,19.58,257.8,90.5@' " +
                         c.rowsEcho + " $circuits > \"$3\"\n" + c.ending));
        std::vector<std::string> args{"--program-dir", program,     "--data", program + "/Data.Dat",
                                      "--work-dir",    dir_.Path(), "select", Sheet(),
                                      "--rows",        "3",         "--fpi",  "12",
                                      "--circuits",    "8",         "-o",     File("scripted.csv")};
        const CliResult r = RunProgram(CliPath(), args, dir_.Path());
        const Table table = ReadCsv(File("scripted.csv"));
        if (c.listed) {
            EXPECT_EQ(r.status, 0) << r.err;
            ASSERT_EQ(table.size(), 2u);
            EXPECT_EQ(table[1][Column(table, "Capacity (BTU/h)")], "90012");
            EXPECT_EQ(table[1][Column(table, "Finned length (in)")], "117.5");
        } else {
            EXPECT_EQ(r.status, 3) << r.err;
            EXPECT_EQ(table.size(), 1u);
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        }
    }
}

// A failed design rules out other coils by the category the engine names on its DESIGN LIMIT line,
// whatever its message says: "size" the smaller coils of its group, "air" the whole family, "circuits"
// (or no category) none. The scripted engine fails every design the same way; one engine at a time
// rates the family from its largest coil down.
TEST_F(SelectCommand, AFailedDesignRulesOutCoilsByItsCategoryNotItsWording) {
    struct Case {
        const char* name;
        const char* limitLine; // empty: none
        const char* message;
        int runs; // of the 12 coils
    };
    const char* oldWording = "No finned length up to the limit meets the required duty.";
    const Case cases[] = {
        {"size", "DESIGN LIMIT size", "every coil up to the limit is short, in other words", 2},
        {"air", "DESIGN LIMIT air", oldWording, 1},
        {"circuits", "DESIGN LIMIT circuits", oldWording, 12},
        {"rating", "DESIGN LIMIT rating", oldWording, 12},
        {"noCategory", "", oldWording, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string program = File(std::string("failing-") + c.name);
        const std::string limit = *c.limitLine ? std::string(c.limitLine) + "\\r\\n" : std::string();
        ASSERT_TRUE(ScriptedProgram(program, "printf 'Coil calculation\\r\\n" + limit +
                                                 "\\r\\nNo coil found: " + c.message + "\\r\\n' > \"$3\"\n"));
        std::vector<std::string> args{"--program-dir",
                                      program,
                                      "--data",
                                      program + "/Data.Dat",
                                      "--work-dir",
                                      dir_.Path(),
                                      "select",
                                      Sheet(),
                                      "--rows",
                                      "1-3",
                                      "--fpi",
                                      "8,14",
                                      "--circuits",
                                      "6,8",
                                      "--jobs",
                                      "1",
                                      "-o",
                                      File("failing.csv")};
        const CliResult r = RunProgram(CliPath(), args, dir_.Path());
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_NE(r.err.find("0 of 12 coils meet"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("(" + std::to_string(c.runs) + " engine runs)"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(SelectCommand, RefusesBadArguments) {
    const std::vector<std::string> bad[] = {
        {"select", Sheet(), "--fpi", "8-14", "--circuits", "4", "-o", "x.csv"},
        {"select", Sheet(), "--rows", "8-1", "--fpi", "8-14", "--circuits", "4", "-o", "x.csv"},
        {"select", Sheet(), "--rows", "1-8", "--fpi", "8,x", "--circuits", "4", "-o", "x.csv"},
        {"select", Sheet(), "--rows", "1-8", "--fpi", "8", "--circuits", "4", "--sort", "price", "-o",
         "x.csv"},
        {"select", Sheet(), "--rows", "1-8", "--fpi", "8", "--circuits", "4", "--fin-types", "spiky", "-o",
         "x.csv"},
        {"select", Sheet(), "--rows", "1-8", "--fpi", "8", "--circuits", "4", "--shard", "3/2", "-o",
         "x.csv"},
        {"select", Sheet(), "--rows", "1-8", "--fpi", "8", "--circuits", "4"},
        {"select", Sheet(), "--rows", "1-8", "--fpi", "8", "--circuits", "4", "-o", Sheet()},
    };
    for (const auto& command : bad) {
        const CliResult r = Run(command);
        EXPECT_EQ(r.status, 2) << command[2] << " " << command[3] << ": " << r.err;
    }
}

TEST_F(SelectCommand, MetricWorksheetGivesMetricUnitsAndFinTypesByName) {
    const std::string metric = File("metric.tav");
    ASSERT_EQ(Run({"new", "DX Evaporator - Metric", "-o", metric}).status, 0);
    ASSERT_EQ(Run({"set", metric, "23=Design: find finned length"}).status, 0);
    const CliResult r = Run({"select", metric, "--rows", "4", "--fpi", "12", "--circuits", "8", "--fin-types",
                             "plain,louvred", "-o", File("metric.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Table table = ReadCsv(File("metric.csv"));
    ASSERT_EQ(table.size(), 3u);
    const size_t fin = Column(table, "Fin type");
    EXPECT_EQ(table[1][fin] == "Plain" ? table[2][fin] : table[1][fin], "Louvred");
    for (const char* column :
         {"Finned length (mm)", "Face area (m²)", "Capacity (kW)", "Air pressure drop (Pa)",
          "Refrigerant mass flux (kg/(s·m²))", "Leaving air dry bulb (°C)"})
        Column(table, column);
    const double length = std::atof(table[1][Column(table, "Finned length (mm)")].c_str());
    EXPECT_GT(length, 300);
    // A limit in the worksheet's units (Pa) between the two coils' air pressure drops keeps the lower.
    const size_t dp = Column(table, "Air pressure drop (Pa)");
    const double low = std::min(std::atof(table[1][dp].c_str()), std::atof(table[2][dp].c_str()));
    const double high = std::max(std::atof(table[1][dp].c_str()), std::atof(table[2][dp].c_str()));
    ASSERT_GT(high, low + 1);
    const CliResult limited =
        Run({"select", metric, "--rows", "4", "--fpi", "12", "--circuits", "8", "--fin-types",
             "plain,louvred", "--max-air-dp", std::to_string((low + high) / 2), "-o", File("limited.csv")});
    ASSERT_EQ(limited.status, 0) << limited.err;
    const Table kept = ReadCsv(File("limited.csv"));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(std::atof(kept[1][dp].c_str()), low);
    EXPECT_NE(limited.err.find("1: air pressure drop above the limit"), std::string::npos) << limited.err;
}

} // namespace
