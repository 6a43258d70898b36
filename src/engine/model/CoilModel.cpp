#include "model/CoilModel.h"

#include "correlations/AirSide.h"
#include "model/CircuitSolver.h"
#include "properties/Psychrometrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>

namespace coilengine {

namespace {

/// How close the DX flow search brings the outlet enthalpy to its target (kJ/kg).
constexpr double kFlowSearchTolerance = 0.005;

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

/// Subcooling of a condenser's outlet state (K); negative (as liquid-equivalent) while the refrigerant
/// leaves two-phase.
double subcoolingOf(const Refrigerant& ref, const FluidState& out) {
    const PhaseProperties sl = ref.saturatedLiquid(out.p);
    if (out.h <= sl.h)
        return sl.t - ref.liquidTemperature(out.h);
    return -(out.h - sl.h) / std::max(sl.cp, 0.5);
}

/// The circuits of a coil circuited tube by tube (input line 8), from its solve.
std::vector<CircuitResult> circuitResults(const CoilInput& in, const Refrigerant* ref,
                                          const CircuitSolver& cs, const CircuitSolver::Outcome& o,
                                          const CoilGeometry& g) {
    std::vector<CircuitResult> list;
    double mTotal = 0;
    for (const CircuitOutcome& c : o.circuits)
        mTotal += c.m;
    for (size_t k = 0; k < o.circuits.size() && k < g.circuitry.size(); ++k) {
        const CircuitOutcome& c = o.circuits[k];
        CircuitResult cr;
        cr.tubes = static_cast<int>(g.circuitry[k].size());
        cr.flowShare = mTotal > 0 ? c.m / mTotal : 0;
        cr.capacity = std::fabs(c.q);
        cr.pressureDrop = c.dp;
        switch (in.application) {
        case Application::DxEvaporator: {
            const FluidPoint out = cs.evaluate(c.out, c.m, 0);
            cr.outlet = out.x >= 1.0 ? std::max(out.t - ref->dewTemperature(c.out.p), 0.0) : 0.0;
            break;
        }
        case Application::AirCooledCondenser: {
            const double sc = subcoolingOf(*ref, c.out);
            cr.outletKnown = sc >= 0;
            cr.outlet = std::max(sc, 0.0);
            break;
        }
        case Application::ChilledWater:
        case Application::HotWater:
            cr.outlet = c.out.t;
            break;
        }
        list.push_back(cr);
    }
    return list;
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
        segmentGeometry.arrangement != CircuitArrangement::CounterCross ||
        !in_.assumptions.refrigerantPressureDrop)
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
    const double window = heat.heatPerLengthBound(ref.bubbleTemperature(pOut)) * segments.longestSegment() /
                          (mCircuit * 1000.0);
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

RatingResult CoilModel::rate(const CoilGeometry& geometryIn, double flowGuess, double guessStep) const {
    CoilGeometry g = geometryIn;
    if (in_.assumptions.circuitPerFaceTube && g.circuitry.empty())
        g.circuits = g.tubesPerRow;
    g.update();
    CircuitSolver cs(in_, g, refrigerant_.get(), liquid_.get(), segments_);
    switch (in_.application) {
    case Application::DxEvaporator:
        return rateDxEvaporator(g, cs, flowGuess, guessStep);
    case Application::AirCooledCondenser:
        return rateCondenser(g, cs);
    case Application::ChilledWater:
    case Application::HotWater:
        break;
    }
    return rateWaterCoil(g, cs);
}

RatingResult CoilModel::rateDxEvaporator(const CoilGeometry& g, CircuitSolver& cs, double flowGuess,
                                         double guessStep) const {
    RatingResult r;
    const int nc = g.circuits;
    const double areaIn = M_PI * g.dIn * g.dIn / 4.0;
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
        r.superheatReached =
            r.outletQuality >= 1.0 ? std::max(outPoint.t - r.outletSaturationTemp, 0.0) : 0.0;
        r.inletSaturationTemp = cs.evaluate(FluidState{last.pIn, hIn, 0}, m, 0).t;
        r.tubeMassFlux = m / areaIn;
        r.circuits = circuitResults(in_, refrigerant_.get(), cs, last, g);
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
    // A close guess (a step below the usual) steps out by a factor that squares at each step.
    const bool guessed = flowGuess > 0;
    const double m0 = guessed ? flowGuess / nc : 0.6 * qMax / ((hTarget - hIn) * 1000.0) / nc;
    double step = guessed ? std::max(guessStep, 1.0 + 1e-4) : 1.5;
    const bool growing = guessed && step < kNextFlowStep;
    // The next step from a close guess that has not bracketed the flow yet: the secant through the
    // last two flows, a quarter further, where it points onward; otherwise the step squared.
    auto widen = [&](double mBefore, double fBefore, double mNow, double fNow) {
        if (!growing)
            return;
        if ((fNow > 0) == (fBefore > 0) && std::fabs(fNow) < std::fabs(fBefore) && fNow != fBefore) {
            const double beyond = std::fabs((mNow - mBefore) * fNow / (fBefore - fNow)) / mNow;
            step = std::clamp(1.0 + 1.25 * beyond, 1.0 + 1e-4, 1.5);
        } else {
            step = std::min(step * step, 1.5);
        }
    };
    double mLo = m0, fLo = f(m0), mHi = m0, fHi = fLo;
    // a guess that already meets the search's tolerance is the answer
    const bool settledAtGuess =
        guessed && last.converged && !last.pressureLost && std::fabs(fLo) < kFlowSearchTolerance;
    double m = m0;
    if (!settledAtGuess) {
        // From a close guess the first step is a Newton step on the outlet enthalpy, a quarter longer
        // so that it brackets the root: with the heat about fixed, the enthalpy the flow gains falls
        // as 1/m.
        if (growing && last.converged && !last.pressureLost && last.out.h > hIn)
            step = std::clamp(1.0 + 1.25 * std::fabs(fLo) / (last.out.h - hIn), 1.0 + 1e-4, 1.5);
        if (fLo > 0) {
            for (int i = 0; i < 30 && fHi > 0; ++i) {
                mLo = mHi;
                fLo = fHi;
                mHi *= step;
                fHi = f(mHi);
                widen(mLo, fLo, mHi, fHi);
            }
        } else {
            for (int i = 0; i < 40 && fLo <= 0; ++i) {
                mHi = mLo;
                fHi = fLo;
                mLo /= step;
                fLo = f(mLo);
                widen(mHi, fHi, mLo, fLo);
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
        m = findRoot(f, mLo, fLo, mHi, fHi, 1e-7, kFlowSearchTolerance, 60); // `last` holds its solve
    }
    if ((!last.converged || std::fabs(last.out.h - hTarget) > kOutletAcceptance) && bestM > 0) {
        last = best;
        m = bestM;
    }
    if (!last.converged || std::fabs(last.out.h - hTarget) > kOutletAcceptance) {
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
    r.circuits = circuitResults(in_, refrigerant_.get(), cs, last, g);
    checkResult(r, last);
    return r;
}

RatingResult CoilModel::rateCondenser(const CoilGeometry& g, CircuitSolver& cs) const {
    RatingResult r;
    const int nc = g.circuits;
    const double areaIn = M_PI * g.dIn * g.dIn / 4.0;
    const Refrigerant& ref = *refrigerant_;
    const double pIn = ref.dewPressure(in_.condensingTemp);
    const double tGas = std::max(in_.gasInletTemp, in_.condensingTemp + 0.01);
    const double hIn = ref.vapour(tGas, pIn).h;
    FluidState inlet{pIn, hIn, 0};
    CircuitSolver::Outcome last;
    // subcooling reached; negative (as liquid-equivalent) while the refrigerant leaves two-phase
    auto subcool = [&](const CircuitSolver::Outcome& o) { return subcoolingOf(ref, o.out); };
    double m;
    bool flowFound = true;
    if (in_.refrigerantFlow > 0 && in_.mode == Mode::Rating) {
        m = in_.refrigerantFlow / nc;
        last = cs.solve(m, inlet, 0);
    } else {
        const double target = in_.subcooling;
        const double qMax =
            cs.airMassFlow() * psychro::humidSpecificHeat(cs.airInlet().w) * 1000.0 * (tGas - in_.airDryBulb);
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
            r.failure = "Impossible subcooling: the coil cannot subcool the liquid that far with this air.";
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
    r.circuits = circuitResults(in_, refrigerant_.get(), cs, last, g);
    checkResult(r, last);
    if (r.ok && !flowFound) {
        r.ok = false;
        r.failure = "The refrigerant flow that gives the required subcooling was not found.";
    }
    return r;
}

// Chilled and hot water coils: the same equations; which way the heat flows follows from the
// temperatures.
RatingResult CoilModel::rateWaterCoil(const CoilGeometry& g, CircuitSolver& cs) const {
    RatingResult r;
    const double areaIn = M_PI * g.dIn * g.dIn / 4.0;
    const LiquidProperties lp = liquid_->at(in_.fluidInletTemp);
    const double mTotal = in_.fluidFlow * lp.rho;
    const double m = mTotal / g.circuits;
    FluidState inlet{300.0, 0, in_.fluidInletTemp};
    const CircuitSolver::Outcome o = cs.solve(m, inlet, 0);
    fillAirResults(r, cs, o, g);
    r.fluidMassFlow = mTotal;
    r.fluidOutTemp = o.out.t;
    r.tubePressureDrop = inlet.p - o.out.p;
    r.fluidVelocity = m / (lp.rho * areaIn);
    r.fluidReynolds = m / areaIn * g.dIn / lp.mu;
    r.tubeMassFlux = m / areaIn;
    r.circuits = circuitResults(in_, nullptr, cs, o, g);
    checkResult(r, o);
    return r;
}

} // namespace coilengine
