// The bundled applications do real work out of the box: for every application of the built data
// archive, a new worksheet with its defaults calculates with the real engine in both unit systems, and
// the two unit systems agree on every result.

#include "PipelineSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

using namespace clitest;

const std::string kProgramDir = COILSIZER_PROGRAM_DIR;
constexpr double kBtuPerHourPerKw = 3412.142;

struct Pair {
    std::string label;
    double value = 0.0;
    std::string unit;
    std::string text; // the value as shown
};

// The smallest step of a shown value: 1 for "12", 0.01 for "12.35".
double ShownStep(const std::string& text) {
    const size_t point = text.find('.');
    return point == std::string::npos ? 1.0 : std::pow(10.0, -static_cast<double>(text.size() - point - 1));
}

// British result units and the Metric unit and conversion of the same result (unit texts as the tool
// prints them, UTF-8).
struct UnitConversion {
    const char* british;
    const char* metric;
    double (*convert)(double);
};
const UnitConversion kConversions[] = {
    {"BTU/h", "kW", [](double x) { return x / 3412.142; }},
    {"\u00B0F", "\u00B0C", [](double x) { return (x - 32.0) / 1.8; }},
    {"deg F", "K", [](double x) { return x / 1.8; }},
    {"lb/h", "kg/h", [](double x) { return x * 0.45359237; }},
    {"psi", "kPa", [](double x) { return x * 6.894757; }},
    {"in. WC", "Pa", [](double x) { return x * 249.0889; }},
    {"ft WC", "kPa", [](double x) { return x * 2.98898; }},
    {"fpm", "m/s", [](double x) { return x * 0.00508; }},
    {"ft/s", "m/s", [](double x) { return x * 0.3048; }},
    {"in", "mm", [](double x) { return x * 25.4; }},
    {"GPM", "L/min", [](double x) { return x * 3.785412; }},
    {"ft\u00B2", "m\u00B2", [](double x) { return x * 0.09290304; }},
    {"%", "%", [](double x) { return x; }},
    {"", "", [](double x) { return x; }},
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

    // The rows of `show`: number, screen, position, kind, label, text, display value, output text, unit.
    std::vector<std::vector<std::string>> ShowRows(const std::string& sheet) const {
        std::vector<std::vector<std::string>> rows;
        for (const std::string& line : SplitLines(Run({"show", sheet}).out)) {
            std::vector<std::string> cells;
            std::istringstream in(line);
            for (std::string cell; std::getline(in, cell, '\t');)
                cells.push_back(cell);
            cells.resize(9);
            rows.push_back(std::move(cells));
        }
        return rows;
    }

    // The Metric defaults are round numbers an engineer would type (27 °C for 80 °F), so a Metric
    // worksheet describes a slightly different coil than the British one. To compare the two unit
    // systems on one coil, the Metric inputs are set to the British defaults converted exactly.
    void SetToBritishCase(const std::string& metricSheet, const std::string& britishTitle) const {
        const std::string britishSheet = dir_.File("british.tav");
        ASSERT_EQ(Run({"new", britishTitle, "-o", britishSheet, "--force"}).status, 0);
        std::map<std::string, std::string> british;
        for (const auto& row : ShowRows(britishSheet))
            british[row[0]] = row[5];
        std::vector<std::string> command{"set", metricSheet};
        for (const auto& row : ShowRows(metricSheet)) {
            const auto b = british.find(row[0]);
            if (b == british.end() || b->second.empty() || row[5].empty())
                continue;
            const double x = std::atof(b->second.c_str());
            const std::string& unit = row[8];
            const std::string& label = row[4];
            double metric = 0;
            if (unit == "\u00B0C")
                metric = (x - 32.0) / 1.8;
            else if (unit == "K")
                metric = x / 1.8;
            else if (unit == "mm")
                metric = x * 25.4;
            else if (unit == "kW")
                metric = x / kBtuPerHourPerKw;
            else if (label.rfind("Air flow", 0) == 0)
                metric = x / 0.588578; // CFM to m³/h, as the air flow list converts
            else if (label.rfind("Fluid flow", 0) == 0)
                metric = x / 15.85032; // GPM to L/s
            else
                continue;
            if (std::fabs(metric - std::atof(row[5].c_str())) > 1e-9 * std::max(1.0, std::fabs(metric))) {
                char text[32];
                std::snprintf(text, sizeof text, "%.10g", metric);
                command.push_back(row[0] + "=" + text);
            }
        }
        if (command.size() > 2) {
            EXPECT_EQ(Run(command).status, 0);
        }
    }

    // new (with the detailed results when detailed is set), then calc; the results as caption and label,
    // value, unit triples. With britishTitle, the Metric worksheet is set to the British case first.
    Calculation NewAndCalculate(const std::string& title, bool detailed = false,
                                const std::string& britishTitle = std::string()) const {
        Calculation c;
        const std::string sheet = dir_.File("sheet.tav");
        const CliResult made = Run({"new", title, "-o", sheet, "--force"});
        EXPECT_EQ(made.status, 0) << made.err;
        if (!britishTitle.empty())
            SetToBritishCase(sheet, britishTitle);
        if (detailed) {
            // The field labelled "Results" chooses summary or detailed results.
            std::string number;
            for (const std::string& line : SplitLines(Run({"show", sheet}).out)) {
                const size_t kind = line.find('\t', line.find('\t', line.find('\t') + 1) + 1);
                const size_t label = line.find('\t', kind + 1);
                if (label != std::string::npos && line.compare(label + 1, 8, "Results\t") == 0)
                    number = line.substr(0, line.find('\t'));
            }
            EXPECT_FALSE(number.empty()) << title << " has no field \"Results\"";
            EXPECT_EQ(Run({"set", sheet, number + "=Detailed"}).status, 0);
        }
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
            const std::string value = lines[i].substr(tab1 + 1, tab2 - tab1 - 1);
            c.pairs.push_back(
                {lines[i].substr(0, tab1), std::atof(value.c_str()), lines[i].substr(tab2 + 1), value});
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
        for (bool detailed : {false, true}) {
            SCOPED_TRACE(detailed ? "detailed results" : "summary results");
            const Calculation british = NewAndCalculate(titles.at("- British"), detailed);
            const Calculation metric =
                NewAndCalculate(titles.at("- Metric"), detailed, titles.at("- British"));
            for (const Calculation* c : {&british, &metric}) {
                EXPECT_EQ(c->result.status, 0) << c->result.err;
                // The engine's notes on its correlations may come along; nothing else.
                for (const std::string& line : SplitLines(c->result.err))
                    EXPECT_EQ(line.rfind("coilsizer-cli: Note: ", 0), 0u) << line;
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
                << capacityB->label << ": " << capacityB->value << " BTU/h against " << capacityM->value
                << " kW";

            // Every other result agrees too, converted, within 1 % or the rounding of the shown values.
            ASSERT_EQ(british.pairs.size(), metric.pairs.size());
            for (size_t i = 0; i < british.pairs.size(); ++i) {
                const Pair& b = british.pairs[i];
                const Pair& m = metric.pairs[i];
                EXPECT_EQ(b.label, m.label);
                const UnitConversion* conversion = nullptr;
                for (const UnitConversion& c : kConversions)
                    if (b.unit == c.british && m.unit == c.metric)
                        conversion = &c;
                if (!conversion) {
                    ADD_FAILURE() << b.label << ": no known conversion from \"" << b.unit << "\" to \""
                                  << m.unit << "\"";
                    continue;
                }
                const double expected = conversion->convert(b.value);
                const double rounding = ShownStep(m.text) + std::fabs(conversion->convert(ShownStep(b.text)) -
                                                                      conversion->convert(0.0));
                EXPECT_NEAR(m.value, expected, std::max(0.01 * std::fabs(expected), rounding))
                    << b.label << ": " << b.text << " " << b.unit << " against " << m.text << " " << m.unit;
            }
        }
    }
}

// The Metric defaults are what an engineer types: at most three significant digits in every number shown
// on a screen (27 °C and 5100 m³/h, not 26.67 °C and 5097 m³/h converted from the British ones).
TEST_F(BundledApplications, MetricDefaultsAreRoundNumbers) {
    const CliResult apps = Run({"apps"});
    ASSERT_EQ(apps.status, 0) << apps.err;
    int checked = 0;
    for (const std::string& title : SplitLines(apps.out)) {
        if (title.find("- Metric") == std::string::npos)
            continue;
        SCOPED_TRACE(title);
        const std::string sheet = dir_.File("metric.tav");
        ASSERT_EQ(Run({"new", title, "-o", sheet, "--force"}).status, 0);
        for (const auto& row : ShowRows(sheet)) {
            const std::string& text = row[5];
            if (row[2] == "-1" || (row[3] != "text" && row[3] != "ExtraEditBox") || text.empty() ||
                text.find_first_not_of("-0123456789.") != std::string::npos)
                continue;
            // The significant digits: without sign, point, leading zeros and trailing zeros.
            std::string digits;
            for (char ch : text)
                if (ch >= '0' && ch <= '9')
                    digits += ch;
            digits.erase(0, digits.find_first_not_of('0'));
            const size_t last = digits.find_last_not_of('0');
            digits.erase(last == std::string::npos ? 0 : last + 1);
            EXPECT_LE(digits.size(), 3u) << row[4] << ": " << text;
            ++checked;
        }
    }
    EXPECT_GT(checked, 40);
}

} // namespace

namespace {

// The number of the field labelled label in "show" output ("" when there is none).
std::string FieldNumber(const std::string& shown, const std::string& label) {
    for (const std::string& line : SplitLines(shown)) {
        std::vector<std::string> cells;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, '\t');)
            cells.push_back(cell);
        if (cells.size() > 4 && cells[4] == label)
            return cells[0];
    }
    return {};
}

class DesignResults : public BundledApplications {
protected:
    // A new worksheet of title with the fields named by label set to their values.
    std::string Sheet(const std::string& title,
                      const std::vector<std::pair<std::string, std::string>>& values) {
        const std::string sheet = dir_.File("design.tav");
        EXPECT_EQ(Run({"new", title, "-o", sheet, "--force"}).status, 0);
        const std::string shown = Run({"show", sheet}).out;
        for (const auto& [label, value] : values) {
            const std::string number = FieldNumber(shown, label);
            EXPECT_FALSE(number.empty()) << title << " has no field " << label;
            const CliResult set = Run({"set", sheet, number + "=" + value});
            EXPECT_EQ(set.status, 0) << label << "=" << value << ": " << set.err;
        }
        return sheet;
    }
};

// A design finds the finned length: the caption names the coil found, not the length it started from.
TEST_F(DesignResults, CaptionNamesTheCoilTheDesignFound) {
    const struct {
        const char* title;
        const char* capacity;
        const char* unit; // of the finned length in the caption
    } cases[] = {
        {"DX Evaporator - British", "60000", "in"},
        {"DX Evaporator - Metric", "17.6", "mm"},
    };
    for (const auto& c : cases) {
        const std::string sheet = Sheet(
            c.title, {{"Calculation", "Design: find finned length"}, {"Required capacity", c.capacity}});
        const CliResult r = Run({"calc", sheet});
        ASSERT_EQ(r.status, 0) << c.title << ": " << r.err;
        const std::vector<std::string> lines = SplitLines(r.out);
        ASSERT_FALSE(lines.empty());
        double found = -1;
        for (const std::string& line : lines)
            if (line.rfind("Finned length:\t", 0) == 0)
                found = std::atof(line.c_str() + std::string("Finned length:\t").size());
        ASSERT_GT(found, 0) << r.out;
        // "Coil Model: 4R 24T 10in 8C": the third word is the length with its unit.
        std::istringstream caption(lines[0]);
        std::string word;
        std::vector<std::string> words;
        while (caption >> word)
            words.push_back(word);
        ASSERT_GE(words.size(), 5u) << lines[0];
        EXPECT_EQ(words[4], std::to_string(static_cast<long>(std::lround(found))) + c.unit) << c.title << "\n"
                                                                                            << r.out;
    }
}

// A result beyond a maximum the user set is marked beside its value.
TEST_F(DesignResults, ResultAboveTheUsersMaximumIsMarked) {
    const std::string sheet = Sheet("DX Evaporator - British", {{"Maximum face velocity", "300"}});
    const CliResult r = Run({"calc", sheet});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Face velocity:\t375\tfpm\tabove the maximum of 300\n"), std::string::npos) << r.out;
    const CliResult within = Run({"calc", Sheet("DX Evaporator - British", {})});
    EXPECT_EQ(within.out.find("above the maximum"), std::string::npos) << within.out;
}

} // namespace
