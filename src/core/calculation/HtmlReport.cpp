#include "calculation/HtmlReport.h"

#include "archive/ProgramTexts.h"

#include "calculation/WorksheetCalculation.h"
#include "controls/ComboControl.h"
#include "controls/ScreenPage.h"
#include "definitions/Catalogue.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "platform/CodePageSetting.h"
#include "platform/Platform.h"
#include "text/CodePage.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

namespace cs {

std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string ReportDate() {
    std::time_t now = std::time(nullptr);
    std::tm day{};
    const char* fixed = std::getenv("SOURCE_DATE_EPOCH");
    long long seconds = 0;
    if (fixed && *fixed && std::from_chars(fixed, fixed + std::strlen(fixed), seconds).ec == std::errc()) {
        now = static_cast<std::time_t>(seconds);
        gmtime_r(&now, &day);
    } else {
        localtime_r(&now, &day);
    }
    char text[16];
    return std::strftime(text, sizeof text, "%Y-%m-%d", &day) ? std::string(text) : std::string();
}

std::string LogoElement(std::string_view address) {
    if (address.empty())
        return {};
    std::string safe;
    for (char c : HtmlEscape(address)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || c == '`') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            safe += hex;
        } else {
            safe += c;
        }
    }
    return "<img src=" + safe + " width=100>";
}

InputAsShown ShownInput(Field& field) {
    InputAsShown shown{field.Label(), field.GetOutputText(), field.Unit(), {}};
    const bool shownAsValue = !shown.value.empty() && shown.value != "N/A";
    if (Field* text = field.TextPart()) {
        shown.label = text->Label();
        Field* combo = field.ComboPart();
        if (combo && combo->Combo() && shownAsValue)
            shown.choice = combo->Combo()->SelectedText();
    } else if (field.Kind() == FieldKind::List && field.Combo() && shownAsValue && field.IsActive() &&
               field.Combo()->Selection() >= 0) {
        shown.value = field.Combo()->SelectedText();
    } else if (const std::vector<std::string>* coil = field.CoilRow();
               coil && shownAsValue && coil->size() > 1 && !(*coil)[1].empty() && (*coil)[0] == shown.value) {
        shown.value = (*coil)[1]; // the chosen coil's name, as its picker shows it, not its reference
    }
    return shown;
}

std::string ShownUnit(const InputAsShown& input) {
    std::string unit = input.unit;
    if (unit.find("Max") != std::string::npos)
        unit.clear();
    else if (unit.find("1/8 inch") != std::string::npos)
        unit = "/8 inch";
    // A composite's chosen item is its unit: a unit label that says the same is not said twice.
    if (!input.choice.empty())
        unit = EqualsNoCase(Trim(unit), Trim(input.choice)) ? input.choice
                                                            : unit + (unit.empty() ? "" : " ") + input.choice;
    return unit;
}

} // namespace cs

namespace {

using cs::HtmlEscape;

// One input row; the unit rules come first (a limit note is not a unit; "1/8 inch" reads as eighths).
void WriteRow(std::string& page, const cs::InputAsShown& input) {
    const std::string unit = cs::ShownUnit(input);
    if (input.value == "N/A")
        page += "<tr><td>" + HtmlEscape(input.label) + "</td><td>" + HtmlEscape(input.value) + "</td></tr>\n";
    else if (!input.value.empty())
        page += "<tr><td>" + HtmlEscape(input.label) + "</td><td>" + HtmlEscape(input.value) +
                (unit.empty() ? "" : " " + HtmlEscape(unit)) + "</td></tr>\n";
}

// Screen and print share one look; the tables carry the structure, the style only fonts and spacing.
constexpr const char* kStyle =
    "<style>\n"
    "body { font-family: Arial, Helvetica, sans-serif; font-size: 10pt; margin: 12mm; }\n"
    "table { border-collapse: collapse; }\n"
    "td { padding: 1px 6px; vertical-align: top; }\n"
    "table.results td { border: 1px solid #888; }\n"
    "table.input { font-size: 9pt; }\n"
    "h3 { margin: 10px 0 4px 0; }\n"
    "h5 { margin: 6px 0 2px 0; font-size: 9pt; }\n"
    ".contact { font-size: 8pt; margin-top: 8px; }\n"
    ".limit { color: #b00000; }\n"
    ".warning { color: #8a4b00; margin: 2px 0; }\n"
    "@page { margin: 12mm; }\n"
    "@media print { body { margin: 0; } }\n"
    "</style>\n";

std::string PageHead(const std::string& logo, const std::string& title) {
    return std::string("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>") + HtmlEscape(title) +
           "</title>\n" + kStyle + "</head>\n<body>\n<table width=100%><tr><td>\n" +
           "<table width=100%><tr><td align=left>" + logo + "</td><td align=left><font size=5>" +
           HtmlEscape(title) + "</font></td></tr></table><br>\n";
}

constexpr const char* kPageEnd = "</td></tr></table>\n</body></html>\n";
constexpr const char* kInputColumn = "<table class=input border=0>\n";

std::string ColumnBreak() {
    std::string text = "</table></td><td vAlign=top>\n";
    text.append(kInputColumn);
    return text;
}

std::string HeaderBlock(const ProjectData& data) {
    // The labels in the archive's language, as every text of the page.
    return "<table width=100%><tr><td>\n" + HtmlEscape(cs::ProgramText("Project Name: ")) +
           HtmlEscape(data.projectName) + " <br>" + HtmlEscape(cs::ProgramText("Customer: ")) +
           HtmlEscape(data.customer) + " <br>" + "</td><td>" +
           HtmlEscape(cs::ProgramText("Customer Reference: ")) + HtmlEscape(data.customerReference) +
           "<br>\n" + HtmlEscape(cs::ProgramText("Tavrin Reference: ")) + HtmlEscape(data.makerReference) +
           "<br>\n" + "</td><td align=right>" + HtmlEscape(cs::ProgramText("Date: ")) + cs::ReportDate() +
           "</td></tr></table>\n";
}

} // namespace

int ReportRowCount(ScreenSet& set) {
    int sum = 0;
    for (int slot = 0; slot < set.FieldCount(); ++slot) {
        Field* field = set.FieldAt(slot);
        if (!field)
            continue;
        if (field->GetOutputText() != "N/A")
            ++sum;
    }
    return sum + 3;
}

void WriteResultsRows(std::string& page, const ResultsTable& results) {
    page += "<table><tr><td vAlign=top><font size=5>" + HtmlEscape(cs::ProgramText("Results")) +
            "</font></td><td>\n<table class=results border=1 align=center>\n";
    // The display's left column (odd pairs), then its right column.
    for (int column : {1, 0}) {
        for (const ResultPair& pair : results.Pairs()) {
            const std::string& label = pair.label.text;
            const std::string& value = pair.value.text;
            const std::string& note = pair.value.note;
            if (pair.number % 2 == column && !label.empty() && !value.empty())
                page += "<tr><td>" + HtmlEscape(label) + "</td><td>" + HtmlEscape(value) +
                        (note.empty() ? std::string()
                                      : " <strong class=limit>" + HtmlEscape(note) + "</strong>") +
                        "</td></tr>\n";
        }
    }
    page += "</table></td></tr></table>";
    for (const std::string& note : results.Notes())
        page += "<p class=warning>" + HtmlEscape(note) + "</p>\n";
}

void WriteCircuitRows(std::string& page, const ResultsTable& results) {
    const cs::CircuitTable& circuits = results.Circuits();
    if (circuits.Empty())
        return;
    auto text = [](const std::string& english) { return HtmlEscape(cs::ProgramText(english)); };
    auto head = [&](const std::string& english, const std::string& unit) {
        return "<th>" + text(english) + (unit.empty() ? std::string() : "<br>" + HtmlEscape(unit)) + "</th>";
    };
    page += "<h3>" + text("Circuits") + "</h3>\n<table class=circuits><tr><td vAlign=top>\n";
    if (circuits.circuitry)
        page += circuits.circuitry->ToSvg();
    page += "</td><td vAlign=top>\n<table class=results border=1>\n<tr>" + head("Circuit", "") +
            head("Tubes", "") + head("Flow share", "%") + head(circuits.outletLabel, circuits.outletUnit) +
            head("Capacity", circuits.capacityUnit) + head("Pressure drop", circuits.pressureDropUnit) +
            "</tr>\n";
    for (const cs::CircuitTable::Row& row : circuits.rows)
        page += "<tr><td>" + std::to_string(row.circuit) + "</td><td>" + std::to_string(row.tubes) +
                "</td><td>" + HtmlEscape(row.flowShare) + "</td><td>" + text(row.outlet) + "</td><td>" +
                HtmlEscape(row.capacity) + "</td><td>" + HtmlEscape(row.pressureDrop) + "</td></tr>\n";
    page += "</table></td></tr></table>\n";
}

int WriteInputRow(std::string& page, Field& field, int count, int rows) {
    if (rows == count / 2)
        page += ColumnBreak();
    WriteRow(page, cs::ShownInput(field));
    return rows + 1;
}

int WriteScreenRows(std::string& page, WorksheetCalculation& view, int screen, int count, int rows) {
    const BuiltScreens* built = view.Screens();
    ScreenSet* set = view.GetScreenSet();
    std::string title;
    if (built && screen >= 0 && static_cast<size_t>(screen) < built->screenTitles.size())
        title = built->screenTitles[static_cast<size_t>(screen)];
    const std::string titleRow = "<tr><td colspan=2><h5>" + HtmlEscape(title) + "</h5></td></tr>\n";
    const size_t titleStart = page.size();
    page += titleRow;
    ScreenPage* window = set ? set->PageAt(screen) : nullptr;
    if (!window)
        return rows;

    // The first field in table order at each position of this screen.
    std::map<int, Field*> atPosition;
    for (int slot = 0; slot < set->FieldCount(); ++slot) {
        Field* field = set->FieldAt(slot);
        if (field && field->Screen() == window && field->Position() >= 0 &&
            field->Position() < set->FieldCount())
            atPosition.emplace(field->Position(), field);
    }
    bool first = true;
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& [position, field] : atPosition) {
            if (position % 2 != pass)
                continue;
            // A screen whose first row opens the second column takes its title along.
            if (first && rows == count / 2) {
                page.resize(titleStart);
                page += ColumnBreak() + titleRow;
                WriteRow(page, cs::ShownInput(*field));
                ++rows;
            } else {
                rows = WriteInputRow(page, *field, count, rows);
            }
            first = false;
        }
    return rows;
}

HtmlReportResult WriteHtmlReportFile(WorksheetCalculation& view, const std::string& path) {
    if (!view.projectData.DoModal())
        return HtmlReportResult::Cancelled;
    const std::string header = HeaderBlock(view.projectData);

    // The page is written whole to a temporary file renamed over path, so a failed write never
    // leaves part of a report.
    if (!cs::CanSaveFile(path))
        return HtmlReportResult::CannotOpen;

    ISettings& settings = Platform().Settings();
    const std::string logo = cs::LogoElement(
        settings.GetProfileString(cs::kLogoUrlKey, cs::kLogoUrlDefault, cs::kReportSettingLength));
    std::string page = PageHead(logo, LocalizedModelTitle(view.Line().ModelTitle()));

    ScreenSet* set = view.GetScreenSet();
    const ResultsTable& results = view.Results();
    const bool complete = results.HasCaption() && set;
    if (complete) {
        const int count = ReportRowCount(*set);
        page += header;
        page += "<p align =center><font size=5>" + cs::HtmlEscape(results.CaptionText()) + "</font></p>";
        WriteResultsRows(page, results);
        WriteCircuitRows(page, results);
        page += "<h3>" + cs::HtmlEscape(cs::ProgramText("Input")) +
                std::string("</h3><table width=100% border=1>\n<tr><td>\n"
                            "<table width=100% border=0>\n<tr><td vAlign=top>\n") +
                kInputColumn;
        int rows = 0;
        const int titles = view.Screens() ? static_cast<int>(view.Screens()->screenTitles.size()) : 0;
        for (int s = 0; s < titles; ++s)
            rows = WriteScreenRows(page, view, s, count, rows);
        const std::string contact =
            settings.GetProfileString(cs::kContactLineKey, cs::kContactLineDefault, cs::kReportSettingLength);
        page += "</table></td></tr></table>\n</td></tr></table>\n<p class=contact><font size=1>" +
                cs::HtmlEscape(contact) + "</font></p>\n";
    }
    page += kPageEnd;

    if (!cs::SaveFile(path, cs::ToCrLf(cs::CodePageToUtf8(page, cs::CodePageFromSettings()))))
        return HtmlReportResult::CannotOpen;
    return complete ? HtmlReportResult::Written : HtmlReportResult::NoResults;
}

bool WriteHtmlReport(WorksheetCalculation& view, const std::string& path) {
    return WriteHtmlReportFile(view, path) == HtmlReportResult::Written;
}

std::vector<UserMessage> ReportTold(HtmlReportResult result) {
    if (result != HtmlReportResult::CannotOpen)
        return {};
    return {{"Can't Open File \n Please Try Again !!!", ""}};
}

std::string MakeHtmlFileName(const std::string& chosenPath) {
    const size_t nameStart =
        chosenPath.find_last_of('/') == std::string::npos ? 0 : chosenPath.find_last_of('/') + 1;
    const size_t dot = chosenPath.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        return chosenPath + ".html";
    return chosenPath.substr(0, dot) + ".html";
}
