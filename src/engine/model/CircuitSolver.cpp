#include "model/CircuitSolver.h"

#include "correlations/TubeSide.h"
#include "properties/Psychrometrics.h"

#include <algorithm>
#include <cmath>

namespace coilengine {

namespace {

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

/// A pass over the coil has settled when no row's air temperature moves by more than this (K).
constexpr double kRowTolerance = 2e-4;

} // namespace

CircuitSolver::CircuitSolver(const CoilInput& in, const CoilGeometry& g, const Refrigerant* ref,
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

CircuitSolver::Outcome CircuitSolver::solve(double mCircuit, FluidState inlet, double fixedOutletPressure) {
    Outcome o = passes(mCircuit, inlet, fixedOutletPressure);
    if (!o.converged && !o.pressureLost) // a slow solve goes on from where it stopped
        o = passes(mCircuit, inlet, fixedOutletPressure);
    return o;
}

CircuitSolver::Outcome CircuitSolver::passes(double mCircuit, FluidState inlet, double fixedOutletPressure) {
    Outcome o;
    double dpGuess = lastDp_;
    const double dpMax =
        ref_ ? std::max(ref_->bubblePressure(ref_->maxTemperatureC()) - fixedOutletPressure, 1.0) : 0;
    const int maxIter = 120;
    double qLow = 1e300, qHigh = -1e300; // heat over the last passes
    double dpShare = 0.7, lastStep = 0;  // the evaporator's pressure-drop steps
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
                const double lBend = M_PI * (rowOfTube_[k + 1] == r ? g_.pt : g_.pl) / 2.0 + 30.0 * g_.dIn;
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
        const double dpChange = fixedOutletPressure > 0 ? (lost ? 1e300 : std::fabs(dpNew - dpGuess)) : 0.0;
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

FluidPoint CircuitSolver::evaluate(const FluidState& s, double m, double flux) const {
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

void CircuitSolver::advance(FluidState& s, double m, double q, double dpKPa) const {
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

double CircuitSolver::segment(const Air& a, size_t cell, double mAir, const FluidPoint& fp, double weight,
                              Air& out, bool& wet) const {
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
            const double bW =
                (psychro::saturatedEnthalpy(tw + 0.5, pAir_) - psychro::saturatedEnthalpy(tw - 0.5, pAir_)) *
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

} // namespace coilengine
