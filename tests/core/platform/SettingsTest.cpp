/*
 * Tests the headless settings store IniSettings, the RecordingMessages double and the text-file
 * helpers. Several tests open one ini file under a temporary folder through more than one
 * IniSettings object, then check the raw bytes with ReadFileBytes.
 */
#include "TestArchive.h"
#include "platform/HeadlessPlatform.h"
#include "text/TextFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

// Keys are matched regardless of case, as unit finds Unit, and only the program's own section is
// searched, so FontName=Wrong under [Other] is never returned.
TEST(IniSettings, ReadsDefaultsWritesAndKeepsOtherSections) {
    testutil::TempDir dir;
    std::string path = dir.File("cfg/coilsizer.ini");
    {
        IniSettings settings(path);
        EXPECT_EQ(settings.GetProfileString("FontName", "Arial", 81), "Arial");
        ASSERT_TRUE(settings.WriteProfileString("FontName", "Tahoma"));
        ASSERT_TRUE(settings.WriteProfileString("Unit", "1"));
        ASSERT_TRUE(settings.WriteProfileString("Unit", "0"));
    }
    {
        std::ofstream(path, std::ios::app) << "[Other]\nFontName=Wrong\n";
        IniSettings settings(path);
        EXPECT_EQ(settings.GetProfileString("FontName", "Arial", 81), "Tahoma");
        EXPECT_EQ(settings.GetProfileString("unit", "1", 8), "0");
        ASSERT_TRUE(settings.WriteProfileString("DataFile1", "Data.Dat"));
    }
    IniSettings settings(path);
    EXPECT_EQ(settings.GetProfileString("DataFile1", "", 256), "Data.Dat");
    std::string bytes;
    ASSERT_TRUE(cs::ReadFileBytes(path, 4096, bytes));
    EXPECT_NE(bytes.find("[Other]\nFontName=Wrong"), std::string::npos);
}

// Two running instances and a hand edit: each write changes only its own key in the file as it is
// at that moment, and each read sees the file as it is now.
TEST(IniSettings, ReadsTheFileAgainBeforeEveryReadAndWrite) {
    testutil::TempDir dir;
    std::string path = dir.File("cfg/coilsizer.ini");
    IniSettings first(path);
    IniSettings second(path);
    ASSERT_TRUE(first.WriteProfileString("FontName", "Tahoma"));
    std::ofstream(path, std::ios::app) << "HandKey=kept\n[Other]\nA=1\n";
    EXPECT_EQ(second.GetProfileString("FontName", "Arial", 81), "Tahoma");
    ASSERT_TRUE(second.WriteProfileString("FontSize", "10"));
    ASSERT_TRUE(first.WriteProfileString("Unit", "- Metric"));

    std::string bytes;
    ASSERT_TRUE(cs::ReadFileBytes(path, 4096, bytes));
    // Keys written later go to the end of the program's section, after the hand-added HandKey and
    // before [Other].
    EXPECT_EQ(bytes,
              "[ZV Program]\nFontName=Tahoma\nHandKey=kept\nFontSize=10\nUnit=- Metric\n[Other]\nA=1\n");

    // Writing the value a key already has leaves the file as it is.
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_TRUE(first.WriteProfileString("FontSize", "10"));
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // An unchanged inode shows that no replacement file was put in place.
    EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST(IniSettings, BufferLengthLimitsTheValueAndLineBreaksCannotAddKeys) {
    IniSettings settings;
    // The line feed ends the value, so only Liberation Sans is stored and Unit=5 never becomes a
    // key.
    ASSERT_TRUE(settings.WriteProfileString("FontName", "Liberation Sans\nUnit=5"));
    EXPECT_EQ(settings.GetProfileString("FontName", "", 81), "Liberation Sans");
    EXPECT_EQ(settings.GetProfileString("Unit", "1", 8), "1");
    // A length of 5 yields 4 characters, so a length n returns at most n - 1.
    EXPECT_EQ(settings.GetProfileString("FontName", "", 5), "Libe");
}

// OneLine writes both LF and CRLF as the two characters \n; queued answers are used one per
// MessageBox, and with the queue empty the box answers Yes.
TEST(RecordingMessages, OneLineFormEscapesLineFeeds) {
    EXPECT_EQ(RecordingMessages::OneLine("Error !!!", "a\nb\r\nc"), "Error !!!: a\\nb\\nc");
    RecordingMessages messages;
    messages.nextAnswers = {MessageResult::No};
    EXPECT_EQ(messages.MessageBox("q", "c", MessageButtons::YesNo), MessageResult::No);
    EXPECT_EQ(messages.MessageBox("q", "c", MessageButtons::YesNo), MessageResult::Yes);
}

// ToCrLf turns a lone LF into CRLF and leaves CRLF as it is; the truncated flag reports that the
// 3-byte limit cut the file.
TEST(TextFile, AtomicWriteReplacesAndConvertsLineEnds) {
    testutil::TempDir dir;
    std::string path = dir.File("w.txt");
    ASSERT_TRUE(cs::WriteFileAtomic(path, cs::ToCrLf("a\nb\r\nc")));
    std::string bytes;
    ASSERT_TRUE(cs::ReadFileBytes(path, 100, bytes));
    EXPECT_EQ(bytes, "a\r\nb\r\nc");
    EXPECT_FALSE(cs::WriteFileAtomic(dir.File("no/such/folder/w.txt"), "x"));
    bool truncated = false;
    ASSERT_TRUE(cs::ReadFileBytes(path, 3, bytes, &truncated));
    EXPECT_EQ(bytes, "a\r\n");
    EXPECT_TRUE(truncated);
}

} // namespace
