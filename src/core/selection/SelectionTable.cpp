#include "selection/SelectionTable.h"

#include "calculation/EngineMessages.h"
#include "platform/CodePageSetting.h"
#include "text/CodePage.h"
#include "text/Csv.h"
#include "text/SafeFormat.h"
#include "text/StringUtil.h"

namespace cs {
namespace {

// A quantity's unit and decimals in both systems, and its factor from calculation units to metric
// (the factors of the program's conversion table).
struct Quantity {
    const char* british;
    const char* metric;
    int britishDecimals;
    int metricDecimals;
    double (*toMetric)(double);
};

const Quantity kLength{"in", "mm", 1, 1, [](double v) { return v * 25.4; }};
const Quantity kArea{"ft²", "m²", 2, 3, [](double v) { return v * 0.09290304; }};
const Quantity kCapacity{"BTU/h", "kW", 0, 3, [](double v) { return v / 3412.142; }};
const Quantity kFaceVelocity{"fpm", "m/s", 0, 2, [](double v) { return v * 0.00508; }};
const Quantity kAirPressureDrop{"in. WC", "Pa", 3, 1, [](double v) { return v * 249.0889; }};
const Quantity kRefrigerantPressureDrop{"psi", "kPa", 2, 1, [](double v) { return v * 6.894757; }};
const Quantity kWaterPressureDrop{"ft WC", "kPa", 2, 1, [](double v) { return v * 2.98907; }};
const Quantity kTemperature{"°F", "°C", 1, 1, [](double v) { return (v - 32) / 1.8; }};
const Quantity kTemperatureDifference{"deg F", "K", 1, 1, [](double v) { return v / 1.8; }};
const Quantity kMassFlux{"lb/(h·ft²)", "kg/(s·m²)", 0, 1,
                         [](double v) { return v * 0.45359237 / 3600 / 0.09290304; }};
const Quantity kWaterVelocity{"ft/s", "m/s", 2, 2, [](double v) { return v * 0.3048; }};

} // namespace

SelectionTable MakeSelectionTable(const FamilySelection& selection, const SelectionOutcome& outcome) {
    const bool metric = selection.Metric();
    const bool water = selection.Application() == SelectionApplication::ChilledWater ||
                       selection.Application() == SelectionApplication::HotWater;
    struct Column {
        std::string name;
        const Quantity* quantity; // nullptr: a count or text
        std::string fixedUnit;
        int decimals = 0;
        double SelectedCoil::*value = nullptr;
    };
    const char* outletName = "Superheat reached";
    const Quantity* outlet = &kTemperatureDifference;
    if (selection.Application() == SelectionApplication::Condenser)
        outletName = "Subcooling reached";
    else if (water) {
        outletName = "Leaving fluid temperature";
        outlet = &kTemperature;
    }
    const std::vector<Column> columns = {
        {"Finned length", &kLength, "", 0, &SelectedCoil::length},
        {"Face area", &kArea, "", 0, &SelectedCoil::faceArea},
        {"Capacity", &kCapacity, "", 0, &SelectedCoil::capacity},
        {"Margin", nullptr, "%", 1, &SelectedCoil::margin},
        {"Face velocity", &kFaceVelocity, "", 0, &SelectedCoil::faceVelocity},
        {"Air pressure drop", &kAirPressureDrop, "", 0, &SelectedCoil::airPressureDrop},
        {water ? "Fluid pressure drop" : "Refrigerant pressure drop",
         water ? &kWaterPressureDrop : &kRefrigerantPressureDrop, "", 0, &SelectedCoil::tubePressureDrop},
        {outletName, outlet, "", 0, &SelectedCoil::outlet},
        {"Leaving air dry bulb", &kTemperature, "", 0, &SelectedCoil::leavingAir},
        {water ? "Fluid velocity" : "Refrigerant mass flux", water ? &kWaterVelocity : &kMassFlux, "", 0,
         &SelectedCoil::tubeFlux},
        {"Tube mass", nullptr, "kg", 2, &SelectedCoil::tubeMass},
        {"Fin mass", nullptr, "kg", 2, &SelectedCoil::finMass},
    };

    SelectionTable table;
    table.header = {"Rows", "Fin density (FPI)", "Circuits", "Fin type"};
    table.numeric = {true, true, true, false};
    for (const Column& c : columns) {
        const std::string unit =
            c.quantity ? (metric ? c.quantity->metric : c.quantity->british) : c.fixedUnit;
        table.header.push_back(c.name + " (" + unit + ")");
        table.numeric.push_back(true);
    }
    table.header.push_back("Material (kg)");
    table.header.push_back("Notes");
    table.numeric.push_back(true);
    table.numeric.push_back(false);

    const std::string codePage = CodePageFromSettings();
    for (const SelectedCoil& coil : outcome.coils) {
        std::vector<std::string> row = {std::to_string(coil.rows), FormatDouble("%g", coil.finDensity),
                                        std::to_string(coil.circuits),
                                        CodePageToUtf8(selection.FinTypeName(coil.finType), codePage)};
        for (const Column& c : columns) {
            double v = coil.*c.value;
            int decimals = c.decimals;
            if (c.quantity) {
                decimals = metric ? c.quantity->metricDecimals : c.quantity->britishDecimals;
                if (metric)
                    v = c.quantity->toMetric(v);
            }
            row.push_back(FormatDecimals(v, decimals));
        }
        row.push_back(FormatDecimals(coil.tubeMass + coil.finMass, 2));
        // the engine's notes ("a | b") in the worksheet's units and the archive's language
        std::string notes;
        for (size_t at = 0; at < coil.notes.size();) {
            const size_t bar = std::min(coil.notes.find(" | ", at), coil.notes.size());
            notes += (notes.empty() ? "" : " | ") +
                     CodePageToUtf8(LocalizeEngineMessage(coil.notes.substr(at, bar - at), metric), codePage);
            at = bar + 3;
        }
        row.push_back(notes);
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::string SelectionDutyText(const FamilySelection& selection) {
    const double duty = selection.Duty();
    return selection.Metric() ? FormatDecimals(kCapacity.toMetric(duty), kCapacity.metricDecimals) + " kW"
                              : FormatDecimals(duty, kCapacity.britishDecimals) + " BTU/h";
}

std::string SelectionCsv(const SelectionTable& table) {
    std::string out = CsvRecord(table.header);
    for (auto row : table.rows) {
        // Text cells never start a spreadsheet formula.
        for (size_t i = 0; i < row.size() && i < table.numeric.size(); ++i)
            if (!table.numeric[i])
                row[i] = CsvTextCell(row[i]);
        out += CsvRecord(row);
    }
    return out;
}

std::string SelectionSummary(const SelectionOutcome& outcome) {
    std::string text = std::to_string(outcome.coils.size()) + " of " + std::to_string(outcome.family) +
                       (outcome.family == 1 ? " coil meets" : " coils meet") + " the duty and the limits";
    if (outcome.Missed() > 0) {
        text += "; " + std::to_string(outcome.Missed()) + " missed:";
        bool first = true;
        for (const auto& [reason, count] : outcome.missReasons) {
            text += (first ? " " : "; ") + std::to_string(count) + ": " + reason;
            first = false;
        }
    }
    return text;
}

} // namespace cs
