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
/// ... and no collar's temperature by more than this (K). The collars follow the fluid's temperature
/// and settle more slowly than the air; at half the rows' tolerance a rating that starts from another
/// coil's answers ends where a fresh one does, within a hundred-thousandth of the capacity (at 1e-3 K
/// a selected coil rated 2e-5 below the duty it was listed for, and a selection and a design of the
/// same coil ended a tenth of an inch apart).
constexpr double kCollarTolerance = 1e-4;

/// The steps of an evaporator's pressure-drop guess from pass to pass. The pressure drop feeds back on
/// the saturation temperature: a higher inlet pressure evaporates less and loses less pressure, steeply
/// enough on long circuits that steps of a fixed share swing ever wider. Each step moves the guess a
/// share of the way to the new drop; the share halves whenever the steps change direction and grows back
/// while they keep it. A circuit that ran out of pressure needs more drop.
struct DropSteps {
    double share = 0.7, lastStep = 0;
    double next(double guess, double found, bool lost, double most) {
        const double step = lost ? std::max(guess, 1.0) : found - guess;
        if (lastStep != 0 && (step > 0) != (lastStep > 0))
            share = std::max(0.5 * share, 0.02);
        else if (lastStep != 0)
            share = std::min(1.5 * share, 0.7);
        lastStep = step;
        return std::clamp(guess + (lost ? step : share * step), 0.0, most);
    }
};

/// The rows (and the collars) settle geometrically from pass to pass; when three passes in a row
/// shrink by the same ratio, the rest of the way is taken at once (Aitken's extrapolation), which
/// saves a third of the passes where the fins tie the rows together.
struct Leap {
    double changes[2] = {0, 0}; // the last passes' changes
    int last = -10;             // the pass of the last leap
    /// How many of this pass's steps to go on by at once (0: none).
    double ahead(int iter, double change, bool relaxed) {
        double factor = 0;
        if (!relaxed && iter - last >= 3 && changes[1] > 0 && changes[0] > 0) {
            const double r1 = change / changes[0], r0 = changes[0] / changes[1];
            if (r1 > 0.6 && r1 < 0.95 && std::fabs(r1 - r0) < 0.1 * r1) {
                factor = r1 / (1.0 - r1);
                last = iter;
            }
        }
        changes[1] = changes[0];
        changes[0] = change;
        return factor;
    }
};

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
    lastDp_ = ref ? in.startDrop : 0.0;
    // a similar coil's leaving air: the rows start on the straight line from the entering air to it
    if (ref && in.startAirOut && g.circuitry.empty())
        for (int r = 1; r < g.rows; ++r)
            for (int j = 0; j < nSeg_; ++j) {
                Air& cell = grid_[idx(r, j)];
                cell.t = airIn_.t + (in.startAirOutT - airIn_.t) * r / g.rows;
                cell.w = airIn_.w + (in.startAirOutW - airIn_.w) * r / g.rows;
            }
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
    if (!g.circuitry.empty()) {
        layTubes(segments);
        neighboursOfPlaces();
    } else {
        const double fins = segLen_ / g.finPitch;
        neighboursOfIdenticalCircuits(finBridgeConductance(g, air_.h, true) * fins,
                                      finBridgeConductance(g, air_.h, false) * fins);
    }
}

namespace {

/// The two neighbours of a tube in the next row of a staggered coil: rows alternate by half a pitch,
/// the second row (and every other) shifted towards the higher places.
std::pair<int, int> staggeredNeighbours(int row, int place) {
    return row % 2 == 0 ? std::pair{place - 1, place} : std::pair{place, place + 1};
}

} // namespace

void CircuitSolver::neighboursOfIdenticalCircuits(double gSame, double gDiagonal) {
    // Each row's tubes of a circuit lie side by side in the face, in the refrigerant's order and turning
    // back with every row, as the return bends join neighbours. A circuit has tubesPerRow / circuits
    // places of every row (its band, repeated by the identical circuits across the face), and each of its
    // tubes in a row holds an equal stretch of the band. Every actual tube has its neighbours one pitch
    // to either side in its row and half a pitch to either side in the rows before and behind it (the
    // rows are staggered by half a pitch); a modelled tube takes each neighbour's stretch where it falls
    // on the tubes of that row, in the band or in the next circuit's (the same tubes).
    const int rows = g_.rows;
    const double band = double(g_.tubesPerRow) / g_.circuits;
    std::vector<std::vector<int>> inRow(rows);
    std::vector<int> place(tubesPerCircuit_);
    for (int k = 0; k < tubesPerCircuit_; ++k) {
        place[k] = static_cast<int>(inRow[rowOfTube_[k]].size());
        inRow[rowOfTube_[k]].push_back(k);
    }
    int step = 0;
    for (int k = 0; k < tubesPerCircuit_; ++k) { // every other row is laid the other way
        if (k > 0 && rowOfTube_[k] != rowOfTube_[k - 1])
            ++step;
        if (step % 2 == 1)
            place[k] = static_cast<int>(inRow[rowOfTube_[k]].size()) - 1 - place[k];
    }
    auto stretch = [&](int k) { return band / double(inRow[rowOfTube_[k]].size()); };
    // overlap of [a, a + la) with [b, b + lb) repeated every band
    auto overlap = [&](double a, double la, double b, double lb) {
        double sum = 0;
        const double shift = std::floor((a - b) / band) * band;
        for (int n = -1; n <= 2; ++n) {
            const double lo = std::max(a, b + shift + n * band),
                         hi = std::min(a + la, b + lb + shift + n * band);
            sum += std::max(hi - lo, 0.0);
        }
        return sum;
    };
    tubeNeighbours_.assign(tubesPerCircuit_, {});
    for (int k = 0; k < tubesPerCircuit_; ++k) {
        const int r = rowOfTube_[k];
        const double len = stretch(k), start = place[k] * len + 0.5 * (r % 2);
        struct Offset {
            int row;
            double by, g;
        };
        const Offset offsets[] = {{r, -1.0, gSame},        {r, 1.0, gSame},          {r - 1, -0.5, gDiagonal},
                                  {r - 1, 0.5, gDiagonal}, {r + 1, -0.5, gDiagonal}, {r + 1, 0.5, gDiagonal}};
        auto& nb = tubeNeighbours_[k];
        for (const Offset& o : offsets) {
            if (o.row < 0 || o.row >= rows)
                continue;
            for (const int other : inRow[o.row]) {
                if (other == k)
                    continue;
                const double lo = stretch(other);
                const double share =
                    overlap(start + o.by, len, place[other] * lo + 0.5 * (o.row % 2), lo) / len;
                if (share <= 1e-12)
                    continue;
                auto it = std::find_if(nb.begin(), nb.end(), [&](const auto& e) { return e.first == other; });
                if (it == nb.end())
                    nb.push_back({other, share * o.g});
                else
                    it->second += share * o.g;
            }
        }
    }
    bridgeT_.assign(static_cast<size_t>(tubesPerCircuit_) * nSeg_, std::nan(""));
    collarStep_ = bridgeT_;
}

void CircuitSolver::neighboursOfPlaces() {
    const int perRow = g_.tubesPerRow;
    const double fins = segLen_ / g_.finPitch;
    placeNeighbours_.assign(static_cast<size_t>(g_.rows) * perRow, {});
    for (int r = 0; r < g_.rows; ++r)
        for (int t = 0; t < perRow; ++t) {
            auto& nb = placeNeighbours_[static_cast<size_t>(r) * perRow + t];
            // The strip between two places of different air takes the mean of their coefficients. The
            // face is taken to go on beyond its top and bottom as it is (equal circuits repeat there, as
            // the identical circuits do), so that equal circuits in uniform air stay equal.
            auto add = [&](int rr, int tt, bool sameRow) {
                tt = ((tt % perRow) + perRow) % perRow;
                if (rr < 0 || rr >= g_.rows || (rr == r && tt == t))
                    return;
                const double h = 0.5 * (placeAir_[t].h + placeAir_[tt].h);
                nb.push_back({rr * perRow + tt, finBridgeConductance(g_, h, sameRow) * fins});
            };
            add(r, t - 1, true);
            add(r, t + 1, true);
            const auto [t1, t2] = staggeredNeighbours(r, t);
            for (const int rr : {r - 1, r + 1}) {
                add(rr, t1, false);
                add(rr, t2, false);
            }
        }
    bridgeT_.assign(placeNeighbours_.size() * nSeg_, std::nan(""));
    collarStep_ = collarNew_ = bridgeT_;
}

void CircuitSolver::gatherBridges(const Neighbours& nb, int i, int j) {
    bridges_.clear();
    if (!in_.assumptions.finConductionBetweenTubes)
        return;
    for (const auto& [other, g] : nb[i]) { // a neighbour not yet followed has no collar yet
        const double t = bridgeT_[static_cast<size_t>(other) * nSeg_ + j];
        if (!std::isnan(t))
            bridges_.push_back({g, t});
    }
}

bool CircuitSolver::sameBridges(int placeA, int placeB, int j) const {
    if (!bridgesReady_ || !in_.assumptions.finConductionBetweenTubes)
        return true;
    const auto &a = placeNeighbours_[placeA], &b = placeNeighbours_[placeB];
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].second != b[i].second || bridgeT_[static_cast<size_t>(a[i].first) * nSeg_ + j] !=
                                              bridgeT_[static_cast<size_t>(b[i].first) * nSeg_ + j])
            return false;
    return true;
}

void CircuitSolver::recordCollar(size_t at, double t) {
    const double step = std::isnan(bridgeT_[at]) ? 0.0 : t - bridgeT_[at];
    bridgeChange_ = std::max(bridgeChange_, std::fabs(step));
    collarStep_[at] = step;
    (tubeByTube_ ? collarNew_ : bridgeT_)[at] = t;
}

double CircuitSolver::newestCollar(size_t at) const {
    return (tubeByTube_ ? collarNew_ : bridgeT_)[at];
}

void CircuitSolver::leapAhead(std::vector<Air>& cells, double ahead) {
    if (ahead <= 0)
        return;
    for (size_t c = 0; c < cells.size(); ++c) {
        cells[c].t += ahead * step_[c].t;
        cells[c].w = std::max(cells[c].w + ahead * step_[c].w, 0.0);
    }
    if (bridgesReady_)
        for (size_t i = 0; i < bridgeT_.size(); ++i)
            bridgeT_[i] += ahead * collarStep_[i];
}

double CircuitSolver::settleBridges() {
    // measured against the rows' tolerance, which the passes test
    double change = bridgesReady_ ? bridgeChange_ * (kRowTolerance / kCollarTolerance) : 1e300;
    if (!in_.assumptions.finConductionBetweenTubes)
        change = 0;
    if (tubeByTube_)
        bridgeT_.swap(collarNew_);
    bridgeChange_ = 0;
    bridgesReady_ = true;
    return change;
}

void CircuitSolver::layTubes(int segments) {
    tubeByTube_ = true;
    const int perRow = g_.tubesPerRow;
    size_t longest = 1;
    for (const auto& circuit : g_.circuitry)
        longest = std::max(longest, circuit.size());
    nSeg_ = std::clamp(200 / static_cast<int>(longest), 1, segments);
    segLen_ = g_.length / nSeg_;
    aOut_ = g_.aOutPerLen * segLen_;
    aIn_ = g_.aInPerLen * segLen_;
    rWall_ = std::log(g_.dOut / g_.dIn) / (2.0 * M_PI * g_.tubeK * segLen_);
    const size_t cells = static_cast<size_t>(g_.rows) * perRow * nSeg_;
    tubeGrid_.assign(cells, airIn_);
    dewCache_.assign(cells, {-1.0, 0.0});

    // the air over each tube place of the face: its share of the flow and its own coefficients
    placeFactor_.assign(perRow, 1.0);
    placeAir_.assign(perRow, air_);
    placeEta_.assign(perRow, etaDry_);
    if (!g_.faceProfile.empty()) {
        const double mu = psychro::airViscosity(airIn_.t);
        const double k = psychro::airConductivity(airIn_.t);
        const double cp = psychro::humidSpecificHeat(airIn_.w) * 1000.0;
        for (int t = 0; t < perRow; ++t) {
            placeFactor_[t] = g_.faceProfile[t];
            placeAir_[t] =
                airSideCoefficients(g_, faceVelocity_ * placeFactor_[t], rhoIn_, mu, cp, cp * mu / k);
            placeEta_[t] = surfaceEfficiency(g_, finEfficiency(g_, placeAir_[t].h));
        }
    }

    // A return bend between neighbours is half a circle over their distance; a crossover to a tube
    // further away is as long as a bend over that distance.
    const size_t nc = g_.circuitry.size();
    circuitPlaces_.assign(nc, {});
    bendLength_.assign(nc, {});
    for (size_t c = 0; c < nc; ++c) {
        const auto& circuit = g_.circuitry[c];
        for (size_t k = 0; k < circuit.size(); ++k) {
            circuitPlaces_[c].push_back((circuit[k].row - 1) * perRow + (circuit[k].tube - 1));
            if (k + 1 < circuit.size()) {
                const double dr = (circuit[k + 1].row - circuit[k].row) * g_.pl;
                const double dt = (circuit[k + 1].tube - circuit[k].tube) * g_.pt;
                bendLength_[c].push_back(M_PI * std::hypot(dr, dt) / 2.0);
            }
        }
    }
    // Circuits that pass the same rows with the same bends in the same air give the same result;
    // a pass follows such a circuit once when the air it meets is the same too.
    alike_.assign(nc, -1);
    for (size_t c = 1; c < nc; ++c)
        for (size_t e = 0; e < c && alike_[c] < 0; ++e) {
            if (alike_[e] >= 0 || circuitPlaces_[e].size() != circuitPlaces_[c].size() ||
                bendLength_[e] != bendLength_[c])
                continue;
            bool same = true;
            for (size_t k = 0; k < circuitPlaces_[c].size() && same; ++k) {
                const int a = circuitPlaces_[c][k], b = circuitPlaces_[e][k];
                same = a / perRow == b / perRow && placeFactor_[a % perRow] == placeFactor_[b % perRow];
            }
            if (same)
                alike_[c] = static_cast<int>(e);
        }
    shares_.assign(nc, 1.0 / double(nc));
}

CircuitSolver::Outcome CircuitSolver::solve(double mCircuit, FluidState inlet, double fixedOutletPressure) {
    if (tubeByTube_) {
        Outcome o = tubePasses(mCircuit, inlet, fixedOutletPressure);
        if (!o.converged && !o.pressureLost)
            o = tubePasses(mCircuit, inlet, fixedOutletPressure);
        return o;
    }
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
    DropSteps dropSteps;                 // the evaporator's pressure-drop steps
    Leap leap;
    step_.assign(grid_.size(), Air{});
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
                gatherBridges(tubeNeighbours_, k, j);
                const size_t rec = static_cast<size_t>(k) * nSeg_ + j;
                double collar = 0;
                followSegment(grid_[idx(r, j)], idx(r, j), mAirSeg, wt, mCircuit, s, flux,
                              {qCircuit, wetArea, sumH[idx(r, j)], sumW[idx(r, j)]}, air_, etaDry_, collar);
                recordCollar(rec, collar);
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
        double change = settleBridges();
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
        double airChange = 0;
        for (int r = 1; r < g_.rows; ++r)
            for (int j = 0; j < nSeg_; ++j) {
                const Air& nv = outRow[idx(r - 1, j)];
                Air& cell = grid_[idx(r, j)];
                airChange = std::max(airChange, std::fabs(nv.t - cell.t));
                step_[idx(r, j)] = {nv.t - cell.t, nv.w - cell.w};
                cell.t += relax * (nv.t - cell.t);
                cell.w += relax * (nv.w - cell.w);
            }
        change = std::max(change, airChange);
        leapAhead(grid_, leap.ahead(iter, change, relax < 1.0));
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
            dpGuess = dropSteps.next(dpGuess, dpNew, lost, dpMax);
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

void CircuitSolver::followSegment(const Air& a, size_t cell, double mAirSeg, double wt, double m,
                                  FluidState& s, double& flux, SegmentSums sums,
                                  const AirSideCoefficients& air, double etaDry, double& tRecord) const {
    double gFins = 0, gtFins = 0; // the neighbours' pull on one actual tube's segment
    for (const FinBridge& b : bridges_) {
        gFins += b.g;
        gtFins += b.g * b.t;
    }
    // A segment in which the refrigerant crosses a phase boundary (dew or bubble line) is split
    // there, each part rated with its own phase; the results then move smoothly as a zone boundary
    // passes from one segment into the next.
    double left = 1.0; // share of the segment still to rate
    tRecord = 0;
    for (int part = 0; part < 3 && left > 1e-9; ++part) {
        const FluidPoint fp = evaluate(s, m, flux);
        Air aOut;
        bool wet = false;
        FinLink link;
        if (gFins > 0) {
            link.g = gFins * wt * left;
            link.t = gtFins / gFins;
        }
        double q = segment(a, cell, mAirSeg * left, fp, wt * left, aOut, wet, air, etaDry, link);
        // what the fins bring from the neighbours' collars to this one; the fluid goes no further than
        // the temperature of all it exchanges with (the air and the neighbours), however small its flow
        double qFins = 0;
        double tCollar = fp.t;
        if (link.g > 0) {
            qFins = link.g * (link.t - link.wall);
            const double tAround = (link.uAir * a.t + link.g * link.t) / (link.uAir + link.g);
            const double most = fp.capacity * (tAround - fp.t);
            if ((q + qFins) * most > 0 && std::fabs(q + qFins) > std::fabs(most))
                qFins = most - q;
            tCollar = link.t - qFins / link.g;
        }
        double share = left;
        if (ref_ && part < 2) {
            const double hNew = s.h + (q + qFins) / (m * 1000.0);
            for (const double b : {fp.hBubble, fp.hDew}) {
                if ((s.h - b) * (hNew - b) < 0 && std::fabs(s.h - b) > 1e-9) {
                    share = left * (b - s.h) / (hNew - s.h);
                    q *= share / left;
                    qFins *= share / left;
                    break;
                }
            }
        }
        const double qFluid = q + qFins;
        if (wet)
            sums.wet += wt * share;
        flux = std::fabs(qFluid) / (aIn_ * wt * share);
        sums.q += qFluid;
        advance(s, m, qFluid, fp.dpdz * segLen_ * wt * share / 1000.0);
        if (share < left) // just across the boundary, so the next part sees the new phase
            s.h += qFluid > 0 ? 1e-7 : -1e-7;
        const double hOut = psychro::enthalpy(aOut.t, aOut.w);
        sums.h += hOut * share;
        sums.w += aOut.w * share;
        tRecord += tCollar * share;
        left -= share;
    }
    tRecord /= 1.0 - left;
}

CircuitSolver::CircuitPass CircuitSolver::followCircuit(size_t c, double m, FluidState s,
                                                        std::vector<double>& sumH,
                                                        std::vector<double>& sumW) {
    CircuitPass cp;
    minSurface_ = 1e9;
    frost_ = false;
    double flux = 8000.0;
    const std::vector<int>& places = circuitPlaces_[c];
    const int perRow = g_.tubesPerRow;
    for (size_t k = 0; k < places.size(); ++k) {
        const int place = places[k];
        const int t = place % perRow;
        const double mAirSeg = mAir_ * placeFactor_[t] / (double(perRow) * nSeg_);
        for (int sg = 0; sg < nSeg_; ++sg) {
            const int j = (k % 2 == 0) ? sg : nSeg_ - 1 - sg;
            const size_t cell = static_cast<size_t>(place) * nSeg_ + j;
            gatherBridges(placeNeighbours_, place, j);
            double collar = 0;
            followSegment(tubeGrid_[cell], cell, mAirSeg, 1.0, m, s, flux,
                          {cp.q, cp.wet, sumH[cell], sumW[cell]}, placeAir_[t], placeEta_[t], collar);
            recordCollar(cell, collar);
            if (ref_ && s.p < minPressure()) {
                cp.lost = true;
                s.p = minPressure();
            }
        }
        if (k + 1 < places.size()) { // return bend or crossover: its length plus a loss of 30 diameters
            const FluidPoint fp = evaluate(s, m, flux);
            advance(s, m, 0.0, fp.dpdz * (bendLength_[c][k] + 30.0 * g_.dIn) / 1000.0);
        }
    }
    cp.out = s;
    cp.minSurface = minSurface_;
    cp.frost = frost_;
    return cp;
}

CircuitSolver::Outcome CircuitSolver::tubePasses(double mCircuit, FluidState inlet,
                                                 double fixedOutletPressure) {
    Outcome o;
    const size_t nc = circuitPlaces_.size();
    const int perRow = g_.tubesPerRow;
    const double mTotal = mCircuit * double(g_.circuits);
    double dpGuess = lastDp_;
    const double dpMax =
        ref_ ? std::max(ref_->bubblePressure(ref_->maxTemperatureC()) - fixedOutletPressure, 1.0) : 0;
    const int maxIter = 120;
    double qLow = 1e300, qHigh = -1e300;
    DropSteps dropSteps; // the evaporator's pressure-drop steps
    Leap leap;
    step_.assign(tubeGrid_.size(), Air{});
    std::vector<CircuitPass> pass(nc);
    std::vector<double> sumH(tubeGrid_.size()), sumW(tubeGrid_.size());
    o.circuits.resize(nc);
    for (int iter = 0; iter < maxIter; ++iter) {
        FluidState s = inlet;
        if (fixedOutletPressure > 0)
            s.p = fixedOutletPressure + dpGuess;
        o.pIn = s.p;
        std::fill(sumH.begin(), sumH.end(), 0.0);
        std::fill(sumW.begin(), sumW.end(), 0.0);
        bool lost = false;
        for (size_t c = 0; c < nc; ++c) {
            const double m = mTotal * shares_[c];
            const int e = alike_[c];
            bool reuse = e >= 0 && shares_[e] == shares_[c];
            for (size_t k = 0; reuse && k < circuitPlaces_[c].size(); ++k)
                for (int j = 0; reuse && j < nSeg_; ++j) {
                    const Air& a = tubeGrid_[static_cast<size_t>(circuitPlaces_[c][k]) * nSeg_ + j];
                    const Air& b = tubeGrid_[static_cast<size_t>(circuitPlaces_[e][k]) * nSeg_ + j];
                    reuse = a.t == b.t && a.w == b.w &&
                            sameBridges(circuitPlaces_[c][k], circuitPlaces_[e][k], j);
                }
            if (reuse) {
                pass[c] = pass[e];
                for (size_t k = 0; k < circuitPlaces_[c].size(); ++k)
                    for (int j = 0; j < nSeg_; ++j) {
                        const size_t to = static_cast<size_t>(circuitPlaces_[c][k]) * nSeg_ + j;
                        const size_t from = static_cast<size_t>(circuitPlaces_[e][k]) * nSeg_ + j;
                        sumH[to] = sumH[from];
                        sumW[to] = sumW[from];
                        recordCollar(to, newestCollar(from));
                    }
            } else {
                pass[c] = followCircuit(c, m, s, sumH, sumW);
            }
            lost = lost || pass[c].lost;
            o.circuits[c] = {m, pass[c].out, pass[c].q, o.pIn - pass[c].out.p};
        }

        // the air leaving each tube passes to the tube behind it in the next row
        double change = settleBridges();
        const double relax = iter >= 60 ? 0.5 : 1.0;
        for (int r = 1; r < g_.rows; ++r)
            for (int t = 0; t < perRow; ++t)
                for (int j = 0; j < nSeg_; ++j) {
                    const size_t from = (static_cast<size_t>(r - 1) * perRow + t) * nSeg_ + j;
                    const size_t to = (static_cast<size_t>(r) * perRow + t) * nSeg_ + j;
                    Air nv;
                    nv.w = sumW[from];
                    nv.t = psychro::dryBulbFromEnthalpy(sumH[from], nv.w);
                    Air& cell = tubeGrid_[to];
                    change = std::max(change, std::fabs(nv.t - cell.t));
                    step_[to] = {nv.t - cell.t, nv.w - cell.w};
                    cell.t += relax * (nv.t - cell.t);
                    cell.w += relax * (nv.w - cell.w);
                }
        leapAhead(tubeGrid_, leap.ahead(iter, change, relax < 1.0));
        // the coil's leaving air: each tube place's air by its share of the flow
        double hSum = 0, wSum = 0, weights = 0;
        for (int t = 0; t < perRow; ++t)
            for (int j = 0; j < nSeg_; ++j) {
                const size_t cell = (static_cast<size_t>(g_.rows - 1) * perRow + t) * nSeg_ + j;
                hSum += placeFactor_[t] * sumH[cell];
                wSum += placeFactor_[t] * sumW[cell];
                weights += placeFactor_[t];
            }
        o.airOut.w = wSum / weights;
        o.airOut.t = psychro::dryBulbFromEnthalpy(hSum / weights, o.airOut.w);

        // the outlet header mixes the circuits; the pressure drop between the headers is the flow's
        double q = 0, wet = 0, hMix = 0, pMix = 0, tMix = 0, dpNew = 0;
        o.minSurfaceTemp = 1e9;
        o.frost = false;
        for (size_t c = 0; c < nc; ++c) {
            const double share = shares_[c];
            q += pass[c].q;
            wet += pass[c].wet;
            hMix += share * pass[c].out.h;
            pMix += share * pass[c].out.p;
            tMix += share * pass[c].out.t;
            dpNew += share * o.circuits[c].dp;
            o.minSurfaceTemp = std::min(o.minSurfaceTemp, pass[c].minSurface);
            o.frost = o.frost || pass[c].frost;
        }
        o.out = {pMix, hMix, tMix};
        o.q = q;
        o.wetArea = wet / (double(g_.rows) * perRow * nSeg_);
        o.pressureLost = lost;

        // Each circuit's share moves towards the same pressure drop as the others': the drop grows
        // about with the square of the flow.
        double spread = 0;
        for (size_t c = 0; c < nc; ++c)
            spread = std::max(spread, std::fabs(o.circuits[c].dp - dpNew));
        spread /= std::max(std::fabs(dpNew), 1e-6);
        if (!lost && nc > 1 && spread > 1e-12) {
            double sum = 0;
            for (size_t c = 0; c < nc; ++c) {
                const double ratio = dpNew / std::max(o.circuits[c].dp, 1e-3 * std::fabs(dpNew) + 1e-9);
                shares_[c] *= std::sqrt(std::clamp(ratio, 0.25, 4.0));
                sum += shares_[c];
            }
            for (double& sh : shares_)
                sh /= sum;
        }

        const double dpChange = fixedOutletPressure > 0 ? (lost ? 1e300 : std::fabs(dpNew - dpGuess)) : 0.0;
        if (fixedOutletPressure > 0) {
            dpGuess = dropSteps.next(dpGuess, dpNew, lost, dpMax); // the headers' drop
        }
        if (lost && (fixedOutletPressure <= 0 || dpGuess >= 0.999 * dpMax) && iter >= 3)
            break;
        if (change < kRowTolerance && dpChange < 1e-4 * std::max(1.0, dpNew) && spread < 2e-3 && iter > 0) {
            o.converged = !lost;
            break;
        }
        if (iter >= maxIter - 10) {
            qLow = std::min(qLow, q);
            qHigh = std::max(qHigh, q);
        }
        if (iter == maxIter - 1)
            o.converged = !lost && dpChange < 0.01 * std::max(1.0, dpNew) && spread < 0.01 &&
                          (change < 0.02 || qHigh - qLow < 1e-3 * std::fabs(q));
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

double CircuitSolver::heatPerLengthBound(double tFluid) const {
    const double cpMax = psychro::humidSpecificHeat(airIn_.w); // kJ/(kg K), the moistest air
    const double potential =
        std::max(cpMax * (airIn_.t - tFluid),
                 psychro::enthalpy(airIn_.t, airIn_.w) - psychro::saturatedEnthalpy(tFluid, pAir_)); // kJ/kg
    if (!(potential > 0))
        return 0;
    // the fins are no more efficient than with the flattest saturation slope the surface can see (the
    // fluid's own temperature, the coldest it can be); the dry fin has the factor 1
    const double slope =
        (psychro::saturatedEnthalpy(tFluid + 0.5, pAir_) - psychro::saturatedEnthalpy(tFluid - 0.5, pAir_)) /
        cpMax;
    const double eta = surfaceEfficiency(g_, finEfficiency(g_, air_.h, std::sqrt(std::min(slope, 1.0))));
    const double airPerLength = mAir_ / (g_.tubesPerRow * g_.length); // kg/(s m)
    const double conductance = eta * air_.h * g_.aOutPerLen / (psychro::humidSpecificHeat(0) * 1000.0);
    return std::min(airPerLength, conductance) * potential * 1000.0;
}

double CircuitSolver::longestSegment() const {
    return segLen_ * *std::max_element(tubeWeight_.begin(), tubeWeight_.end());
}

double CircuitSolver::segment(const Air& a, size_t cell, double mAir, const FluidPoint& fp, double weight,
                              Air& out, bool& wet, const AirSideCoefficients& air, double etaDry,
                              FinLink& link) const {
    const double aOut = aOut_ * weight, aIn = aIn_ * weight, rWall = rWall_ / weight;
    const double cpA = psychro::humidSpecificHeat(a.w) * 1000.0;
    const double cAir = mAir * cpA;
    const double rFluid = 1.0 / (fp.hIn * aIn) + in_.foulingTube / aIn + rWall;
    const double rOutDry = 1.0 / (etaDry * air.h * aOut) + in_.foulingAir / (etaDry * aOut);
    // Seen from the air, the collar is tied to the fluid and, through the fins, to the neighbours'
    // collars: together one stream at their conductance-weighted temperature, the neighbours taking
    // their share of the heat.
    FluidPoint fp0 = fp;
    double rIn = rFluid;
    if (link.g > 0) {
        const double uIn = 1.0 / rFluid, u = uIn + link.g;
        fp0.t = (uIn * fp.t + link.g * link.t) / u;
        fp0.capacity = fp.capacity * u / uIn;
        rIn = 1.0 / u;
    }
    link.uAir = 1.0 / rOutDry;
    const double q = segmentAir(a, cell, mAir, fp0, aOut, cpA, cAir, rIn, rOutDry, out, wet, air);
    link.wall = fp0.t + q * rIn;
    return q;
}

double CircuitSolver::segmentAir(const Air& a, size_t cell, double mAir, const FluidPoint& fp, double aOut,
                                 double cpA, double cAir, double rIn, double rOutDry, Air& out, bool& wet,
                                 const AirSideCoefficients& air) const {
    const double uaDry = 1.0 / (rOutDry + rIn);
    const double eDry = effectiveness(uaDry / std::min(cAir, fp.capacity), cAir, fp.capacity);
    const double qDry = eDry * std::min(cAir, fp.capacity) * (a.t - fp.t);
    wet = false;
    out = a;
    double q = qDry;
    // surface temperature at the air inlet side of the segment, and (dry) at its air outlet side
    const double tSurface = fp.t + (a.t - fp.t) * rIn / (rIn + rOutDry);
    const double tSurfaceOut = fp.t + (a.t - qDry / cAir - fp.t) * rIn / (rIn + rOutDry);
    minSurface_ = std::min(minSurface_, tSurface);
    if (fp.t < a.t && psychro::saturationHumidityRatio(tSurfaceOut, pAir_) < a.w) {
        // the air of a cell meets several tubes of its row in one pass: its dew point once
        auto& cached = dewCache_[cell];
        if (cached.first != a.w)
            cached = {a.w, psychro::dewPoint(a.w, pAir_)};
        const double dew = cached.second;
        const double share = tSurface <= dew ? 1.0 : (dew - tSurfaceOut) / (tSurface - tSurfaceOut);
        const double tSurfaceWet = std::min(tSurface, dew);
        // enthalpy potential: saturated-air enthalpy slope at the fluid and at the surface
        const double hFluid = psychro::saturatedEnthalpy(fp.t, pAir_);
        const double bR =
            (psychro::saturatedEnthalpy(fp.t + 0.5, pAir_) - psychro::saturatedEnthalpy(fp.t - 0.5, pAir_)) *
            1000.0;
        const double tw = 0.5 * (tSurfaceWet + dew);
        const double bW =
            (psychro::saturatedEnthalpy(tw + 0.5, pAir_) - psychro::saturatedEnthalpy(tw - 0.5, pAir_)) *
            1000.0;
        const double finWet = finEfficiency(g_, air.h, std::sqrt(bW / cpA));
        const double etaWet = surfaceEfficiency(g_, finWet);
        const double rOutWet = cpA / (etaWet * air.h * aOut) + bW * in_.foulingAir / (etaWet * aOut);
        // a lumped model without the boiling resistance in the potential drops it here
        const bool tubeResistance = !fp.twoPhase || in_.assumptions.boilingResistanceWhenWet;
        const double uaH = 1.0 / (rOutWet + (tubeResistance ? bR * rIn : 0.0)); // kg/s
        const double cFluidH = fp.capacity / bR;                                // kg/s
        const double eWet = effectiveness(uaH / std::min(mAir, cFluidH), mAir, cFluidH);
        const double hA = psychro::enthalpy(a.t, a.w);
        const double qWet = eWet * std::min(mAir, cFluidH) * (hA - hFluid) * 1000.0;
        if (qWet > qDry) {
            wet = share >= 0.5;
            const double hOutWet = hA - qWet / (mAir * 1000.0);
            const double ntuO = etaWet * air.h * aOut / cAir;
            const double decay = std::exp(-ntuO);
            const double hSurf = hA - (hA - hOutWet) / std::max(1.0 - decay, 1e-9);
            const double tSurf = psychro::saturatedTemperatureFromEnthalpy(hSurf, pAir_);
            minSurface_ = std::min(minSurface_, tSurf);
            if (tSurf < 0.0)
                frost_ = true;
            double tOut = tSurf + (a.t - tSurf) * decay;
            double wOut = (hOutWet - 1.006 * tOut) / (2501.0 + 1.86 * tOut);
            wOut = std::clamp(wOut, 0.0, a.w);
            const double wSat = psychro::saturationHumidityRatio(tOut, pAir_);
            if (wOut > wSat) { // no supersaturation: leave on the saturation line
                tOut = psychro::saturatedTemperatureFromEnthalpy(hOutWet, pAir_);
                wOut = psychro::saturationHumidityRatio(tOut, pAir_);
            }
            // the share of the surface below the dew point is wet, the rest dry
            const double q = share * qWet + (1.0 - share) * qDry;
            const double hOut = hA - q / (mAir * 1000.0);
            out.w = share * wOut + (1.0 - share) * a.w;
            out.t = psychro::dryBulbFromEnthalpy(hOut, out.w);
            return q;
        }
    }
    out.t = a.t - q / cAir;
    return q;
}

} // namespace coilengine
