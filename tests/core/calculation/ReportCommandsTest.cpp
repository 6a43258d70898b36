// The report commands around the writers: escaping, file names, project data, print, mail, the
// multiple run dialog's logic, the value series and the refusals.

#include "calculation/ReportCommands.h"
#include "ReportSupport.h"
#include "calculation/HtmlReport.h"
#include "calculation/MultipleCalculation.h"
#include "calculation/ResultsTable.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "document/ReportMail.h"
#include "platform/Desktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using reporttest::ReadAll;
using reporttest::WriteAll;

TEST(HtmlTextTest, EscapeAndLogo) {
    EXPECT_EQ(cs::HtmlEscape("a&b<c>\"d\"'e'\tf"), "a&amp;b&lt;c&gt;&quot;d&quot;&#39;e&#39;\tf");
    EXPECT_EQ(cs::HtmlEscape(""), "");
    const struct {
        const char* address;
        const char* element;
    } logos[] = {
        {"", ""},
        {"https://example.com/logo.png", "<img src=https://example.com/logo.png width=100>"},
        {"x.png onerror=alert(1)", "<img src=x.png%20onerror=alert(1) width=100>"},
        {"a\"b'c<d>&e`f\tg", "<img src=a&quot;b&#39;c&lt;d&gt;&amp;e%60f%09g width=100>"},
    };
    for (const auto& l : logos)
        EXPECT_EQ(cs::LogoElement(l.address), l.element) << l.address;
}

TEST(HtmlTextTest, InputUnits) {
    const struct {
        cs::InputAsShown input;
        const char* unit;
    } cases[] = {
        {{"Air flow", "24", "in", "in"}, "in"}, // a composite whose unit label is its chosen unit: once
        {{"Air flow", "24", " IN ", "in"}, "in"},   {{"Tube", "12.7", "mm", "Copper"}, "mm Copper"},
        {{"Flow", "3000", "", "CFM"}, "CFM"},       {{"Face", "2.5", "Max 3.5 m/s", ""}, ""},
        {{"Fins", "8", "1/8 inch", ""}, "/8 inch"}, {{"Evap", "-5", "C", ""}, "C"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cs::ShownUnit(c.input), c.unit) << c.input.unit << "|" << c.input.choice;
}

TEST(HtmlTextTest, MakeHtmlFileName) {
    const struct {
        const char* chosen;
        const char* written;
    } names[] = {
        {"report.htm", "report.html"},
        {"report", "report.html"},
        {"a.b.c", "a.b.html"},
        {"/home/u.x/report", "/home/u.x/report.html"}, // a dot in a folder name is no extension
        {"/tmp/r.html", "/tmp/r.html"},
        {".hidden", ".html"},
    };
    for (const auto& n : names)
        EXPECT_EQ(MakeHtmlFileName(n.chosen), n.written) << n.chosen;
}

TEST(HtmlReportRowsTest, ResultsInDisplayColumnsSkippingEmptyTexts) {
    ResultsTable table;
    table.Place({0, 0, 800, 600}, 800);
    for (const char* line : {"Caption", "A:|||1\tkW", "B:|||2", "|||3", "D:|||4\tK", "E:|||5"})
        table.AddLine(line);
    std::string page;
    WriteResultsRows(page, table);
    EXPECT_EQ(page, "<table><tr><td vAlign=top><font size=5>Results</font></td><td>\n"
                    "<table class=results border=1 align=center>\n"
                    "<tr><td>A:</td><td>1\tkW</td></tr>\n" // pairs 1, 3 (empty label: left out), 5
                    "<tr><td>E:</td><td>5</td></tr>\n"
                    "<tr><td>B:</td><td>2</td></tr>\n" // then pairs 2 and 4
                    "<tr><td>D:</td><td>4\tK</td></tr>\n"
                    "</table></td></tr></table>");
}

class ReportCommandsTest : public ::testing::Test {
protected:
    ReportCommandsTest() : sheet_("report_full"), previous_(cs::SetDesktop(&desktop_)) {
        // Mailed reports go to a folder of this test, never the user's cache.
        const char* old = std::getenv("XDG_CACHE_HOME");
        savedCache_ = old ? old : "";
        hadCache_ = old != nullptr;
        setenv("XDG_CACHE_HOME", sheet_.Dir().File("cache").c_str(), 1);
    }
    ~ReportCommandsTest() override {
        cs::SetDesktop(previous_);
        if (hadCache_)
            setenv("XDG_CACHE_HOME", savedCache_.c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
    }

    void Answer(const std::string& answer) { sheet_.Platform().Answers().Push(answer); }
    // Shows what a command tells, as the front ends do.
    void Show(const std::vector<UserMessage>& told) { ShowMessages(sheet_.Platform().messages, told); }
    bool Calculated() { return sheet_.Calculation().Calculate().outcome == CalculateOutcome::ResultsShown; }
    std::vector<std::string> MessageTexts() {
        std::vector<std::string> texts;
        for (const RecordedMessage& m : sheet_.Messages())
            texts.push_back(m.text);
        return texts;
    }

    reporttest::CaseWorksheet sheet_;
    cs::RecordingDesktopServices desktop_;
    cs::IDesktopServices* previous_;
    std::string savedCache_;
    bool hadCache_ = false;
};

TEST_F(ReportCommandsTest, ProjectDataIsKeptAndCancelTouchesNoFile) {
    ASSERT_TRUE(sheet_.Ready());
    ASSERT_TRUE(Calculated());
    const std::string path = sheet_.Dir().File("r.html");
    WriteAll(path, "earlier");
    Answer("Cancel");
    EXPECT_EQ(WriteHtmlReportFile(sheet_.Calculation(), path), HtmlReportResult::Cancelled);
    EXPECT_EQ(ReadAll(path), "earlier");

    Answer("P1\nR1\nC1"); // the maker reference left empty
    EXPECT_TRUE(WriteHtmlReport(sheet_.Calculation(), path));
    const ProjectData& data = sheet_.Calculation().projectData;
    EXPECT_EQ(data.projectName, "P1");
    EXPECT_EQ(data.customerReference, "R1");
    EXPECT_EQ(data.customer, "C1");
    EXPECT_EQ(data.makerReference, "");
    EXPECT_NE(
        ReadAll(path).find("Project Name: P1 <br>Customer: C1 <br></td><td>Customer Reference: R1<br>\r\n"
                           "Tavrin Reference: <br>\r\n"),
        std::string::npos);

    // A file that cannot be created.
    Answer("P2");
    const HtmlReportResult missing =
        WriteHtmlReportFile(sheet_.Calculation(), sheet_.Dir().File("missing/r.html"));
    EXPECT_EQ(missing, HtmlReportResult::CannotOpen);
    Show(ReportTold(missing));
    EXPECT_EQ(MessageTexts().back(), "Can't Open File \n Please Try Again !!!");
    EXPECT_EQ(sheet_.Messages().back().caption, "");
}

TEST_F(ReportCommandsTest, MakeHtmlWritesUnderTheHtmlName) {
    ASSERT_TRUE(sheet_.Ready());
    ASSERT_TRUE(Calculated());
    Answer("P");
    EXPECT_TRUE(MakeHtml(sheet_.Calculation(), sheet_.Dir().File("made.htm")).empty());
    EXPECT_NE(ReadAll(sheet_.Dir().File("made.html")).find("</body></html>"), std::string::npos);
}

TEST_F(ReportCommandsTest, PrintUsesAPrivateFileAndRemovesIt) {
    ASSERT_TRUE(sheet_.Ready());
    ASSERT_TRUE(Calculated());
    Answer("Printed project");
    Show(PrintReport(sheet_.Calculation()));
    ASSERT_EQ(desktop_.calls.size(), 1u);
    const auto& call = desktop_.calls[0];
    EXPECT_EQ(call.what, "print");
    EXPECT_EQ(reporttest::fs::path(call.path).parent_path().string(), sheet_.Calculation().Folders().working);
    EXPECT_NE(call.bytes.find("Project Name: Printed project"), std::string::npos);
    EXPECT_FALSE(reporttest::fs::exists(call.path));

    Answer("Cancel"); // nothing to print
    Show(PrintReport(sheet_.Calculation()));
    EXPECT_EQ(desktop_.calls.size(), 1u);
    for (const auto& entry : reporttest::fs::directory_iterator(sheet_.Calculation().Folders().working))
        EXPECT_NE(entry.path().filename().string().rfind("print-", 0), 0u) << entry.path();
}

TEST_F(ReportCommandsTest, PrintFileIsPrivate) {
    ASSERT_TRUE(sheet_.Ready());
    ASSERT_TRUE(Calculated());
    // A print service that looks at the file while it exists.
    struct Inspecting : cs::RecordingDesktopServices {
        bool Print(const std::string& path) override {
            struct stat st {};
            mode = stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : -1;
            return true;
        }
        int mode = -2;
    } inspecting;
    cs::SetDesktop(&inspecting);
    Answer("P");
    Show(PrintReport(sheet_.Calculation()));
    cs::SetDesktop(&desktop_);
    EXPECT_EQ(inspecting.mode, 0600);
}

TEST_F(ReportCommandsTest, MailOutcomes) {
    ASSERT_TRUE(sheet_.Ready());
    ASSERT_TRUE(sheet_.Doc().SaveAs(sheet_.Dir().File("My sheet.v2.tav")) == DocumentResult::Ok);
    EXPECT_EQ(MailAttachmentName(sheet_.Doc()), "My sheet.html");
    const struct {
        cs::MailResult support;
        cs::MailResult sent;
        bool calculated;
        int mailCalls;
        const char* message; // "" for none
    } cases[] = {
        {cs::MailResult::NoMailSupport, cs::MailResult::Sent, true, 0, "Unable to load mail system support."},
        {cs::MailResult::NoMailProgram, cs::MailResult::Sent, true, 0, "Mail system DLL is invalid."},
        {cs::MailResult::Sent, cs::MailResult::Failed, true, 1, "Send Mail failed to send message."},
        {cs::MailResult::Sent, cs::MailResult::NoMailProgram, true, 1, "Send Mail failed to send message."},
        {cs::MailResult::Sent, cs::MailResult::Sent, true, 1, ""},
        {cs::MailResult::Sent, cs::MailResult::Sent, false, 0, ""}, // no results: stops silently
    };
    for (const auto& c : cases) {
        desktop_.calls.clear();
        sheet_.Messages().clear();
        sheet_.Platform().Answers().Clear();
        desktop_.mailSupport = c.support;
        desktop_.mailResult = c.sent;
        sheet_.Doc().SetModifiedFlag(false);
        if (c.calculated)
            ASSERT_TRUE(Calculated());
        else
            sheet_.Calculation().Results().Clear();
        sheet_.Messages().clear();
        Answer("Mailed");
        Show(SendHtmlAsMail(sheet_.Doc()));
        EXPECT_TRUE(sheet_.Doc().IsModified());
        ASSERT_EQ(static_cast<int>(desktop_.calls.size()), c.mailCalls);
        if (c.mailCalls) {
            const auto& call = desktop_.calls[0];
            EXPECT_EQ(call.what, "mail");
            EXPECT_EQ(call.attachmentName, "My sheet.html");
            EXPECT_EQ(reporttest::fs::path(call.path).filename().string(), "My sheet.html");
            EXPECT_NE(call.bytes.find("Project Name: Mailed"), std::string::npos);
            EXPECT_EQ(reporttest::fs::path(call.path).parent_path().parent_path().string(),
                      sheet_.Dir().File("cache") + "/coilsizer/mail");
            // Handed over: it stays for the mail program; otherwise it is removed at once.
            const bool sent = c.sent == cs::MailResult::Sent;
            EXPECT_EQ(reporttest::fs::exists(call.path), sent);
            EXPECT_EQ(reporttest::fs::exists(reporttest::fs::path(call.path).parent_path()), sent);
        }
        if (*c.message) {
            ASSERT_EQ(sheet_.Messages().size(), 1u);
            EXPECT_EQ(sheet_.Messages()[0].text, c.message);
            EXPECT_FALSE(sheet_.Messages()[0].timed);
        } else {
            EXPECT_TRUE(sheet_.Messages().empty());
        }
    }
}

// A mail program that reads the attachment after the hand-over has ended, as many do; attachments of
// earlier mails are removed once they are a week old.
TEST_F(ReportCommandsTest, MailAttachmentOutlivesTheHandOver) {
    ASSERT_TRUE(sheet_.Ready());
    ASSERT_TRUE(Calculated());
    const std::string folder = cs::MailAttachmentFolder();
    reporttest::fs::create_directories(folder + "/mail-old");
    reporttest::fs::create_directories(folder + "/mail-recent");
    reporttest::fs::last_write_time(folder + "/mail-old", reporttest::fs::file_time_type::clock::now() -
                                                              std::chrono::hours(24 * 8));

    const std::string tool = sheet_.Dir().File("late-mailer");
    const std::string copy = sheet_.Dir().File("read-later.html");
    WriteAll(tool, "#!/bin/sh\n(sleep 1; cat \"$2\" > '" + copy + ".part' && mv '" + copy + ".part' '" +
                       copy + "') >/dev/null 2>&1 &\nexit 0\n");
    chmod(tool.c_str(), 0755);
    cs::PosixDesktopServices mailer;
    mailer.mailTool = tool;
    cs::SetDesktop(&mailer);
    Answer("Read later");
    Show(SendHtmlAsMail(sheet_.Doc()));
    cs::SetDesktop(&desktop_);
    EXPECT_TRUE(sheet_.Messages().empty());

    for (int i = 0; i < 100 && !reporttest::fs::exists(copy); ++i)
        usleep(100 * 1000);
    EXPECT_NE(ReadAll(copy).find("Project Name: Read later"), std::string::npos);
    EXPECT_FALSE(reporttest::fs::exists(folder + "/mail-old"));
    EXPECT_TRUE(reporttest::fs::exists(folder + "/mail-recent"));
    EXPECT_EQ(reporttest::fs::status(folder).permissions() & reporttest::fs::perms::all,
              reporttest::fs::perms::owner_all);
}

TEST(MailAttachmentNameTest, UntitledAndUnsafeNames) {
    Worksheet untitled(cs::ProgramFolders{});
    untitled.SetTitle("Copy Of: a/b $(x).tav");
    EXPECT_EQ(MailAttachmentName(untitled), "Copy Of_ a_b __x_.tav.html");
    untitled.SetTitle("");
    EXPECT_EQ(MailAttachmentName(untitled), "report.html");
}

// A mail tool that records its argument words and ends with the status it is given.
TEST(PosixDesktopTest, MailToolGetsItsWordsWithoutAShell) {
    testutil::TempDir dir;
    const std::string tool = dir.File("fake-email");
    const std::string log = dir.File("words.txt");
    WriteAll(tool, "#!/bin/sh\nfor w in \"$@\"; do printf '[%s]' \"$w\" >> '" + log +
                       "'; done\nexit $(cat '" + dir.File("status") + "')\n");
    chmod(tool.c_str(), 0755);

    cs::PosixDesktopServices desktop;
    desktop.mailTool = tool;
    EXPECT_EQ(desktop.MailSupport(), cs::MailResult::Sent);
    const std::string attachment = dir.File("a b $(touch x);.html");
    const struct {
        const char* status;
        cs::MailResult result;
    } cases[] = {
        {"0", cs::MailResult::Sent}, {"3", cs::MailResult::NoMailProgram}, {"4", cs::MailResult::Failed}};
    for (const auto& c : cases) {
        WriteAll(dir.File("status"), c.status);
        std::remove(log.c_str());
        EXPECT_EQ(desktop.MailAttachment(attachment, "a.html"), c.result) << c.status;
        EXPECT_EQ(ReadAll(log), "[--attach][" + attachment + "]");
    }
    EXPECT_FALSE(reporttest::fs::exists("x"));

    desktop.mailTool = dir.File("no-such-tool");
    EXPECT_EQ(desktop.MailSupport(), cs::MailResult::NoMailSupport);
    EXPECT_EQ(desktop.MailAttachment(attachment, "a.html"), cs::MailResult::NoMailSupport);
    EXPECT_EQ(desktop.Print(attachment), false);
}

TEST(MultipleCalcValuesTest, Series) {
    const struct {
        const char* values;
        const char* minimum;
        const char* maximum;
        const char* increment;
        ValueListResult result;
        std::vector<std::string> list;
    } cases[] = {
        {"10,,20", "1", "2", "0", ValueListResult::Ok, {"10", "", "20"}}, // a values text wins
        // The maximum is run when the steps reach it, within rounding; each value is the minimum plus
        // whole steps, so the sums' rounding does not show.
        {"", "10", "20", "5", ValueListResult::Ok, {"10", "15", "20"}},
        {"", "10", "19", "5", ValueListResult::Ok, {"10", "15"}},
        {"", "0", "0.3", "0.1", ValueListResult::Ok, {"0", "0.1", "0.2", "0.3"}},
        {"",
         "2000",
         "4000",
         "250",
         ValueListResult::Ok,
         {"2000", "2250", "2500", "2750", "3000", "3250", "3500", "3750", "4000"}},
        {"", "-0.3", "0", "0.1", ValueListResult::Ok, {"-0.3", "-0.2", "-0.1", "0"}},
        {"", "20", "10", "5", ValueListResult::Ok, {}},
        {"", "abc", "2", "1", ValueListResult::BadNumber, {}}, // never read as 0
        {"", "1", "2x", "1", ValueListResult::BadNumber, {}},
        {"", "1", "2", "nan", ValueListResult::BadNumber, {}},
        {"", "0", "10", "", ValueListResult::BadNumber, {}},
        {"", "0", "10", "0", ValueListResult::BadIncrement, {}},
        {"", "0", "10", "-1", ValueListResult::BadIncrement, {}},
        {"", "20", "10", "0", ValueListResult::BadIncrement, {}},
        {"", "0", "1e9", "1", ValueListResult::TooMany, {}},
        {"", "1e300", "1e301", "1", ValueListResult::TooMany, {}}, // the sum never grows
    };
    for (const auto& c : cases) {
        std::vector<std::string> list{"stale"};
        EXPECT_EQ(MultipleCalcValues(c.values, c.minimum, c.maximum, c.increment, list), c.result)
            << c.values << "|" << c.minimum << "|" << c.maximum << "|" << c.increment;
        EXPECT_EQ(list, c.list) << c.minimum << "|" << c.maximum << "|" << c.increment;
    }
    std::vector<std::string> list;
    EXPECT_EQ(MultipleCalcValues(std::string(cs::kMaxMultipleRuns, ','), "", "", "", list),
              ValueListResult::TooMany);
}

TEST(MultipleCalcCellsTest, HeaderCellsAndResultsLine) {
    // The unit without the white space around it; a value without a unit gives the label alone.
    EXPECT_EQ(ResultHeaderCell("Capacity:", "12.35\tkW"), "Capacity( kW )");
    EXPECT_EQ(ResultHeaderCell("Capacity:", "12.35"), "Capacity");
    EXPECT_EQ(ResultHeaderCell("A:b:", "1 m/s "), "Ab( m/s )");
    ResultsTable table;
    EXPECT_EQ(ResultsCsvLine(table), "\n");
    table.AddLine("caption");
    // Every result row keeps its cell: an undefined one is empty, other texts are no rows at all.
    for (const char* line : {"A:|||12.3456\tkW", "B\tUndefined\tkW", "", "B:|||1e3x", "C:|||junk", "D\tkW"})
        table.AddRow(0, line);
    EXPECT_EQ(ResultsCsvLine(table), "12.3456,,1000,0\n");
    EXPECT_EQ(ResultsCsvHeader(table), "A (kW),B (kW),B,C\n");
    ASSERT_EQ(table.Rows().size(), 4u);
    EXPECT_EQ(ResultHeaderCell(table.Rows()[1].label, table.Rows()[1].value), "B( kW )");
}

TEST(MultipleCalcCellsTest, CsvCellsAreQuotedWhereTheirTextNeedsIt) {
    const struct {
        const char* text;
        const char* cell;
    } cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"Cold store, north", "\"Cold store, north\""},
        {"12\" pipe", "\"12\"\" pipe\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"tab\there", "tab\there"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cs::CsvCell(c.text), c.cell) << c.text;
}

TEST(MultipleCalcCellsTest, TidyCells) {
    const std::pair<std::string, std::string> cells[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {" padded ", "\" padded \""},
        {"m\xB3/h", "m\xB3/h"},
    };
    for (const auto& [text, cell] : cells)
        EXPECT_EQ(cs::CsvCell(text), cell) << text;
    // The number as shown, or nothing: an undefined result never becomes 0.
    const std::pair<std::string, std::string> numbers[] = {
        {"12.35\tkW", "12.35"}, {"-5", "-5"}, {"+2.5e3 Pa", "+2.5e3"}, {"  7\trows", "7"}, {"N/A", ""},
        {"---\tkW", ""},        {"1e3x", ""}, {"nan\tK", ""},          {"inf", ""},        {"", ""},
    };
    for (const auto& [text, number] : numbers)
        EXPECT_EQ(cs::ShownNumber(text), number) << text;
    EXPECT_EQ(cs::ResultUnit("12.35\tkW\t"), "kW");
    EXPECT_EQ(cs::ResultUnit("12.35"), "");
}

TEST(MultipleCalcDialogTest, CandidatesAndChoice) {
    reporttest::CaseWorksheet sheet("report_full");
    ASSERT_TRUE(sheet.Ready());
    MultipleCalculation dialog(sheet.Calculation().GetScreenSet());
    // Kind "text" fields placed on a screen and the number of a number-with-list field ("Tube"); not
    // the combo or the field without position.
    EXPECT_EQ(dialog.LabelList(),
              (std::vector<std::string>{"Air Flow", "Face <Velocity>", "Fin Pitch", "Tube",
                                        "Notes & \"Remarks\"", "Bypass", "Evaporating Temp", "Superheat"}));
    ScreenSet& set = *sheet.Calculation().GetScreenSet();
    const struct {
        const char* label;
        Field* chosen;
    } choices[] = {{"Air Flow", set.FieldAt(0)},
                   {"Evaporating Temp", set.FieldAt(7)},
                   {"Tube", set.FieldAt(3)->TextPart()},
                   {"Air Flow:", nullptr},
                   {"Hidden", nullptr},
                   {"Refrigerant", nullptr},
                   {"", nullptr}};
    ASSERT_NE(set.FieldAt(3)->TextPart(), nullptr);
    for (const auto& c : choices) {
        dialog.Choose(c.label, "1", "2", "3", "4");
        EXPECT_EQ(dialog.chosenField, c.chosen) << c.label;
        EXPECT_EQ(dialog.chosenLabel, c.label);
    }
    EXPECT_EQ(dialog.valuesText, "1");
    EXPECT_EQ(dialog.minimumText, "2");
    EXPECT_EQ(dialog.maximumText, "3");
    EXPECT_EQ(dialog.incrementText, "4");
}

// A calculation shows nothing itself: what it has to say comes back in order for the front end to show,
// from a single run and from each run of a series alike.
TEST(CalculationToldTest, MessagesComeBackUnshown) {
    reporttest::CaseWorksheet sheet("report_full");
    ASSERT_TRUE(sheet.Ready());
    Field& flow = *sheet.Calculation().GetScreenSet()->FieldAt(0);
    const struct {
        const char* flow;
        CalculateOutcome outcome;
        const char* told; // the start of the one message told
        const char* caption;
    } cases[] = {
        {"0", CalculateOutcome::NoResults, "impossible to design a coil with the given data,\nplease correct",
         "Error"},
        {"12", CalculateOutcome::ResultsShown, "Reduce Refrigerant Pressure Drop\nImpossible SubCooling",
         "Error !!!"},
    };
    for (const auto& c : cases) {
        flow.SetText(c.flow);
        const CalculateResult result = sheet.Calculation().Calculate();
        EXPECT_EQ(result.outcome, c.outcome) << c.flow;
        ASSERT_EQ(result.told.size(), 1u) << c.flow;
        EXPECT_EQ(result.told[0].text.rfind(c.told, 0), 0u) << result.told[0].text;
        EXPECT_EQ(result.told[0].caption, c.caption);
    }
    flow.SetText("30");
    EXPECT_TRUE(sheet.Calculation().Calculate().told.empty());

    MultipleCalculation series(sheet.Calculation().GetScreenSet());
    std::vector<std::vector<UserMessage>> runs;
    series.tell = [&runs](const std::vector<UserMessage>& told) { runs.push_back(told); };
    series.Choose("Air Flow", "12,30", "", "", "");
    EXPECT_EQ(MultipleCalc(sheet.Calculation(), series, sheet.Dir().File("series.csv")).code,
              MultipleCalcResult::Code::Done);
    ASSERT_EQ(runs.size(), 2u);
    ASSERT_EQ(runs[0].size(), 1u);
    EXPECT_EQ(runs[0][0].text, "Reduce Refrigerant Pressure Drop\nImpossible SubCooling");
    EXPECT_TRUE(runs[1].empty());
    EXPECT_TRUE(sheet.Messages().empty());
}

TEST(MultipleCalcRefusalTest, NothingWrittenWithoutAFieldOrASeries) {
    reporttest::CaseWorksheet sheet("report_full");
    ASSERT_TRUE(sheet.Ready());
    const std::string out = sheet.Dir().File("out.csv");
    MultipleCalculation dialog(sheet.Calculation().GetScreenSet());
    // Runs the series and shows what it tells, as the front ends do.
    auto run = [&sheet](const MultipleCalculation& request, const std::string& path) {
        MultipleCalcResult r = MultipleCalc(sheet.Calculation(), request, path);
        ShowMessages(sheet.Platform().messages, r.told);
        return r;
    };

    dialog.Choose("Hidden", "1,2", "", "", "");
    EXPECT_EQ(run(dialog, out).code, MultipleCalcResult::Code::NoField);

    dialog.Choose("Air Flow", "", "0", "10", "0");
    EXPECT_EQ(run(dialog, out).code, MultipleCalcResult::Code::BadValues);
    ASSERT_EQ(sheet.Messages().size(), 1u);
    EXPECT_EQ(sheet.Messages()[0].text, cs::kIncrementMessage);
    EXPECT_EQ(sheet.Messages()[0].caption, cs::kApplicationName);
    EXPECT_FALSE(reporttest::fs::exists(out));

    // A value the field does not take refuses the whole series: it would be calculated as another.
    dialog.Choose("Air Flow", "1000,nan", "", "", "");
    MultipleCalcResult refused = run(dialog, out);
    EXPECT_EQ(refused.code, MultipleCalcResult::Code::BadValues);
    EXPECT_EQ(refused.refusal, "field 1 (Air Flow) takes a number in m3/h, not \"nan\"");
    EXPECT_EQ(sheet.Messages().back().text, refused.refusal);
    EXPECT_FALSE(reporttest::fs::exists(out));

    dialog.Choose("Air Flow", "10", "", "", "");
    MultipleCalcResult r = run(dialog, sheet.Dir().File("missing/out.csv"));
    EXPECT_EQ(r.code, MultipleCalcResult::Code::CannotWrite);
    EXPECT_EQ(r.runs, 0);
    EXPECT_EQ(sheet.Messages().back().text, "Error Can't Write OutputFile");
    EXPECT_EQ(sheet.Messages().back().caption, cs::kApplicationName);

    // Without results nothing is appended (nor a file made); with results a file that cannot be
    // written is reported.
    EXPECT_TRUE(ExportResults(sheet.Calculation().Results(), sheet.Dir().File("none.csv")));
    EXPECT_FALSE(reporttest::fs::exists(sheet.Dir().File("none.csv")));
    ResultsTable shown;
    shown.AddRow(0, "A:|||1\tkW");
    EXPECT_FALSE(ExportResults(shown, sheet.Dir().File("missing/out.csv")));
}

} // namespace
