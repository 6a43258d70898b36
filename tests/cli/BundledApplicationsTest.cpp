// The bundled applications do real work out of the box: for every application of the built data
// archive, a new worksheet with its defaults calculates with the real engine in both unit systems, and
// the two unit systems agree on the capacity.

#include "PipelineSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>

namespace {

using namespace clitest;

const std::string kProgramDir = COILSIZER_PROGRAM_DIR;
constexpr double kBtuPerHourPerKw = 3412.142;

struct Pair {
    std::string label;
    double value = 0.0;
    std::string unit;
};

struct Calculation {
    CliResult result;
    std::string caption;
    std::vector<Pair> pairs;
};

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class BundledApplications : public ::testing::Test {
protected:
    CliResult Run(const std::vector<std::string>& command) const {
        std::vector<std::string> args{"--program-dir",           kProgramDir,  "--data",
                                      kProgramDir + "/Data.Dat", "--work-dir", dir_.Path()};
        args.insert(args.end(), command.begin(), command.end());
        return RunProgram(CliPath(), args, dir_.Path());
    }

    // new, then calc; the results as caption and label, value, unit triples.
    Calculation NewAndCalculate(const std::string& title) const {
        Calculation c;
        const std::string sheet = dir_.File("sheet.tav");
        const CliResult made = Run({"new", title, "-o", sheet});
        EXPECT_EQ(made.status, 0) << made.err;
        c.result = Run({"calc", sheet});
        std::vector<std::string> lines = SplitLines(c.result.out);
        if (lines.empty())
            return c;
        c.caption = lines[0];
        for (size_t i = 1; i < lines.size(); ++i) {
            const size_t tab1 = lines[i].find('\t');
            const size_t tab2 = tab1 == std::string::npos ? tab1 : lines[i].find('\t', tab1 + 1);
            if (tab2 == std::string::npos) {
                ADD_FAILURE() << title << ": result line without label, value and unit: " << lines[i];
                continue;
            }
            c.pairs.push_back({lines[i].substr(0, tab1),
                               std::atof(lines[i].substr(tab1 + 1, tab2 - tab1 - 1).c_str()),
                               lines[i].substr(tab2 + 1)});
        }
        return c;
    }

    testutil::TempDir dir_;
};

TEST_F(BundledApplications, EveryApplicationCalculatesInBothUnitSystemsAndTheyAgree) {
    ASSERT_TRUE(fs::exists(kProgramDir + "/Data.Dat")) << "the data archive is not built";
    ASSERT_TRUE(fs::exists(kProgramDir + "/coilengine")) << "the engine is not built";

    const CliResult apps = Run({"apps"});
    ASSERT_EQ(apps.status, 0) << apps.err;
    // Application name -> its titles by unit suffix.
    std::map<std::string, std::map<std::string, std::string>> applications;
    for (const std::string& title : SplitLines(apps.out)) {
        for (const std::string suffix : {"- British", "- Metric"}) {
            if (title.size() > suffix.size() &&
                title.compare(title.size() - suffix.size(), suffix.size(), suffix) == 0)
                applications[title.substr(0, title.size() - suffix.size())][suffix] = title;
        }
    }
    ASSERT_GE(applications.size(), 4u) << apps.out;

    for (const auto& [name, titles] : applications) {
        SCOPED_TRACE(name);
        ASSERT_EQ(titles.size(), 2u) << "both unit systems are needed";
        const Calculation british = NewAndCalculate(titles.at("- British"));
        const Calculation metric = NewAndCalculate(titles.at("- Metric"));
        for (const Calculation* c : {&british, &metric}) {
            EXPECT_EQ(c->result.status, 0) << c->result.err;
            EXPECT_EQ(c->result.err, "");
            EXPECT_EQ(c->caption.rfind("Coil Model: ", 0), 0u) << c->caption;
            EXPECT_FALSE(c->pairs.empty()) << c->result.out;
        }
        // The capacity: the first British result in BTU/h, and the Metric result of the same label.
        const Pair* capacityB = nullptr;
        for (const Pair& p : british.pairs)
            if (!capacityB && p.unit == "BTU/h")
                capacityB = &p;
        ASSERT_NE(capacityB, nullptr) << british.result.out;
        const Pair* capacityM = nullptr;
        for (const Pair& p : metric.pairs)
            if (!capacityM && p.label == capacityB->label)
                capacityM = &p;
        ASSERT_NE(capacityM, nullptr) << metric.result.out;
        EXPECT_EQ(capacityM->unit, "kW");
        EXPECT_GT(capacityB->value, 0.0);
        EXPECT_NEAR(capacityM->value * kBtuPerHourPerKw, capacityB->value, 0.01 * capacityB->value)
            << capacityB->label << ": " << capacityB->value << " BTU/h against " << capacityM->value << " kW";
    }
}

} // namespace
