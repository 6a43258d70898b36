#include "definitions/Catalogue.h"

#include "archive/ArchiveReader.h"
#include "archive/ProgramTexts.h"
#include "text/StringUtil.h"

#include <functional>

bool ReadCatalogueText(const std::string& name, std::string& text) {
    text.clear();
    ArchiveReader reader;
    if (!reader.Open(name))
        return false;
    char c;
    while (reader.ReadByte(c) && static_cast<unsigned char>(c) != 0xFF)
        text += c;
    return true;
}

std::vector<std::string> ReadCatalogueLines(const std::string& name) {
    std::string text;
    (void)ReadCatalogueText(name, text); // an unreadable file reads as one empty line
    return SplitString(text, '\n');
}

CatalogueLine::CatalogueLine(const std::string& text) : text_(text), fields_(SplitString(text, ',')) {}

const std::string& CatalogueLine::Field(size_t index) const {
    static const std::string empty;
    return index < fields_.size() ? fields_[index] : empty;
}

bool CatalogueLine::CommasOnly() const {
    return CAtoi(Field(7)) == -1;
}

std::vector<std::string> CatalogueLine::ModelExpressions() const {
    return SplitString(Field(9), '|');
}

int CatalogueLine::ScreenCount() const {
    const int count = CAtoi(Field(11));
    return count == 0 ? 2 : count;
}

std::vector<std::string> CatalogueLine::ScreenTitles() const {
    return SplitString(Field(12), '|');
}

int CatalogueLine::LimitField() const {
    return CAtoi(Field(13));
}

std::string LocalizedModelTitle(const std::string& title) {
    const size_t dash = title.rfind(" - ");
    if (dash == std::string::npos)
        return cs::ProgramText(title);
    return cs::ProgramText(title.substr(0, dash)) + " - " + cs::ProgramText(title.substr(dash + 3));
}

bool CatalogueLine::Metric() const {
    const std::string title = cs::Trim(ModelTitle());
    const std::string suffix = kMetricSuffix;
    return title.size() >= suffix.size() &&
           title.compare(title.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool ReadFullCatalogue(std::vector<std::string>& lines) {
    std::string text;
    if (!ReadCatalogueText(kFullCatalogueFile, text) && !ReadCatalogueText(kMenuFile, text)) {
        lines.clear();
        return false;
    }
    lines = SplitString(text, '\n');
    return true;
}

namespace {

CatalogueLookup FindLine(const std::function<bool(const CatalogueLine&)>& matches, CatalogueLine& line) {
    std::vector<std::string> lines;
    if (!ReadFullCatalogue(lines))
        return CatalogueLookup::CatalogueMissing;
    CatalogueLookup result = CatalogueLookup::NotFound;
    for (const std::string& text : lines) {
        CatalogueLine candidate(text);
        if (!matches(candidate))
            continue;
        if (candidate.IsComplete()) {
            line = std::move(candidate);
            return CatalogueLookup::Found;
        }
        result = CatalogueLookup::Incomplete;
    }
    return result;
}

} // namespace

CatalogueLookup FindCatalogueLineForNew(const std::string& pickerResult, CatalogueLine& line) {
    if (pickerResult.empty())
        return CatalogueLookup::NotFound;
    return FindLine([&](const CatalogueLine& l) { return l.Text().find(pickerResult) != std::string::npos; },
                    line);
}

CatalogueLookup FindCatalogueLineByTitle(const std::string& modelTitle, CatalogueLine& line) {
    return FindLine([&](const CatalogueLine& l) { return l.ModelTitle() == modelTitle; }, line);
}

namespace {

std::string TitleKey(const std::string& title) {
    std::string key;
    for (char c : cs::ToLowerAscii(cs::Trim(title))) {
        if (c == ' ' && (key.empty() || key.back() == ' ' || key.back() == '-'))
            continue;
        if (c == '-' && !key.empty() && key.back() == ' ')
            key.pop_back();
        key += c;
    }
    return key;
}

} // namespace

std::vector<std::string> TitlesNamed(const std::string& asked, const std::vector<std::string>& titles) {
    std::vector<std::string> named;
    const std::string key = TitleKey(asked);
    for (const std::string& title : titles)
        if (!key.empty() && TitleKey(title) == key)
            named.push_back(title);
    return named;
}

std::vector<std::string> CatalogueTitles() {
    std::vector<std::string> titles;
    std::vector<std::string> lines;
    if (!ReadFullCatalogue(lines))
        return titles;
    for (const std::string& text : lines) {
        CatalogueLine line(text);
        if (line.IsComplete())
            titles.push_back(line.ModelTitle());
    }
    return titles;
}
