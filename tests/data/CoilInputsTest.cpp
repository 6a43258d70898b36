// The refrigerant coils' circuit arrangement, louvre pitch and height and the DX evaporator's refrigerant
// flow on the bundled archives: what the user enters reaches the engine input in calculation units and
// comes back from a saved worksheet in either language; the louvres are inputs of louvred fins only; a
// worksheet saved before these fields existed opens with their defaults and calculates, one cut short is
// still refused.

#include "TestArchive.h"
#include "archive/DataArchive.h"
#include "calculation/WorksheetCalculation.h"
#include "controls/ComboControl.h"
#include "controls/EditControl.h"
#include "definitions/Field.h"
#include "definitions/FieldEntry.h"
#include "definitions/ScreenSet.h"
#include "document/Worksheet.h"
#include "text/CodePage.h"
#include "text/StringUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kProgramDir = COILSIZER_PROGRAM_DIR;

// Field numbers of the fin type and of the new fields (0: the application has none).
struct Application {
    const char* title;
    int finType;
    int arrangement;
    int louvrePitch;
    int louvreHeight;
    int flow;
};
const Application kDxBritish{"DX Evaporator - British", 16, 37, 38, 39, 40};
const Application kDxMetric{"DX Evaporator - Metric", 16, 37, 38, 39, 40};
const Application kCondenserBritish{"Air Cooled Condenser - British", 17, 39, 40, 41, 0};
const Application kCondenserMetric{"Air Cooled Condenser - Metric", 17, 39, 40, 41, 0};
const Application kApplications[] = {kDxBritish, kDxMetric, kCondenserBritish, kCondenserMetric};

class CoilInputs : public ::testing::Test {
protected:
    CoilInputs() : scoped_(platform_) {
        folders_.program = kProgramDir;
        folders_.working = dir_.Path();
        Use(COILSIZER_DATA_ARCHIVE);
    }
    ~CoilInputs() override { DataArchive::Instance().Reset(); }

    static void Use(const std::string& archive) {
        DataArchive::Instance().Reset();
        std::string error;
        EXPECT_TRUE(DataArchive::Instance().Open(archive, &error)) << error;
    }
    static Field* FieldNumber(Worksheet& doc, int number) {
        return doc.Calculation().GetScreenSet()->FieldAt(number - 1);
    }
    // Enters value into field `number` as the command line's set does; the refusal, empty when taken.
    static std::string Enter(Worksheet& doc, int number, const std::string& value) {
        Field* field = FieldNumber(doc, number);
        if (!field)
            return "no field " + std::to_string(number);
        return cs::EnterFieldValue(*field, value);
    }
    static std::string EngineInput(Worksheet& doc) {
        std::string bytes;
        std::string refusal;
        if (!doc.Calculation().EngineInputBytes(bytes, &refusal))
            return "refused: " + refusal;
        return cs::ReplaceAll(bytes, "\r", "");
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream read;
        read << in.rdbuf();
        return read.str();
    }

    HeadlessPlatform platform_;
    ScopedPlatform scoped_;
    testutil::TempDir dir_;
    cs::ProgramFolders folders_;
};

TEST_F(CoilInputs, ReachTheEngineInCalculationUnitsAndComeBackFromTheWorksheetInEitherLanguage) {
    const struct {
        Application app;
        std::vector<std::pair<int, std::string>> entered; // after the fin type is set to louvred
        const char* input;                                // the whole engine input
    } cases[] = {
        {kDxBritish,
         {{37, "Parallel-cross"}, {38, "0.09"}, {39, "0.05"}, {40, "400"}},
         "1,0\n"
         "0.375,0.0140,1.000,0.866,4,24,48,8,1\n"
         "3,12,0.0045,1,1,1,0.09,0.05\n"
         "3000.00,80,67,0\n"
         "5,40,100,10,400\n"
         "0,0,0\n"
         "0,0,00,550"},
        // mm and kg/h become in and lb/h
        {kDxMetric,
         {{37, "1"}, {38, "2.4"}, {39, "1.4"}, {40, "180"}},
         "1,0\n"
         "0.375,0.0140,1.000,0.866,4,24,47.24,8,1\n"
         "3,12,0.00433,1,1,1,0.09449,0.05512\n"
         "3001.75,80.60,66.20,0.00\n"
         "5,39.20,100.40,10.80,396.83\n"
         "0.000000,0.000000,0\n"
         "0,0,00,551.18"},
        {kCondenserBritish,
         {{39, "Parallel-cross"}, {40, "0.09"}, {41, "0.05"}},
         "2,0\n"
         "0.375,0.0140,1.000,0.866,3,30,72,10,1\n"
         "3,12,0.0045,1,1,1,0.09,0.05\n"
         "6000.00,95,75,0\n"
         "5,120,170,10,0\n"
         "0,0,0\n"
         "0,0,00,650"},
        {kCondenserMetric,
         {{39, "Parallel-cross"}, {40, "2.4"}, {41, "1.2"}},
         "2,0\n"
         "0.375,0.0140,1.000,0.866,3,30,70.87,10,1\n"
         "3,12,0.00433,1,1,1,0.09449,0.04724\n"
         "6003.50,95.00,75.20,0.00\n"
         "5,120.20,170.60,10.80,0.00\n"
         "0.000000,0.000000,0\n"
         "0,0,00,649.61"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app.title);
        Use(COILSIZER_DATA_ARCHIVE);
        Worksheet doc(folders_);
        ASSERT_EQ(doc.NewFromPickerResult(c.app.title), DocumentResult::Ok);
        ASSERT_EQ(Enter(doc, c.app.finType, "Louvred"), "");
        for (const auto& [number, value] : c.entered)
            ASSERT_EQ(Enter(doc, number, value), "") << number;
        EXPECT_EQ(EngineInput(doc), c.input);

        const std::string sheet = dir_.File("sheet.tav");
        ASSERT_EQ(doc.SaveAs(sheet), DocumentResult::Ok);
        for (const char* archive : {COILSIZER_DATA_ARCHIVE, COILSIZER_DATA_ARCHIVE_DE}) {
            Use(archive);
            Worksheet opened(folders_);
            ASSERT_EQ(opened.Open(sheet), DocumentResult::Ok) << archive;
            EXPECT_TRUE(opened.Reading().ReadsWhole()) << archive;
            EXPECT_TRUE(opened.Reading().notice.empty()) << archive;
            EXPECT_EQ(EngineInput(opened), c.input) << archive;
        }
    }
}

TEST_F(CoilInputs, LouvresAreInputsOfLouvredFinsOnly) {
    for (const Application& app : kApplications) {
        SCOPED_TRACE(app.title);
        Worksheet doc(folders_);
        ASSERT_EQ(doc.NewFromPickerResult(app.title), DocumentResult::Ok);
        for (const char* finType : {"Plain", "Wavy (herringbone)", "Louvred"}) {
            SCOPED_TRACE(finType);
            ASSERT_EQ(Enter(doc, app.finType, finType), "");
            const bool louvred = std::string(finType) == "Louvred";
            for (int number : {app.louvrePitch, app.louvreHeight}) {
                Field* field = FieldNumber(doc, number);
                ASSERT_NE(field, nullptr);
                EXPECT_EQ(field->IsActive(), louvred) << number;
                EXPECT_EQ(field->Edit()->Enabled(), louvred) << number;
                EXPECT_EQ(Enter(doc, number, "0.05").empty(), louvred) << number;
                // The report gives louvres of other fins as N/A.
                EXPECT_EQ(field->GetOutputText(), louvred ? "0.05" : "N/A") << number;
            }
        }
        // Back to plain fins: the louvres entered stay in their boxes, the engine reads 0 (its typical
        // louvres) until the fins are louvred again.
        ASSERT_EQ(Enter(doc, app.finType, "Plain"), "");
        EXPECT_EQ(FieldNumber(doc, app.louvrePitch)->OwnText(), "0.05");
        EXPECT_EQ(FieldNumber(doc, app.louvrePitch)->GetDisplayValue(), "0");
    }
}

TEST_F(CoilInputs, AFlowMakesTheSuperheatAResult) {
    Worksheet doc(folders_);
    ASSERT_EQ(doc.NewFromPickerResult("DX Evaporator - British"), DocumentResult::Ok);
    Field* superheat = FieldNumber(doc, 9);
    ASSERT_EQ(superheat->GetOutputText(), "10");
    EXPECT_EQ(FieldNumber(doc, 40)->GetOutputText(), "N/A"); // no flow given
    ASSERT_EQ(Enter(doc, 40, "400"), "");
    EXPECT_EQ(FieldNumber(doc, 40)->GetOutputText(), "400");
    // The report does not give the superheat as an input the engine did not use.
    EXPECT_EQ(superheat->GetOutputText(), "N/A");
    EXPECT_EQ(superheat->OwnText(), "10");
    ASSERT_EQ(doc.Calculation().Calculate().outcome, CalculateOutcome::ResultsShown);
    bool reached = false;
    const auto& labels = doc.Calculation().Results().Labels();
    for (size_t i = 0; i < labels.size(); ++i)
        reached = reached || labels[i].text.find("Superheat reached") != std::string::npos;
    EXPECT_TRUE(reached);
    // In design the flow follows from the duty: the field is off and the engine reads 0.
    ASSERT_EQ(Enter(doc, 23, "Design: find rows"), "");
    EXPECT_FALSE(FieldNumber(doc, 40)->IsActive());
    EXPECT_EQ(superheat->GetOutputText(), "10");
}

TEST_F(CoilInputs, GermanArchiveNamesTheNewFieldsAndItems) {
    Use(COILSIZER_DATA_ARCHIVE_DE);
    const struct {
        Application app;
        int number;
        const char* label;
    } cases[] = {
        {kDxMetric, 37, "Anordnung der Kreisläufe"},
        {kDxMetric, 38, "Kiementeilung"},
        {kDxMetric, 39, "Kiemenhöhe"},
        {kDxMetric, 40, "Kältemittelstrom"},
        {kCondenserBritish, 39, "Anordnung der Kreisläufe"},
        {kCondenserBritish, 40, "Kiementeilung"},
        {kCondenserBritish, 41, "Kiemenhöhe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Worksheet doc(folders_);
        ASSERT_EQ(doc.NewFromPickerResult(c.app.title), DocumentResult::Ok);
        Field* field = FieldNumber(doc, c.number);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(cs::CodePageToUtf8(field->Label()), c.label);
        EXPECT_EQ(field->Caption().find("Empty or"), std::string::npos) << field->Caption();
        if (field->Combo()) {
            EXPECT_EQ(cs::CodePageToUtf8(field->Combo()->SelectedText()), "Kreuzgegenstrom");
            EXPECT_EQ(Enter(doc, c.number, cs::Utf8ToCodePage("Kreuzgleichstrom")), "");
            EXPECT_EQ(field->GetText(), "1");
        }
    }
}

// A worksheet saved before the application had its later fields ends just before them: it opens with
// those fields at their defaults (what that version calculated with), says which, and calculates the
// same engine input as a new worksheet. One more value missing is a cut file, refused as ever.
TEST_F(CoilInputs, AnEarlierVersionsWorksheetOpensAndCalculatesACutOneIsRefused) {
    for (const Application& app : kApplications) {
        SCOPED_TRACE(app.title);
        Worksheet fresh(folders_);
        ASSERT_EQ(fresh.NewFromPickerResult(app.title), DocumentResult::Ok);
        const std::string sheet = dir_.File("new.tav");
        ASSERT_EQ(fresh.SaveAs(sheet), DocumentResult::Ok);
        const std::string saved = ReadFile(sheet);
        // The values of the fields this version added, cut from the end with their commas.
        ScreenSet& set = *fresh.Calculation().GetScreenSet();
        int added = 0;
        for (int slot = 0; slot < set.FieldCount(); ++slot)
            if (Field* field = set.FieldAt(slot); field && !field->AddedIn().empty())
                ++added;
        // The coil inputs, and the circuitry and its face velocity profile added after them.
        ASSERT_EQ(added, (app.flow ? 4 : 3) + 2);
        auto withoutLast = [&saved](int values) {
            size_t end = saved.size() - 1; // the comma after the last value
            for (int i = 0; i < values; ++i)
                end = saved.rfind(',', end - 1);
            return saved.substr(0, end + 1);
        };
        const struct {
            int cut;
            bool whole;
        } cases[] = {{added, true}, {added + 1, false}, {added - 1, false}, {2, true}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.cut);
            const std::string old = dir_.File("old.tav");
            std::ofstream(old, std::ios::binary) << withoutLast(c.cut);
            Worksheet doc(folders_);
            ASSERT_EQ(doc.Open(old), DocumentResult::Ok);
            const WorksheetReading& reading = doc.Reading();
            EXPECT_EQ(reading.ReadsWhole(), c.whole);
            if (!c.whole)
                continue;
            EXPECT_NE(reading.notice.find("saved before the application had"), std::string::npos)
                << reading.notice;
            for (int number : {app.arrangement, app.louvrePitch, app.louvreHeight, app.flow}) {
                if (number && c.cut == added) {
                    EXPECT_NE(reading.notice.find("field " + std::to_string(number) + " ("),
                              std::string::npos)
                        << number << ": " << reading.notice;
                }
            }
            EXPECT_EQ(EngineInput(doc), EngineInput(fresh));
            EXPECT_EQ(doc.Calculation().Calculate().outcome, CalculateOutcome::ResultsShown);
        }
    }
}

} // namespace
