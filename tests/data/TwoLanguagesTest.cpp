// The same worksheet calculates to the same numbers in every interface language: the German archive's
// lists, defaults and values agree with the English ones, and a worksheet saved in one language opens
// with the same choices in the other.

#include "TestArchive.h"
#include "archive/DataArchive.h"
#include "calculation/WorksheetCalculation.h"
#include "controls/EditControl.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "document/Worksheet.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

const std::string kProgramDir = COILSIZER_PROGRAM_DIR;

class TwoLanguages : public ::testing::Test {
protected:
    TwoLanguages() : scoped_(platform_) {
        folders_.program = kProgramDir;
        folders_.working = dir_.Path();
    }
    ~TwoLanguages() override { DataArchive::Instance().Reset(); }

    static void Use(const std::string& archive) {
        DataArchive::Instance().Reset();
        std::string error;
        ASSERT_TRUE(DataArchive::Instance().Open(archive, &error)) << error;
    }

    static std::vector<std::string> Titles() {
        std::string bytes;
        EXPECT_TRUE(DataArchive::Instance().Extract("indexAll.mrt", bytes));
        std::vector<std::string> titles;
        for (const std::string& line : SplitString(bytes, '\n'))
            if (line.find(',') != std::string::npos)
                titles.push_back(line.substr(0, line.find(',')));
        return titles;
    }

    // The shown result values (labels are in the language of the archive).
    static std::vector<std::string> Calculate(Worksheet& doc) {
        CalculateResult result = doc.Calculation().Calculate();
        EXPECT_EQ(result.outcome, CalculateOutcome::ResultsShown) << "parser code " << result.parserCode;
        std::vector<std::string> values;
        for (const ResultStatic& value : doc.Calculation().Results().Values())
            values.push_back(value.text);
        return values;
    }

    HeadlessPlatform platform_;
    ScopedPlatform scoped_;
    testutil::TempDir dir_;
    cs::ProgramFolders folders_;
};

TEST_F(TwoLanguages, EveryApplicationGivesTheSameNumbersInEnglishAndGerman) {
    Use(COILSIZER_DATA_ARCHIVE);
    std::vector<std::string> titles = Titles();
    ASSERT_GE(titles.size(), 8u);
    for (const std::string& title : titles) {
        SCOPED_TRACE(title);
        const std::string sheet = dir_.File("sheet.tav");
        Use(COILSIZER_DATA_ARCHIVE);
        Worksheet english(folders_);
        ASSERT_EQ(english.NewFromPickerResult(title), DocumentResult::Ok);
        ASSERT_EQ(english.SaveAs(sheet), DocumentResult::Ok);
        std::vector<std::string> expected = Calculate(english);
        ASSERT_FALSE(expected.empty());

        Use(COILSIZER_DATA_ARCHIVE_DE);
        Worksheet opened(folders_);
        ASSERT_EQ(opened.Open(sheet), DocumentResult::Ok);
        EXPECT_EQ(Calculate(opened), expected) << "the English worksheet opened in German";
        Worksheet fresh(folders_);
        ASSERT_EQ(fresh.NewFromPickerResult(title), DocumentResult::Ok);
        EXPECT_EQ(Calculate(fresh), expected) << "a new German worksheet";
        ASSERT_EQ(fresh.SaveAs(sheet), DocumentResult::Ok);

        Use(COILSIZER_DATA_ARCHIVE);
        Worksheet back(folders_);
        ASSERT_EQ(back.Open(sheet), DocumentResult::Ok);
        EXPECT_EQ(Calculate(back), expected) << "the German worksheet opened in English";
    }
}

TEST_F(TwoLanguages, SwitchedOffDesignInputsKeepTheirDefaults) {
    // In rating mode the design inputs are off (the engine reads 0), but what they hold stays for the
    // day the user switches to a design mode.
    Use(COILSIZER_DATA_ARCHIVE);
    Worksheet doc(folders_);
    ASSERT_EQ(doc.NewFromPickerResult("DX Evaporator - British"), DocumentResult::Ok);
    ScreenSet& set = *doc.Calculation().GetScreenSet();
    std::map<std::string, std::string> expected = {
        {"Required capacity", "60000"}, {"Maximum finned length", "120"}, {"Maximum rows", "8"}};
    int found = 0;
    for (int slot = 0; slot < set.FieldCount(); ++slot) {
        Field* field = set.FieldAt(slot);
        if (!field || !expected.count(field->Label()) || !field->Edit())
            continue;
        ++found;
        EXPECT_EQ(field->Edit()->Text(), expected[field->Label()]) << field->Label();
        EXPECT_FALSE(field->Edit()->Enabled()) << field->Label();
        EXPECT_EQ(field->GetText(), "0") << field->Label();
    }
    EXPECT_EQ(found, 3);
}

// What opening a worksheet found wrong is said in the archive's language, with the worksheet's own
// field names and values in it.
TEST_F(TwoLanguages, AWorksheetThatDoesNotReadWholeIsToldInGerman) {
    Use(COILSIZER_DATA_ARCHIVE_DE);
    Worksheet made(folders_);
    ASSERT_EQ(made.NewFromPickerResult(Titles().front()), DocumentResult::Ok);
    const std::string whole = dir_.Path() + "/whole.tav";
    ASSERT_EQ(made.SaveAs(whole), DocumentResult::Ok);
    std::string bytes;
    ASSERT_TRUE(cs::ReadFileBytes(whole, 1 << 20, bytes));
    const size_t valuesStart = bytes.find('\n') + 1;
    struct Case {
        const char* name;
        size_t keep; // bytes of the values line kept
        const char* german;
    } cases[] = {
        {"only the title", 0, "nur seine Titelzeile"},
        {"cut inside the first value", 1, "bricht im Wert von"},
        {"cut after a comma", bytes.find(',', valuesStart) + 1 - valuesStart, "die niemand angegeben hat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_.Path() + "/cut.tav";
        ASSERT_TRUE(cs::WriteFileAtomic(path, bytes.substr(0, valuesStart + c.keep)));
        Worksheet doc(folders_);
        (void)doc.Open(path);
        std::string said;
        for (const std::string& error : doc.Reading().errors)
            said += error + "\n";
        EXPECT_NE(said.find(c.german), std::string::npos) << said;
        EXPECT_EQ(said.find("the worksheet"), std::string::npos) << said;
    }
}

} // namespace
