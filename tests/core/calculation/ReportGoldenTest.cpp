// Golden files of the HTML report, the multiple run CSV file and the appended results CSV file, made
// from the fixture worksheets with the stand-in engine. One folder per case under
// tests/fixtures/reports/cases holds the worksheet, the project data, the settings and the expected bytes.

#include "ReportSupport.h"
#include "calculation/HtmlReport.h"
#include "calculation/MultipleCalculation.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "text/StringUtil.h"

#include <gtest/gtest.h>

namespace {

using reporttest::CaseFolder;
using reporttest::ReadAll;

enum class Product { Report, Sweep, TidySweep, Export };

struct GoldenCase {
    const char* name;
    Product product;
    // Sweep: the chosen label and the dialog's texts.
    const char* field = "";
    const char* values = "";
    const char* minimum = "";
    const char* maximum = "";
    const char* increment = "";
    // What the product's writer says: the report result, or the number of failed runs of a sweep.
    HtmlReportResult reportResult = HtmlReportResult::Written;
    int failedRuns = 0;
    // Given to the notes field before the product is made, when not null.
    const char* notes = nullptr;
};

// The project data of a case: four lines (project name, customer reference, customer, maker reference),
// the scripted answer of the project data dialog.
std::string ProjectAnswer(const std::string& caseName) {
    std::string text = ReadAll(CaseFolder(caseName) + "/project.txt");
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// A report carries the day it was made; SOURCE_DATE_EPOCH fixes that day, as UTC.
TEST(ReportDateTest, TodayOrTheFixedDay) {
    unsetenv("SOURCE_DATE_EPOCH");
    const std::string today = cs::ReportDate();
    EXPECT_EQ(today.size(), 10u) << today;
    EXPECT_EQ(today.substr(0, 2), "20") << today;
    const struct {
        const char* epoch;
        const char* date;
    } cases[] = {
        {"1797501600", "2026-12-17"},
        {"0", "1970-01-01"},
        {"1797551999", "2026-12-17"}, // 23:59:59 UTC: still that day, whatever the local zone
        {"soon", nullptr},            // not a number: today
    };
    for (const auto& c : cases) {
        setenv("SOURCE_DATE_EPOCH", c.epoch, 1);
        EXPECT_EQ(cs::ReportDate(), c.date ? std::string(c.date) : today) << c.epoch;
    }
    unsetenv("SOURCE_DATE_EPOCH");
}

TEST(ReportGoldenTest, Cases) {
    // The reports' date is fixed so that the pages compare byte for byte.
    setenv("SOURCE_DATE_EPOCH", "1797501600", 1);
    const GoldenCase cases[] = {
        // Two screens; composite, combo, "N/A", "Max" and "1/8 inch" units, a field without position, an
        // empty value; the column break before the sixth row; hostile texts everywhere; logo and contact
        // line from the settings.
        {"report_full", Product::Report},
        // A combo-first composite that moves the row count past the half: no column break. No logo.
        {"report_compact", Product::Report},
        // The engine gives no results: the page head only.
        {"report_no_results", Product::Report, "", "", "", "", "", HtmlReportResult::NoResults},
        // A run without results in the middle (the engine designs nothing for 0): its line holds the
        // value only.
        {"sweep_values", Product::Sweep, "Air Flow", "10,0,20", "", "", "", HtmlReportResult::Written, 1},
        // The first run fails: its line holds the value and empty cells, the header comes from the next.
        {"sweep_first_fails", Product::Sweep, "Air Flow", "0,10", "", "", "", HtmlReportResult::Written, 1},
        // The middle run has an undefined result ("****"): its cell stays empty and the values after it
        // keep their columns; a text with a comma and quotes is one quoted cell.
        {"sweep_undefined_middle", Product::Sweep, "Air Flow", "10,12,20", "", "", "",
         HtmlReportResult::Written, 0, "Cold store, \"north\" wall"},
        // Minimum, maximum and increment: 5, 10, 15 and the maximum, 20.
        {"sweep_range", Product::Sweep, "Air Flow", "", "5", "20", "5"},
        // Windows-1252 bytes in a field and the project data: the page is UTF-8, every character kept.
        {"report_umlaut", Product::Report},
        // The same bytes in the static data of a sweep: UTF-8 with a byte-order mark...
        {"sweep_umlaut", Product::Sweep, "Air Flow", "10", "", "", "", HtmlReportResult::Written, 0},
        // ... or the archive's code page as it stands when the settings ask for it.
        {"sweep_codepage", Product::Sweep, "Air Flow", "10", "", "", "", HtmlReportResult::Written, 0},
        // The table only: the first run fails, the columns come from the second; the failed run's
        // row keeps its place with empty cells.
        {"sweep_tidy", Product::TidySweep, "Air Flow", "0,10,20", "", "", "", HtmlReportResult::Written, 1},
        // Two exports into the same file.
        {"export_twice", Product::Export},
        // An undefined result exports an empty cell in its place.
        {"export_undefined", Product::Export},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        reporttest::CaseWorksheet sheet(c.name);
        ASSERT_TRUE(sheet.Ready());
        if (c.notes) {
            Field* notes = nullptr;
            ScreenSet& set = *sheet.Calculation().GetScreenSet();
            for (int slot = 0; slot < set.FieldCount() && !notes; ++slot)
                if (Field* f = set.FieldAt(slot); f && f->Label().rfind("Notes", 0) == 0)
                    notes = f;
            ASSERT_NE(notes, nullptr);
            notes->SetText(c.notes);
        }
        const std::string expectedPath =
            CaseFolder(c.name) + (c.product == Product::Report ? "/expected.html" : "/expected.csv");
        const std::string out = sheet.Dir().File(c.product == Product::Report ? "out.html" : "out.csv");

        switch (c.product) {
        case Product::Report:
            (void)sheet.Calculation().Calculate();
            sheet.Platform().Answers().Push(ProjectAnswer(c.name));
            EXPECT_EQ(WriteHtmlReportFile(sheet.Calculation(), out), c.reportResult);
            break;
        case Product::Sweep:
        case Product::TidySweep: {
            MultipleCalculation dialog(sheet.Calculation().GetScreenSet());
            dialog.Choose(c.field, c.values, c.minimum, c.maximum, c.increment);
            dialog.tidy = c.product == Product::TidySweep;
            ASSERT_NE(dialog.chosenField, nullptr);
            const std::string before = dialog.chosenField->GetText();
            MultipleCalcResult r = MultipleCalc(sheet.Calculation(), dialog, out);
            EXPECT_EQ(r.code, MultipleCalcResult::Code::Done);
            EXPECT_EQ(r.failedRuns, c.failedRuns);
            // When the series ends, the chosen field holds the user's value again.
            EXPECT_EQ(dialog.chosenField->GetText(), before);
            break;
        }
        case Product::Export:
            for (int i = 0; i < 2; ++i) {
                ASSERT_EQ(sheet.Calculation().Calculate().outcome, CalculateOutcome::ResultsShown);
                EXPECT_TRUE(ExportResults(sheet.Calculation().Results(), out));
            }
            break;
        }

        const std::string actual = ReadAll(out);
        if (reporttest::UpdateGolden())
            reporttest::WriteAll(expectedPath, actual);
        EXPECT_EQ(actual, ReadAll(expectedPath));
    }
}

} // namespace
