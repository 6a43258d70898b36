#pragma once
// Small screen definition files for the field, parser, control and script tests.

#include "TestArchive.h"
#include "controls/ScreenPage.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testutil {

// One definition record; Line() writes all 21 columns.
struct Rec {
    std::string label = "Label";
    int number = 1;
    std::string unit = "u";
    std::string init;
    std::string list;
    std::string script;
    std::string kind = "t";
    int screen = 0;
    int conv = -1;
    int pos = 0;
    std::string caption;
    int decimals = 2;
    std::string enabling;
    std::string disabling;
    std::string ruleField;
    std::string ruleValue;
    std::string ruleSense;
    std::string addedIn;

    std::string Line() const {
        return label + "," + std::to_string(number) + ",Short,1,2,3," + unit + "," + init + "," + list + "," +
               script + "," + kind + "," + std::to_string(screen) + "," + std::to_string(conv) + "," +
               std::to_string(pos) + "," + caption + "," + std::to_string(decimals) + "," + enabling + "," +
               disabling + "," + ruleField + "," + ruleValue + "," + ruleSense + "," + addedIn;
    }
};

// A measurer with round numbers: 10 pixels per character, 20 high.
class TenPixelMeasurer : public ITextMeasurer {
public:
    TextExtent Measure(const std::string& text, const std::string&, int) override {
        return {static_cast<int>(text.size()) * 10, 20};
    }
};

class TenPixelPlatform : public HeadlessPlatform {
public:
    ITextMeasurer& TextMeasurer() override { return tenPixels; }
    TenPixelMeasurer tenPixels;
};

inline std::string DefinitionFile(const std::vector<Rec>& records, const std::string& header = "0|1") {
    std::string text = header + "\n";
    for (size_t i = 0; i < records.size(); ++i)
        text += records[i].Line() + (i + 1 < records.size() ? "\n" : "");
    return text;
}

// An archive with "screen.txt" and any other members, a screen set of `screens` screen windows and the
// file parsed into it, measured with 10 pixels per character.
class ScreenFixture {
public:
    ScreenFixture(const std::vector<Rec>& records, std::map<std::string, std::string> members = {},
                  int screens = 2, const std::string& header = "0|1")
        : archive_(WithDefinition(std::move(members), DefinitionFile(records, header))), scoped_(platform) {
        Build(screens);
    }
    // A fixture for a definition file given as text.
    ScreenFixture(const std::string& definition, std::map<std::string, std::string> members = {},
                  int screens = 2)
        : archive_(WithDefinition(std::move(members), definition)), scoped_(platform) {
        Build(screens);
    }

    Field* FieldNumber(int number) const { return set->FieldAt(number - 1); }
    RecordingMessages& Messages() { return platform.messages; }

    TenPixelPlatform platform;
    std::unique_ptr<ScreenSet> set;
    cs::Rect area;

private:
    static std::map<std::string, std::string> WithDefinition(std::map<std::string, std::string> members,
                                                             const std::string& definition) {
        members.emplace("screen.txt", definition);
        members.emplace("functions.ptr", "%s*25.4\n%s+1\n%s*2\n%s/12\n%s*3\n%s-32/1.8\n");
        return members;
    }
    void Build(int screens) {
        set = std::make_unique<ScreenSet>();
        for (int i = 0; i < screens; ++i)
            set->AddPage({0, 15, 800, 615});
        area = set->ParseDefinitions("screen.txt");
    }

    ArchiveFixture archive_;
    ScopedPlatform scoped_;
};

} // namespace testutil
