/*
 * Builds the text the engine writes back. It starts with an echo of the input in British units,
 * followed by summary lines and a marker line. Next comes one comma-separated line of result
 * numbers ending in "@", then optional per-circuit lines. formatResults follows this whole path,
 * from echo through caller notes and resultsMarker to resultNumbers printed through formatNumber,
 * and finally circuitLines. formatInputError, formatFailure and formatNoResult produce the other
 * outcomes, and the first two put "FIN" on a line of its own. SI values are converted by the units
 * helpers only when printed, and every line ends with kEol.
 */
#include "io/Report.h"

#include "io/Units.h"
#include "model/Circuitry.h"
#include "properties/Refrigerant.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace coilengine {

using namespace units;

namespace {

// Every output line ends in CR LF whatever the platform.
const char* kEol = "\r\n";

// The caller supplies a printf format taking one double; output longer than the 64-byte buffer is
// cut off.
std::string fmt(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

/// Name of a numbered choice: names[0] belongs to the number `first`; numbers outside the table take
/// the nearest end.
template <size_t N> const char* nameOf(const char* const (&names)[N], int number, int first = 0) {
    // Example: nameOf(kApplicationNames, 3, 1) reads index 2, "Chilled water coil"; number 0
    // clamps to index 0 and number 9 to index 3.
    return names[std::clamp(number - first, 0, static_cast<int>(N) - 1)];
}

/// For a blend: the bubble point at the pressure of the given dew point and the glide between them.
std::string glideText(int refrigerantCode, double dewC) {
    // Returns an empty string for an unknown refrigerant, for a dew point outside the open
    // temperature range (the negated test also rejects NaN), or for a glide of 0.05 K or less, so
    // fluids without glide add nothing.
    const std::shared_ptr<const Refrigerant> ref = sharedRefrigerant(refrigerantCode);
    if (!ref || !(dewC > ref->minTemperatureC() && dewC < ref->maxTemperatureC()))
        return std::string();
    // Bubble temperature at the dew pressure of dewC: for dew 5 C and bubble 0 C the glide is 5 K,
    // printed by deltaKToF as 9.0 F.
    const double bubble = ref->bubbleTemperature(ref->dewPressure(dewC));
    if (!(dewC - bubble > 0.05))
        return std::string();
    return " (bubble point " + fmt("%.1f", cToF(bubble)) + " F at that pressure, glide " +
           fmt("%.1f", deltaKToF(dewC - bubble)) + " F)";
}

const char* const kApplicationNames[] = {"DX evaporator", "Air-cooled condenser", "Chilled water coil",
                                         "Hot water coil"};
const char* const kModeNames[] = {"rating", "design (finned length)", "design (rows)"};
const char* const kFluidNames[] = {"water", "ethylene glycol", "propylene glycol"}; // codes 40 to 42
const char* const kMarkers[] = {"RESULTS DXEVAP", "RESULTS CONDENSER", "RESULTS CHILLEDWATER",
                                "RESULTS HOTWATER"};

/// The circuitry of input lines 8 and 9 in words: circuit lengths, crossovers, the air's profile.
std::string circuitryEcho(const CoilGeometry& g) {
    // Precondition: circuitry is not empty, since front() is read before the loop. A crossover is
    // counted for each consecutive tube pair in a circuit that areNeighbours rejects; circuits of
    // 4 and 6 tubes print "4 to 6 tubes a circuit".
    size_t shortest = g.circuitry.front().size(), longest = shortest;
    int crossovers = 0;
    for (const auto& circuit : g.circuitry) {
        shortest = std::min(shortest, circuit.size());
        longest = std::max(longest, circuit.size());
        for (size_t k = 1; k < circuit.size(); ++k)
            crossovers += areNeighbours(circuit[k - 1], circuit[k]) ? 0 : 1;
    }
    std::string s = ", circuited tube by tube (" +
                    (shortest == longest ? std::to_string(shortest)
                                         : std::to_string(shortest) + " to " + std::to_string(longest)) +
                    " tubes a circuit, " + std::to_string(crossovers) + " crossovers)";
    // Only the smallest and largest profile entries are printed, described as fractions of the
    // mean face velocity, e.g. "0.85 to 1.12 of the mean".
    if (!g.faceProfile.empty()) {
        const auto [low, high] = std::minmax_element(g.faceProfile.begin(), g.faceProfile.end());
        s += ", face velocity " + fmt("%.2f", *low) + " to " + fmt("%.2f", *high) + " of the mean";
    }
    return s;
}

std::string echo(const CoilInput& in, const CoilGeometry& g) {
    // These tables start at code 1, and nameOf clamps any other code to an end entry, so an
    // unexpected code still prints a name.
    static const char* const finTypes[] = {"plain", "wavy", "louvred"};
    static const char* const finMats[] = {"aluminium", "copper", "steel", "stainless steel"};
    static const char* const tubeMats[] = {"copper", "aluminium", "steel", "stainless steel",
                                           "copper-nickel"};
    std::string s;
    s += std::string("Coil calculation: ") + nameOf(kApplicationNames, static_cast<int>(in.application), 1) +
         ", " + nameOf(kModeNames, static_cast<int>(in.mode)) + kEol;
    // Circuitry given tube by tube takes precedence; only without it is the parallel-cross or
    // counter-cross arrangement named.
    s += "Coil: " + std::to_string(g.rows) + " rows, " + std::to_string(g.tubesPerRow) + " tubes in face, " +
         fmt("%.2f", g.length / kInch) + " in finned length, " + std::to_string(g.circuits) + " circuits" +
         (!g.circuitry.empty() ? circuitryEcho(g)
          : g.arrangement == CircuitArrangement::ParallelCross
              ? ", entering the row the air meets first (parallel-cross)"
              : ", entering the row the air leaves (counter-cross)") +
         kEol;
    s += "Tubes: " + fmt("%.4f", g.dOut / kInch) + " in OD, wall " + fmt("%.4f", g.wall / kInch) +
         " in, pitch " + fmt("%.3f", g.pt / kInch) + " in by " + fmt("%.3f", g.pl / kInch) + " in, " +
         nameOf(tubeMats, in.tubeMaterial, 1) + (g.isGrooved() ? ", inner-grooved" : ", smooth") + kEol;
    // Fins per inch is kInch divided by the fin pitch, so a pitch of kInch/14 prints 14.0.
    s += std::string("Fins: ") + nameOf(finTypes, static_cast<int>(g.finType), 1) + ", " +
         fmt("%.1f", kInch / g.finPitch) + " per inch, " + fmt("%.4f", g.finThick / kInch) + " in thick, " +
         nameOf(finMats, in.finMaterial, 1) +
         (g.finType == FinType::Louvred
              ? ", louvres " + fmt("%.4f", g.louvrePitchOrDefault() / kInch) + " in apart, " +
                    fmt("%.4f", g.louvreHeightOrDefault() / kInch) + " in high" +
                    (g.louvrePitch > 0 && g.louvreHeight > 0 ? ""
                                                             : " (typical for the fin pitch where not given)")
              : std::string()) +
         kEol;
    s += "Air: " + fmt("%.0f", in.airVolumeFlow / kCfm) + " CFM, " + fmt("%.1f", cToF(in.airDryBulb)) +
         " F dry bulb, " + fmt("%.1f", cToF(in.airWetBulb)) + " F wet bulb, altitude " +
         fmt("%.0f", in.altitude / kFoot) + " ft" + kEol;
    switch (in.application) {
    case Application::DxEvaporator:
        s += "Refrigerant " + Refrigerant::nameOfCode(in.refrigerantCode) + ": evaporating " +
             fmt("%.1f", cToF(in.evaporatingTemp)) + " F dew point at the outlet" +
             glideText(in.refrigerantCode, in.evaporatingTemp) + ", liquid " +
             fmt("%.1f", cToF(in.liquidTemp)) + " F, " +
             (in.refrigerantFlow > 0 && in.mode == Mode::Rating
                  ? "refrigerant flow " + fmt("%.1f", in.refrigerantFlow / kLbPerHour) +
                        " lb/h (superheat found)"
                  : "superheat " + fmt("%.1f", deltaKToF(in.superheat)) + " F") +
             kEol;
        break;
    case Application::AirCooledCondenser:
        s += "Refrigerant " + Refrigerant::nameOfCode(in.refrigerantCode) + ": condensing " +
             fmt("%.1f", cToF(in.condensingTemp)) + " F dew point at the inlet" +
             glideText(in.refrigerantCode, in.condensingTemp) + ", gas in " +
             fmt("%.1f", cToF(in.gasInletTemp)) + " F, subcooling required " +
             fmt("%.1f", deltaKToF(in.subcooling)) + " F" + kEol;
        break;
    default:
        // Water (code 40) prints no concentration, while the glycol codes add the concentration as
        // a percentage.
        s += std::string("Fluid: ") + nameOf(kFluidNames, in.fluidCode, 40) +
             (in.fluidCode != 40 ? " " + fmt("%.0f", in.concentration) + " %" : std::string()) +
             ", entering " + fmt("%.1f", cToF(in.fluidInletTemp)) + " F, " +
             fmt("%.2f", in.fluidFlow / kGpm) + " GPM" + kEol;
        break;
    }
    if (in.foulingAir > 0 || in.foulingTube > 0)
        s += "Fouling: air side " + fmt("%.4f", in.foulingAir / kFoulingBritish) + ", tube side " +
             fmt("%.4f", in.foulingTube / kFoulingBritish) + " h ft2 F/BTU" + kEol;
    // Only the design modes echo the required capacity and safety factor.
    if (in.mode != Mode::Rating)
        s += "Required capacity " + fmt("%.0f", in.requiredCapacity / kBtuPerHour) +
             " BTU/h, safety factor " + fmt("%.1f", in.safetyPercent) + " %" + kEol;
    return s;
}

} // namespace

std::string resultsMarker(Application app) {
    return nameOf(kMarkers, static_cast<int>(app), 1);
}

// Each list's order is the fixed column layout of the results line for its application, so
// inserting or moving an entry shifts every later column. The sensible heat ratio falls back to 1
// when capacity is not positive, e.g. capacity 0 gives 1 instead of a division by zero.
std::vector<double> resultNumbers(const CoilInput& in, const CoilGeometry& g, const RatingResult& r) {
    const double faceFt2 = g.faceArea / (kFoot * kFoot);
    const double areaFt2 = g.totalOutsideArea / (kFoot * kFoot);
    const double cap = r.capacity / kBtuPerHour;
    const double sens = r.sensible / kBtuPerHour;
    const double shr = r.capacity > 0 ? r.sensible / r.capacity : 1.0;
    const double fpm = r.faceVelocity / kFpm;
    const double airDp = r.airPressureDrop / kInchWater;
    const double gpm = in.fluidFlow / kGpm;
    switch (in.application) {
    case Application::DxEvaporator:
        return {cap,
                sens,
                cToF(r.airOutDryBulb),
                cToF(r.airOutWetBulb),
                r.refrigerantFlow / kLbPerHour,
                r.tubePressureDrop / kPsi,
                airDp,
                fpm,
                r.condensate / kLbPerHour,
                deltaKToF(r.superheatReached),
                shr,
                double(g.rows),
                g.length / kInch,
                double(g.tubesPerRow),
                double(g.circuits),
                cToF(r.inletSaturationTemp),
                r.airOutRh * 100.0,
                faceFt2,
                areaFt2,
                r.wetFraction * 100.0};
    case Application::AirCooledCondenser:
        return {cap,
                r.fullyCondensed ? deltaKToF(r.subcoolingReached) : std::nan(""),
                cToF(r.airOutDryBulb),
                r.refrigerantFlow / kLbPerHour,
                r.tubePressureDrop / kPsi,
                airDp,
                fpm,
                cToF(r.refrigerantOutTemp),
                cToF(r.outletSaturationTemp),
                double(g.rows),
                g.length / kInch,
                double(g.tubesPerRow),
                double(g.circuits),
                faceFt2,
                areaFt2};
    // Water coils: the fluid flow at index 3 and the capacity at index 5, where the program's
    // leaving-fluid rule reads them (temperature change = capacity / (flow x 500)).
    case Application::ChilledWater:
        return {r.fluidVelocity / kFps,
                sens,
                cToF(r.airOutDryBulb),
                gpm,
                cToF(r.fluidOutTemp),
                cap,
                r.tubePressureDrop / kFootWater,
                airDp,
                fpm,
                r.condensate / kLbPerHour,
                shr,
                double(g.rows),
                g.length / kInch,
                double(g.tubesPerRow),
                double(g.circuits),
                r.airOutRh * 100.0,
                faceFt2,
                areaFt2,
                r.fluidReynolds,
                cToF(r.airOutWetBulb)};
    // HotWater, and any other application value, uses this layout, which starts with the air
    // pressure drop.
    default:
        return {airDp,
                cToF(r.airOutDryBulb),
                cToF(r.fluidOutTemp),
                gpm,
                r.tubePressureDrop / kFootWater,
                cap,
                fpm,
                double(g.rows),
                g.length / kInch,
                double(g.tubesPerRow),
                double(g.circuits),
                r.airOutRh * 100.0,
                faceFt2,
                areaFt2,
                r.fluidReynolds,
                r.fluidVelocity / kFps};
    }
}

// Non-finite values become -99999 so every column of the comma-separated line still holds a
// number.
std::string formatNumber(double v) {
    if (!std::isfinite(v))
        return "-99999";
    char b[64];
    std::snprintf(b, sizeof b, "%.6g", v);
    return b;
}

std::string formatResults(const CoilInput& in, const CoilGeometry& g, const RatingResult& r,
                          const std::vector<std::string>& notes) {
    std::string s = echo(in, g);
    s += kEol;
    s += "Capacity " + fmt("%.0f", r.capacity / kBtuPerHour) + " BTU/h, sensible " +
         fmt("%.0f", r.sensible / kBtuPerHour) + " BTU/h" + kEol;
    s += "Leaving air " + fmt("%.2f", cToF(r.airOutDryBulb)) + " F dry bulb, " +
         fmt("%.2f", cToF(r.airOutWetBulb)) + " F wet bulb, " + fmt("%.1f", r.airOutRh * 100.0) +
         " % relative humidity" + kEol;
    s += "Face velocity " + fmt("%.0f", r.faceVelocity / kFpm) + " ft/min, air pressure drop " +
         fmt("%.3f", r.airPressureDrop / kInchWater) + " in. of water" + kEol;
    s += "Air side: coefficient " + fmt("%.1f", r.airSideH) + " W/(m2 K), Reynolds number " +
         fmt("%.0f", r.airReynolds) + ", wetted surface " + fmt("%.0f", r.wetFraction * 100.0) + " %" + kEol;
    s += "Energy balance: air side " + fmt("%.0f", r.capacity / kBtuPerHour) + " BTU/h, tube side " +
         fmt("%.0f", r.airTubeSideCapacity / kBtuPerHour) + " BTU/h" + kEol;
    for (const auto& n : notes)
        s += n + kEol;
    // The marker is followed by a line break and one space. When a correlation was used outside
    // its range, a warning line, also followed by a space, comes before the numbers.
    s += resultsMarker(in.application) + kEol + " ";
    if (r.outsideCorrelationRange)
        s += std::string("POSSIBLE ERROR NEXT LINE") + kEol + " ";
    const std::vector<double> nums = resultNumbers(in, g, r);
    for (size_t i = 0; i < nums.size(); ++i) {
        if (i > 0)
            s += ",";
        if (in.application == Application::AirCooledCondenser && i == 1 && !std::isfinite(nums[i]))
            s += "****";
        else
            s += formatNumber(nums[i]);
    }
    // The number line ends with "@" before CR LF, and any circuit lines follow directly after it.
    s += std::string("@") + kEol;
    s += circuitLines(in, r);
    return s;
}

// Returns an empty string when there are no per-circuit results. Each line gives the circuit
// number from 1, its tubes, flow share in percent, outlet, capacity in BTU/h and pressure drop.
// Water coils show the outlet as a temperature in F and the drop in ft of water. Refrigerant coils
// show a temperature difference in F, or "****" when it is not known, and the drop in psi.
std::string circuitLines(const CoilInput& in, const RatingResult& r) {
    if (r.circuits.empty())
        return {};
    const bool water = in.application == Application::ChilledWater || in.application == Application::HotWater;
    std::string s = "CIRCUITS " + std::to_string(r.circuits.size()) + kEol;
    for (size_t k = 0; k < r.circuits.size(); ++k) {
        const CircuitResult& c = r.circuits[k];
        std::string outlet = "****";
        if (water)
            outlet = formatNumber(cToF(c.outlet));
        else if (c.outletKnown)
            outlet = formatNumber(deltaKToF(c.outlet));
        s += " " + std::to_string(k + 1) + "," + std::to_string(c.tubes) + "," +
             formatNumber(c.flowShare * 100.0) + "," + outlet + "," + formatNumber(c.capacity / kBtuPerHour) +
             "," + formatNumber(c.pressureDrop / (water ? kFootWater : kPsi)) + kEol;
    }
    return s;
}

std::string formatInputError(const std::string& message) {
    // The message follows "FIN" on its own line, indented by one space.
    return std::string("Error in the input data") + kEol + "FIN" + kEol + " " + message + kEol;
}

std::string formatFailure(const CoilInput& in, const std::vector<std::string>& reason) {
    // Echoes the geometry stored in the input itself, then FIN, then each reason line indented by
    // one space.
    std::string s = echo(in, in.geometry) + kEol + "FIN" + kEol;
    for (const auto& l : reason)
        s += " " + l + kEol;
    return s;
}

std::string formatNoResult(const CoilInput& in, const std::vector<std::string>& lines,
                           const std::string& designLimit) {
    // Unlike formatFailure there is no FIN line; an optional DESIGN LIMIT line comes before a
    // blank line and the caller's lines, which are not indented.
    std::string s = echo(in, in.geometry);
    if (!designLimit.empty())
        s += "DESIGN LIMIT " + designLimit + kEol;
    s += kEol;
    for (const auto& l : lines)
        s += l + kEol;
    return s;
}

} // namespace coilengine
