#pragma once
// The application catalogue: "indexAll.mrt", one line per application and unit system, each line
// configuring a worksheet; and the reading rules shared by the menu and list files of the pickers.

#include <string>
#include <vector>

inline constexpr const char* kFullCatalogueFile = "indexAll.mrt";
inline constexpr const char* kMenuFile = "index.mrt";
inline constexpr const char* kBritishSuffix = "- British";
inline constexpr const char* kMetricSuffix = "- Metric";

// A data file as one text: every byte up to the end of the data or the first byte 0xFF.
// False (and an empty text) when the file cannot be opened.
[[nodiscard]] bool ReadCatalogueText(const std::string& name, std::string& text);

// The file's lines (cut at every LF, CR kept, a last empty line kept); one empty line when the file
// cannot be read.
std::vector<std::string> ReadCatalogueLines(const std::string& name);

// One line of the full catalogue, cut at every comma. Accessors read missing fields as empty.
class CatalogueLine {
public:
    static constexpr size_t kFieldCount = 14;

    CatalogueLine() = default;
    explicit CatalogueLine(const std::string& text);

    // At least the 14 fields a worksheet needs.
    bool IsComplete() const { return fields_.size() >= kFieldCount; }
    const std::vector<std::string>& Fields() const { return fields_; }
    const std::string& Text() const { return text_; }
    const std::string& Field(size_t index) const;

    const std::string& ModelTitle() const { return Field(0); }
    const std::string& ScreenDefinitionFile() const { return Field(1); }
    const std::string& ProgramOptionsFile() const { return Field(2); }
    const std::string& EngineProgram() const { return Field(3); }
    const std::string& EngineInputFile() const { return Field(4); }
    const std::string& EngineOutputFile() const { return Field(5); }
    const std::string& ResultsMarker() const { return Field(6); }
    bool CommasOnly() const; // field 7 is -1
    const std::string& ModelPattern() const { return Field(8); }
    std::vector<std::string> ModelExpressions() const; // field 9 cut at "|"
    const std::string& ModelLetters() const { return Field(10); }
    int ScreenCount() const;                       // field 11; 0 or no number means 2
    std::vector<std::string> ScreenTitles() const; // field 12 cut at "|"
    int LimitField() const;                        // field 13; -1 for none
    bool Metric() const;                           // the title ends with "- Metric"

private:
    std::string text_;
    std::vector<std::string> fields_;
};

enum class CatalogueLookup {
    Found,
    NotFound,         // no line matches (or nothing was asked for)
    Incomplete,       // only lines with fewer than 14 fields match: they cannot configure a worksheet
    CatalogueMissing, // neither "indexAll.mrt" nor "index.mrt" can be opened
};

// The full catalogue's lines: "indexAll.mrt", or "index.mrt" when that cannot be opened.
// False when neither can be opened.
[[nodiscard]] bool ReadFullCatalogue(std::vector<std::string>& lines);

// New worksheet: the first complete line whose text contains pickerResult anywhere.
[[nodiscard]] CatalogueLookup FindCatalogueLineForNew(const std::string& pickerResult, CatalogueLine& line);
// Reopened worksheet: the first complete line whose field 0 equals modelTitle.
[[nodiscard]] CatalogueLookup FindCatalogueLineByTitle(const std::string& modelTitle, CatalogueLine& line);
// Field 0 of every complete line, in file order.
std::vector<std::string> CatalogueTitles();
// The titles among titles that asked names: the same words, with letter case, the blanks around a "-"
// and runs of blanks forgiven ("dx evaporator-metric" names "DX Evaporator - Metric"). Never a part of
// a title: "Coil" names no application.
std::vector<std::string> TitlesNamed(const std::string& asked, const std::vector<std::string>& titles);
