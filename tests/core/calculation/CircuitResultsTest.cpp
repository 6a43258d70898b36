// The coil's circuitry in the engine input and its results per circuit in the engine output.

#include "definitions/ScreenTestUtil.h"

#include "calculation/CircuitResults.h"
#include "calculation/EngineInput.h"
#include "definitions/CircuitryField.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "scripting/FormulaTable.h"
#include "text/TextFile.h"

#include <gtest/gtest.h>

using testutil::Rec;
using testutil::ScreenFixture;

namespace {

// Rows, tubes and circuits (fields 1 to 3, 2 rows of 4 tubes in 2 circuits) and the circuitry (4).
std::vector<Rec> CoilFields(const std::string& circuitry) {
    auto rec = [](int number, const std::string& init, const char* kind) {
        Rec r;
        r.number = number;
        r.init = init;
        r.kind = kind;
        r.decimals = 0;
        r.pos = number;
        return r;
    };
    Rec field = rec(4, circuitry, "r");
    field.label = "Circuitry";
    field.list = "1|2|3";
    return {rec(1, "2", "t"), rec(2, "4", "t"), rec(3, "2", "t"), field};
}

// The engine input the fields give, or (expected empty) its refusal naming field and saying why.
void ExpectEngineInput(ScreenSet& set, const std::string& expected, const std::string& field,
                       const std::string& why) {
    std::string refusal;
    EXPECT_EQ(FormatEngineInput(set, &refusal), expected);
    if (why.empty()) {
        EXPECT_EQ(refusal, "");
        return;
    }
    EXPECT_NE(refusal.find(field), std::string::npos) << refusal;
    EXPECT_NE(refusal.find(why), std::string::npos) << refusal;
}

TEST(CircuitryInput, TheCircuitryIsAnEngineLineOfItsOwnOnlyWhenGiven) {
    struct Case {
        const char* stored;   // the field's text
        const char* header;   // layout
        const char* expected; // engine input; empty when refused
        const char* refusal;  // part of the refusal
    } cases[] = {
        {"2001 2002 1002 1001 / 2003 2004 1004 1003", "0|1|\\|3",
         "2,4\n2001,2002,1002,1001,0,2003,2004,1004,1003", ""},
        // Typed as the engine writes it, or over several lines: the same line.
        {"2001,2002,1002,1001,0,2003,2004,1004,1003", "0|1|\\|3",
         "2,4\n2001,2002,1002,1001,0,2003,2004,1004,1003", ""},
        {"2001 2002\n1002 1001/2003 2004 1004 1003", "0|1|\\|3",
         "2,4\n2001,2002,1002,1001,0,2003,2004,1004,1003", ""},
        // Empty: no line at all, so the engine lays out equal circuits as before.
        {"", "0|1|\\|3", "2,4", ""},
        {"", "0|1|\\|3|\\|3", "2,4", ""},
        // It must agree with the coil: never calculated with when it does not.
        {"2001 2002 1002 1001", "0|1|\\|3", "", "Tube 1003 belongs to no circuit"},
        {"2001 2002 1002 1001 2003 2004 1004 1003", "0|1|\\|3", "", "1 circuits where the coil has 2"},
        {"2001 2002 1002 1001 / 2003 2004 1004 1005", "0|1|\\|3", "",
         "Tube 1005 of the circuitry is outside"},
        {"2001 x", "0|1|\\|3", "", "\"x\" in the circuitry is not a tube number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ScreenFixture screens(CoilFields(""), {}, 1, c.header);
        screens.set->FieldAt(3)->SetText(c.stored);
        ExpectEngineInput(*screens.set, c.expected, "Circuitry (field 4)", c.refusal);
    }
}

TEST(CircuitryInput, TheWorksheetKeepsItWithoutCommasAndRowsChangesMakeItStale) {
    ScreenFixture screens(CoilFields(""), {}, 1, "0|\\|3");
    Field* circuitry = screens.set->FieldAt(3);
    ASSERT_NE(circuitry, nullptr);
    circuitry->SetText("2001,2002,1002,1001,0,2003,2004,1004,1003"); // typed as the engine reads it
    EXPECT_EQ(circuitry->OwnText(), "2001 2002 1002 1001 / 2003 2004 1004 1003");
    EXPECT_EQ(CircuitryField::EngineForm(circuitry->OwnText()), "2001,2002,1002,1001,0,2003,2004,1004,1003");
    // A third row: the circuitry stays as it was, the engine input is refused until it fits again.
    screens.set->FieldAt(0)->SetText("3");
    std::string refusal;
    EXPECT_EQ(FormatEngineInput(*screens.set, &refusal), "");
    EXPECT_NE(refusal.find("does not fit the coil of 3 rows"), std::string::npos) << refusal;
    EXPECT_EQ(circuitry->OwnText(), "2001 2002 1002 1001 / 2003 2004 1004 1003");
    screens.set->FieldAt(0)->SetText("2");
    EXPECT_EQ(FormatEngineInput(*screens.set, &refusal), "2\n2001,2002,1002,1001,0,2003,2004,1004,1003");
}

// The face velocity profile is the line after the circuitry's, only with a circuitry, one factor above
// 0 per tube in face, mean 1.
TEST(CircuitryInput, TheFaceVelocityProfileFollowsTheCircuitry) {
    struct Case {
        const char* circuitry;
        const char* profile;
        const char* expected; // engine input; empty when refused
        const char* refusal;  // part of the refusal
    } cases[] = {
        {"2001 2002 1002 1001 / 2003 2004 1004 1003", "1.2 1.2 0.8 0.8",
         "2\n2001,2002,1002,1001,0,2003,2004,1004,1003\n1.2,1.2,0.8,0.8", ""},
        {"2001 2002 1002 1001 / 2003 2004 1004 1003", "", "2\n2001,2002,1002,1001,0,2003,2004,1004,1003", ""},
        {"", "1.2 1.2 0.8 0.8", "", "only with a circuitry"},
        {"2001 2002 1002 1001 / 2003 2004 1004 1003", "1.2 0.8 1", "", "3 factors for 4 tubes"},
        {"2001 2002 1002 1001 / 2003 2004 1004 1003", "1.3 1.2 0.8 0.8", "", "mean is 1.025"},
        {"2001 2002 1002 1001 / 2003 2004 1004 1003", "2 0 1 1", "", "\"0\" is not a factor above 0"},
    };
    std::vector<Rec> fields = CoilFields("");
    Rec profile = fields[3];
    profile.number = 5;
    profile.kind = "u";
    profile.label = "Face velocity profile";
    profile.list = "2";
    fields.push_back(profile);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.circuitry) + " | " + c.profile);
        ScreenFixture screens(fields, {}, 1, "0|\\|3|\\|4");
        screens.set->FieldAt(3)->SetText(c.circuitry);
        screens.set->FieldAt(4)->SetText(c.profile);
        ExpectEngineInput(*screens.set, c.expected, "Face velocity profile (field 5)", c.refusal);
    }
}

TEST(CircuitResults, TheSectionAfterTheResultsLineIsReadWholeOrNotAtAll) {
    struct Case {
        const char* section;
        size_t circuits; // read; 0 when refused
        const char* why; // part of the refusal
    } cases[] = {
        {"\nCIRCUITS 2\n 1,8,58.2,8.31,31000.5,4.61\n 2,16,41.8,3.02,48012.1,4.63\n", 2, ""},
        {"\r\nCIRCUITS 1\r\n 1,24,100,10.0,60000,3.2\r\n", 1, ""},
        {"\nCIRCUITS 1\n 1,24,100,****,60000,3.2\n", 1, ""}, // a condenser circuit not fully condensed
        {"", 0, "no results per circuit"},
        {"\nCIRCUITS x\n", 0, "not a number of circuits"},
        {"\nCIRCUITS 2\n 1,8,58.2,8.31,31000.5,4.61\n", 0, "names 2 circuits but gives results for 1"},
        {"\nCIRCUITS 1\n 2,8,58.2,8.31,31000.5,4.61\n", 0, "numbered \"2\""},
        {"\nCIRCUITS 1\n 1,8,58.2,8.31,31000.5\n", 0, "not six values"},
        {"\nCIRCUITS 1\n 1,8,58.2,8.31,31000.5,abc\n", 0, "not a number"},
        {"\nCIRCUITS 1\n 1,8,58.2,-99999,31000.5,4.61\n", 0, "could not compute"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        std::string section = c.section;
        for (size_t at = section.find("\r\n"); at != std::string::npos; at = section.find("\r\n"))
            section.erase(at, 1); // as the output reader gives it
        std::vector<cs::CircuitResult> circuits;
        std::string why;
        EXPECT_EQ(cs::ParseCircuitSection(section, circuits, &why), c.circuits > 0);
        EXPECT_EQ(circuits.size(), c.circuits);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST(CircuitResults, FromTheOutputFileInTheUnitsOfTheCoilsOwnResults) {
    testutil::TempDir dir;
    const std::string path = dir.File("mirt.txt");
    // A report line that looks like the section must not be taken for it: only what follows "@" counts.
    ASSERT_TRUE(cs::WriteFileAtomic(
        path, "Engine report\r\nCIRCUITS 9\r\nRESULTS CONDENSER\r\n 1,2,3,@\r\n"
              "CIRCUITS 2\r\n 1,8,60.0,****,30000,2.25\r\n 2,16,40.0,9.44,45000,2.3\r\n"));
    std::vector<cs::CircuitResult> circuits;
    std::string why;
    ASSERT_TRUE(cs::ReadCircuitResults(path, "RESULTS CONDENSER", circuits, &why)) << why;
    ASSERT_EQ(circuits.size(), 2u);
    EXPECT_FALSE(circuits[0].outletDefined);
    EXPECT_DOUBLE_EQ(circuits[1].outlet, 9.44);

    // The condenser's options rows: heat rejection (0), subcooling (1), pressure drop (4).
    std::vector<ProgramOptionRow> rows(5);
    rows[0].columns = {"Heat rejection", "BTU/h", "-1", "0", "0"};
    rows[1].columns = {"Subcooling reached", "deg F", "-1", "1", "1"};
    rows[4].columns = {"Refrigerant pressure drop", "psi", "-1", "4", "2"};
    const FormulaTable formulas;
    const cs::CircuitTable table = cs::FormatCircuitTable(circuits, "RESULTS CONDENSER", rows, formulas);
    EXPECT_EQ(table.outletLabel, "Subcooling");
    EXPECT_EQ(table.outletUnit, "deg F");
    EXPECT_EQ(table.capacityUnit, "BTU/h");
    EXPECT_EQ(table.pressureDropUnit, "psi");
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0].outlet, cs::kOutletTwoPhase);
    EXPECT_EQ(table.rows[1].outlet, "9.4");
    EXPECT_EQ(table.rows[1].capacity, "45000");
    EXPECT_EQ(table.rows[1].pressureDrop, "2.30");
    EXPECT_EQ(table.rows[1].flowShare, "40.0");
    EXPECT_EQ(table.rows[1].tubes, 16);

    EXPECT_FALSE(cs::ReadCircuitResults(path, "RESULTS DXEVAP", circuits, &why));
    EXPECT_NE(why.find("no results line"), std::string::npos) << why;
}

} // namespace
