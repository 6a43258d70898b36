// Proves the built data archives consistent: every file that data names exists, every field number
// that a layout, script, rule or expression uses exists, and the two unit systems agree.

#include "archive/DataArchive.h"
#include "properties/Refrigerant.h"
#include "text/StringUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::string StripCr(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
    return s;
}

// One definition record, columns as in the file.
struct Record {
    std::vector<std::string> col;
    int number() const { return CAtoi(col[1]); }
    char kind() const { return col[10].empty() ? '\0' : col[10][0]; }
};

struct Definition {
    std::string header;
    std::vector<Record> records;
    std::map<int, const Record*> byNumber; // field number -> record
};

class ArchiveTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(DataArchive::Instance().Open(GetParam(), &error)) << error;
    }
    void TearDown() override { DataArchive::Instance().Reset(); }

    static bool Has(const std::string& name) { return DataArchive::Instance().Contains(name); }
    static std::string Member(const std::string& name) {
        std::string bytes;
        EXPECT_TRUE(DataArchive::Instance().Extract(name, bytes)) << "missing member " << name;
        return bytes;
    }
    static std::vector<std::string> Lines(const std::string& name) { return SplitString(Member(name), '\n'); }

    static std::vector<std::vector<std::string>> Catalogue() {
        std::vector<std::vector<std::string>> lines;
        for (const std::string& line : Lines("indexAll.mrt"))
            lines.push_back(SplitString(line, ','));
        return lines;
    }

    static Definition ReadDefinition(const std::string& name) {
        Definition def;
        std::vector<std::string> lines = Lines(name);
        if (lines.empty())
            return def;
        def.header = lines[0];
        for (size_t i = 1; i < lines.size(); ++i) {
            if (StripCr(lines[i]).empty())
                continue;
            Record r{SplitString(lines[i], ',')};
            EXPECT_GE(r.col.size(), 16u) << name << " line " << i + 1;
            if (r.col.size() >= 12)
                def.records.push_back(r);
        }
        for (const Record& r : def.records) {
            EXPECT_EQ(def.byNumber.count(r.number()), 0u) << name << ": field " << r.number() << " twice";
            def.byNumber[r.number()] = &r;
        }
        return def;
    }

    static size_t FormulaCount() {
        std::vector<std::string> lines = Lines("functions.ptr");
        return lines.empty() ? 0 : lines.size() - 1; // the text ends with a line feed
    }
};

// The field slots that a field expression names with its "a" operands.
std::vector<int> ExpressionSlots(const std::string& expr) {
    std::vector<int> slots;
    for (size_t i = 0; i < expr.size(); ++i)
        if (expr[i] == 'a' && i + 1 < expr.size() && std::isdigit(static_cast<unsigned char>(expr[i + 1])))
            slots.push_back(CAtoi(expr.substr(i + 1)));
    return slots;
}

void ExpectSlot(const Definition& def, int slot, const std::string& where) {
    EXPECT_TRUE(def.byNumber.count(slot + 1)) << where << ": slot " << slot << " names no field";
}

TEST_P(ArchiveTest, CatalogueLinesAreCompleteAndTheirFilesExist) {
    auto catalogue = Catalogue();
    ASSERT_EQ(catalogue.size(), 8u);
    std::set<std::string> titles;
    for (const auto& f : catalogue) {
        ASSERT_EQ(f.size(), 14u) << f[0];
        EXPECT_TRUE(titles.insert(f[0]).second) << "title twice: " << f[0];
        const bool metric = f[0].find("- Metric") != std::string::npos;
        EXPECT_TRUE(metric || f[0].find("- British") != std::string::npos) << f[0];
        EXPECT_TRUE(Has(f[1])) << f[1];
        EXPECT_TRUE(Has(f[1].substr(0, f[1].find('.')) + ".def")) << f[1];
        EXPECT_TRUE(Has(f[2])) << f[2];
        // The leaving-fluid rule picks its unit system by a lower-case "m" in the options file name.
        EXPECT_EQ(f[2].find('m') != std::string::npos, metric) << f[2];
        EXPECT_EQ(f[3], "coilengine");
        EXPECT_EQ(f[4], "D1.dat");
        EXPECT_EQ(f[5], "mirt.txt");
        EXPECT_EQ(f[6].rfind("RESULTS ", 0), 0u) << f[6];
        EXPECT_EQ(CAtoi(f[11]), static_cast<int>(SplitString(f[12], '|').size()));

        Definition def = ReadDefinition(f[1]);
        for (const std::string& expr : SplitString(f[9], '|'))
            for (int slot : ExpressionSlots(expr))
                ExpectSlot(def, slot, f[0] + " model expression");
        if (CAtoi(f[13]) != -1)
            ExpectSlot(def, CAtoi(f[13]), f[0] + " limit field");
    }
}

TEST_P(ArchiveTest, MenuGroupsOfferEveryApplicationInBothUnitSystems) {
    std::string catalogue = Member("indexAll.mrt");
    int applications = 0;
    for (const std::string& line : Lines("index.mrt")) {
        auto f = SplitString(line, ',');
        ASSERT_GE(f.size(), 3u) << line;
        ASSERT_EQ(f[0], "0") << "the top menu holds groups";
        for (const std::string& app : Lines(f[2])) {
            std::string caption = SplitString(SplitString(app, ',')[0], '-')[0];
            ASSERT_FALSE(caption.empty()) << f[2] << " has an empty line";
            for (const char* suffix : {"- British", "- Metric"})
                EXPECT_NE(catalogue.find(caption + suffix), std::string::npos) << caption << suffix;
            ++applications;
        }
    }
    EXPECT_EQ(applications, 4);
}

TEST_P(ArchiveTest, ScreenDefinitionsNameExistingFilesFieldsAndFormulas) {
    const size_t formulas = FormulaCount();
    std::set<std::string> defs;
    for (const auto& f : Catalogue())
        defs.insert(f[1]);
    for (const std::string& line : Lines("SelectLine.txt")) {
        auto f = SplitString(line, ',');
        ASSERT_GE(f.size(), 2u);
        defs.insert(f[1]);
    }
    for (const std::string& name : defs) {
        SCOPED_TRACE(name);
        Definition def = ReadDefinition(name);
        ASSERT_FALSE(def.records.empty());
        // Field numbers run from 1 without gaps, so worksheets and default files line up with slots.
        EXPECT_EQ(def.byNumber.rbegin()->first, static_cast<int>(def.byNumber.size()));
        // Fields added by a later version come after all others, in the order of their versions, so
        // that an earlier version's worksheet ends just before them.
        int previousVersion = 0;
        for (const auto& [number, record] : def.byNumber) {
            const int version = record->col.size() > 21 ? CAtoi(StripCr(record->col[21])) : 0;
            EXPECT_GE(version, previousVersion) << "field " << number << " added before a later version's";
            previousVersion = version;
        }
        EXPECT_NE(StripCr(def.header).back(), '\\') << "a layout must not end with a line break item";
        for (const std::string& item : SplitString(StripCr(def.header), '|')) {
            if (item == "\\")
                continue;
            for (const std::string& piece : SplitString(item, 'a'))
                ExpectSlot(def, CAtoi(piece), "layout item " + item);
        }
        for (const Record& r : def.records) {
            const std::string where = "field " + std::to_string(r.number());
            const std::string script = r.col[9];
            EXPECT_NE(std::string("tfcsnvmpbru").find(r.kind()), std::string::npos) << where;
            if (std::string("csnmpb").find(r.kind()) != std::string::npos) {
                EXPECT_TRUE(Has(r.col[8])) << where << " list " << r.col[8];
            }
            if (r.kind() == 'u') {
                // The profile has one factor per tube in face.
                ASSERT_TRUE(def.byNumber.count(CAtoi(r.col[8]))) << where << " names field " << r.col[8];
                if (std::string(GetParam()).find("DE.Dat") == std::string::npos) {
                    EXPECT_EQ(def.byNumber.at(CAtoi(r.col[8]))->col[0], "Tubes in face") << where;
                }
            }
            if (r.kind() == 'r') {
                // The circuitry agrees with the coil's rows, tubes and circuits, in that order.
                const std::vector<std::string> coil = SplitString(r.col[8], '|');
                ASSERT_EQ(coil.size(), 3u) << where;
                const char* const labels[] = {"Rows", "Tubes in face", "Circuits"};
                for (size_t i = 0; i < 3; ++i) {
                    ASSERT_TRUE(def.byNumber.count(CAtoi(coil[i]))) << where << " names field " << coil[i];
                    const Record& named = *def.byNumber.at(CAtoi(coil[i]));
                    EXPECT_EQ(named.kind(), 't') << where << " names field " << coil[i];
                    if (std::string(GetParam()).find("DE.Dat") == std::string::npos) {
                        EXPECT_EQ(named.col[0], labels[i]) << where << " names field " << coil[i];
                    }
                }
            }
            const int conv = CAtoi(r.col[12]);
            EXPECT_TRUE(conv == -1 || (conv >= 0 && static_cast<size_t>(conv) < formulas)) << where;
            if (r.col.size() > 16 && !r.col[16].empty()) {
                EXPECT_TRUE(def.byNumber.count(CAtoi(r.col[16]))) << where << " enabling field";
            }
            if (r.col.size() > 20 && !r.col[18].empty() && !r.col[19].empty()) {
                const int rule = CAtoi(r.col[18]);
                if (rule >= 0)
                    ExpectSlot(def, rule, where + " output rule");
                EXPECT_TRUE(r.col.size() > 21 || r.col[20].find('\r') == std::string::npos) << where;
            }
            std::vector<std::string> commands;
            if (r.kind() == 'b') {
                auto parts = SplitString(script, '+');
                ASSERT_TRUE(Has(parts[0])) << where << " translation " << parts[0];
                for (const std::string& row : Lines(parts[0])) {
                    auto cells = SplitString(row, ',');
                    if (cells.size() >= 3) {
                        EXPECT_TRUE(def.byNumber.count(CAtoi(cells[0]))) << parts[0] << ": " << row;
                        EXPECT_EQ(cells[2].find('\r'), std::string::npos)
                            << parts[0] << " keeps a CR in a match text";
                    }
                }
                commands.assign(parts.begin() + 1, parts.end());
            } else if (r.kind() != 'f' && r.kind() != 'p') {
                commands.push_back(script);
            }
            for (const std::string& command : commands) {
                auto t = SplitString(command, '|');
                if (t[0] == "CalcDef") {
                    ASSERT_EQ(t.size(), 4u) << command;
                    EXPECT_LT(t[1].size(), 80u) << command;
                    for (int slot : ExpressionSlots(t[1]))
                        ExpectSlot(def, slot, where + " " + command);
                    ExpectSlot(def, CAtoi(t[2]), where + " " + command);
                } else if (t[0] == "SetOutFile" && r.kind() != 'c') {
                    ASSERT_EQ(t.size(), 7u) << command;
                    ExpectSlot(def, CAtoi(t[1]), where);
                    ExpectSlot(def, CAtoi(t[2]), where);
                    for (size_t i = 3; i < 7; ++i)
                        EXPECT_TRUE(Has(t[i])) << where << " options file " << t[i];
                } else if (t[0] == "Alert" || t[0] == "SetValue") {
                    ASSERT_EQ(t.size(), 4u) << command;
                    ExpectSlot(def, CAtoi(t[1]), where + " " + command);
                    if (t[0] == "Alert")
                        ExpectSlot(def, CAtoi(t[2]), where + " " + command);
                } else if (t[0] == "CheckEval") {
                    ASSERT_EQ(t.size(), 4u) << command;
                    for (size_t i = 1; i < 3; ++i)
                        for (int slot : ExpressionSlots(t[i]))
                            ExpectSlot(def, slot, where + " " + command);
                    if (t[3] != "-1")
                        ExpectSlot(def, CAtoi(t[3]), where + " " + command);
                } else if (t[0] == "SetTranslate") {
                    ASSERT_EQ(t.size(), 5u) << command;
                    ExpectSlot(def, CAtoi(t[2]), where + " " + command);
                } else if (t[0] == "SetLine") {
                    EXPECT_TRUE(Has(t[1])) << where << " " << command;
                } else {
                    EXPECT_TRUE(t[0].empty() || t[0] == "Empty?" || t[0] == "ReDoSameThing")
                        << where << ": " << command;
                }
            }
        }
    }
}

TEST_P(ArchiveTest, DefaultValuesHoldOneValuePerField) {
    for (const auto& f : Catalogue()) {
        Definition def = ReadDefinition(f[1]);
        auto lines = Lines(f[1].substr(0, f[1].find('.')) + ".def");
        ASSERT_GE(lines.size(), 2u) << f[1];
        EXPECT_EQ(StripCr(lines[0]), f[0]);
        auto values = SplitString(lines[1], ',');
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(StripCr(values.back()), "") << f[1] << ": every value ends with a comma";
        EXPECT_EQ(values.size() - 1, def.byNumber.size()) << f[1];
    }
}

TEST_P(ArchiveTest, OptionsFilesHaveTheirColumns) {
    const size_t formulas = FormulaCount();
    std::set<std::string> names;
    for (const auto& f : Catalogue()) {
        names.insert(f[2]);
        for (const Record& r : ReadDefinition(f[1]).records) {
            auto t = SplitString(r.col[9], '|');
            if (t[0] == "SetOutFile" && t.size() == 7)
                names.insert(t.begin() + 3, t.end());
        }
    }
    for (const std::string& name : names) {
        int shown = 0;
        for (const std::string& line : Lines(name)) {
            if (line.empty())
                continue;
            ASSERT_NE(line, "\r") << name << ": a blank line would count as a row";
            auto c = SplitString(line, ',');
            ASSERT_GE(c.size(), 5u) << name << ": " << line;
            const int conv = CAtoi(c[2]);
            EXPECT_TRUE(conv == -1 || (conv >= 0 && static_cast<size_t>(conv) < formulas))
                << name << ": " << line;
            EXPECT_GE(CAtoi(c[3]), -1) << name;
            EXPECT_GE(CAtoi(c[4]), -1) << name;
            if (c.size() > 5 && c[5] == "-1") {
                ASSERT_GE(c.size(), 8u) << name << ": derived row " << line;
                EXPECT_TRUE(c[7] == "LTF" || c[7].find('\r') == std::string::npos) << name;
            }
            shown += CAtoi(c[3]) >= 0;
        }
        EXPECT_GT(shown, 1) << name;
    }
}

TEST_P(ArchiveTest, BritishAndMetricVariantsHaveTheSameFields) {
    auto catalogue = Catalogue();
    for (size_t i = 0; i + 1 < catalogue.size(); i += 2) {
        const auto& b = catalogue[i];
        const auto& m = catalogue[i + 1];
        ASSERT_EQ(b[0].substr(0, b[0].find('-')), m[0].substr(0, m[0].find('-')));
        EXPECT_EQ(b[6], m[6]);
        EXPECT_EQ(b[12], m[12]);
        EXPECT_EQ(StripCr(b[13]), StripCr(m[13]));
        Definition db = ReadDefinition(b[1]), dm = ReadDefinition(m[1]);
        EXPECT_EQ(db.header, dm.header) << b[0];
        ASSERT_EQ(db.records.size(), dm.records.size()) << b[0];
        for (size_t k = 0; k < db.records.size(); ++k) {
            const auto &x = db.records[k].col, &y = dm.records[k].col;
            for (int c : {0, 1, 10, 11, 13, 16, 17, 18, 19, 20}) {
                if (static_cast<size_t>(c) < x.size()) {
                    EXPECT_EQ(x[c], y.at(c)) << b[0] << " field " << x[1] << " column " << c;
                }
            }
        }
        EXPECT_EQ(Lines(b[2]).size(), Lines(m[2]).size()) << b[2] << " " << m[2];
    }
}

TEST_P(ArchiveTest, LookupTablesAreWellFormed) {
    // Every unit a numeric field shows can be reached with F2, but for counts and shares.
    const std::set<std::string> kCounts = {"rows",          "tubes",  "circuits", "%",
                                           "% by mass",     "Reihen", "Rohre",    "Kreisl\xE4ufe",
                                           "% Massenanteil"}; // the archive's code page
    std::set<std::string> targets;
    for (const std::string& line : Lines("UnitsTable.csv")) {
        auto f = SplitString(line, ',');
        if (f.size() >= 3) {
            targets.insert(f[0]);
            EXPECT_NE(f[2].find("%s"), std::string::npos) << line;
        }
    }
    for (const auto& f : Catalogue())
        for (const Record& r : ReadDefinition(f[1]).records)
            if (r.kind() == 't' && !r.col[6].empty() && CAtoi(r.col[13]) >= 0 && !kCounts.count(r.col[6])) {
                EXPECT_TRUE(targets.count(r.col[6])) << f[1] << " unit " << r.col[6];
            }

    // The coil table: the maker-only filter lists rows whose reference and name differ; the coil
    // button's numeric columns feed expressions.
    int coils = 0;
    for (const std::string& line : Lines("coil.txt")) {
        auto f = SplitString(line, '|');
        if (f.size() < 2)
            continue;
        ASSERT_GE(f.size(), 13u) << line;
        EXPECT_NE(f[0], f[1]);
        EXPECT_EQ(f[1].find(','), std::string::npos) << "a coil name is stored in worksheets";
        EXPECT_GT(CAtof(f[9]), 0.0);
        ++coils;
    }
    EXPECT_GE(coils, 4);

    for (const std::string& line : Lines("comp.csv")) {
        auto f = SplitString(line, ',');
        if (f.size() < 2)
            continue;
        ASSERT_GE(f.size(), 9u) << "the application column must not be the last: " << line;
        EXPECT_GT(CAtoi(f[0]), 0);
        EXPECT_GT(CAtof(f[2]), 0.0);
    }

    auto choices = Lines("fans.lst");
    ASSERT_TRUE(choices.back().empty()) << "the choice list must end with a line break";
    choices.pop_back();
    for (const std::string& line : choices) {
        auto f = SplitString(line, ',');
        ASSERT_GE(f.size(), 2u);
        std::string values = Member(f[1]);
        EXPECT_EQ(values.find('\n'), std::string::npos) << f[1] << " values are cut at commas only";
    }
}

// The refrigerant list of the DX evaporator and the condenser: every code the engine accepts, each once,
// under the engine's own name; R454B and R32 first, where engineers look.
TEST_P(ArchiveTest, RefrigerantListOffersEveryEngineCode) {
    const std::vector<std::string> sections = SplitString(StripCr(Member("refrig.lst")), '|');
    ASSERT_GE(sections.size(), 2u);
    const std::vector<std::string> labels = SplitString(sections[0], ',');
    const std::vector<std::string> codes = SplitString(sections[1], ',');
    ASSERT_EQ(labels.size(), codes.size());
    std::set<int> seen;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int code = CAtoi(codes[i]);
        EXPECT_TRUE(seen.insert(code).second) << code;
        const std::string name = coilengine::Refrigerant::nameOfCode(code);
        ASSERT_FALSE(name.empty()) << code;
        EXPECT_EQ(labels[i].substr(0, labels[i].find(' ')), name) << code;
    }
    EXPECT_EQ(static_cast<int>(seen.size()), coilengine::Refrigerant::lastCode());
    EXPECT_EQ(labels[0], "R454B");
    EXPECT_EQ(labels[1], "R32");
}

// The coil table of every language has the same rows with the same references (what worksheets store)
// and numbers; the German archive gives every coil a name of its own.
TEST_P(ArchiveTest, CoilTableKeepsItsReferencesInEveryLanguage) {
    std::vector<std::string> rows[2];
    for (int language = 0; language < 2; ++language) {
        DataArchive::Instance().Reset();
        ASSERT_TRUE(
            DataArchive::Instance().Open(language ? COILSIZER_DATA_ARCHIVE_DE : COILSIZER_DATA_ARCHIVE));
        rows[language] = Lines("coil.txt");
    }
    ASSERT_EQ(rows[0].size(), rows[1].size());
    for (size_t i = 0; i < rows[0].size(); ++i) {
        const std::vector<std::string> english = SplitString(rows[0][i], '|');
        const std::vector<std::string> german = SplitString(rows[1][i], '|');
        ASSERT_EQ(english.size(), german.size()) << rows[1][i];
        for (size_t column : {0, 2, 3, 4, 5, 9, 10, 11}) {
            if (column < english.size()) {
                EXPECT_EQ(english[column], german[column]) << rows[1][i];
            }
        }
        if (english.size() > 1 && !english[1].empty()) {
            EXPECT_NE(english[1], german[1]) << "no German name for " << english[1];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ArchiveTest,
                         ::testing::Values(COILSIZER_DATA_ARCHIVE, COILSIZER_DATA_ARCHIVE_DE));

} // namespace
