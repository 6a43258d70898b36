#include "archive/ArchiveReader.h"
#include "TestArchive.h"
#include "archive/DataArchive.h"
#include "scripting/FormulaTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <unistd.h>

namespace {

using testutil::ArchiveFixture;

std::string Member(const std::string& name) {
    ArchiveReader reader;
    if (!reader.Open(name))
        return "<missing>";
    std::string all;
    char c;
    while (reader.ReadByte(c))
        all += c;
    return all;
}

TEST(DataArchive, FindsMembersByWholePathIgnoringCaseAndSeparators) {
    ArchiveFixture archive({{"Screens\\Evap.txt", "evap"}, {"top.txt", "top"}, {"dir/Other.txt", "other"}});
    ASSERT_TRUE(archive.Opened());
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"Screens/Evap.txt", "evap"},
        {"screens\\evap.TXT", "evap"},
        {"TOP.TXT", "top"},
        {"dir\\other.txt", "other"},
        {"Evap.txt", "<missing>"},
        {"Screens", "<missing>"},
        {"", "<missing>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Member(c.name), c.expected) << c.name;
}

TEST(DataArchive, LooseFileBesideTheArchiveIsNotRead) {
    ArchiveFixture archive({{"a.txt", "a"}});
    std::ofstream(archive.Dir().File("loose.txt")) << "loose";
    ArchiveReader reader;
    EXPECT_FALSE(reader.Open("loose.txt"));
    char c;
    EXPECT_FALSE(reader.ReadByte(c));
}

TEST(DataArchive, MissingOrCorruptArchiveGivesAMessageNamingIt) {
    testutil::TempDir dir;
    std::string error;
    EXPECT_FALSE(DataArchive::Instance().Open(dir.File("none.dat"), &error));
    EXPECT_NE(error.find("none.dat"), std::string::npos);

    std::ofstream(dir.File("bad.dat")) << "this is not a zip archive at all, just text";
    EXPECT_FALSE(DataArchive::Instance().Open(dir.File("bad.dat"), &error));
    EXPECT_NE(error.find("bad.dat"), std::string::npos);

    // The failure has been reported by the caller: reads fail without a second message.
    HeadlessPlatform platform;
    ScopedPlatform scoped(platform);
    ArchiveReader reader;
    EXPECT_FALSE(reader.Open("x.txt"));
    EXPECT_TRUE(platform.messages.messages.empty());
    DataArchive::Instance().Reset();
}

TEST(DataArchive, LazyOpenUsesDataDatInTheCurrentFolderAndReportsFailureOnce) {
    HeadlessPlatform platform;
    ScopedPlatform scoped(platform);
    testutil::TempDir dir;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    DataArchive::Instance().Reset();

    ArchiveReader reader;
    EXPECT_FALSE(reader.Open("x.txt"));
    EXPECT_FALSE(reader.Open("y.txt"));
    ASSERT_EQ(platform.messages.messages.size(), 1u);
    EXPECT_NE(platform.messages.messages[0].text.find("data.dat"), std::string::npos);

    DataArchive::Instance().Reset();
    ASSERT_TRUE(testutil::WriteZip(dir.File("data.dat"), {{"x.txt", "found"}}));
    EXPECT_EQ(Member("x.txt"), "found");
    DataArchive::Instance().Reset();
    ASSERT_EQ(chdir(old), 0);
}

TEST(DataArchive, StoredAndDeflatedMembersReadTheSame) {
    testutil::TempDir dir;
    std::string big(200000, 'x');
    for (size_t i = 0; i < big.size(); i += 7)
        big[i] = static_cast<char>('a' + i % 26);
    for (bool stored : {true, false}) {
        ASSERT_TRUE(testutil::WriteZip(dir.File("a.dat"), {{"big.txt", big}}, stored));
        ASSERT_TRUE(DataArchive::Instance().Open(dir.File("a.dat")));
        EXPECT_EQ(Member("big.txt"), big);
    }
    DataArchive::Instance().Reset();
}

TEST(ArchiveReader, ReadLineKeepsCarriageReturnsAndReportsTheLineEnd) {
    ArchiveFixture archive({{"f.txt", "abc\r\nlast"},
                            {"ff.txt", std::string("ab\xFF"
                                                   "cd\nef",
                                                   7)}});
    ArchiveReader reader;
    ASSERT_TRUE(reader.Open("f.txt"));
    std::string line;
    bool more = false;
    reader.ReadLine(line, more);
    EXPECT_EQ(line, "abc\r");
    EXPECT_TRUE(more);
    reader.ReadLine(line, more);
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(more);

    ArchiveReader marked;
    ASSERT_TRUE(marked.Open("ff.txt"));
    marked.ReadLine(line, more);
    EXPECT_EQ(line, "ab");
    EXPECT_FALSE(more);
    marked.ReadLine(line, more);
    EXPECT_EQ(line, ""); // nothing after the end mark is seen
}

TEST(ArchiveReader, ReadRecordColumns) {
    struct Case {
        std::string data;
        std::vector<std::string> columns;
    };
    const Case cases[] = {
        {"?word,7\n", {"word", "7"}}, {"a,,b,\n", {"a", "", "b", ""}},
        {"x,y\r\n", {"x", "y\r"}},    {"\nnext,1", {"\nnext", "1"}},
        {"p,q", {"p", "q"}},          {std::string("m,n\xFFz,w", 7), {"m", "n"}},
    };
    for (const auto& c : cases) {
        ArchiveFixture archive({{"r.txt", c.data}});
        ArchiveReader reader;
        ASSERT_TRUE(reader.Open("r.txt"));
        char first;
        ASSERT_TRUE(reader.ReadByte(first));
        std::vector<std::string> columns;
        reader.ReadRecord(std::string(1, first), columns);
        EXPECT_EQ(columns, c.columns);
    }
}

TEST(ArchiveReader, RewindReadsTheMemberAgain) {
    ArchiveFixture archive({{"f.txt", "xyz"}});
    ArchiveReader reader;
    ASSERT_TRUE(reader.Open("f.txt"));
    char c;
    while (reader.ReadByte(c)) {
    }
    reader.Rewind();
    ASSERT_TRUE(reader.ReadByte(c));
    EXPECT_EQ(c, 'x');
}

TEST(LoadLines, DropsAnUnterminatedLastLineAndStopsAtTheEndMark) {
    ArchiveFixture archive({{"l.txt", "one\r\ntwo\nthree"}, {"m.txt", std::string("a\nb\xFF\nc\n", 7)}});
    std::vector<std::string> lines;
    LoadLines("l.txt", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"one\r", "two"}));
    LoadLines("m.txt", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"a"}));
}

TEST(LoadLines, MissingMemberShowsTheMessage) {
    ArchiveFixture archive({{"a.txt", "a\n"}});
    std::vector<std::string> lines{"stale"};
    LoadLines("functions.ptr", lines);
    EXPECT_TRUE(lines.empty());
    ASSERT_EQ(archive.platform.messages.messages.size(), 1u);
    EXPECT_EQ(archive.platform.messages.messages[0].text, "Error !!!\n Can't Open \"functions.ptr\".");
    EXPECT_EQ(archive.platform.messages.messages[0].caption, "");
}

// A crafted archive is refused with a message instead of taking the memory and time its members ask
// for: a member beyond the size limit (small once compressed), a formula table of too many lines.
TEST(DataArchive, MembersBeyondTheLimitsAreRefusedWithAMessage) {
    const size_t limit = DataArchive::kMaxMemberSize;
    const struct {
        const char* what;
        std::string bytes;
        bool read;
        const char* message;
    } cases[] = {
        {"member at the limit", std::string(limit, '1'), true, ""},
        {"member one byte beyond", std::string(limit + 1, '1'), false, "too large"},
        {"formula lines at the limit", std::string(FormulaTable::kMaxLines, '\n'), true, ""},
        {"formula lines beyond", std::string(FormulaTable::kMaxLines + 1, '\n'), false, "more lines"},
    };
    for (const auto& c : cases) {
        ArchiveFixture archive({{"functions.ptr", c.bytes}});
        FormulaTable table;
        EXPECT_EQ(table.Load(), c.read) << c.what;
        EXPECT_EQ(table.Size(),
                  c.read ? static_cast<size_t>(std::count(c.bytes.begin(), c.bytes.end(), '\n')) : 0u)
            << c.what;
        const auto& messages = archive.platform.messages.messages;
        if (c.read) {
            EXPECT_TRUE(messages.empty()) << c.what;
        } else {
            ASSERT_FALSE(messages.empty()) << c.what;
            EXPECT_NE(messages[0].text.find(c.message), std::string::npos) << messages[0].text;
            EXPECT_NE(messages[0].text.find("functions.ptr"), std::string::npos) << messages[0].text;
        }
    }
}

} // namespace
