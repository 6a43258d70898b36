#include "calculation/CircuitResults.h"

#include "calculation/EngineOutputParser.h"
#include "scripting/FormulaTable.h"
#include "text/SafeFormat.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

#include <charconv>
#include <cmath>

namespace cs {
namespace {

// The output file is read whole up to this size: the circuits follow the coil's results.
constexpr size_t kMaxOutputBytes = 4u * 1024u * 1024u;
// No coil has more circuits than tubes; this bounds what a damaged file can make us allocate.
constexpr int kMaxCircuits = 100000;

std::optional<double> Number(std::string_view text) {
    double value = 0;
    return ReadTypedNumber(text, &value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<int> WholeNumber(std::string_view text) {
    const std::optional<double> value = Number(text);
    if (!value || *value != std::floor(*value) || std::fabs(*value) > kMaxCircuits * 1000.0)
        return std::nullopt;
    return static_cast<int>(*value);
}

// Which of the coil's own results each column shares its unit with: the engine's result index of the
// capacity, the outlet and the pressure drop, per application (its results marker).
struct ColumnSource {
    const char* marker;
    const char* outletLabel;
    int capacity, outlet, pressureDrop;
};
constexpr ColumnSource kSources[] = {
    {"RESULTS DXEVAP", "Superheat", 0, 9, 5},
    {"RESULTS CONDENSER", "Subcooling", 0, 1, 4},
    {"RESULTS CHILLEDWATER", "Leaving fluid temperature", 5, 4, 6},
    {"RESULTS HOTWATER", "Leaving fluid temperature", 5, 2, 4},
};

} // namespace

bool ParseCircuitSection(std::string_view afterResults, std::vector<CircuitResult>& circuits,
                         std::string* error) {
    circuits.clear();
    auto fail = [&](std::string why) {
        circuits.clear();
        if (error)
            *error = std::move(why);
        return false;
    };
    std::vector<std::string> lines;
    for (const std::string& line : SplitString(afterResults, '\n')) {
        const std::string text = Trim(line);
        if (!text.empty())
            lines.push_back(text);
    }
    if (lines.empty() || lines[0].rfind("CIRCUITS", 0) != 0)
        return fail("the output has no results per circuit");
    const std::optional<int> count = WholeNumber(std::string_view(lines[0]).substr(8));
    if (!count || *count < 1)
        return fail("the output's circuit count \"" + EscapeControls(lines[0]) +
                    "\" is not a number of circuits");
    if (static_cast<int>(lines.size()) - 1 < *count)
        return fail("the output names " + std::to_string(*count) + " circuits but gives results for " +
                    std::to_string(lines.size() - 1));
    for (int k = 1; k <= *count; ++k) {
        const std::string& line = lines[static_cast<size_t>(k)];
        const std::vector<std::string> values = SplitString(line, ',');
        const std::string where = "the results of circuit " + std::to_string(k);
        if (values.size() != 6)
            return fail(where + " are not six values: \"" + EscapeControls(line) + "\"");
        CircuitResult r;
        const std::optional<int> number = WholeNumber(values[0]);
        const std::optional<int> tubes = WholeNumber(values[1]);
        const std::optional<double> share = Number(values[2]);
        const std::optional<double> outlet = Number(values[3]);
        const std::optional<double> capacity = Number(values[4]);
        const std::optional<double> drop = Number(values[5]);
        r.outletDefined = Trim(values[3]) != "****";
        if (!number || *number != k)
            return fail(where + " are numbered \"" + EscapeControls(Trim(values[0])) + "\"");
        if (!tubes || *tubes < 1 || !share || (r.outletDefined && !outlet) || !capacity || !drop)
            return fail(where + " hold a value that is not a number: \"" + EscapeControls(line) + "\"");
        for (double v : {*share, outlet.value_or(0), *capacity, *drop})
            if (v == kUndefinedValue)
                return fail(where + " hold a value the engine could not compute");
        r.circuit = k;
        r.tubes = *tubes;
        r.flowShare = *share;
        r.outlet = outlet.value_or(0);
        r.capacity = *capacity;
        r.pressureDrop = *drop;
        circuits.push_back(r);
    }
    return true;
}

bool ReadCircuitResults(const std::string& outputPath, const std::string& marker,
                        std::vector<CircuitResult>& circuits, std::string* error) {
    circuits.clear();
    std::string bytes;
    if (!ReadFileBytes(outputPath, kMaxOutputBytes, bytes)) {
        if (error)
            *error = "the output file cannot be read";
        return false;
    }
    const std::string text = ReplaceAll(bytes, "\r\n", "\n");
    const size_t at = text.find(PrepareResultsMarker(marker));
    const size_t end = at == std::string::npos ? at : text.find('@', at);
    if (end == std::string::npos) {
        if (error)
            *error = "the output has no results line";
        return false;
    }
    return ParseCircuitSection(std::string_view(text).substr(end + 1), circuits, error);
}

CircuitTable FormatCircuitTable(const std::vector<CircuitResult>& circuits, const std::string& marker,
                                const std::vector<ProgramOptionRow>& rows, const FormulaTable& formulas) {
    CircuitTable table;
    const ColumnSource* source = nullptr;
    for (const ColumnSource& s : kSources)
        if (marker == s.marker)
            source = &s;
    table.outletLabel = source ? source->outletLabel : "Outlet";
    // A column takes the unit, conversion and decimals of the coil's own result of the same kind.
    struct Column {
        int conversion = -1;
        int decimals = 1;
        std::string unit;
    };
    auto column = [&](int index) {
        Column c;
        if (index >= 0 && static_cast<size_t>(index) < rows.size() &&
            rows[static_cast<size_t>(index)].IsComplete()) {
            const ProgramOptionRow& row = rows[static_cast<size_t>(index)];
            c.conversion = row.Conversion();
            c.decimals = row.Decimals() < 0 ? 6 : row.Decimals();
            c.unit = row.Unit();
        }
        return c;
    };
    const Column capacity = column(source ? source->capacity : -1);
    const Column outlet = column(source ? source->outlet : -1);
    const Column drop = column(source ? source->pressureDrop : -1);
    table.capacityUnit = capacity.unit;
    table.outletUnit = outlet.unit;
    table.pressureDropUnit = drop.unit;
    auto shown = [&](double value, const Column& c) {
        return FormatDecimals(c.conversion >= 0 ? ConvertByFormula(formulas, value, c.conversion) : value,
                              c.decimals);
    };
    for (const CircuitResult& r : circuits) {
        CircuitTable::Row row;
        row.circuit = r.circuit;
        row.tubes = r.tubes;
        row.flowShare = FormatDecimals(r.flowShare, 1);
        row.outlet = r.outletDefined ? shown(r.outlet, outlet) : kOutletTwoPhase;
        row.capacity = shown(r.capacity, capacity);
        row.pressureDrop = shown(r.pressureDrop, drop);
        table.rows.push_back(std::move(row));
    }
    return table;
}

} // namespace cs
