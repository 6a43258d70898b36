// The coil's circuitry in the bundled applications: kept by the worksheet, written as the engine's line
// 8, and its results per circuit read back in the worksheet's units. The engine here is a stand-in that
// answers with a prepared output, so the reading is tested apart from the engine's own circuit model.

#include "TestArchive.h"
#include "archive/DataArchive.h"
#include "calculation/Circuitry.h"
#include "calculation/WorksheetCalculation.h"
#include "definitions/CircuitryField.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "document/Worksheet.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

CircuitryField* CircuitryOf(Worksheet& doc) {
    ScreenSet& set = *doc.Calculation().GetScreenSet();
    for (int slot = 0; slot < set.FieldCount(); ++slot)
        if (auto* field = dynamic_cast<CircuitryField*>(set.FieldAt(slot)))
            return field;
    ADD_FAILURE() << "no circuitry field";
    return nullptr;
}

FaceProfileField* ProfileOf(Worksheet& doc) {
    ScreenSet& set = *doc.Calculation().GetScreenSet();
    for (int slot = 0; slot < set.FieldCount(); ++slot)
        if (auto* field = dynamic_cast<FaceProfileField*>(set.FieldAt(slot)))
            return field;
    return nullptr;
}

class CircuitryWorksheet : public ::testing::Test {
protected:
    CircuitryWorksheet() : scoped_(platform_) {
        folders_.program = program_.Path();
        folders_.working = working_.Path();
        Use(COILSIZER_DATA_ARCHIVE);
        // The stand-in engine keeps what it was given and answers with the prepared output.
        const std::string engine = program_.File("coilengine");
        EXPECT_TRUE(cs::WriteFileAtomic(engine, "#!/bin/sh\ncp D1.dat input-seen.txt\ncp '" +
                                                    program_.File("answer.txt") + "' mirt.txt\n"));
        std::filesystem::permissions(engine, std::filesystem::perms::owner_all);
    }
    ~CircuitryWorksheet() override { DataArchive::Instance().Reset(); }
    static void Use(const std::string& archive) {
        DataArchive::Instance().Reset();
        std::string error;
        EXPECT_TRUE(DataArchive::Instance().Open(archive, &error)) << error;
    }
    void Answer(const std::string& output) {
        ASSERT_TRUE(cs::WriteFileAtomic(program_.File("answer.txt"), output));
    }
    static std::string Input(Worksheet& doc) {
        std::string bytes;
        EXPECT_TRUE(doc.Calculation().EngineInputBytes(bytes));
        return bytes;
    }
    // The worksheet's own coil as equal circuits, written tube by tube.
    static std::string EqualCircuits(CircuitryField& field) {
        const CircuitryField::CoilSize size = field.Size();
        const auto circuitry = cs::Circuitry::EqualCircuits(size.rows, size.tubesPerRow, size.circuits,
                                                            cs::CircuitArrangement::CounterCross);
        EXPECT_TRUE(circuitry) << size.rows << " x " << size.tubesPerRow << " / " << size.circuits;
        return circuitry ? circuitry->ToText() : std::string();
    }

    HeadlessPlatform platform_;
    ScopedPlatform scoped_;
    testutil::TempDir program_;
    testutil::TempDir working_;
    cs::ProgramFolders folders_;
};

const char* const kTitles[] = {
    "DX Evaporator - British",       "DX Evaporator - Metric",       "Air Cooled Condenser - British",
    "Air Cooled Condenser - Metric", "Chilled Water Coil - British", "Chilled Water Coil - Metric",
    "Hot Water Coil - British",      "Hot Water Coil - Metric",
};

TEST_F(CircuitryWorksheet, KeptByTheWorksheetAndWrittenAsTheEnginesLineEight) {
    for (const char* archive : {COILSIZER_DATA_ARCHIVE, COILSIZER_DATA_ARCHIVE_DE})
        for (const char* title : kTitles) {
            SCOPED_TRACE(std::string(title) + " in " + archive);
            Use(archive);
            Worksheet doc(folders_);
            ASSERT_EQ(doc.NewFromPickerResult(title), DocumentResult::Ok);
            CircuitryField* field = CircuitryOf(doc);
            ASSERT_NE(field, nullptr);
            const std::string without = Input(doc);
            EXPECT_EQ(SplitString(without, '\n').size(), 7u) << "no circuitry, no line 8";

            const std::string line8 = EqualCircuits(*field);
            field->SetText(CircuitryField::StoredForm(line8));
            EXPECT_EQ(Input(doc), without + "\r\n" + line8);
            // A face velocity profile: the top half of the face gets 10 % more air.
            FaceProfileField* profile = ProfileOf(doc);
            ASSERT_NE(profile, nullptr);
            const int tubes = field->Size().tubesPerRow;
            std::string factors;
            for (int t = 0; t < tubes; ++t)
                factors += std::string(t ? " " : "") + (t < tubes / 2 ? "1.1" : "0.9");
            profile->SetText(factors);
            const std::string line9 = cs::ReplaceAll(factors, " ", ",");
            EXPECT_EQ(Input(doc), without + "\r\n" + line8 + "\r\n" + line9);

            const std::string path = working_.File("coil.tav");
            ASSERT_EQ(doc.SaveAs(path), DocumentResult::Ok);
            std::string saved;
            ASSERT_TRUE(cs::ReadFileBytes(path, 1 << 20, saved));
            EXPECT_NE(saved.find(CircuitryField::StoredForm(line8) + ","), std::string::npos)
                << "kept without commas";
            Worksheet reopened(folders_);
            ASSERT_EQ(reopened.Open(path), DocumentResult::Ok);
            EXPECT_EQ(CircuitryOf(reopened)->OwnText(), CircuitryField::StoredForm(line8));
            EXPECT_EQ(ProfileOf(reopened)->OwnText(), factors);
            EXPECT_EQ(Input(reopened), without + "\r\n" + line8 + "\r\n" + line9);
        }
}

// A DX evaporator rated with its circuitry: 4 rows of 24 tubes in 8 circuits.
const char* const kDxResults =
    "RESULTS DXEVAP\r\n 111973,72565.3,57.2,54.5,1561.9,16.54,0.1966,457.2,36.27,9.9,"
    "0.648,4,48,24,8,46.8,84.4,6.56,501.0,96.9@\r\n";

std::string CircuitLines(int circuits) {
    std::string lines = "CIRCUITS " + std::to_string(circuits) + "\r\n";
    for (int k = 1; k <= circuits; ++k)
        lines += " " + std::to_string(k) + ",12,12.5,9.9,13996.6,16.54\r\n";
    return lines;
}

TEST_F(CircuitryWorksheet, ResultsPerCircuitInTheWorksheetsUnitsOrNoResultsAtAll) {
    struct Case {
        const char* title;
        std::string output;
        bool shown;
        const char* said; // part of the message without results
        const char *capacity, *outlet, *drop, *units;
    };
    const Case cases[] = {
        {"DX Evaporator - British", kDxResults + CircuitLines(8), true, "", "13997", "9.9", "16.54",
         "deg F BTU/h psi"},
        {"DX Evaporator - Metric", kDxResults + CircuitLines(8), true, "", "4.10", "5.5", "114.0",
         "K kW kPa"},
        // An engine that does not answer for the circuits has rated other circuits than these.
        {"DX Evaporator - British", kDxResults, false, "did not rate the coil's circuitry", "", "", "", ""},
        {"DX Evaporator - British", kDxResults + CircuitLines(6), false,
         "results for 6 circuits where the coil has 8", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + ": " + c.output);
        Worksheet doc(folders_);
        ASSERT_EQ(doc.NewFromPickerResult(c.title), DocumentResult::Ok);
        CircuitryField* field = CircuitryOf(doc);
        ASSERT_NE(field, nullptr);
        const std::string line8 = EqualCircuits(*field);
        field->SetText(CircuitryField::StoredForm(line8));
        Answer(c.output);
        const CalculateResult result = doc.Calculation().Calculate();
        std::string seen;
        ASSERT_TRUE(cs::ReadFileBytes(working_.File("input-seen.txt"), 1 << 20, seen));
        EXPECT_NE(seen.find("\r\n" + line8), std::string::npos) << seen;
        const ResultsTable& table = doc.Calculation().Results();
        if (!c.shown) {
            EXPECT_EQ(result.outcome, CalculateOutcome::NoResults);
            EXPECT_FALSE(table.HasCaption());
            EXPECT_NE(result.message.find(c.said), std::string::npos) << result.message;
            continue;
        }
        ASSERT_EQ(result.outcome, CalculateOutcome::ResultsShown) << result.message;
        const cs::CircuitTable& circuits = table.Circuits();
        ASSERT_EQ(circuits.rows.size(), 8u);
        EXPECT_EQ(circuits.outletLabel, "Superheat");
        EXPECT_EQ(circuits.outletUnit + " " + circuits.capacityUnit + " " + circuits.pressureDropUnit,
                  c.units);
        EXPECT_EQ(circuits.rows[7].circuit, 8);
        EXPECT_EQ(circuits.rows[7].tubes, 12);
        EXPECT_EQ(circuits.rows[7].flowShare, "12.5");
        EXPECT_EQ(circuits.rows[7].capacity, c.capacity);
        EXPECT_EQ(circuits.rows[7].outlet, c.outlet);
        EXPECT_EQ(circuits.rows[7].pressureDrop, c.drop);
        ASSERT_TRUE(circuits.circuitry);
        EXPECT_EQ(circuits.circuitry->ToText(), line8);
    }
}

// The real engine: a coil written tube by tube as its own equal circuits rates as the same coil without
// its circuitry, in every application; two circuits of 8 and 16 tubes share the flow unequally at equal
// pressure drop, the short one, overfed, leaving wetter (less superheat).
class CircuitryEngineRun : public CircuitryWorksheet {
protected:
    CircuitryEngineRun() { folders_.program = COILSIZER_PROGRAM_DIR; }
    // The value of the result labelled label (without its colon), NaN when there is none.
    static double Result(Worksheet& doc, const std::string& label) {
        for (const ResultPair& pair : doc.Calculation().Results().Pairs())
            if (cs::Trim(pair.label.text) == label + ":")
                return std::atof(pair.value.text.c_str());
        ADD_FAILURE() << "no result " << label;
        return std::nan("");
    }
};

TEST_F(CircuitryEngineRun, EqualCircuitsWrittenOutRateAsTheShortcut) {
    struct Case {
        const char* title;
        const char* capacity;
    };
    const Case cases[] = {
        {"DX Evaporator - British", "Total capacity"},
        {"DX Evaporator - Metric", "Total capacity"},
        {"Air Cooled Condenser - British", "Heat rejection"},
        {"Chilled Water Coil - British", "Total capacity"},
        {"Hot Water Coil - Metric", "Capacity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Worksheet doc(folders_);
        ASSERT_EQ(doc.NewFromPickerResult(c.title), DocumentResult::Ok);
        CalculateResult result = doc.Calculation().Calculate();
        ASSERT_EQ(result.outcome, CalculateOutcome::ResultsShown) << result.message;
        const double shortcut = Result(doc, c.capacity);
        EXPECT_TRUE(doc.Calculation().Results().Circuits().Empty());

        CircuitryField* field = CircuitryOf(doc);
        ASSERT_NE(field, nullptr);
        field->SetText(CircuitryField::StoredForm(EqualCircuits(*field)));
        result = doc.Calculation().Calculate();
        ASSERT_EQ(result.outcome, CalculateOutcome::ResultsShown) << result.message;
        EXPECT_NEAR(Result(doc, c.capacity), shortcut, 0.005 * shortcut);
        const cs::CircuitTable& circuits = doc.Calculation().Results().Circuits();
        ASSERT_EQ(static_cast<int>(circuits.rows.size()), field->Size().circuits);
        for (const cs::CircuitTable::Row& row : circuits.rows)
            EXPECT_NEAR(std::atof(row.flowShare.c_str()), 100.0 / field->Size().circuits, 0.2);
    }
}

TEST_F(CircuitryEngineRun, AShortCircuitCarriesMoreFlowAtTheSamePressureDrop) {
    Worksheet doc(folders_);
    ASSERT_EQ(doc.NewFromPickerResult("DX Evaporator - British"), DocumentResult::Ok);
    CircuitryField* field = CircuitryOf(doc);
    ASSERT_NE(field, nullptr);
    const CircuitryField::CoilSlots slots = field->Slots();
    ScreenSet& set = *doc.Calculation().GetScreenSet();
    // 2 rows of 12 tubes: circuit 1 takes tubes 1 to 4 (8 tubes), circuit 2 tubes 5 to 12 (16 tubes).
    set.FieldAt(slots.rows)->SetText("2");
    set.FieldAt(slots.tubesPerRow)->SetText("12");
    set.FieldAt(slots.circuits)->SetText("2");
    std::string text;
    for (const auto& [first, last] : {std::pair{1, 4}, std::pair{5, 12}}) {
        text += text.empty() ? "" : " / ";
        for (int t = first; t <= last; ++t)
            text += std::to_string(2000 + t) + " ";
        for (int t = last; t >= first; --t)
            text += std::to_string(1000 + t) + (t == first ? "" : " ");
    }
    field->SetText(text);
    const CalculateResult result = doc.Calculation().Calculate();
    ASSERT_EQ(result.outcome, CalculateOutcome::ResultsShown) << result.message;
    const cs::CircuitTable& circuits = doc.Calculation().Results().Circuits();
    ASSERT_EQ(circuits.rows.size(), 2u);
    const auto& shortOne = circuits.rows[0];
    const auto& longOne = circuits.rows[1];
    EXPECT_EQ(shortOne.tubes, 8);
    EXPECT_EQ(longOne.tubes, 16);
    EXPECT_GT(std::atof(shortOne.flowShare.c_str()), std::atof(longOne.flowShare.c_str()));
    // Equal pressure drop feeds the short circuit more refrigerant over less surface: it leaves wetter.
    EXPECT_LT(std::atof(shortOne.outlet.c_str()), std::atof(longOne.outlet.c_str()));
    const double drop = std::atof(longOne.pressureDrop.c_str());
    EXPECT_NEAR(std::atof(shortOne.pressureDrop.c_str()), drop, 0.01 * drop + 0.01);
}

} // namespace
