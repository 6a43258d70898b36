#pragma once
// Measured coils: a laboratory's points read from a case folder (coil.csv and points.csv), each rated
// by the engine at its measured refrigerant flow and set beside the measurement.

#include "model/CoilModel.h"

#include <map>
#include <string>
#include <vector>

namespace coilvalidation {

struct MeasuredPoint {
    std::string name;
    bool condenser = false;
    std::string refrigerant;
    double airFlow = 0;       // m3/h at the entering state
    double airDryBulb = 0;    // C
    double airWetBulb = 0;    // C
    double refrigerantIn = 0; // C: the condenser's entering vapour, the evaporator's liquid at the valve
    double flow = 0;          // kg/h
    double saturationIn = 0;  // C: condenser dew point, evaporator bubble point
    double saturationOut = 0; // C: condenser bubble point, evaporator dew point
    double outletK = 0;       // K: subcooling (condenser) or superheat (evaporator)
    double capacity = 0;      // kW
    double pressureDrop = 0;  // kPa, between the laboratory's taps
};

struct MeasuredCoil {
    std::string folder;
    std::map<std::string, std::string> values; // coil.csv: key -> value
    std::vector<MeasuredPoint> points;
};

struct Comparison {
    MeasuredPoint measured;
    bool ok = false;
    std::string failure;
    double capacity = 0; // kW
    double outletK = 0;  // K, subcooling or superheat (0 when the outlet is two-phase)
    bool outletTwoPhase = false;
    double pressureDrop = 0;  // kPa, in the coil's tubes and bends
    double saturationOut = 0; // C
};

/// Reads coil.csv and points.csv of a case folder; false with the reason when a file or value is missing
/// or does not read as a number.
[[nodiscard]] bool readMeasuredCoil(const std::string& folder, MeasuredCoil& coil, std::string& error);

/// The engine input deck (British units, as the program writes it) that rates the point at its measured
/// flow; empty with the reason when the coil's description is incomplete. tubeByTube writes the coil's
/// equal circuits out tube by tube (input line 8) instead of leaving them to the circuit arrangement.
[[nodiscard]] std::string engineDeck(const MeasuredCoil& coil, const MeasuredPoint& point, std::string& error,
                                     bool tubeByTube = false);

/// Rates every point of the coil at its measured flow (tubeByTube: as engineDeck).
std::vector<Comparison> compare(const MeasuredCoil& coil, bool tubeByTube = false);

/// The table: measured, predicted and deviation of capacity, outlet state and pressure drop.
std::string comparisonTable(const std::vector<Comparison>& rows);

/// Parity plot as SVG: predicted against measured capacity, and predicted against measured outlet state,
/// with the tolerance bands.
std::string paritySvg(const std::vector<Comparison>& rows, const std::string& title);

/// Tolerances the engine is held to on a measured point.
constexpr double kCapacityTolerance = 0.03;  // of the measured capacity
constexpr double kSubcoolingTolerance = 2.0; // K
constexpr double kSuperheatTolerance = 2.5;  // K

} // namespace coilvalidation
