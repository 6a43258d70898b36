#pragma once
// One calculation as the engine input file describes it, converted to SI.

#include "model/CoilGeometry.h"

#include <string>

namespace coilengine {

enum class Application { DxEvaporator = 1, AirCooledCondenser = 2, ChilledWater = 3, HotWater = 4 };
enum class Mode { Rating = 0, DesignLength = 1, DesignRows = 2 };

/// Simplifications that some published lumped models make, for validating against them. The default is
/// the complete physics; the input file cannot change it.
struct ModelAssumptions {
    /// The boiling (two-phase) tube-side resistance stays in series with the wet air side in the
    /// enthalpy potential. False: it is left out, as models do whose saturated-air slope between the
    /// refrigerant's inlet and outlet temperatures is zero in the two-phase zone.
    bool boilingResistanceWhenWet = true;
    /// Refrigerant pressure drop (friction and return bends). False: the saturation temperature stays
    /// at the outlet value along the whole circuit.
    bool refrigerantPressureDrop = true;
    /// False: the circuits of the geometry. True: one circuit per tube in the face.
    bool circuitPerFaceTube = false;
    /// The fins carry heat between neighbouring tubes at different temperatures. False: every tube's fin
    /// ends halfway to its neighbours, as lumped models take it.
    bool finConductionBetweenTubes = true;
};

struct CoilInput {
    Application application = Application::DxEvaporator;
    Mode mode = Mode::Rating;
    CoilGeometry geometry;
    int finMaterial = 1, tubeMaterial = 1;

    // air
    double airVolumeFlow = 1.0; // m3/s at the entering state
    double airDryBulb = 27.0;   // C
    double airWetBulb = 19.0;   // C
    double altitude = 0.0;      // m

    // refrigerant (DX evaporator, condenser)
    int refrigerantCode = 2;
    double evaporatingTemp = 5.0; // C, saturated (dew) at the coil outlet
    double liquidTemp = 40.0;     // C at the expansion valve
    double superheat = 5.0;       // K
    double condensingTemp = 45.0; // C, saturated (dew) at the coil inlet
    double gasInletTemp = 70.0;   // C
    double subcooling = 5.0;      // K, required
    double refrigerantFlow = 0.0; // kg/s for the whole coil; 0 = find it from the subcooling

    // water and glycol coils
    int fluidCode = 40;
    double concentration = 0.0;  // % by mass
    double fluidInletTemp = 7.0; // C
    double fluidFlow = 0.0;      // m3/s

    // margins
    double foulingAir = 0.0;  // m2 K/W
    double foulingTube = 0.0; // m2 K/W
    double safetyPercent = 0.0;

    // design
    double requiredCapacity = 0.0; // W
    double compressorPower = 0.0;  // W
    double limit = 0.0;            // max finned length (m) or rows
    double maxFaceVelocity =
        0.0; // m/s; design by finned length keeps the face velocity at or below it (0: none)

    // Where the searches start (0: their own start). A caller that has sized a similar coil passes its
    // answer; the searches take fewer ratings and end within their tolerances of where they end from
    // their own start.
    double startLength = 0.0;  // m, design by finned length
    double startFlow = 0.0;    // kg/s for the whole coil, the DX evaporator's flow search
    double startDrop = 0.0;    // kPa, the DX evaporator's circuit pressure drop
    bool startAirOut = false;  // the DX evaporator's rows start from the air a similar coil leaves
    double startAirOutT = 0.0; // C
    double startAirOutW = 0.0; // kg/kg

    ModelAssumptions assumptions;
};

} // namespace coilengine
