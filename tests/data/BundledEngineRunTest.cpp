// Bundled worksheets through the real engine: the maximum face velocity reaches the engine in every
// application and unit system (line 7, value 4, in ft/min) and a design by finned length keeps the coil
// at or below it; the refrigerant coils rate the blends engineers select today in both unit systems and
// both languages.

#include "TestArchive.h"
#include "archive/DataArchive.h"
#include "calculation/WorksheetCalculation.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "document/Worksheet.h"
#include "text/StringUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kProgramDir = COILSIZER_PROGRAM_DIR;
constexpr double kFpmPerMetrePerSecond = 196.850394;

class BundledWorksheet : public ::testing::Test {
protected:
    BundledWorksheet() : scoped_(platform_) {
        folders_.program = kProgramDir;
        folders_.working = dir_.Path();
        Use(COILSIZER_DATA_ARCHIVE);
    }
    static void Use(const std::string& archive) {
        DataArchive::Instance().Reset();
        std::string error;
        EXPECT_TRUE(DataArchive::Instance().Open(archive, &error)) << error;
    }
    static std::string EngineOutput(Worksheet& doc) {
        std::ifstream file(doc.Calculation().EngineOutputPath(), std::ios::binary);
        std::stringstream read;
        read << file.rdbuf();
        return read.str();
    }
    ~BundledWorksheet() override { DataArchive::Instance().Reset(); }

    static Field* FieldLabelled(Worksheet& doc, const std::string& label) {
        ScreenSet& set = *doc.Calculation().GetScreenSet();
        for (int slot = 0; slot < set.FieldCount(); ++slot)
            if (Field* field = set.FieldAt(slot); field && field->Label() == label)
                return field;
        ADD_FAILURE() << "no field \"" << label << "\"";
        return nullptr;
    }

    // Value `index` (from 1) of engine input line `line` (from 1) as the worksheet writes it.
    static std::string EngineValue(Worksheet& doc, size_t line, size_t index) {
        std::string bytes;
        EXPECT_TRUE(doc.Calculation().EngineInputBytes(bytes));
        std::vector<std::string> lines = SplitString(bytes, '\n');
        if (lines.size() < line)
            return "(no line " + std::to_string(line) + ")";
        std::string text = lines[line - 1];
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        std::vector<std::string> values = SplitString(text, ',');
        return values.size() < index ? "(no value " + std::to_string(index) + ")" : values[index - 1];
    }

    HeadlessPlatform platform_;
    ScopedPlatform scoped_;
    testutil::TempDir dir_;
    cs::ProgramFolders folders_;
};

TEST_F(BundledWorksheet, MaximumFaceVelocityReachesTheEngineInFeetPerMinute) {
    struct Case {
        const char* title;
        double fpm; // the default, in ft/min
    };
    const Case cases[] = {
        {"DX Evaporator - British", 550},
        {"DX Evaporator - Metric", 2.8 * kFpmPerMetrePerSecond},
        {"Air Cooled Condenser - British", 650},
        {"Air Cooled Condenser - Metric", 3.3 * kFpmPerMetrePerSecond},
        {"Chilled Water Coil - British", 550},
        {"Chilled Water Coil - Metric", 2.8 * kFpmPerMetrePerSecond},
        {"Hot Water Coil - British", 550},
        {"Hot Water Coil - Metric", 2.8 * kFpmPerMetrePerSecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Worksheet doc(folders_);
        ASSERT_EQ(doc.NewFromPickerResult(c.title), DocumentResult::Ok);
        const std::string value = EngineValue(doc, 7, 4);
        EXPECT_NEAR(std::atof(value.c_str()), c.fpm, 0.01) << value;
        // a value the user types goes the same way
        Field* field = FieldLabelled(doc, "Maximum face velocity");
        ASSERT_NE(field, nullptr);
        const bool metric = std::string(c.title).find("Metric") != std::string::npos;
        field->SetText(metric ? "2" : "400");
        doc.Calculation().GetScreenSet()->RefreshAll();
        EXPECT_NEAR(std::atof(EngineValue(doc, 7, 4).c_str()), metric ? 2 * kFpmPerMetrePerSecond : 400,
                    0.01);
    }
}

TEST_F(BundledWorksheet, DesignByFinnedLengthStaysAtOrBelowTheMaximumFaceVelocity) {
    // A small duty that a short coil meets: the length follows from the air flow and the maximum.
    struct Case {
        const char* title;
        const char* capacity;
        const char* maximum; // in the worksheet's unit
        double maximumFpm;
    };
    const Case cases[] = {
        {"DX Evaporator - British", "20000", "400", 400},
        {"DX Evaporator - Metric", "5.86", "2", 2 * kFpmPerMetrePerSecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Worksheet doc(folders_);
        ASSERT_EQ(doc.NewFromPickerResult(c.title), DocumentResult::Ok);
        Field* mode = FieldLabelled(doc, "Calculation");
        Field* capacity = FieldLabelled(doc, "Required capacity");
        Field* maximum = FieldLabelled(doc, "Maximum face velocity");
        ASSERT_TRUE(mode && capacity && maximum);
        mode->SetText("Design: find finned length");
        doc.Calculation().GetScreenSet()->RefreshAll();
        ASSERT_TRUE(capacity->IsActive());
        capacity->SetText(c.capacity);
        maximum->SetText(c.maximum);
        doc.Calculation().GetScreenSet()->RefreshAll();
        ASSERT_EQ(EngineValue(doc, 1, 2), "1") << "design by finned length";

        const CalculateResult result = doc.Calculation().Calculate();
        ASSERT_EQ(result.outcome, CalculateOutcome::ResultsShown) << result.message;
        // the engine's own account: the face velocity it reached and the note that the maximum set it
        const std::string output = EngineOutput(doc);
        EXPECT_NE(output.find("Warning: the maximum face velocity"), std::string::npos) << output;
        const size_t at = output.find("Face velocity ");
        ASSERT_NE(at, std::string::npos) << output;
        const double reached = std::atof(output.c_str() + at + 14);
        EXPECT_LE(reached, c.maximumFpm + 0.5);
        EXPECT_GE(reached, c.maximumFpm - 3.0) << "the shortest coil the maximum allows";
    }
}

TEST_F(BundledWorksheet, RefrigerantCoilsRateBlendsInBothUnitSystemsAndLanguages) {
    struct Refrigerant {
        const char* name;
        const char* code; // engine input line 5, value 1
    };
    const Refrigerant refrigerants[] = {{"R454B", "12"}, {"R448A", "16"}};
    const char* const archives[] = {COILSIZER_DATA_ARCHIVE, COILSIZER_DATA_ARCHIVE_DE};
    const char* const titles[] = {"DX Evaporator - British", "DX Evaporator - Metric",
                                  "Air Cooled Condenser - British", "Air Cooled Condenser - Metric"};
    for (const char* archive : archives) {
        Use(archive);
        for (const char* title : titles) {
            for (const Refrigerant& r : refrigerants) {
                SCOPED_TRACE(std::string(archive) + ": " + title + ", " + r.name);
                Worksheet doc(folders_);
                ASSERT_EQ(doc.NewFromPickerResult(title), DocumentResult::Ok);
                Field* refrigerant = doc.Calculation().GetScreenSet()->FieldAt(3); // field 4 in both coils
                ASSERT_NE(refrigerant, nullptr);
                refrigerant->SetText(r.name);
                doc.Calculation().GetScreenSet()->RefreshAll();
                ASSERT_EQ(EngineValue(doc, 5, 1), r.code);

                const CalculateResult result = doc.Calculation().Calculate();
                ASSERT_EQ(result.outcome, CalculateOutcome::ResultsShown) << result.message;
                const std::string output = EngineOutput(doc);
                // the given temperature is the dew point, and the report says where the bubble point lies
                EXPECT_NE(output.find(" F dew point at the "), std::string::npos) << output;
                EXPECT_NE(output.find("glide "), std::string::npos) << output;
                const size_t at = output.find("Energy balance: air side ");
                ASSERT_NE(at, std::string::npos) << output;
                const double air = std::atof(output.c_str() + at + 25);
                const size_t tube = output.find("tube side ", at);
                ASSERT_NE(tube, std::string::npos) << output;
                EXPECT_GT(air, 0.0);
                EXPECT_NEAR(std::atof(output.c_str() + tube + 10) / air, 1.0, 0.005);
            }
        }
    }
}

} // namespace
