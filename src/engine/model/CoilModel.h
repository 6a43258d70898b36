#pragma once
// Rating of a finned-tube coil: air in cross-counterflow with identical circuits; each circuit is
// followed tube by tube and each tube in segments along its length, so superheated, two-phase and
// subcooled zones and partly wet surfaces are resolved. Wet surfaces by the enthalpy-potential method
// (Threlkeld, Braun).

#include "model/CoilInput.h"
#include "properties/Refrigerant.h"
#include "properties/SecondaryFluid.h"

#include <memory>
#include <string>
#include <vector>

namespace coilengine {

/// The flow search's first step from a guess: from the flow of the design's previous rating, and from a
/// caller's start value (a similar coil's flow, usually within a few per cent).
inline constexpr double kNextFlowStep = 1.1;
inline constexpr double kStartFlowStep = 1.02;
/// The DX evaporator's rating stands only with its outlet within this of the target enthalpy (kJ/kg).
inline constexpr double kOutletAcceptance = 0.5;
/// Largest relative difference between the heat the air gives and the heat the tube fluid takes that
/// a result may show.
inline constexpr double kEnergyBalanceTolerance = 0.005;

/// One circuit of a coil circuited tube by tube (input line 8).
struct CircuitResult {
    int tubes = 0;
    double flowShare = 0; // share of the coil's tube-side flow, 0..1
    /// Superheat (K, 0 while two-phase) of a DX evaporator's circuit, subcooling (K) of a condenser's,
    /// leaving fluid temperature (C) of a water coil's.
    double outlet = 0;
    bool outletKnown = true; // false: a condenser circuit that leaves not fully condensed
    double capacity = 0;     // W
    double pressureDrop = 0; // kPa between the headers
};

struct RatingResult {
    bool ok = false;
    std::string failure; // why no result (no marker is written then)
    bool impossibleSubcooling = false;

    double capacity = 0;            // W taken from the air (cooling coils) or given to it (heating coils)
    double sensible = 0;            // W
    double airTubeSideCapacity = 0; // W, the same heat on the tube side (energy balance)
    double airOutDryBulb = 0, airOutWetBulb = 0, airOutW = 0, airOutRh = 0; // C, C, kg/kg, 0..1
    double airInW = 0;
    double airPressureDrop = 0; // kPa
    double faceVelocity = 0;    // m/s
    double condensate = 0;      // kg/s
    double wetFraction = 0;     // 0..1
    double airSideH = 0;        // W/(m2 K)
    double airReynolds = 0;
    bool outsideCorrelationRange = false;
    double minSurfaceTemp = 0; // C, coldest outside surface (fin base) of any segment
    bool frost = false;        // the surface falls below 0 C where the air deposits moisture on it
    /// Notes for the report (a correlation outside its data, a flow outside sensible ranges).
    std::vector<std::string> notes;

    double tubeMassFlux = 0; // kg/(s m2) in one circuit

    // refrigerant
    double refrigerantFlow = 0;   // kg/s
    double tubePressureDrop = 0;  // kPa
    double superheatReached = 0;  // K
    double outletQuality = 1;     // DX evaporator: below 1 when the refrigerant leaves two-phase
    double subcoolingReached = 0; // K (valid when fullyCondensed)
    bool fullyCondensed = true;
    double refrigerantOutTemp = 0;
    double inletSaturationTemp = 0, outletSaturationTemp = 0;

    // water and glycol
    double fluidOutTemp = 0;  // C
    double fluidVelocity = 0; // m/s
    double fluidReynolds = 0;
    double fluidMassFlow = 0; // kg/s

    /// Each circuit, in the order of input line 8 (empty without it).
    std::vector<CircuitResult> circuits;
};

/// The refrigerant of an input file code (null when unknown), built once per process and shared: its
/// saturation tables are the costly part of a run, and it does not change once built.
std::shared_ptr<const Refrigerant> sharedRefrigerant(int code);

class CircuitSolver;

class CoilModel {
public:
    /// The refrigerant or liquid is made from the input's codes.
    explicit CoilModel(const CoilInput& input);
    ~CoilModel();
    [[nodiscard]] const Refrigerant* refrigerant() const { return refrigerant_.get(); }
    /// Rates the coil of the given geometry at the input's operating conditions. flowGuess (kg/s,
    /// whole coil; 0: none) starts the evaporator's flow search, as the flow of a similar coil; the
    /// search brackets the flow from there by guessStep (a factor above 1), which grows at each
    /// step when it is below kNextFlowStep (a guess known to be close).
    [[nodiscard]] RatingResult rate(const CoilGeometry& geometry, double flowGuess = 0,
                                    double guessStep = kNextFlowStep) const;
    /// Heat (W) that no coil of any size can exceed at these conditions: the air brought to the
    /// tube fluid's entering temperature (saturated, where it can give up moisture).
    [[nodiscard]] double maximumCapacity() const;
    /// DX evaporator, counter-cross circuits: false only when no circuit of any length can take
    /// mCircuit (kg/s) from the expansion valve to the outlet enthalpy hOutlet (kJ/kg) at the outlet
    /// pressure, on coils whose air side and surface per metre of tube are no better than those of
    /// `heat` and whose modelled segments are no longer than those of `segments`. The refrigerant takes
    /// heat only where it is colder than the entering air, that is below the bubble pressure of the
    /// air's dry bulb; the friction the flow needs to gain that enthalpy in the shortest tube the air
    /// side allows must fit between that pressure and the outlet's. The bound uses the least friction
    /// (at the highest pressure of that span) and the most heat per metre (at the coldest refrigerant
    /// the pressure reached so far allows), so it never refuses a flow the rating carries.
    [[nodiscard]] bool circuitMayCarry(const CoilGeometry& heat, const CoilGeometry& segments,
                                       double mCircuit, double hOutlet) const;

private:
    // one rating per application, on the circuit solver of the coil's geometry
    [[nodiscard]] RatingResult rateDxEvaporator(const CoilGeometry& g, CircuitSolver& cs, double flowGuess,
                                                double guessStep) const;
    [[nodiscard]] RatingResult rateCondenser(const CoilGeometry& g, CircuitSolver& cs) const;
    [[nodiscard]] RatingResult rateWaterCoil(const CoilGeometry& g, CircuitSolver& cs) const;
    /// DX evaporator: the lowest temperature the refrigerant reaches anywhere in the coil (C).
    [[nodiscard]] double coldestRefrigerantTemp() const;

    CoilInput in_;
    std::shared_ptr<const Refrigerant> refrigerant_;
    std::unique_ptr<SecondaryFluid> liquid_;
    int segments_ = 4; // per tube along the finned length (fewer on very long circuits)
};

} // namespace coilengine
