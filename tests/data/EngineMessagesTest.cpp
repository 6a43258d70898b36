// The engine's messages as the user reads them: in the worksheet's units (British or Metric) and the
// archive's language (English or German), through the bundled units table and German texts. Every
// message the engine's sources can write must be in the catalogue.

#include "calculation/EngineMessages.h"
#include "archive/DataArchive.h"
#include "archive/ProgramTexts.h"
#include "platform/HeadlessPlatform.h"
#include "text/CodePage.h"
#include "text/StringUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Fixture that opens one data archive per test through a shared singleton; messages are localized
// against whichever archive was opened last, so every test must call Use before calling Shown.
class EngineMessages : public ::testing::Test {
protected:
    // The platform_ member is declared before scoped_ and so is built first, which lets scoped_
    // receive it here; keep that declaration order.
    EngineMessages() : scoped_(platform_) {}
    // The archive is a process-wide singleton, so resetting it here keeps one test's archive and
    // language from leaking into the next.
    ~EngineMessages() override { DataArchive::Instance().Reset(); }

    // An ASSERT inside this helper only returns from Use, not from the test, so a failed open is
    // reported but the calling loop still runs its checks against a reset archive.
    static void Use(const std::string& archive) {
        DataArchive::Instance().Reset();
        std::string error;
        ASSERT_TRUE(DataArchive::Instance().Open(archive, &error)) << error;
    }

    // The message as shown, in UTF-8 (the core speaks the archive's code page).
    static std::string Shown(const std::string& engine, bool metric) {
        // Localization yields text in the archive's code page; converting it to UTF-8 makes it
        // comparable with the UTF-8 literals below, such as the umlauts and German quotes.
        return cs::CodePageToUtf8(cs::LocalizeEngineMessage(engine, metric));
    }

    HeadlessPlatform platform_;
    ScopedPlatform scoped_;
};

// One engine message with its expected rendering in the three other combinations of units and
// language; British English needs no field because it must equal the engine text unchanged.
struct MessageCase {
    const char* name;
    const char* engine; // as the engine writes it (British, English)
    const char* metricEnglish;
    const char* britishGerman;
    const char* metricGerman;
};

// Worked conversions the expectations rely on: 300 F is (300-32)×5/9 = 148.9 °C, while a
// difference of 60 F converts without the offset as 60×5/9 = 33.3 K; 12.3 in × 25.4 gives 312 mm;
// 123456 BTU/h is 36.2 kW; 600 ft/min is 3.05 m/s.
const MessageCase kCases[] = {
    {"face velocity over the maximum",
     "Warning: the face velocity 600 ft/min is above the maximum 550 ft/min.",
     "Warning: the face velocity 3.05 m/s is above the maximum 2.79 m/s.",
     "Warnung: die Anströmgeschwindigkeit 600 ft/min liegt über dem Höchstwert 550 ft/min.",
     "Warnung: die Anströmgeschwindigkeit 3.05 m/s liegt über dem Höchstwert 2.79 m/s."},
    {"mass flux: the engine's own SI aside goes in Metric",
     "Warning: refrigerant mass flux 387396 lb/(h ft2) (525 kg/(s m2)) is above 368670 lb/(h ft2): high "
     "pressure drop and noise; use more circuits.",
     "Warning: refrigerant mass flux 525 kg/(s·m²) is above 500 kg/(s·m²): high pressure drop and noise; use "
     "more circuits.",
     "Warnung: Massenstromdichte des Kältemittels 387396 lb/(h ft2) (525 kg/(s m2)) liegt über 368670 lb/(h "
     "ft2): hoher Druckverlust und Geräusche; mehr Kreisläufe wählen.",
     "Warnung: Massenstromdichte des Kältemittels 525 kg/(s·m²) liegt über 500 kg/(s·m²): hoher Druckverlust "
     "und Geräusche; mehr Kreisläufe wählen."},
    {"temperature below freezing",
     "Warning: frost: the fin surface falls to 28.4 F, below freezing, where the air deposits moisture; "
     "frost "
     "will build up and lower the capacity (the rating is for a coil without frost).",
     "Warning: frost: the fin surface falls to -2.0 °C, below freezing, where the air deposits moisture; "
     "frost "
     "will build up and lower the capacity (the rating is for a coil without frost).",
     "Warnung: Reif: die Lamellenoberfläche kühlt auf 28.4 F ab, unter den Gefrierpunkt, wo die Luft Feuchte "
     "abscheidet; Reif baut sich auf und mindert die Leistung (die Berechnung gilt für einen Wärmetauscher "
     "ohne Reif).",
     "Warnung: Reif: die Lamellenoberfläche kühlt auf -2.0 °C ab, unter den Gefrierpunkt, wo die Luft "
     "Feuchte "
     "abscheidet; Reif baut sich auf und mindert die Leistung (die Berechnung gilt für einen Wärmetauscher "
     "ohne Reif)."},
    {"a range whose first end has no unit of its own", "Entering air dry bulb 300 F is outside -40 to 250 F.",
     "Entering air dry bulb 148.9 °C is outside -40.0 to 121.1 °C.",
     "Lufteintritt trocken 300 F liegt außerhalb -40 bis 250 F.",
     "Lufteintritt trocken 148.9 °C liegt außerhalb -40.0 bis 121.1 °C."},
    {"a temperature difference converts without the offset", "Superheat 60 F is outside 0 to 54 F.",
     "Superheat 33.3 K is outside 0.0 to 30.0 K.", "Überhitzung 60 F liegt außerhalb 0 bis 54 F.",
     "Überhitzung 33.3 K liegt außerhalb 0.0 bis 30.0 K."},
    {"a reason inside a reason",
     "No coil found: No coil up to 12 rows meets the required duty. The refrigerant side does not settle "
     "(pressure drop too high for these circuits).",
     "No coil found: No coil up to 12 rows meets the required duty. The refrigerant side does not settle "
     "(pressure drop too high for these circuits).",
     "Kein Wärmetauscher gefunden: Kein Wärmetauscher bis 12 Rohrreihen erreicht die geforderte Leistung. "
     "Die "
     "Kältemittelseite kommt nicht zur Ruhe (Druckverlust für diese Kreisläufe zu hoch).",
     "Kein Wärmetauscher gefunden: Kein Wärmetauscher bis 12 Rohrreihen erreicht die geforderte Leistung. "
     "Die "
     "Kältemittelseite kommt nicht zur Ruhe (Druckverlust für diese Kreisläufe zu hoch)."},
    {"a length in significant digits",
     "The rating at 12.300000 in failed: The entering air is not warmer than the refrigerant.",
     "The rating at 312 mm failed: The entering air is not warmer than the refrigerant.",
     "Die Berechnung bei 12.300000 in ist gescheitert: Die eintretende Luft ist nicht wärmer als das "
     "Kältemittel.",
     "Die Berechnung bei 312 mm ist gescheitert: Die eintretende Luft ist nicht wärmer als das Kältemittel."},
    {"a capacity in kW",
     "The required duty is more than this air can exchange with the tube fluid (at most "
     "123456 BTU/h with an endless coil).",
     "The required duty is more than this air can exchange with the tube fluid (at most 36.2 kW with an "
     "endless coil).",
     "Die geforderte Leistung ist mehr, als diese Luft mit dem Medium in den Rohren austauschen kann "
     "(höchstens 123456 BTU/h mit einem unbegrenzt großen Wärmetauscher).",
     "Die geforderte Leistung ist mehr, als diese Luft mit dem Medium in den Rohren austauschen kann "
     "(höchstens 36.2 kW mit einem unbegrenzt großen Wärmetauscher)."},
    {"small values keep their digits", "Fouling factors must lie between 0 and 0.05 h ft2 F/BTU.",
     "Fouling factors must lie between 0 and 0.0088 m²·K/W.",
     "Verschmutzungsfaktoren müssen zwischen 0 und 0.05 h ft2 F/BTU liegen.",
     "Verschmutzungsfaktoren müssen zwischen 0 und 0.0088 m²·K/W liegen."},
    {"the value's name in the archive's language",
     "The value \"nan\" at line 2, value 7 (finned length) is not a finite number.",
     "The value \"nan\" at line 2, value 7 (finned length) is not a finite number.",
     "Der Wert „nan“ in Zeile 2, Wert 7 (berippte Länge) ist keine endliche Zahl.",
     "Der Wert „nan“ in Zeile 2, Wert 7 (berippte Länge) ist keine endliche Zahl."},
    {"blanks before a line stay", " No result: The search did not settle on a finned length.",
     " No result: The search did not settle on a finned length.",
     " Kein Ergebnis: Die Suche hat sich auf keine berippte Länge eingependelt.",
     " Kein Ergebnis: Die Suche hat sich auf keine berippte Länge eingependelt."},
    {"a message the catalogue does not know is shown as written", "Warning: something new at 40 F.",
     "Warning: something new at 40 F.", "Warning: something new at 40 F.", "Warning: something new at 40 F."},
    {"a number the engine could not compute is no number",
     "Warning: the face velocity nan ft/min is above "
     "the maximum 550 ft/min.",
     "Warning: the face velocity nan ft/min is above the maximum 550 ft/min.",
     "Warning: the face velocity nan ft/min is above the maximum 550 ft/min.",
     "Warning: the face velocity nan ft/min is above the maximum 550 ft/min."},
};

// Runs every case against the English archive and then the German one, in both unit systems.
TEST_F(EngineMessages, ShowInTheWorksheetsUnitsAndTheArchivesLanguage) {
    for (const char* archive : {COILSIZER_DATA_ARCHIVE, COILSIZER_DATA_ARCHIVE_DE}) {
        Use(archive);
        // Identifies the language by the archive path alone, since both macros name archive files.
        const bool german = archive == std::string(COILSIZER_DATA_ARCHIVE_DE);
        for (const MessageCase& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (german ? ", German" : ", English"));
            // In the English archive the British text must come back byte for byte as the engine
            // wrote it.
            EXPECT_EQ(Shown(c.engine, false), german ? c.britishGerman : c.engine);
            // The Metric expectation selects English or German text; the language follows the
            // archive while the units follow the flag.
            EXPECT_EQ(Shown(c.engine, true), german ? c.metricGerman : c.metricEnglish);
        }
    }
}

// A sample of every token kind, as the engine writes it, and the unit a Metric worksheet shows it in.
struct TokenSample {
    // The token exactly as it appears in a catalogue pattern; every token ends in '}', so a short
    // token such as {T} cannot match the start of {T#}.
    const char* token;
    // Text substituted for the token, shaped as the engine prints that kind of value.
    const char* engine;
    // A leading blank in a unit, as in " K" or " mm", makes the later search require the blank
    // before the unit as well.
    const char* metricUnit; // nullptr: shown as written
};

// Tokens ending in '#' stand for bare numbers and carry no unit, so they expect no Metric unit;
// {Gsi} is the engine's own SI aside, which Metric output drops rather than converts.
const TokenSample kSamples[] = {
    {"{T}", "40.5 F", "°C"},
    {"{T#}", "40.5", nullptr},
    {"{dT}", "9 F", " K"},
    {"{dT#}", "0", nullptr},
    {"{V}", "550 ft/min", "m/s"},
    {"{V#}", "550", nullptr},
    {"{Vs}", "1.50 ft/s", "m/s"},
    {"{G}", "387396 lb/(h ft2)", "kg/(s·m²)"},
    {"{Gsi}", " (525 kg/(s m2))", nullptr},
    {"{L}", "0.375 in", " mm"},
    {"{L#}", "0.19", nullptr},
    {"{H}", "1000 ft", " m"},
    {"{H#}", "-1500", nullptr},
    {"{Q}", "3000 CFM", "m³/h"},
    {"{P}", "60000 BTU/h", "kW"},
    {"{W}", "20 GPM", "L/min"},
    {"{R}", "0.05 h ft2 F/BTU", "m²·K/W"},
    {"{R#}", "0", nullptr},
    {"{M}", "1200 lb/h", "kg/h"},
    {"{n}", "12", nullptr},
    {"{s}", "R410A", nullptr},
    {"{t}", "The search did not settle on a finned length.", nullptr},
};

// Each pattern with every token replaced by its sample; the metric units it must show.
std::string Instantiate(const std::string& pattern, std::vector<std::string>* metricUnits = nullptr) {
    // Works on a copy, so the pattern itself is kept intact for the failure message.
    std::string text = pattern;
    // After each replacement the search resumes past the inserted text, so braces inside a sample
    // could never be read as tokens.
    for (size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at)) {
        bool replaced = false;
        for (const TokenSample& s : kSamples)
            if (text.compare(at, std::strlen(s.token), s.token) == 0) {
                // Replaces only the token's own length, leaving the text after the closing brace
                // in place.
                text.replace(at, std::strlen(s.token), s.engine);
                at += std::strlen(s.engine);
                // Records the expected Metric unit once per token occurrence, so a pattern using
                // {T} twice requires °C for each.
                if (metricUnits && s.metricUnit)
                    metricUnits->push_back(s.metricUnit);
                replaced = true;
                break;
            }
        // Flags a token this table cannot fill; such a pattern is still instantiated with the
        // brace left in.
        EXPECT_TRUE(replaced) << "unknown token in " << pattern;
        // Steps past an unknown '{'; otherwise find('{', at) would return the same position
        // forever.
        if (!replaced)
            ++at;
    }
    return text;
}

TEST_F(EngineMessages, EveryPatternInBothUnitSystemsAndBothLanguages) {
    // Patterns are the catalogue's English message shapes with typed tokens in place of values.
    const std::vector<std::string>& patterns = cs::EngineMessagePatterns();
    // A floor on the count keeps the loop from passing vacuously if the catalogue comes back empty
    // or short.
    ASSERT_GE(patterns.size(), 90u);
    // a number in a British unit, which a Metric worksheet never shows
    const std::regex britishNumber(
        R"([0-9] (F|ft/min|ft/s|lb/\(h ft2\)|lb/h|in|ft|CFM|BTU/h|GPM|h ft2 F/BTU)\b)");
    for (const char* archive : {COILSIZER_DATA_ARCHIVE, COILSIZER_DATA_ARCHIVE_DE}) {
        Use(archive);
        const bool german = archive == std::string(COILSIZER_DATA_ARCHIVE_DE);
        for (const std::string& pattern : patterns) {
            SCOPED_TRACE(pattern + (german ? " (German)" : " (English)"));
            std::vector<std::string> units;
            const std::string engine = Instantiate(pattern, &units);
            const std::string british = Shown(engine, false);
            const std::string metric = Shown(engine, true);
            // English British output must be the engine text itself; German British output must
            // differ from it, otherwise no German text exists for that pattern.
            if (!german)
                EXPECT_EQ(british, engine) << "British English is the engine's own text";
            else
                EXPECT_NE(british, engine) << "no German text for " << cs::EngineMessageTemplate(pattern);
            // Every unit recorded while instantiating must appear in the Metric text.
            for (const std::string& unit : units)
                EXPECT_NE(metric.find(unit), std::string::npos) << metric;
            EXPECT_FALSE(std::regex_search(metric, britishNumber)) << metric;
            // A leftover {1}-style placeholder in either rendering means a template slot went
            // unfilled.
            for (const std::string& shown : {british, metric})
                EXPECT_FALSE(std::regex_search(shown, std::regex(R"(\{[0-9]+\})"))) << shown;
        }
    }
}

// A German template may reorder its values, but every {k} it uses must name one of the English
// template's values.
TEST_F(EngineMessages, GermanTextsReferOnlyToTheirPatternsValues) {
    Use(COILSIZER_DATA_ARCHIVE_DE);
    for (const std::string& pattern : cs::EngineMessagePatterns()) {
        const std::string english = cs::EngineMessageTemplate(pattern);
        // Counts the values by the '{' characters in the English template; for example a template
        // with two braces allows {1} and {2} in the German text but not {3} or {0}.
        size_t values = 0;
        // Searching from at+1 steps past each brace already counted.
        for (size_t at = english.find('{'); at != std::string::npos; at = english.find('{', at + 1))
            ++values;
        const std::string german = cs::ProgramText(english);
        std::smatch m;
        // Walks the matches by resuming at each match's suffix, so every placeholder is checked,
        // not just the first.
        for (auto it = german.cbegin();
             std::regex_search(it, german.cend(), m, std::regex(R"(\{([0-9]+)\})")); it = m.suffix().first) {
            const size_t index = std::stoul(m[1].str());
            EXPECT_TRUE(index >= 1 && index <= values) << german;
        }
    }
}

// The string literals of a C++ source (adjacent escapes read, not interpreted beyond \" and \\).
std::vector<std::string> Literals(const std::string& source) {
    // A lightweight scanner, not a C++ lexer: it recognizes only line comments, character literals
    // and double-quoted strings.
    std::vector<std::string> out;
    for (size_t i = 0; i < source.size(); ++i) {
        // Skips a // comment up to its newline, so quotes inside the comment are not taken as
        // literals.
        if (source[i] == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            i = source.find('\n', i);
            if (i == std::string::npos)
                break;
            continue;
        }
        // For 'x' the closing quote is at i+2; for an escaped '\'' the backslash shifts it, so the
        // search starts at i+3 and finds the final quote.
        if (source[i] == '\'') { // a character literal: '"' is no string
            i = source.find('\'', i + (source[i + 1] == '\\' ? 3 : 2));
            if (i == std::string::npos)
                break;
            continue;
        }
        if (source[i] != '"')
            continue;
        std::string literal;
        // Gathers characters up to the next unescaped quote; an unterminated literal runs to the
        // end of the source.
        for (++i; i < source.size() && source[i] != '"'; ++i) {
            // Drops the backslash and keeps the following character, so \" does not end the
            // literal and \n is read as the letter n.
            if (source[i] == '\\' && i + 1 < source.size())
                ++i;
            literal += source[i];
        }
        out.push_back(literal);
    }
    return out;
}

// Every sentence the engine's sources start (a literal beginning with a capital word and a blank) has a
// pattern: a literal's text up to its first number or printf conversion stands in one. The report's
// echo of the input and the query modes print no messages the user is shown.
TEST_F(EngineMessages, TheCatalogueKnowsEveryMessageOfTheEnginesSources) {
    // Scans the engine's sources on disk, so the test depends on the source tree being present at
    // COILSIZER_SOURCE_DIR.
    const std::filesystem::path engine = std::filesystem::path(COILSIZER_SOURCE_DIR) / "src" / "engine";
    // Matches a capitalized first word with an optional colon, then a blank, optionally followed
    // by a lowercase letter, quote or parenthesis; for example "Warning: the face" matches, and so
    // does "Superheat %g".
    const std::regex sentence(R"(^[A-Z][A-Za-z]*:? [a-z\"(]?.*)");
    size_t checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(engine)) {
        const std::string file = entry.path().filename().string();
        const std::string folder = entry.path().parent_path().filename().string();
        // Only .cpp files are checked; the properties folder is excluded along with the three
        // named files.
        if (entry.path().extension() != ".cpp" || folder == "properties" || file == "Report.cpp" ||
            file == "QueryModes.cpp" || file == "main.cpp")
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        for (const std::string& literal : Literals(text.str())) {
            if (!std::regex_match(literal, sentence))
                continue;
            // Cuts at the first printf conversion or digit, so "No coil up to %d rows" yields "No
            // coil up to "; with neither present, the whole literal is taken.
            const std::string lead = literal.substr(0, literal.find_first_of("%0123456789"));
            bool known = false;
            for (const std::string& pattern : cs::EngineMessagePatterns())
                known = known || pattern.find(lead) != std::string::npos;
            EXPECT_TRUE(known) << entry.path().string() << ": \"" << literal
                               << "\" is a message the catalogue lacks";
            ++checked;
        }
    }
    // A floor on the number of literals checked catches a wrong source path or an empty scan,
    // either of which would otherwise pass with nothing tested.
    EXPECT_GE(checked, 80u);
}

} // namespace
