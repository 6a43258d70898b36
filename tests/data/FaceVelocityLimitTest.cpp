// The worksheet's maximum face velocity reaches the engine in every application and unit system (line 7,
// value 4, in ft/min), and a design by finned length keeps the coil at or below it.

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

class FaceVelocityLimit : public ::testing::Test {
protected:
    FaceVelocityLimit() : scoped_(platform_) {
        folders_.program = kProgramDir;
        folders_.working = dir_.Path();
        DataArchive::Instance().Reset();
        std::string error;
        EXPECT_TRUE(DataArchive::Instance().Open(COILSIZER_DATA_ARCHIVE, &error)) << error;
    }
    ~FaceVelocityLimit() override { DataArchive::Instance().Reset(); }

    static Field* FieldLabelled(Worksheet& doc, const std::string& label) {
        ScreenSet& set = *doc.View().GetScreenSet();
        for (int slot = 0; slot < set.FieldCount(); ++slot)
            if (Field* field = set.FieldAt(slot); field && field->Label() == label)
                return field;
        ADD_FAILURE() << "no field \"" << label << "\"";
        return nullptr;
    }

    // Value `index` (from 1) of engine input line `line` (from 1) as the worksheet writes it.
    static std::string EngineValue(Worksheet& doc, size_t line, size_t index) {
        std::string bytes;
        EXPECT_TRUE(doc.View().EngineInputBytes(bytes));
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

TEST_F(FaceVelocityLimit, ReachesTheEngineInFeetPerMinute) {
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
        doc.View().GetScreenSet()->RefreshAll();
        EXPECT_NEAR(std::atof(EngineValue(doc, 7, 4).c_str()), metric ? 2 * kFpmPerMetrePerSecond : 400,
                    0.01);
    }
}

TEST_F(FaceVelocityLimit, DesignByFinnedLengthStaysAtOrBelowIt) {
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
        doc.View().GetScreenSet()->RefreshAll();
        ASSERT_TRUE(capacity->IsActive());
        capacity->SetText(c.capacity);
        maximum->SetText(c.maximum);
        doc.View().GetScreenSet()->RefreshAll();
        ASSERT_EQ(EngineValue(doc, 1, 2), "1") << "design by finned length";

        const CalculateResult result = doc.View().Calculate();
        ASSERT_EQ(result.outcome, CalculateOutcome::ResultsShown) << result.message;
        // the engine's own account: the face velocity it reached and the note that the maximum set it
        std::ifstream file(doc.View().EngineOutputPath(), std::ios::binary);
        std::stringstream read;
        read << file.rdbuf();
        const std::string output = read.str();
        EXPECT_NE(output.find("maximum face velocity"), std::string::npos) << output;
        const size_t at = output.find("Face velocity ");
        ASSERT_NE(at, std::string::npos) << output;
        const double reached = std::atof(output.c_str() + at + 14);
        EXPECT_LE(reached, c.maximumFpm + 0.5);
        EXPECT_GE(reached, c.maximumFpm - 3.0) << "the shortest coil the maximum allows";
    }
}

} // namespace
