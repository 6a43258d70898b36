#pragma once
// The flow and pressure solve of one circuit: the circuit is followed tube by tube in the tube fluid's
// order and each tube in segments along its length, with the air of the rows it passes; the air leaving
// each row is passed to the next and the passes repeat until the rows settle. A segment is a small
// crossflow exchanger, dry or wet (enthalpy potential, Threlkeld and Braun).

#include "correlations/AirSide.h"
#include "model/CoilInput.h"
#include "properties/Refrigerant.h"
#include "properties/SecondaryFluid.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace coilengine {

struct Air {
    double t = 0; // C
    double w = 0; // kg/kg
};

/// Heat-transfer and pressure-drop multipliers of inner-grooved tubes over smooth ones.
struct Enhancement {
    double singlePhase = 1.0, twoPhase = 1.0, pressure = 1.0;
};

/// State of the tube-side fluid at one point: temperature, capacity rate, inside coefficient,
/// pressure gradient.
struct FluidPoint {
    double t = 0;
    double capacity = 0; // W/K (very large in a pure two-phase flow)
    double hIn = 0;      // W/(m2 K)
    double dpdz = 0;     // Pa/m
    double x = 0;
    bool twoPhase = false;
    double hBubble = 0, hDew = 0; // kJ/kg, saturated liquid and vapour at this pressure (refrigerants)
};

/// Fluid state carried along a circuit.
struct FluidState {
    double p = 0; // kPa (refrigerant)
    double h = 0; // kJ/kg (refrigerant)
    double t = 0; // C (liquids)
};

/// One circuit of a line-8 coil in a solve: its flow, outlet state, heat and pressure drop.
struct CircuitOutcome {
    double m = 0; // kg/s
    FluidState out;
    double q = 0;  // W into the tube fluid
    double dp = 0; // kPa between the headers
};

/// One of the coil's identical circuits with the air of every row it passes; or, for a coil circuited
/// tube by tube (input line 8), every circuit with the air of every tube place, the circuits fed from
/// one inlet header and joined in one outlet header.
class CircuitSolver {
public:
    CircuitSolver(const CoilInput& in, const CoilGeometry& g, const Refrigerant* ref,
                  const SecondaryFluid* liq, int segments);

    double airMassFlow() const { return mAir_; }
    const Air& airInlet() const { return airIn_; }
    double airPressure() const { return pAir_; }
    double rhoIn() const { return rhoIn_; }
    double faceVelocity() const { return faceVelocity_; }
    const AirSideCoefficients& airCoefficients() const { return air_; }

    /// The most heat (W) a metre of tube can take from air that enters no warmer and no moister than
    /// the coil's entering air, into a tube fluid at tFluid (C): whichever is less of the air passing
    /// that metre brought to the fluid's state and the air-side conductance with the fins' efficiency at
    /// its highest, each on the larger of the dry and the wet (enthalpy) potential. No segment takes more.
    double heatPerLengthBound(double tFluid) const;
    /// The longest stretch of actual tube one modelled segment stands for (m).
    double longestSegment() const;

    struct Outcome {
        FluidState out;
        double pIn = 0;
        double q = 0; // W into the tube fluid, whole coil
        Air airOut;
        double wetArea = 0; // share of the outside surface
        double minSurfaceTemp = 1e9;
        bool frost = false;
        bool pressureLost = false;
        bool converged = false;
        /// Tube by tube: each circuit (the outlet state above is the outlet header's, mixed).
        std::vector<CircuitOutcome> circuits;
    };

    /// Solves the circuit for a fluid mass flow per circuit (kg/s). For a refrigerant whose outlet
    /// pressure is fixed (evaporator), fixedOutletPressure > 0 and the inlet pressure is found. Tube by
    /// tube, the coil's flow (mCircuit times the circuits) shares itself among the circuits so that
    /// each has the same pressure drop between the headers.
    Outcome solve(double mCircuit, FluidState inlet, double fixedOutletPressure);

    /// Properties of a refrigerant state (p, h).
    FluidPoint evaluate(const FluidState& s, double m, double flux) const;

private:
    Outcome passes(double mCircuit, FluidState inlet, double fixedOutletPressure);
    Outcome tubePasses(double mCircuit, FluidState inlet, double fixedOutletPressure);

    /// What following one circuit tube by tube gives in a pass.
    struct CircuitPass {
        FluidState out;
        double q = 0, wet = 0, minSurface = 1e9;
        bool frost = false, lost = false;
    };
    /// Follows circuit c of a line-8 coil with flow m from the inlet state s; adds the air leaving
    /// each of its segments (enthalpy and humidity, times the share of the segment) to sumH and sumW.
    CircuitPass followCircuit(size_t c, double m, FluidState s, std::vector<double>& sumH,
                              std::vector<double>& sumW);
    void layTubes(int segments);

    /// A neighbouring tube's pull on a segment through the fins between their collars: the fins'
    /// conductance (W/K, for one actual tube's segment) and the neighbour's latest collar temperature.
    struct FinBridge {
        double g = 0;
        double t = 0;
    };
    /// A segment's collar tied to its neighbours through the fins: their conductance (W/K) and mean
    /// temperature in; the collar's temperature and the air side's conductance (W/K) out.
    struct FinLink {
        double g = 0, t = 0;
        double wall = 0, uAir = 0;
    };
    /// The neighbours of a tube (identical circuits: its index in the circuit; tube by tube: its place)
    /// and the fins' conductance to each for one actual tube's segment (W/K).
    using Neighbours = std::vector<std::vector<std::pair<int, double>>>;
    void neighboursOfIdenticalCircuits(double gSame, double gDiagonal);
    void neighboursOfPlaces();
    /// Fills bridges_ for the segment at position j of tube (or place) i with its neighbours' latest
    /// collars (none for a neighbour not yet followed).
    void gatherBridges(const Neighbours& nb, int i, int j);
    /// Whether two places' segments at position j meet the same neighbours in the last pass.
    bool sameBridges(int placeA, int placeB, int j) const;
    /// A segment's collar temperature just found. The identical circuits' neighbours followed after it
    /// see it already; tube by tube, every circuit sees the last pass's, so that equal circuits in
    /// equal air see the same and a pass follows them once.
    void recordCollar(size_t at, double t);
    double newestCollar(size_t at) const;
    /// Ends a pass; returns the largest change of a collar temperature over it, scaled to the rows'
    /// tolerance.
    double settleBridges();
    /// Where a segment's results add up: heat (W), wetted share, leaving air enthalpy and humidity
    /// (each times the share of the segment).
    struct SegmentSums {
        double& q;
        double& wet;
        double& h;
        double& w;
    };
    /// One segment of a tube (standing for wt tubes of its row): rated, split where the refrigerant
    /// crosses a phase boundary; advances the fluid state s and the heat flux.
    /// The fins also carry heat to or from the neighbouring tubes (bridges_, into the tube fluid but
    /// not the air); the segment's collar temperature goes to tRecord.
    void followSegment(const Air& a, size_t cell, double mAirSeg, double wt, double m, FluidState& s,
                       double& flux, SegmentSums sums, const AirSideCoefficients& air, double etaDry,
                       double& tRecord) const;

    size_t idx(int r, int j) const { return static_cast<size_t>(r) * nSeg_ + j; }
    double minPressure() const { return ref_ ? ref_->bubblePressure(ref_->minTemperatureC()) : 0.0; }

    void advance(FluidState& s, double m, double q, double dpKPa) const;

    /// Heat (W) from the air into the tube fluid over one segment; fills the leaving air.
    double segment(const Air& a, size_t cell, double mAir, const FluidPoint& fp, double weight, Air& out,
                   bool& wet, const AirSideCoefficients& air, double etaDry, FinLink& link) const;
    /// The segment's exchange with the air for a tube side of temperature fp.t behind rIn (K/W).
    double segmentAir(const Air& a, size_t cell, double mAir, const FluidPoint& fp, double aOut, double cpA,
                      double cAir, double rIn, double rOutDry, Air& out, bool& wet,
                      const AirSideCoefficients& air) const;

    const CoilInput& in_;
    const CoilGeometry& g_;
    const Refrigerant* ref_;
    const SecondaryFluid* liq_;
    int nSeg_;
    Enhancement enh_;
    double pAir_ = 101.325, mAir_ = 0, rhoIn_ = 1.2, faceVelocity_ = 0;
    Air airIn_;
    AirSideCoefficients air_;
    double etaDry_ = 1;
    int tubesPerCircuit_ = 1;
    std::vector<int> rowOfTube_, tubesInRow_;
    std::vector<double> tubeWeight_; // actual tubes each modelled tube stands for
    double totalWeight_ = 1;
    std::vector<Air> grid_;
    double segLen_ = 0, aOut_ = 0, aIn_ = 0, rWall_ = 0, areaIn_ = 0;
    double dOverL_ = 0, cT_ = 2.6;
    // coldest surface of the last pass and whether moist air met a surface below 0 C
    mutable double minSurface_ = 1e9;
    mutable bool frost_ = false;
    mutable std::vector<std::pair<double, double>> dewCache_; // per grid cell: humidity ratio, dew point
    double lastDp_ = 0;

    // tube by tube (line 8): a place is a tube of the face, (row - 1) x tubes per row + (tube - 1)
    bool tubeByTube_ = false;
    std::vector<std::vector<int>> circuitPlaces_; // per circuit, its tubes' places in the fluid's order
    std::vector<std::vector<double>> bendLength_; // per circuit, the bend after each tube (m)
    std::vector<int> alike_;                    // an earlier circuit with the same rows, bends and air, or -1
    std::vector<double> placeFactor_;           // face velocity factor per tube place in the row
    std::vector<AirSideCoefficients> placeAir_; // air-side coefficients per tube place in the row
    std::vector<double> placeEta_;              // dry surface efficiency per tube place in the row
    std::vector<Air> tubeGrid_;                 // air entering each tube's segments
    std::vector<double> shares_;                // each circuit's share of the coil's flow

    // heat carried through the fins between neighbouring tubes
    Neighbours tubeNeighbours_;      // per tube of the identical circuit
    Neighbours placeNeighbours_;     // per tube place (tube by tube)
    std::vector<double> bridgeT_;    // collar temperature per tube (or place) and segment
    double bridgeChange_ = 0;        // the largest change of one in this pass
    std::vector<double> collarStep_; // each one's last change
    std::vector<double> collarNew_;  // tube by tube: this pass's
    std::vector<Air> step_;          // each air cell's last change
    /// Moves the air cells and the collars on by `ahead` times their last steps.
    void leapAhead(std::vector<Air>& cells, double ahead);
    bool bridgesReady_ = false;
    std::vector<FinBridge> bridges_; // the segment being followed
};

} // namespace coilengine
