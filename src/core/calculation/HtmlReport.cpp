#include "calculation/HtmlReport.h"

#include "calculation/WorksheetCalculation.h"
#include "controls/ScreenPage.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "platform/Platform.h"
#include "text/TextFile.h"

#include <cstdio>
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

} // namespace cs

namespace {

using cs::HtmlEscape;

bool IsComposite(const std::string& kindName) {
    return kindName == "ExtraEditBox" || kindName == "ExtraEditBoxN";
}

// One input row (label, unit, value); the unit rules come first.
void WriteRow(std::string& page, const std::string& label, std::string unit, const std::string& value) {
    if (unit.find("Max") != std::string::npos)
        unit.clear();
    else if (unit.find("1/8 inch") != std::string::npos)
        unit = "/8 inch";
    if (value == "N/A")
        page += "<tr><td>" + HtmlEscape(label) + "</td><td>" + HtmlEscape(value) + "</td></tr>\n";
    else if (!value.empty())
        page += "<tr><td>" + HtmlEscape(label) + "</td><td>" + HtmlEscape(value) + "   " + HtmlEscape(unit) +
                "</td></tr>\n";
}

std::string PageHead(const std::string& logo, const std::string& title) {
    return "<html><head><META http-equiv='Content-Type' content='text/html; charset=windows-1255'>\n</head>\n"
           "<body> \t<table height=100%> \t<tr height=96%><td>\n"
           " <table width=100%><tr><td align=left>" +
           logo + "</td><td align=middle><P align=left><font size=5 align=center>" + HtmlEscape(title) +
           "</font></P></td></tr></table><br>";
}

std::string HeaderBlock(const ProjectData& data) {
    return "<table width=100%><tr><td>\n"
           "Project Name: " +
           HtmlEscape(data.projectName) + " <br>" + "Customer: " + HtmlEscape(data.customer) + " <br>" +
           "</td><td>Customer Reference: " + HtmlEscape(data.customerReference) + "<br>\n" +
           "Tavrin Reference: " + HtmlEscape(data.makerReference) + "<br>\n" + "</td></tr></table>\n";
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
        if (IsComposite(field->KindName()))
            ++sum;
    }
    return sum + 3;
}

void WriteResultsRows(std::string& page, const ResultsTable& results) {
    page += "<table><tr><td vAlign=top><font size = 5>Results </font></td><td>\n<table border = 1 align "
            "=center>\n";
    const auto& labels = results.Labels();
    const auto& values = results.Values();
    for (size_t first : {size_t{1}, size_t{2}}) {
        for (size_t p = first; p < labels.size() && p - 1 < values.size(); p += 2) {
            const std::string& label = labels[p].text;
            const std::string& value = values[p - 1].text;
            if (!label.empty() && !value.empty())
                page += "<tr><td>" + HtmlEscape(label) + "</td><td>" + HtmlEscape(value) + "</td></tr>\n";
        }
    }
    page += "</table></td></tr></table>";
}

int WriteInputRow(std::string& page, Field& field, int count, int rows) {
    if (rows == count / 2)
        page += "</table></td><td vAlign=top>\n<table border = 0 style='FONT-SIZE: x-small; FONT-STYLE: "
                "normal'>\n";
    if (field.KindName() == "ExtraEditBox") {
        Field* text = field.TextPart();
        Field* combo = field.ComboPart();
        WriteRow(page, field.Label(), field.Unit(), combo ? combo->GetOutputText() : std::string());
        WriteRow(page, text ? text->Label() : std::string(), text ? text->Unit() : std::string(),
                 field.GetOutputText());
        return rows + 2;
    }
    WriteRow(page, field.Label(), field.Unit(), field.GetOutputText());
    return rows + 1;
}

int WriteScreenRows(std::string& page, WorksheetCalculation& view, int screen, int count, int rows) {
    const BuiltScreens* built = view.Screens();
    ScreenSet* set = view.GetScreenSet();
    std::string title;
    if (built && screen >= 0 && static_cast<size_t>(screen) < built->screenTitles.size())
        title = built->screenTitles[static_cast<size_t>(screen)];
    page += "<tr><td><h5>" + HtmlEscape(title) + "</h5></td></tr>\n";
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
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& [position, field] : atPosition)
            if (position % 2 == pass)
                rows = WriteInputRow(page, *field, count, rows);
    return rows;
}

HtmlReportResult WriteHtmlReportFile(WorksheetCalculation& view, const std::string& path) {
    if (!view.projectData.DoModal())
        return HtmlReportResult::Cancelled;
    const std::string header = HeaderBlock(view.projectData);

    // The page is written whole to a temporary file renamed over path, so a failed write never
    // leaves part of a report.
    auto cannotOpen = [] {
        Platform().Messages().ShowMessage("Can't Open File \n Please Try Again !!!", "");
        return HtmlReportResult::CannotOpen;
    };
    if (!cs::CanSaveFile(path))
        return cannotOpen();

    ISettings& settings = Platform().Settings();
    const std::string logo = cs::LogoElement(
        settings.GetProfileString(cs::kLogoUrlKey, cs::kLogoUrlDefault, cs::kReportSettingLength));
    std::string page = PageHead(logo, view.Line().ModelTitle());

    ScreenSet* set = view.GetScreenSet();
    const ResultsTable& results = view.Results();
    const bool complete = results.HasCaption() && set;
    if (complete) {
        const int count = ReportRowCount(*set);
        page += header;
        page += "<p align =center><font size=5>" + cs::HtmlEscape(results.Labels()[0].text) + "</font></p>";
        WriteResultsRows(page, results);
        page += "<h3>Input</h3><table width=100% border=1>\n<tr><td>\n"
                "<table width=100% border=0  style='FONT-SIZE: x-small; FONT-STYLE: normal'>\n<tr><td "
                "vAlign=top>\n";
        int rows = 0;
        const int titles = view.Screens() ? static_cast<int>(view.Screens()->screenTitles.size()) : 0;
        for (int s = 0; s < titles; ++s)
            rows = WriteScreenRows(page, view, s, count, rows);
        const std::string contact =
            settings.GetProfileString(cs::kContactLineKey, cs::kContactLineDefault, cs::kReportSettingLength);
        page += "</td></tr></table><p></table><font size= 1> " + cs::HtmlEscape(contact) + "</p>";
        page += "</table></td></tr><tr><td></td></tr></table>";
        page += "</body></html>";
    }

    if (!cs::SaveFile(path, cs::ToCrLf(page)))
        return cannotOpen();
    return complete ? HtmlReportResult::Written : HtmlReportResult::NoResults;
}

bool WriteHtmlReport(WorksheetCalculation& view, const std::string& path) {
    return WriteHtmlReportFile(view, path) == HtmlReportResult::Written;
}

std::string MakeHtmlFileName(const std::string& chosenPath) {
    const size_t nameStart =
        chosenPath.find_last_of('/') == std::string::npos ? 0 : chosenPath.find_last_of('/') + 1;
    const size_t dot = chosenPath.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        return chosenPath + ".html";
    return chosenPath.substr(0, dot) + ".html";
}
