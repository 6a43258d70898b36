// The engine input file as the definition header lays it out.

#include "definitions/ScreenTestUtil.h"

#include "calculation/EngineInput.h"

#include <gtest/gtest.h>

using testutil::Rec;
using testutil::ScreenFixture;

namespace {

// Field numbers 1, 3, 6, 7, 8 (slots 0, 2, 5, 6, 7) with display values 7, 12, 3, 1.5, 40; slot 9 empty.
std::vector<Rec> Fields() {
    auto rec = [](int number, const std::string& init, int decimals) {
        Rec r;
        r.number = number;
        r.init = init;
        r.decimals = decimals;
        r.pos = number;
        return r;
    };
    return {rec(1, "7", 0), rec(3, "12", 0), rec(6, "3", 0), rec(7, "1.5", 0), rec(8, "40", 0)};
}

TEST(EngineInput, LayoutItemsPiecesAndLineBreaks) {
    struct Case {
        const char* header;
        const char* expected;
    } cases[] = {
        {"2|\\|5a6|7", "12\n31.5,40"}, // joined pieces, comma only after the first item of a line
        {"\\|9|2", "\n,12"},           // an empty first item still clears the line start
        {"2|9|7", "12,40"},            // an item naming nothing writes nothing, not even the comma
        {"a7", "740"},                 // an empty piece is slot 0
        {"", "7"},                     // an empty layout is one empty item: slot 0
        {"2||7", "12,7,40"},           // an empty item writes slot 0 like any other
        {"12x|-1|2", ",12"},           // "12x" is slot 12 (empty) yet clears the line start
        {"2|\\\r", "12,7"},            // backslash with a carriage return is no line break but slot 0
        {"2|\\", "12\n"},              // only a final backslash item ends the file with a line feed
        {"99999999999|2", ",12"},      // a huge number is no field
    };
    for (const auto& c : cases) {
        ScreenFixture screens(Fields(), {}, 2, c.header);
        EXPECT_EQ(FormatEngineInput(*screens.set), c.expected) << "header: " << c.header;
    }
}

TEST(EngineInput, UsesDisplayValuesInCalculationUnits) {
    Rec inches;
    inches.number = 1;
    inches.init = "2";
    inches.conv = 0; // "%s*25.4"
    inches.decimals = 1;
    Rec off;
    off.number = 2;
    off.init = "5";
    off.pos = 1;
    off.enabling = "1";
    off.disabling = "2";
    ScreenFixture screens({inches, off}, {}, 2, "0|1");
    EXPECT_EQ(FormatEngineInput(*screens.set), "50.8,0");
}

// What a user types into a field either reads as one value or is refused with the field's name: it can
// never add, drop or split a value of the comma-separated input.
TEST(EngineInput, TypedValuesNeverChangeTheLayout) {
    struct Case {
        const char* typed;    // into field 3 ("Finned length"), the second item of the line
        const char* expected; // engine input; empty when refused
        const char* refusal;  // part of the message
    } cases[] = {
        {"48,6", "7,48.6,40", ""},     // a decimal comma is a decimal point
        {" -0,5 ", "7, -0.5 ,40", ""}, // sign and blanks around it
        {",5", "7,.5,40", ""},         //
        {"48.6", "7,48.6,40", ""},     // a point stays a point
        {"1,2,3", "", "comma"},        // two commas are no number
        {"48,6a", "", "comma"},        // nor is a comma among letters
        {"1.000,5", "", "comma"},      // nor a comma after a point
        {"48\n6", "", "line break"},   //
        {"48\r", "", "line break"},    //
        {"", "", "is empty"},          // an empty value would drop the field
    };
    // The field in the middle of a line, and first on its line (where an empty value once slipped
    // through as a line starting with a comma, which the engine reads as 0).
    for (const char* header : {"0|2|7", "0|\\|2|7"}) {
        const bool middle = std::string(header) == "0|2|7";
        for (const auto& c : cases) {
            std::vector<Rec> fields = Fields();
            fields[1].label = "Finned length:";
            ScreenFixture screens(fields, {}, 2, header);
            screens.set->FieldAt(2)->SetText(c.typed);
            std::string refusal;
            const std::string input = FormatEngineInput(*screens.set, &refusal);
            if (middle) {
                EXPECT_EQ(input, c.expected) << "typed: " << c.typed;
            }
            if (*c.refusal) {
                EXPECT_EQ(input, "") << header << " typed: " << c.typed;
                EXPECT_NE(refusal.find("field 3 \"Finned length\""), std::string::npos) << refusal;
                EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
            } else {
                EXPECT_EQ(refusal, "") << header << " typed: " << c.typed;
            }
        }
    }
}

} // namespace
