#include "calculation/EngineMessages.h"

#include "archive/ProgramTexts.h"
#include "definitions/UnitsTable.h"
#include "scripting/Expression.h"
#include "text/SafeFormat.h"
#include "text/StringUtil.h"

#include <algorithm>
#include <cmath>
#include <regex>

namespace cs {

namespace {

// A quantity the engine writes in a British unit, and how a Metric worksheet shows it: the units
// table's line (target, source) converts it; the result is written with fixed decimals, or with a
// number of significant digits (never in exponent form) where the values span several decades.
struct Quantity {
    const char* token;
    const char* britishUnit; // as the engine writes it
    const char* metricUnit;  // as the Metric screens write it (Windows-1252)
    const char* tableTarget; // the units table's line
    const char* tableSource;
    int decimals;    // fixed decimals, or -1
    int significant; // significant digits when decimals is -1
};

// Unit texts as the data archive writes them (Windows-1252: 0xB0 degree, 0xB2 and 0xB3 superscript two
// and three, 0xB7 middle dot).
#define DEGREE "\xB0"
#define SQUARED "\xB2"
#define CUBED "\xB3"
#define DOT "\xB7"

const Quantity kQuantities[] = {
    {"T", "F", DEGREE "C", DEGREE "C", DEGREE "F", 1, 0},
    {"dT", "F", "K", "K", "deg F", 1, 0},
    {"V", "ft/min", "m/s", "m/s", "fpm", 2, 0},
    {"Vs", "ft/s", "m/s", "m/s", "ft/s", 2, 0},
    {"G", "lb/(h ft2)", "kg/(s" DOT "m" SQUARED ")", "kg/(s" DOT "m" SQUARED ")",
     "lb/(h" DOT "ft" SQUARED ")", 0, 0},
    {"L", "in", "mm", "mm", "in", -1, 3},
    {"H", "ft", "m", "m", "ft", 0, 0},
    {"Q", "CFM", "m" CUBED "/h", "m" CUBED "/h", "CFM", 0, 0},
    {"P", "BTU/h", "kW", "kW", "BTU/h", -1, 3},
    {"W", "GPM", "L/min", "L/min", "GPM", -1, 3},
    {"M", "lb/h", "kg/h", "kg/h", "lb/h", -1, 3},
    {"R", "h ft2 F/BTU", "m" SQUARED DOT "K/W", "m" SQUARED DOT "K/W",
     "h" DOT "ft" SQUARED DOT DEGREE "F/BTU", -1, 2},
};

#undef DEGREE
#undef SQUARED
#undef CUBED
#undef DOT

const char* const kNumber = R"((-?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][-+]?[0-9]+)?))";
const char* const kSiFluxUnit = "kg/(s m2)";

// Every message the engine writes (its sources: the input check, the rating, the design, the air-side
// correlations and the warnings on a result).
const std::vector<std::string> kPatterns = {
    // warnings and notes on a result
    "Warning: the refrigerant leaves the coil before it is fully condensed.",
    "Warning: the refrigerant leaves the coil two-phase (quality {n}), not superheated: the coil cannot "
    "evaporate this flow with this air.",
    "Warning: face velocity above {V} on a wet coil: condensate may be blown off.",
    "Warning: the face velocity {V} is above the maximum {V}.",
    "Warning: frost: the fin surface falls to {T}, below freezing, where the air deposits moisture; frost "
    "will build up and lower the capacity (the rating is for a coil without frost).",
    "Warning: refrigerant mass flux {G}{Gsi} is below {G}: oil return and the share between circuits "
    "suffer; use fewer circuits.",
    "Warning: refrigerant mass flux {G}{Gsi} is above {G}: high pressure drop and noise; use more circuits.",
    "Warning: fluid velocity {Vs} in the tubes is below {Vs}: the flow is slow to carry air out and may be "
    "laminar; use fewer circuits.",
    "Warning: fluid velocity {Vs} in the tubes is above {Vs}: erosion and noise; use more circuits.",
    "Note: the air-side correlations rest on coils of up to 6 rows; deeper rows take the 6-row figures.",
    "Warning: the air-side figures are extrapolated: the Reynolds number {n} or the tube and fin geometry "
    "lies outside the data of the correlations.",
    "Note: the wavy-fin correlation is used outside its data (collar diameter {n} mm, fin pitch {n} mm, "
    "Reynolds number {n}); the plain-fin figures of the same geometry are used, as the enhanced fin cannot "
    "do less.",
    "Note: the wavy-fin correlation is used outside its data (collar diameter {n} mm, fin pitch {n} mm, "
    "Reynolds number {n}); its figures stay above the plain-fin figures of the same geometry.",
    "Note: the louvred-fin correlation is used outside its data (collar diameter {n} mm, fin pitch {n} mm, "
    "Reynolds number {n}); the plain-fin figures of the same geometry are used, as the enhanced fin cannot "
    "do less.",
    "Note: the louvred-fin correlation is used outside its data (collar diameter {n} mm, fin pitch {n} mm, "
    "Reynolds number {n}); its figures stay above the plain-fin figures of the same geometry.",
    "Warning: the maximum face velocity of {V} sets the finned length: a shorter coil would meet the duty, "
    "at a higher face velocity.",
    "Design: {n} rows, {L} finned length meet {P} ({n} ratings)",
    // no result
    "No result: {t}",
    "No coil found: {t}",
    "Larger limits, more air or another coil face may meet the duty.",
    "Impossible subcooling",
    "Impossible subcooling: the coil cannot subcool the liquid that far with this air.",
    "Choose a smooth or inner-grooved tube for this tube size.",
    "THE RIFLED TUBING SPECIFIED IS MADE ONLY FOR 3/8 INCH TUBES",
    "The required duty is more than this air can exchange with the tube fluid (at most {P} with an endless "
    "coil).",
    "No coil up to {n} rows meets the required duty.",
    "No coil up to {n} rows meets the required duty. {t}",
    "The maximum face velocity needs a finned length of at least {L}, above the limit of {L}.",
    "No finned length up to the limit meets the required duty.",
    "No finned length up to the limit meets the required duty. {t}",
    "The rating at {L} failed: {t}",
    "The search did not settle on a finned length.",
    "The refrigerant pressure drop at this flow exceeds what the circuits can carry (the pressure would "
    "fall below the fluid's range). Use more circuits or less flow.",
    "The air and tube-side temperatures do not settle for this coil.",
    "The air side ({n} W) and the tube side ({n} W) do not agree within 0.5 %.",
    "The entering air is not warmer than the refrigerant.",
    "The coil cannot reach the required superheat with this air.",
    "No refrigerant flow brings the outlet down to the required superheat.",
    "The refrigerant side does not settle (pressure drop too high for these circuits).",
    "The refrigerant flow that gives the required subcooling was not found.",
    // the input check
    "The input file {s} cannot be read.",
    "The input has {n} lines; at least 5 are needed.",
    "The value \"{s}\" at line {n}, value {n} ({t}) is not a finite number.",
    "The value \"{s}\" at line {n}, value {n} is not a finite number.",
    "Unknown application code {s} (1 to 4).",
    "Unknown calculation mode {s} (0 rating, 1 or 2 design).",
    "Tube outside diameter {L} is outside {L#} to {L}.",
    "Tube wall thickness {L} must be above 0 and below a quarter of the diameter.",
    "Transverse tube pitch {L} is too small for the tube or above {L}.",
    "Row pitch {L} is too small for the tube or above {L}.",
    "Rows {s} must be a whole number from 1 to 20.",
    "Tubes in face {s} must be a whole number from 1 to 200.",
    "Finned length {L} is outside {L#} to {L}.",
    "Circuits {s} must be a whole number from 1 to rows times tubes in face.",
    "Circuit arrangement {s} is unknown (0: enters the row the air leaves, 1: enters the row the air meets "
    "first).",
    "Fin type code {s} is unknown (1 plain, 2 wavy, 3 louvred).",
    "Fin density {s} fins per inch is outside 2 to 30.",
    "Fin thickness {L} is outside {L#} to {L}.",
    "The fins are thicker than half the fin pitch.",
    "Fin material code {s} is unknown (1 to 4).",
    "Tube material code {s} is unknown (1 to 5).",
    "Tube inner surface code {s} is unknown (1, 2, 11, 12, 13).",
    "Louvre pitch {L} is outside 0 (typical) to {L}.",
    "Louvre height {L} must lie between 0 (typical) and the fin pitch.",
    "Louvre height {L} must be below the louvre pitch {L}.",
    "Air flow {Q} must be above 0 and not above {Q}.",
    "Entering air dry bulb {T} is outside {T#} to {T}.",
    "Entering air wet bulb {T} is above the dry bulb {T}.",
    "Altitude {H} is outside {H#} to {H}.",
    "Entering air wet bulb {T} is too low for the dry bulb (no such air).",
    "Unknown refrigerant {s} (codes 1 to {n}).",
    "Refrigerant flow must not be negative.",
    "Evaporating temperature {T} is below the triple point of {s} ({T}): it would be solid.",
    "Evaporating temperature {T} is outside the range of {s} ({T#} to {T}).",
    "Liquid temperature {T} must lie between the evaporating temperature and {T}.",
    "Superheat {dT} is outside {dT#} to {dT}.",
    "The entering air must be warmer than the evaporating temperature.",
    "The entering air must be warmer than the evaporating temperature plus the superheat.",
    "Condensing temperature {T} is above the critical point of {s}: it does not condense ({T} at most).",
    "Condensing temperature {T} is outside the range of {s} ({T#} to {T}).",
    "Entering gas temperature {T} must be at or above the condensing temperature (and below {T}).",
    "Required subcooling {dT} is outside {dT#} to {dT}.",
    "The condensing temperature must be above the entering air dry bulb.",
    "Unknown fluid {s} (40 water, 41 ethylene glycol, 42 propylene glycol).",
    "A glycol solution needs its glycol concentration (above 0 to 60 %); for pure water choose water as the "
    "fluid.",
    "Glycol concentration {s} % is outside 0 to 60 %.",
    "Entering fluid temperature {T} is too close to the freezing point ({T}).",
    "Entering fluid temperature {T} is above {T}.",
    "Fluid flow must be above {W}.",
    "The entering fluid must be colder than the entering air.",
    "The entering fluid must be warmer than the entering air.",
    "Fouling factors must lie between {R#} and {R}.",
    "Safety factor must lie between 0 and 100 %.",
    "Design needs a required capacity above {P} (line 7).",
    "The design limit {s} must not be negative (0: the default).",
    "Maximum face velocity {V} must lie between 0 (none) and {V}.",
    "Compressor power must not be negative.",
    "The search start values (line 7, values 5 to 7) must not be negative.",
    "The search start air (line 7, values 8 and 9) needs a wet bulb at or below its dry bulb, and a dry bulb "
    "at or below the entering air's.",
    // the circuitry tube by tube (lines 8 and 9)
    "A face velocity profile (line 9) needs the circuitry tube by tube (line 8).",
    "The circuitry tube by tube (line 8) fixes the rows; design by rows cannot change them.",
    "\"{s}\" in the circuitry (line 8) is not a tube number (row x 1000 + tube).",
    "Circuit {n} of the circuitry (line 8) has no tubes.",
    "Tube {n} of the circuitry (line 8) is outside the coil (rows 1 to {n}, tubes 1 to {n}).",
    "Tube {n} is used twice in the circuitry (line 8), in circuits {n} and {n}.",
    "Tube {n} belongs to no circuit of the circuitry (line 8).",
    "Line 2 gives {n} circuits; the circuitry (line 8) has {n}.",
    "Factor {n} (\"{s}\") of the face velocity profile (line 9) must be a number above 0.",
    "The face velocity profile (line 9) has {n} factors where the coil has {n} tubes in face.",
    "The factors of the face velocity profile (line 9) average {n} %; they must average 100 % (within 1 %).",
    // a duty the circuits cannot carry
    "No coil {t} meets {P}: with {n} circuit none reaches {P}. The duty needs {M} of refrigerant; the "
    "pressure drop of a circuit that evaporates more than {M} would raise the refrigerant upstream above the "
    "entering air's {T}, where it takes no heat. Use more circuits.",
    "No coil {t} meets {P}: with {n} circuits none reaches {P}. The duty needs {M} of refrigerant; the "
    "pressure drop of a circuit that evaporates more than {M} would raise the refrigerant upstream above the "
    "entering air's {T}, where it takes no heat. Use more circuits.",
    "up to {n} rows",
    "up to {L} finned length",
};

enum class TokenKind { Quantity, BareQuantity, SiFlux, Number, Text, Message };

struct Token {
    TokenKind kind = TokenKind::Text;
    const Quantity* quantity = nullptr;
};

struct CompiledPattern {
    std::string pattern;
    std::string englishTemplate;
    std::regex expression;
    std::vector<Token> tokens;
};

const Quantity* FindQuantity(const std::string& name) {
    for (const Quantity& q : kQuantities)
        if (name == q.token)
            return &q;
    return nullptr;
}

std::string RegexLiteral(const std::string& text) {
    static const std::string special = R"(\^$.|?*+()[]{}/)";
    std::string out;
    for (char c : text) {
        if (special.find(c) != std::string::npos)
            out += '\\';
        out += c;
    }
    return out;
}

// Reads a token name at text[at] == '{'; false (and the brace taken literally) when it is none.
bool ReadToken(const std::string& text, size_t at, std::string& name, size_t& end) {
    end = text.find('}', at);
    if (end == std::string::npos)
        return false;
    name = text.substr(at + 1, end - at - 1);
    return name == "n" || name == "s" || name == "t" || name == "Gsi" || FindQuantity(name) ||
           (!name.empty() && name.back() == '#' && FindQuantity(name.substr(0, name.size() - 1)));
}

CompiledPattern Compile(const std::string& pattern) {
    CompiledPattern c;
    c.pattern = pattern;
    std::string expression = "^";
    std::string literal;
    for (size_t i = 0; i < pattern.size(); ++i) {
        std::string name;
        size_t end = 0;
        if (pattern[i] != '{' || !ReadToken(pattern, i, name, end)) {
            literal += pattern[i];
            c.englishTemplate += pattern[i];
            continue;
        }
        expression += RegexLiteral(literal);
        literal.clear();
        Token token;
        if (name == "n") {
            token.kind = TokenKind::Number;
            expression += kNumber;
        } else if (name == "s") {
            token.kind = TokenKind::Text;
            expression += "(.+?)";
        } else if (name == "t") {
            token.kind = TokenKind::Message;
            expression += "(.+)";
        } else if (name == "Gsi") {
            token.kind = TokenKind::SiFlux;
            expression += " \\(" + std::string(kNumber) + " " + RegexLiteral(kSiFluxUnit) + "\\)";
        } else if (name.back() == '#') {
            token.kind = TokenKind::BareQuantity;
            token.quantity = FindQuantity(name.substr(0, name.size() - 1));
            expression += kNumber;
        } else {
            token.kind = TokenKind::Quantity;
            token.quantity = FindQuantity(name);
            expression += std::string(kNumber) + " " + RegexLiteral(token.quantity->britishUnit);
        }
        c.tokens.push_back(token);
        c.englishTemplate += "{" + std::to_string(c.tokens.size()) + "}";
        i = end;
    }
    expression += RegexLiteral(literal) + "$";
    c.expression = std::regex(expression, std::regex::ECMAScript);
    return c;
}

const std::vector<CompiledPattern>& Compiled() {
    static const std::vector<CompiledPattern> compiled = [] {
        std::vector<CompiledPattern> list;
        list.reserve(kPatterns.size());
        for (const std::string& p : kPatterns)
            list.push_back(Compile(p));
        return list;
    }();
    return compiled;
}

// Significant digits without an exponent: 9.525 -> "9.53", 15240 -> "15240", 0.0508 -> "0.0508".
std::string FormatSignificant(double value, int digits) {
    if (value == 0)
        return "0";
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::clamp(digits - 1 - magnitude, 0, 8);
    std::string text = FormatDecimals(value, decimals);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

// The number in the worksheet's units; empty when the units table cannot convert it (the caller then
// keeps the engine's British text, which is right, only in other units).
std::string MetricNumber(const Quantity& q, const std::string& british, const UnitsTable& table) {
    for (const UnitConversion& line : table.ConversionsTo(q.tableTarget)) {
        if (TrimLineEnd(line.sourceUnit) != q.tableSource)
            continue;
        const double value = EvaluateFormulaWith(line.format, CAtof(british));
        if (!std::isfinite(value))
            return {};
        std::string text =
            q.decimals >= 0 ? FormatDecimals(value, q.decimals) : FormatSignificant(value, q.significant);
        if (text.find_first_not_of("-0.") == std::string::npos) // no "-0.0"
            text = text[0] == '-' ? text.substr(1) : text;
        return text;
    }
    return {};
}

std::string LocalizeLine(const std::string& line, bool metric, const UnitsTable& table, int depth);

bool LocalizeByPattern(const std::string& line, bool metric, const UnitsTable& table, int depth,
                       std::string& out) {
    for (const CompiledPattern& c : Compiled()) {
        std::smatch match;
        if (!std::regex_match(line, match, c.expression))
            continue;
        std::vector<std::string> values;
        for (size_t i = 0; i < c.tokens.size(); ++i) {
            const Token& token = c.tokens[i];
            const std::string captured = match[static_cast<int>(i) + 1].str();
            switch (token.kind) {
            case TokenKind::Number:
            case TokenKind::Text:
                values.push_back(captured);
                break;
            case TokenKind::Message:
                values.push_back(LocalizeLine(captured, metric, table, depth + 1));
                break;
            case TokenKind::SiFlux:
                values.push_back(metric ? std::string() : " (" + captured + " " + kSiFluxUnit + ")");
                break;
            case TokenKind::Quantity:
            case TokenKind::BareQuantity: {
                const bool unit = token.kind == TokenKind::Quantity;
                const std::string converted = metric ? MetricNumber(*token.quantity, captured, table) : "";
                if (converted.empty())
                    values.push_back(captured + (unit ? std::string(" ") + token.quantity->britishUnit : ""));
                else
                    values.push_back(converted + (unit ? std::string(" ") + token.quantity->metricUnit : ""));
                break;
            }
            }
        }
        out = ProgramTextWith(c.englishTemplate, values);
        return true;
    }
    return false;
}

std::string LocalizeLine(const std::string& line, bool metric, const UnitsTable& table, int depth) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos)
        return line;
    std::string body = line.substr(start);
    std::string end;
    if (!body.empty() && body.back() == '\r') {
        body.pop_back();
        end = "\r";
    }
    std::string out;
    if (depth > 4 || !LocalizeByPattern(body, metric, table, depth, out))
        out = ProgramText(body);
    return line.substr(0, start) + out + end;
}

} // namespace

const std::vector<std::string>& EngineMessagePatterns() {
    return kPatterns;
}

std::string EngineMessageTemplate(const std::string& pattern) {
    return Compile(pattern).englishTemplate;
}

std::string LocalizeEngineMessage(const std::string& line, bool metric) {
    UnitsTable table;
    if (metric)
        (void)table.Load(); // without it, numbers stay in the engine's units, which are still right
    return LocalizeLine(line, metric, table, 0);
}

std::string LocalizeEngineMessages(const std::string& text, bool metric) {
    UnitsTable table;
    if (metric)
        (void)table.Load();
    std::string out;
    const std::vector<std::string> lines = SplitString(text, '\n');
    for (size_t i = 0; i < lines.size(); ++i)
        out += (i ? "\n" : "") + LocalizeLine(lines[i], metric, table, 0);
    return out;
}

} // namespace cs
