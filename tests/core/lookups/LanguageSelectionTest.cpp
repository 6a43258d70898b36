#include "lookups/LanguageSelection.h"

#include "TestArchive.h"
#include "text/TextFile.h"

#include <gtest/gtest.h>

namespace {

struct LanguageSelectionTest : ::testing::Test {
    HeadlessPlatform platform;
    ScopedPlatform scoped{platform};
    testutil::TempDir dir;

    std::string WriteList(const std::string& text) {
        const std::string path = dir.File("lang.dat");
        EXPECT_TRUE(cs::WriteFileAtomic(path, text));
        return path;
    }
    std::string Setting(const std::string& key) {
        return platform.settings.GetProfileString(key, "unset", 81);
    }
};

TEST_F(LanguageSelectionTest, ListFromTheFile) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> names;
    } cases[] = {
        {"final LF gives an empty last entry",
         "English,Data.Dat,Arial,15,\r\nDeutsch,DataDE.Dat,Arial,15,\r\n",
         {"English", "Deutsch", ""}},
        {"no final LF", "English,Data.Dat,Arial,15\nDeutsch,DataDE.Dat,Arial,15", {"English", "Deutsch"}},
        {"a byte 0xFF ends the list", "English,Data.Dat\n\xFFgarbage\nmore", {"English", ""}},
        {"a name alone", "Solo", {"Solo"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LanguageSelection dialog;
        dialog.languageFilePath = WriteList(c.text);
        ShowMessages(platform.messages, dialog.Initialise());
        EXPECT_EQ(dialog.Names(), c.names);
        EXPECT_EQ(dialog.Lines().size(), c.names.size());
    }
    EXPECT_TRUE(platform.messages.messages.empty());
}

TEST_F(LanguageSelectionTest, MissingListIsReported) {
    LanguageSelection dialog;
    dialog.languageFilePath = dir.File("none.dat");
    ShowMessages(platform.messages, dialog.Initialise());
    EXPECT_TRUE(dialog.Names().empty());
    ASSERT_EQ(platform.messages.messages.size(), 1u);
    EXPECT_FALSE(platform.messages.messages[0].timed);
    EXPECT_EQ(dialog.Ok(0), PickerEnd::Open);
}

TEST_F(LanguageSelectionTest, ChoiceWritesTheFontAtOnce) {
    LanguageSelection dialog;
    dialog.languageFilePath =
        WriteList("English,Data.Dat,Arial,15,\nDeutsch,DataDE.Dat,Liberation Sans,17\r\nBad\n");
    ShowMessages(platform.messages, dialog.Initialise());
    EXPECT_EQ(dialog.Ok(-1), PickerEnd::Open) << "OK without a selection keeps the dialog open";
    EXPECT_EQ(dialog.Ok(4), PickerEnd::Open);
    EXPECT_EQ(dialog.ChosenLine(), "");
    ASSERT_EQ(dialog.Ok(1), PickerEnd::Ok);
    EXPECT_EQ(dialog.ChosenLine(), "Deutsch,DataDE.Dat,Liberation Sans,17\r");

    const struct {
        const char* name;
        std::string line;
        bool taken;
        std::string archive, fontName, fontSize;
    } cases[] = {
        {"whole line, CR dropped", dialog.ChosenLine(), true, "DataDE.Dat", "Liberation Sans", "17"},
        {"trailing comma", "English,Data.Dat,Arial,15,", true, "Data.Dat", "Arial", "15"},
        {"name only changes nothing", "Bad", false, "keep", "unset", "unset"},
        {"empty last entry changes nothing", "", false, "keep", "unset", "unset"},
        {"no font size", "X,X.Dat,Tahoma", true, "X.Dat", "Tahoma", "unset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessPlatform fresh;
        ScopedPlatform scopedFresh(fresh);
        std::string archive = "keep";
        EXPECT_EQ(ApplyLanguageChoice(c.line, archive), c.taken);
        EXPECT_EQ(archive, c.archive);
        EXPECT_EQ(fresh.settings.GetProfileString("FontName", "unset", 81), c.fontName);
        EXPECT_EQ(fresh.settings.GetProfileString("FontSize", "unset", 15), c.fontSize);
        EXPECT_EQ(fresh.settings.GetProfileString("DataFile1", "unset", 81), "unset")
            << "written only on close";
    }
}

TEST_F(LanguageSelectionTest, ClosingOpensTheChosenArchive) {
    ASSERT_TRUE(testutil::WriteZip(dir.File("DataDE.Dat"), {{"coil.txt", "de"}}));
    std::string archive = "Data.Dat";
    ASSERT_TRUE(ApplyLanguageChoice("Deutsch,DataDE.Dat,Arial,15", archive));
    std::string error;
    EXPECT_TRUE(OpenLanguageArchive(dir.Path(), archive, &error)) << error;
    std::string text;
    EXPECT_TRUE(DataArchive::Instance().Extract("coil.txt", text));
    EXPECT_EQ(text, "de");
    EXPECT_EQ(Setting("DataFile1"), "DataDE.Dat");

    EXPECT_FALSE(OpenLanguageArchive(dir.Path(), "Missing.Dat", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Setting("DataFile1"), "Missing.Dat");
    DataArchive::Instance().Reset();
}

} // namespace
