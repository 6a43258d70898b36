#include "model/CoilModel.h"

#include "correlations/AirSide.h"
#include "correlations/TubeSide.h"
#include "properties/Psychrometrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>

namespace coilengine {

namespace {

struct Air {
    double t = 0; // C
    double w = 0; // kg/kg
};

/// Heat-transfer and pressure-drop multipliers of inner-grooved tubes over smooth ones.
struct Enhancement {
    double singlePhase = 1.0, twoPhase = 1.0, pressure = 1.0;
};

Enhancement enhancementOf(TubeSurface s) {
    switch (s) {
    case TubeSurface::InnerGrooved:
        return {1.4, 1.8, 1.3};
    case TubeSurface::Rifled:
        return {1.5, 1.9, 1.35};
    case TubeSurface::RifledHighFin:
        return {1.6, 2.2, 1.5};
    case TubeSurface::CrossGrooved:
        return {1.6, 2.0, 1.45};
    default:
        return {1.0, 1.0, 1.0};
    }
}

/// Effectiveness of one tube segment in crossflow: air unmixed, tube fluid mixed.
double effectiveness(double ntu, double cAir, double cFluid) {
    if (ntu <= 0)
        return 0;
    if (cFluid >= 1e8 * cAir)
        return 1.0 - std::exp(-ntu);
    if (cAir <= cFluid) {
        const double cr = cAir / cFluid;
        return (1.0 - std::exp(-cr * (1.0 - std::exp(-ntu)))) / cr;
    }
    const double cr = cFluid / cAir;
    return 1.0 - std::exp(-(1.0 - std::exp(-cr * ntu)) / cr);
}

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

/// A pass over the coil has settled when no row's air temperature moves by more than this (K).
constexpr double kRowTolerance = 2e-4;

/// Fluid state carried along a circuit.
struct FluidState {
    double p = 0; // kPa (refrigerant)
    double h = 0; // kJ/kg (refrigerant)
    double t = 0; // C (liquids)
};

class CircuitSolver {
public:
    CircuitSolver(const CoilInput& in, const CoilGeometry& g, const Refrigerant* ref,
                  const SecondaryFluid* liq, int segments)
        : in_(in), g_(g), ref_(ref), liq_(liq), nSeg_(segments), enh_(enhancementOf(g.surface)) {
        pAir_ = psychro::pressureAtAltitude(in.altitude);
        airIn_.t = in.airDryBulb;
        airIn_.w = std::max(psychro::humidityRatioFromWetBulb(in.airDryBulb, in.airWetBulb, pAir_), 0.0);
        const double v = psychro::specificVolume(airIn_.t, airIn_.w, pAir_);
        mAir_ = in.airVolumeFlow / v; // dry air kg/s
        rhoIn_ = (1.0 + airIn_.w) / v;
        faceVelocity_ = in.airVolumeFlow / g.faceArea;
        const double mu = psychro::airViscosity(airIn_.t);
        const double k = psychro::airConductivity(airIn_.t);
        const double cp = psychro::humidSpecificHeat(airIn_.w) * 1000.0;
        air_ = airSideCoefficients(g, faceVelocity_, rhoIn_, mu, cp, cp * mu / k);
        etaDry_ = surfaceEfficiency(g, finEfficiency(g, air_.h));

        // circuit layout: the refrigerant enters in the last row (air leaving side) and works forward
        // (counter-cross), or enters in the first row and works back (parallel-cross); a circuit
        // shorter than the coil is deep is followed through every row with shorter tubes
        tubesPerCircuit_ =
            std::max(g.rows, static_cast<int>(std::lround(double(g.rows) * g.tubesPerRow / g.circuits)));
        // long circuits resolve their zones with fewer segments per tube
        nSeg_ = std::clamp(200 / tubesPerCircuit_, 1, nSeg_);
        rowOfTube_.resize(tubesPerCircuit_);
        tubesInRow_.assign(g.rows, 0);
        const bool parallel = g.arrangement == CircuitArrangement::ParallelCross;
        for (int k = 0; k < tubesPerCircuit_; ++k) {
            const int step = static_cast<int>(std::floor(double(k) * g.rows / tubesPerCircuit_));
            const int r = parallel ? step : g.rows - 1 - step;
            rowOfTube_[k] = std::clamp(r, 0, g.rows - 1);
            ++tubesInRow_[rowOfTube_[k]];
        }
        // Identical circuits cannot always spread their tubes evenly over the rows (10 tubes over 3
        // rows: 4, 3, 3), and the tube count per circuit is rounded. Each tube of a circuit therefore
        // stands for the share of its row that falls to it, so that every row keeps its real surface
        // and the circuit its real length.
        tubeWeight_.resize(tubesPerCircuit_);
        for (int k = 0; k < tubesPerCircuit_; ++k)
            tubeWeight_[k] = double(g.tubesPerRow) / (double(g.circuits) * tubesInRow_[rowOfTube_[k]]);
        totalWeight_ = double(g.rows) * g.tubesPerRow / g.circuits;
        grid_.assign(static_cast<size_t>(g.rows) * nSeg_, airIn_);
        dewCache_.assign(grid_.size(), {-1.0, 0.0});
        segLen_ = g.length / nSeg_;
        aOut_ = g.aOutPerLen * segLen_;
        aIn_ = g.aInPerLen * segLen_;
        rWall_ = std::log(g.dOut / g.dIn) / (2.0 * M_PI * g.tubeK * segLen_);
        areaIn_ = M_PI * g.dIn * g.dIn / 4.0;
        // the flow starts to develop again after every return bend
        dOverL_ = g.dIn / g.length;
        // hydrocarbons have their own transition to the gravity-driven condensing regime
        cT_ = ref && ref->name() == "R290" ? 1.6 : 2.6;
    }

    double airMassFlow() const { return mAir_; }
    const Air& airInlet() const { return airIn_; }
    double airPressure() const { return pAir_; }
    double rhoIn() const { return rhoIn_; }
    double faceVelocity() const { return faceVelocity_; }
    const AirSideCoefficients& airCoefficients() const { return air_; }

    /// The most heat (W) a metre of tube can take from air that enters no warmer and no moister than
    /// the coil's entering air, into a tube fluid at tFluid (C): whichever is less of the air passing
    /// that metre brought to the fluid's state and the air-side conductance with fins of efficiency 1,
    /// each on the larger of the dry and the wet (enthalpy) potential. segment() takes no more.
    double heatPerLengthBound(double tFluid) const {
        const double cpMax = psychro::humidSpecificHeat(airIn_.w); // kJ/(kg K), the moistest air
        const double potential = std::max(cpMax * (airIn_.t - tFluid),
                                          psychro::enthalpy(airIn_.t, airIn_.w) -
                                              psychro::saturatedEnthalpy(tFluid, pAir_)); // kJ/kg
        if (!(potential > 0))
            return 0;
        // the fins are no more efficient than with the flattest saturation slope the surface can see
        // (the fluid's own temperature, the coldest it can be); the dry fin has the factor 1
        const double slope = (psychro::saturatedEnthalpy(tFluid + 0.5, pAir_) -
                              psychro::saturatedEnthalpy(tFluid - 0.5, pAir_)) /
                             cpMax;
        const double eta = surfaceEfficiency(g_, finEfficiency(g_, air_.h, std::sqrt(std::min(slope, 1.0))));
        const double airPerLength = mAir_ / (g_.tubesPerRow * g_.length); // kg/(s m)
        const double conductance = eta * air_.h * g_.aOutPerLen / (psychro::humidSpecificHeat(0) * 1000.0);
        return std::min(airPerLength, conductance) * potential * 1000.0;
    }
    /// The longest stretch of actual tube one modelled segment stands for (m).
    double longestSegment() const {
        return segLen_ * *std::max_element(tubeWeight_.begin(), tubeWeight_.end());
    }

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
    };

    /// Solves the circuit for a fluid mass flow per circuit (kg/s). For a refrigerant whose outlet
    /// pressure is fixed (evaporator), fixedOutletPressure > 0 and the inlet pressure is found.
    Outcome solve(double mCircuit, FluidState inlet, double fixedOutletPressure) {
        Outcome o = passes(mCircuit, inlet, fixedOutletPressure);
        if (!o.converged && !o.pressureLost) // a slow solve goes on from where it stopped
            o = passes(mCircuit, inlet, fixedOutletPressure);
        return o;
    }

private:
    Outcome passes(double mCircuit, FluidState inlet, double fixedOutletPressure) {
        Outcome o;
        double dpGuess = lastDp_;
        const double dpMax =
            ref_ ? std::max(ref_->bubblePressure(ref_->maxTemperatureC()) - fixedOutletPressure, 1.0) : 0;
        const int maxIter = 120;
        double qLow = 1e300, qHigh = -1e300; // heat over the last passes
        double dpShare = 0.7, lastStep = 0;   // the evaporator's pressure-drop steps
        for (int iter = 0; iter < maxIter; ++iter) {
            FluidState s = inlet;
            if (fixedOutletPressure > 0)
                s.p = fixedOutletPressure + dpGuess;
            o.pIn = s.p;
            std::vector<double> sumH(grid_.size(), 0.0), sumW(grid_.size(), 0.0);
            double wetArea = 0;
            double qCircuit = 0;
            minSurface_ = 1e9;
            frost_ = false;
            double flux = 8000.0;
            bool lost = false;
            for (int k = 0; k < tubesPerCircuit_; ++k) {
                const int r = rowOfTube_[k];
                const double wt = tubeWeight_[k];
                const double mAirSeg = mAir_ / g_.circuits / (tubesInRow_[r] * nSeg_);
                for (int sg = 0; sg < nSeg_; ++sg) {
                    const int j = (k % 2 == 0) ? sg : nSeg_ - 1 - sg;
                    const Air a = grid_[idx(r, j)];
                    // A segment in which the refrigerant crosses a phase boundary (dew or bubble
                    // line) is split there, each part rated with its own phase; the results then
                    // move smoothly as a zone boundary passes from one segment into the next.
                    double left = 1.0; // share of the segment still to rate
                    for (int part = 0; part < 3 && left > 1e-9; ++part) {
                        const FluidPoint fp = evaluate(s, mCircuit, flux);
                        Air aOut;
                        bool wet = false;
                        double q = segment(a, idx(r, j), mAirSeg * left, fp, wt * left, aOut, wet);
                        double share = left;
                        if (ref_ && part < 2) {
                            const double hNew = s.h + q / (mCircuit * 1000.0);
                            for (const double b : {fp.hBubble, fp.hDew}) {
                                if ((s.h - b) * (hNew - b) < 0 && std::fabs(s.h - b) > 1e-9) {
                                    share = left * (b - s.h) / (hNew - s.h);
                                    q *= share / left;
                                    break;
                                }
                            }
                        }
                        if (wet)
                            wetArea += wt * share;
                        flux = std::fabs(q) / (aIn_ * wt * share);
                        qCircuit += q;
                        advance(s, mCircuit, q, fp.dpdz * segLen_ * wt * share / 1000.0);
                        if (share < left) // just across the boundary, so the next part sees the new phase
                            s.h += q > 0 ? 1e-7 : -1e-7;
                        const double hOut = psychro::enthalpy(aOut.t, aOut.w);
                        sumH[idx(r, j)] += hOut * share;
                        sumW[idx(r, j)] += aOut.w * share;
                        left -= share;
                    }
                    if (ref_ && s.p < minPressure()) {
                        lost = true;
                        s.p = minPressure();
                    }
                }
                if (k + 1 < tubesPerCircuit_) { // return bend: its length plus a loss of 30 diameters
                    const FluidPoint fp = evaluate(s, mCircuit, flux);
                    const double lBend =
                        M_PI * (rowOfTube_[k + 1] == r ? g_.pt : g_.pl) / 2.0 + 30.0 * g_.dIn;
                    advance(s, mCircuit, 0.0, fp.dpdz * lBend / 1000.0);
                }
            }
            // mix each row's air and pass it on to the next row
            double change = 0;
            std::vector<Air> outRow(grid_.size());
            for (int r = 0; r < g_.rows; ++r)
                for (int j = 0; j < nSeg_; ++j) {
                    Air m = grid_[idx(r, j)];
                    if (tubesInRow_[r] > 0) {
                        const double h = sumH[idx(r, j)] / tubesInRow_[r];
                        m.w = sumW[idx(r, j)] / tubesInRow_[r];
                        m.t = psychro::dryBulbFromEnthalpy(h, m.w);
                    }
                    outRow[idx(r, j)] = m;
                }
            // A segment at the edge between wet and dry can switch back and forth from pass to pass
            // and hold the rows in a small cycle; after the first passes the air moves only half
            // way to each pass's new state, which damps such a cycle onto its fixed point.
            const double relax = iter >= 60 ? 0.5 : 1.0;
            for (int r = 1; r < g_.rows; ++r)
                for (int j = 0; j < nSeg_; ++j) {
                    const Air& nv = outRow[idx(r - 1, j)];
                    Air& cell = grid_[idx(r, j)];
                    change = std::max(change, std::fabs(nv.t - cell.t));
                    cell.t += relax * (nv.t - cell.t);
                    cell.w += relax * (nv.w - cell.w);
                }
            double hSum = 0, wSum = 0;
            for (int j = 0; j < nSeg_; ++j) {
                const Air& a = outRow[idx(g_.rows - 1, j)];
                hSum += psychro::enthalpy(a.t, a.w);
                wSum += a.w;
            }
            o.airOut.w = wSum / nSeg_;
            o.airOut.t = psychro::dryBulbFromEnthalpy(hSum / nSeg_, o.airOut.w);
            o.out = s;
            o.q = qCircuit * g_.circuits;
            o.wetArea = wetArea / (totalWeight_ * nSeg_);
            o.minSurfaceTemp = minSurface_;
            o.frost = frost_;
            o.pressureLost = lost;
            const double dpNew = o.pIn - s.p;
            const double dpChange =
                fixedOutletPressure > 0 ? (lost ? 1e300 : std::fabs(dpNew - dpGuess)) : 0.0;
            if (fixedOutletPressure > 0) {
                // The pressure drop feeds back on the saturation temperature: a higher inlet
                // pressure evaporates less and loses less pressure, steeply enough on long circuits
                // that steps of a fixed share swing ever wider. Each step moves the guess a share of
                // the way to the new drop; the share halves whenever the steps change direction and
                // grows back while they keep it. A circuit that ran out of pressure needs more drop.
                const double step = lost ? std::max(dpGuess, 1.0) : dpNew - dpGuess;
                if (lastStep != 0 && (step > 0) != (lastStep > 0))
                    dpShare = std::max(0.5 * dpShare, 0.02);
                else if (lastStep != 0)
                    dpShare = std::min(1.5 * dpShare, 0.7);
                lastStep = step;
                dpGuess = std::clamp(dpGuess + (lost ? step : dpShare * step), 0.0, dpMax);
            }
            // the circuit runs out of pressure even with the most the fluid's range allows
            if (lost && (fixedOutletPressure <= 0 || dpGuess >= 0.999 * dpMax) && iter >= 3)
                break;
            if (change < kRowTolerance && dpChange < 1e-4 * std::max(1.0, dpNew) && iter > 0) {
                o.converged = !lost;
                break;
            }
            // wet/dry switching can leave a tiny limit cycle; that is converged for every purpose
            // when the rows move by hundredths of a kelvin or the heat by less than a thousandth over
            // the last passes (a fifth of the energy balance's tolerance)
            if (iter >= maxIter - 10) {
                qLow = std::min(qLow, qCircuit);
                qHigh = std::max(qHigh, qCircuit);
            }
            if (iter == maxIter - 1)
                o.converged = !lost && dpChange < 0.01 * std::max(1.0, dpNew) &&
                              (change < 0.02 || qHigh - qLow < 1e-3 * std::fabs(qCircuit));
        }
        lastDp_ = dpGuess;
        return o;
    }

public:

    /// Properties of a refrigerant state (p, h).
    FluidPoint evaluate(const FluidState& s, double m, double flux) const {
        FluidPoint fp;
        const double gFlux = m / areaIn_;
        auto singlePhase = [&](const PhaseProperties& pp) {
            const double re = gFlux * g_.dIn / pp.mu;
            const double pr = pp.cp * 1000.0 * pp.mu / pp.k;
            fp.hIn = tubeside::nusseltSinglePhase(re, pr, dOverL_) * pp.k / g_.dIn * enh_.singlePhase;
            fp.capacity = m * pp.cp * 1000.0;
            fp.dpdz = tubeside::darcyFriction(re) * gFlux * gFlux / (2.0 * pp.rho * g_.dIn) * enh_.pressure;
            fp.t = pp.t;
        };
        if (!ref_) {
            const LiquidProperties lp = liq_->at(s.t);
            singlePhase({s.t, 0, lp.rho, lp.cp, lp.mu, lp.k});
            return fp;
        }
        const Refrigerant::TwoPhasePoint state = ref_->twoPhase(s.p, s.h);
        const PhaseProperties& sl = state.liquid;
        const PhaseProperties& sv = state.vapour;
        const double x = state.x;
        fp.x = x;
        fp.hBubble = sl.h;
        fp.hDew = sv.h;
        if (x <= 0.0) {
            PhaseProperties l = ref_->liquid(ref_->liquidTemperature(s.h));
            singlePhase(l);
            return fp;
        }
        if (x >= 1.0) {
            singlePhase(ref_->vapour(ref_->vapourTemperature(s.h, s.p), s.p));
            return fp;
        }
        tubeside::TwoPhaseInput tp;
        tp.g = gFlux;
        tp.d = g_.dIn;
        tp.rhoL = sl.rho;
        tp.rhoV = sv.rho;
        tp.muL = sl.mu;
        tp.muV = sv.mu;
        tp.kL = sl.k;
        tp.cpL = sl.cp * 1000.0;
        tp.hfg = (sv.h - sl.h) * 1000.0;
        tp.pReduced = s.p / ref_->criticalPressure();
        tp.heatFlux = flux;
        const bool boiling = in_.application == Application::DxEvaporator;
        auto coefficient = [&](double q) {
            tp.x = q;
            if (boiling)
                return tubeside::evaporationCoefficient(tp);
            // the gravity-driven regime depends on the wall subcooling, itself heat flux / coefficient
            double dT = std::max(flux, 1.0) / tubeside::condensationCoefficient(tp, 1.0, cT_);
            double hc = 0;
            for (int i = 0; i < 4; ++i) {
                hc = tubeside::condensationCoefficient(tp, dT, cT_);
                dT = std::sqrt(dT * std::max(flux, 1.0) / hc);
            }
            return hc;
        };
        double h;
        if (boiling && x > 0.9) { // dry-out: fall towards the vapour coefficient
            const double re = gFlux * g_.dIn / sv.mu;
            const double hv =
                tubeside::nusseltSinglePhase(re, sv.cp * 1000.0 * sv.mu / sv.k, dOverL_) * sv.k / g_.dIn;
            const double w = (x - 0.9) / 0.1;
            h = (1.0 - w) * coefficient(0.9) + w * hv;
        } else {
            h = coefficient(x);
        }
        fp.hIn = h * enh_.twoPhase;
        tp.x = x;
        fp.dpdz = tubeside::twoPhasePressureGradient(tp) * enh_.pressure;
        fp.twoPhase = true;
        // the temperature along the glide is the refrigerant's own (zeotropic blends warm as they
        // evaporate and cool as they condense); a pure fluid's heat capacity rate is endless
        fp.t = state.t;
        fp.capacity = sv.t - sl.t > 0.01 ? m * state.dhdt * 1000.0 : 1e12;
        return fp;
    }

private:
    size_t idx(int r, int j) const { return static_cast<size_t>(r) * nSeg_ + j; }
    double minPressure() const { return ref_ ? ref_->bubblePressure(ref_->minTemperatureC()) : 0.0; }

    void advance(FluidState& s, double m, double q, double dpKPa) const {
        if (!in_.assumptions.refrigerantPressureDrop && ref_)
            dpKPa = 0;
        if (ref_) {
            s.h += q / (m * 1000.0);
            s.p -= dpKPa;
        } else {
            const LiquidProperties lp = liq_->at(s.t);
            s.t += q / (m * lp.cp * 1000.0);
            s.p -= dpKPa;
        }
    }

    /// Heat (W) from the air into the tube fluid over one segment; fills the leaving air.
    double segment(const Air& a, size_t cell, double mAir, const FluidPoint& fp, double weight, Air& out,
                   bool& wet) const {
        const double aOut = aOut_ * weight, aIn = aIn_ * weight, rWall = rWall_ / weight;
        const double cpA = psychro::humidSpecificHeat(a.w) * 1000.0;
        const double cAir = mAir * cpA;
        const double rIn = 1.0 / (fp.hIn * aIn) + in_.foulingTube / aIn + rWall;
        const double rOutDry = 1.0 / (etaDry_ * air_.h * aOut) + in_.foulingAir / (etaDry_ * aOut);
        const double uaDry = 1.0 / (rOutDry + rIn);
        const double eDry = effectiveness(uaDry / std::min(cAir, fp.capacity), cAir, fp.capacity);
        const double qDry = eDry * std::min(cAir, fp.capacity) * (a.t - fp.t);
        wet = false;
        out = a;
        double q = qDry;
        // surface temperature at the air inlet side of the segment
        const double tSurface = fp.t + (a.t - fp.t) * rIn / (rIn + rOutDry);
        minSurface_ = std::min(minSurface_, tSurface);
        if (fp.t < a.t) {
            if (psychro::saturationHumidityRatio(tSurface, pAir_) < a.w) {
                // the air of a cell meets several tubes of its row in one pass: its dew point once
                auto& cached = dewCache_[cell];
                if (cached.first != a.w)
                    cached = {a.w, psychro::dewPoint(a.w, pAir_)};
                const double dew = cached.second;
                // enthalpy potential: saturated-air enthalpy slope at the fluid and at the surface
                const double hFluid = psychro::saturatedEnthalpy(fp.t, pAir_);
                const double bR = (psychro::saturatedEnthalpy(fp.t + 0.5, pAir_) -
                                   psychro::saturatedEnthalpy(fp.t - 0.5, pAir_)) *
                                  1000.0;
                const double tw = 0.5 * (tSurface + dew);
                const double bW = (psychro::saturatedEnthalpy(tw + 0.5, pAir_) -
                                   psychro::saturatedEnthalpy(tw - 0.5, pAir_)) *
                                  1000.0;
                const double finWet = finEfficiency(g_, air_.h, std::sqrt(bW / cpA));
                const double etaWet = surfaceEfficiency(g_, finWet);
                const double rOutWet = cpA / (etaWet * air_.h * aOut) + bW * in_.foulingAir / (etaWet * aOut);
                // a lumped model without the boiling resistance in the potential drops it here
                const bool tubeResistance = !fp.twoPhase || in_.assumptions.boilingResistanceWhenWet;
                const double uaH = 1.0 / (rOutWet + (tubeResistance ? bR * rIn : 0.0)); // kg/s
                const double cFluidH = fp.capacity / bR;                                // kg/s
                const double eWet = effectiveness(uaH / std::min(mAir, cFluidH), mAir, cFluidH);
                const double hA = psychro::enthalpy(a.t, a.w);
                const double qWet = eWet * std::min(mAir, cFluidH) * (hA - hFluid) * 1000.0;
                if (qWet > qDry) {
                    wet = true;
                    q = qWet;
                    const double hOut = hA - q / (mAir * 1000.0);
                    const double ntuO = etaWet * air_.h * aOut / cAir;
                    const double decay = std::exp(-ntuO);
                    const double hSurf = hA - (hA - hOut) / std::max(1.0 - decay, 1e-9);
                    const double tSurf = psychro::saturatedTemperatureFromEnthalpy(hSurf, pAir_);
                    minSurface_ = std::min(minSurface_, tSurf);
                    if (tSurf < 0.0)
                        frost_ = true;
                    double tOut = tSurf + (a.t - tSurf) * decay;
                    double wOut = (hOut - 1.006 * tOut) / (2501.0 + 1.86 * tOut);
                    wOut = std::clamp(wOut, 0.0, a.w);
                    const double wSat = psychro::saturationHumidityRatio(tOut, pAir_);
                    if (wOut > wSat) { // no supersaturation: leave on the saturation line
                        tOut = psychro::saturatedTemperatureFromEnthalpy(hOut, pAir_);
                        wOut = psychro::saturationHumidityRatio(tOut, pAir_);
                    }
                    out.w = wOut;
                    out.t = psychro::dryBulbFromEnthalpy(hOut, wOut);
                    return q;
                }
            }
        }
        out.t = a.t - q / cAir;
        return q;
    }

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
};

/// Illinois regula falsi for a decreasing or increasing f on [a, b] with a sign change.
double findRoot(const std::function<double(double)>& f, double a, double fa, double b, double fb, double tolX,
                double tolF, int maxIter) {
    int side = 0;
    double c = a;
    for (int i = 0; i < maxIter; ++i) {
        c = (a * fb - b * fa) / (fb - fa);
        const double fc = f(c);
        if (std::fabs(fc) < tolF || std::fabs(b - a) < tolX * std::fabs(c))
            return c;
        if ((fc > 0) == (fb > 0)) {
            b = c;
            fb = fc;
            if (side == -1)
                fa /= 2;
            side = -1;
        } else {
            a = c;
            fa = fc;
            if (side == 1)
                fb /= 2;
            side = 1;
        }
    }
    return c;
}

void fillAirResults(RatingResult& r, const CircuitSolver& cs, const CircuitSolver::Outcome& o,
                    const CoilGeometry& g) {
    const double p = cs.airPressure();
    const Air in = cs.airInlet();
    const double mAir = cs.airMassFlow();
    r.airInW = in.w;
    r.airOutDryBulb = o.airOut.t;
    r.airOutW = o.airOut.w;
    r.airOutWetBulb = psychro::wetBulb(o.airOut.t, o.airOut.w, p);
    r.airOutRh = std::min(psychro::relativeHumidity(o.airOut.t, o.airOut.w, p), 1.0);
    const double qAir =
        mAir * (psychro::enthalpy(in.t, in.w) - psychro::enthalpy(o.airOut.t, o.airOut.w)) * 1000.0;
    r.capacity = std::fabs(qAir);
    r.airTubeSideCapacity = std::fabs(o.q);
    r.sensible = std::fabs(mAir * psychro::humidSpecificHeat(in.w) * 1000.0 * (in.t - o.airOut.t));
    if (r.sensible > r.capacity || o.airOut.w >= in.w) // no moisture taken out: all of it is sensible
        r.sensible = r.capacity;
    r.condensate = std::max(mAir * (in.w - o.airOut.w), 0.0);
    r.wetFraction = o.wetArea;
    r.faceVelocity = cs.faceVelocity();
    const double rhoOut = (1.0 + o.airOut.w) / psychro::specificVolume(o.airOut.t, o.airOut.w, p);
    r.airPressureDrop = airPressureDrop(g, cs.airCoefficients(), cs.rhoIn(), rhoOut);
    r.airSideH = cs.airCoefficients().h;
    r.airReynolds = cs.airCoefficients().reynolds;
    r.outsideCorrelationRange = !cs.airCoefficients().inRange;
    if (!cs.airCoefficients().note.empty())
        r.notes.push_back(cs.airCoefficients().note);
    r.minSurfaceTemp = o.minSurfaceTemp;
    r.frost = o.frost && in.w > 0;
}

/// Largest relative difference between the heat the air gives and the heat the tube fluid takes that
/// a result may show.
constexpr double kEnergyBalanceTolerance = 0.005;

/// A result stands only when its solve converged and the air and tube sides carry the same heat;
/// otherwise it becomes a failure with the reason.
void checkResult(RatingResult& r, const CircuitSolver::Outcome& o) {
    if (o.pressureLost) {
        r.ok = false;
        r.failure = "The refrigerant pressure drop at this flow exceeds what the circuits can carry (the "
                    "pressure would fall below the fluid's range). Use more circuits or less flow.";
        return;
    }
    if (!o.converged) {
        r.ok = false;
        r.failure = "The air and tube-side temperatures do not settle for this coil.";
        return;
    }
    const double scale = std::max(r.capacity, r.airTubeSideCapacity);
    if (!(scale > 0) || std::fabs(r.capacity - r.airTubeSideCapacity) > kEnergyBalanceTolerance * scale) {
        char b[200];
        std::snprintf(b, sizeof b,
                      "The air side (%.0f W) and the tube side (%.0f W) do not agree within 0.5 %%.",
                      r.capacity, r.airTubeSideCapacity);
        r.ok = false;
        r.failure = b;
        return;
    }
    r.ok = true;
}

} // namespace

std::shared_ptr<const Refrigerant> sharedRefrigerant(int code) {
    static std::mutex lock;
    static std::map<int, std::shared_ptr<const Refrigerant>> built;
    const std::lock_guard<std::mutex> hold(lock);
    auto& r = built[code];
    if (!r)
        r = Refrigerant::fromCode(code);
    return r;
}

CoilModel::CoilModel(const CoilInput& input) : in_(input) {
    if (in_.application == Application::DxEvaporator || in_.application == Application::AirCooledCondenser)
        refrigerant_ = sharedRefrigerant(in_.refrigerantCode);
    else
        liquid_ =
            std::make_unique<SecondaryFluid>(static_cast<SecondaryKind>(in_.fluidCode), in_.concentration);
}

CoilModel::~CoilModel() = default;

double CoilModel::coldestRefrigerantTemp() const {
    // The pressure falls along the circuit, so the refrigerant is nowhere colder than the valve's
    // liquid flashed to the outlet pressure: for a blend that lies below the dew point by most of the
    // glide, for a pure fluid it is the evaporating temperature.
    if (!refrigerant_ || in_.application != Application::DxEvaporator)
        return in_.evaporatingTemp;
    const Refrigerant& ref = *refrigerant_;
    const double pOut = ref.dewPressure(in_.evaporatingTemp);
    const double flashed = ref.temperature(pOut, ref.liquid(in_.liquidTemp).h);
    return flashed < in_.evaporatingTemp - 0.01 ? flashed : in_.evaporatingTemp;
}

double CoilModel::maximumCapacity() const {
    const double p = psychro::pressureAtAltitude(in_.altitude);
    const double w = std::max(psychro::humidityRatioFromWetBulb(in_.airDryBulb, in_.airWetBulb, p), 0.0);
    const double mAir = in_.airVolumeFlow / psychro::specificVolume(in_.airDryBulb, w, p);
    const double hIn = psychro::enthalpy(in_.airDryBulb, w);
    switch (in_.application) {
    case Application::DxEvaporator:
        return mAir * (hIn - psychro::saturatedEnthalpy(coldestRefrigerantTemp(), p)) * 1000.0;
    case Application::ChilledWater:
        return mAir * (hIn - psychro::saturatedEnthalpy(in_.fluidInletTemp, p)) * 1000.0;
    case Application::HotWater:
        return mAir * psychro::humidSpecificHeat(w) * 1000.0 * (in_.fluidInletTemp - in_.airDryBulb);
    default:
        return mAir * psychro::humidSpecificHeat(w) * 1000.0 *
               (std::max(in_.gasInletTemp, in_.condensingTemp) - in_.airDryBulb);
    }
}

bool CoilModel::circuitMayCarry(const CoilGeometry& heatGeometry, const CoilGeometry& segmentGeometry,
                                double mCircuit, double hOutlet) const {
    // Air warmed by refrigerant warmer than itself reaches, in counter-cross circuits, only tubes further
    // upstream; in parallel-cross it could reach the useful part, and without pressure drop there is
    // nothing to bound.
    if (!refrigerant_ || in_.application != Application::DxEvaporator || !(mCircuit > 0) ||
        heatGeometry.arrangement != CircuitArrangement::CounterCross ||
        segmentGeometry.arrangement != CircuitArrangement::CounterCross || !in_.assumptions.refrigerantPressureDrop)
        return true;
    const Refrigerant& ref = *refrigerant_;
    const double tAir = in_.airDryBulb;
    if (!(tAir < ref.maxTemperatureC()))
        return true;
    const double pOut = ref.dewPressure(in_.evaporatingTemp);
    const double pUseful = ref.bubblePressure(tAir);
    if (!(pUseful > pOut))
        return true;
    // Upstream of pUseful the refrigerant gains nothing but what its liquid takes warming to the air's
    // temperature (with the work of the pressure on it, for safety).
    const PhaseProperties liquid = ref.liquid(std::max(in_.liquidTemp, tAir));
    const double pTop = ref.bubblePressure(ref.maxTemperatureC());
    const double hStart = liquid.h + std::max(pTop - pUseful, 0.0) / liquid.rho; // kJ/kg
    if (!(hOutlet > hStart))
        return true;
    CoilGeometry gh = heatGeometry, gs = segmentGeometry;
    gh.update();
    gs.update();
    const CircuitSolver heat(in_, gh, refrigerant_.get(), nullptr, segments_);
    const CircuitSolver segments(in_, gs, refrigerant_.get(), nullptr, segments_);
    // A segment's fluid state is taken at its start: its enthalpy rises by at most this much (kJ/kg)
    // on the friction of its start.
    const double window =
        heat.heatPerLengthBound(ref.bubbleTemperature(pOut)) * segments.longestSegment() / (mCircuit * 1000.0);
    constexpr int kSteps = 100;
    const double dh = (hOutlet - hStart) / kSteps;
    std::vector<double> friction(kSteps + 1); // Pa/m along the enthalpy, at pUseful (the least)
    for (int i = 0; i <= kSteps; ++i)
        friction[i] = heat.evaluate(FluidState{pUseful, hStart + i * dh, 0}, mCircuit, 8000.0).dpdz;
    const int span = static_cast<int>(std::ceil(window / dh)) + 1;
    // from the outlet back towards the valve: the pressure no circuit can be below at each enthalpy
    double p = pOut;
    for (int i = kSteps; i > 0; --i) {
        double least = friction[i];
        for (int j = std::max(0, i - 1 - span); j < i; ++j)
            least = std::min(least, friction[j]);
        // at a given enthalpy the refrigerant is no colder than at the least pressure it can have
        const double q = heat.heatPerLengthBound(ref.twoPhase(p, hStart + (i - 1) * dh).t); // W/m
        if (!(q > 0))
            return false;
        p += least * (mCircuit * dh * 1000.0 / q) / 1000.0; // kPa
        if (p >= pUseful)
            return false;
    }
    return true;
}

RatingResult CoilModel::rate(const CoilGeometry& geometryIn, double flowGuess) const {
    CoilGeometry g = geometryIn;
    if (in_.assumptions.circuitPerFaceTube)
        g.circuits = g.tubesPerRow;
    g.update();
    RatingResult r;
    CircuitSolver cs(in_, g, refrigerant_.get(), liquid_.get(), segments_);
    const int nc = g.circuits;
    const double areaIn = M_PI * g.dIn * g.dIn / 4.0;

    if (in_.application == Application::DxEvaporator) {
        const Refrigerant& ref = *refrigerant_;
        const double pOut = ref.dewPressure(in_.evaporatingTemp);
        const double hTarget = ref.vapour(in_.evaporatingTemp + in_.superheat, pOut).h;
        const double hIn = ref.liquid(in_.liquidTemp).h;
        FluidState inlet{pOut, hIn, 0};
        const Air a = cs.airInlet();
        const double qMax = cs.airMassFlow() *
                            (psychro::enthalpy(a.t, a.w) -
                             psychro::saturatedEnthalpy(coldestRefrigerantTemp(), cs.airPressure())) *
                            1000.0;
        if (qMax <= 0) {
            r.failure = "The entering air is not warmer than the refrigerant.";
            return r;
        }
        CircuitSolver::Outcome last;
        if (in_.refrigerantFlow > 0 && in_.mode == Mode::Rating) {
            // a given flow: the outlet state is the result, superheated or still two-phase
            const double m = in_.refrigerantFlow / nc;
            last = cs.solve(m, inlet, pOut);
            fillAirResults(r, cs, last, g);
            r.refrigerantFlow = in_.refrigerantFlow;
            r.tubePressureDrop = last.pIn - last.out.p;
            const FluidPoint outPoint = cs.evaluate(last.out, m, 0);
            r.refrigerantOutTemp = outPoint.t;
            r.outletSaturationTemp = ref.dewTemperature(last.out.p);
            r.outletQuality = outPoint.x >= 1.0 ? 1.0 : std::max(outPoint.x, 0.0);
            r.superheatReached = r.outletQuality >= 1.0 ? std::max(outPoint.t - r.outletSaturationTemp, 0.0) : 0.0;
            r.inletSaturationTemp = cs.evaluate(FluidState{last.pIn, hIn, 0}, m, 0).t;
            r.tubeMassFlux = m / areaIn;
            checkResult(r, last);
            return r;
        }
        // the settled solve nearest the target: where a segment between wet and dry settles either
        // way, neighbouring flows can straddle the target by more than the bracket closes on
        CircuitSolver::Outcome best;
        double bestM = 0;
        auto f = [&](double m) {
            last = cs.solve(m, inlet, pOut);
            if (last.converged && !last.pressureLost &&
                (bestM == 0 || std::fabs(last.out.h - hTarget) < std::fabs(best.out.h - hTarget))) {
                best = last;
                bestM = m;
            }
            if (last.pressureLost)
                return -1000.0;
            return last.out.h - hTarget;
        };
        // bracket the flow from a first guess (the previous rating's flow, or about 60 % of the
        // most the air can give), stepping by a factor, then close it with Illinois steps
        const bool guessed = flowGuess > 0;
        const double m0 = guessed ? flowGuess / nc : 0.6 * qMax / ((hTarget - hIn) * 1000.0) / nc;
        const double step = guessed ? 1.1 : 1.5;
        double mLo = m0, fLo = f(m0), mHi = m0, fHi = fLo;
        if (fLo > 0) {
            for (int i = 0; i < 30 && fHi > 0; ++i) {
                mLo = mHi;
                fLo = fHi;
                mHi *= step;
                fHi = f(mHi);
            }
        } else {
            for (int i = 0; i < 40 && fLo <= 0; ++i) {
                mHi = mLo;
                fHi = fLo;
                mLo /= step;
                fLo = f(mLo);
            }
        }
        if (fLo <= 0) {
            r.failure = "The coil cannot reach the required superheat with this air.";
            return r;
        }
        if (fHi > 0) {
            r.failure = "No refrigerant flow brings the outlet down to the required superheat.";
            return r;
        }
        double m = findRoot(f, mLo, fLo, mHi, fHi, 1e-7, 0.005, 60); // `last` holds its solve
        if ((!last.converged || std::fabs(last.out.h - hTarget) > 0.5) && bestM > 0) {
            last = best;
            m = bestM;
        }
        if (!last.converged || std::fabs(last.out.h - hTarget) > 0.5) {
            r.failure = "The refrigerant side does not settle (pressure drop too high for these circuits).";
            return r;
        }
        fillAirResults(r, cs, last, g);
        r.refrigerantFlow = m * nc;
        r.tubePressureDrop = last.pIn - last.out.p;
        const FluidPoint outPoint = cs.evaluate(last.out, m, 0);
        r.refrigerantOutTemp = outPoint.t;
        r.superheatReached = outPoint.t - ref.dewTemperature(last.out.p);
        const FluidPoint inPoint = cs.evaluate(FluidState{last.pIn, hIn, 0}, m, 0);
        r.inletSaturationTemp = inPoint.t;
        r.outletSaturationTemp = ref.dewTemperature(last.out.p);
        r.tubeMassFlux = m / areaIn;
        checkResult(r, last);
        return r;
    }

    if (in_.application == Application::AirCooledCondenser) {
        const Refrigerant& ref = *refrigerant_;
        const double pIn = ref.dewPressure(in_.condensingTemp);
        const double tGas = std::max(in_.gasInletTemp, in_.condensingTemp + 0.01);
        const double hIn = ref.vapour(tGas, pIn).h;
        FluidState inlet{pIn, hIn, 0};
        CircuitSolver::Outcome last;
        // subcooling reached; negative (as liquid-equivalent) while the refrigerant leaves two-phase
        auto subcool = [&](const CircuitSolver::Outcome& o) {
            const PhaseProperties sl = ref.saturatedLiquid(o.out.p);
            if (o.out.h <= sl.h)
                return sl.t - ref.liquidTemperature(o.out.h);
            return -(o.out.h - sl.h) / std::max(sl.cp, 0.5);
        };
        double m;
        bool flowFound = true;
        if (in_.refrigerantFlow > 0 && in_.mode == Mode::Rating) {
            m = in_.refrigerantFlow / nc;
            last = cs.solve(m, inlet, 0);
        } else {
            const double target = in_.subcooling;
            const double qMax = cs.airMassFlow() * psychro::humidSpecificHeat(cs.airInlet().w) * 1000.0 *
                                (tGas - in_.airDryBulb);
            const double hOutReq = ref.liquid(ref.bubbleTemperature(pIn) - in_.subcooling).h;
            auto f = [&](double mm) {
                last = cs.solve(mm, inlet, 0);
                if (last.pressureLost)
                    return -100.0 - mm;
                return subcool(last) - target;
            };
            double mHi = 1.2 * qMax / ((hIn - hOutReq) * 1000.0) / nc;
            double mLo = 0.005 * mHi;
            const double fLo = f(mLo);
            if (fLo < 0) {
                r.impossibleSubcooling = true;
                r.failure =
                    "Impossible subcooling: the coil cannot subcool the liquid that far with this air.";
                return r;
            }
            const double fHi = f(mHi);
            if (fHi > 0)
                m = mHi;
            else
                m = findRoot(f, mLo, fLo, mHi, fHi, 1e-6, 0.005, 40); // `last` holds its solve
            flowFound = fHi > 0 || std::fabs(subcool(last) - target) < 0.05;
        }
        fillAirResults(r, cs, last, g);
        r.refrigerantFlow = m * nc;
        r.tubePressureDrop = last.pIn - last.out.p;
        const double sc = subcool(last);
        r.fullyCondensed = sc >= 0 && !last.pressureLost;
        r.subcoolingReached = std::max(sc, 0.0);
        r.refrigerantOutTemp = cs.evaluate(last.out, m, 0).t;
        r.inletSaturationTemp = in_.condensingTemp;
        r.outletSaturationTemp = ref.bubbleTemperature(last.out.p);
        r.tubeMassFlux = m / areaIn;
        checkResult(r, last);
        if (r.ok && !flowFound) {
            r.ok = false;
            r.failure = "The refrigerant flow that gives the required subcooling was not found.";
        }
        return r;
    }

    // water and glycol coils
    const LiquidProperties lp = liquid_->at(in_.fluidInletTemp);
    const double mTotal = in_.fluidFlow * lp.rho;
    const double m = mTotal / nc;
    FluidState inlet{300.0, 0, in_.fluidInletTemp};
    const CircuitSolver::Outcome o = cs.solve(m, inlet, 0);
    fillAirResults(r, cs, o, g);
    r.fluidMassFlow = mTotal;
    r.fluidOutTemp = o.out.t;
    r.tubePressureDrop = inlet.p - o.out.p;
    r.fluidVelocity = m / (lp.rho * areaIn);
    r.fluidReynolds = m / areaIn * g.dIn / lp.mu;
    r.tubeMassFlux = m / areaIn;
    checkResult(r, o);
    return r;
}

} // namespace coilengine
