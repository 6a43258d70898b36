#include "model/Design.h"

#include "io/Units.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace coilengine {

double designDuty(const CoilInput& in) {
    double q = in.requiredCapacity;
    if (in.application == Application::AirCooledCondenser)
        q += in.compressorPower;
    return q * (1.0 + in.safetyPercent / 100.0);
}

namespace {

constexpr double kTenthInch = 0.00254; // m, the step of designed finned lengths
constexpr int kMaxRatings = 40;        // a search never rates more coils than this

/// DX evaporator: the refusal of a duty that no coil within the limits can carry through its circuits.
/// A coil meets the duty only with a refrigerant flow of at least `least` (its capacity is the flow's
/// enthalpy rise within the energy balance's 0.5 %, the outlet within 0.5 kJ/kg of the target), so
/// when no circuit of any candidate coil can carry that flow to the outlet's state, none meets it.
/// Empty when a coil may; else the reason, naming the most any of them can reach.
std::string circuitsRefusal(const CoilInput& in, const CoilModel& model, double duty,
                            const std::vector<std::pair<CoilGeometry, CoilGeometry>>& candidates,
                            const std::string& within) {
    const Refrigerant& ref = *model.refrigerant();
    const double pOut = ref.dewPressure(in.evaporatingTemp);
    const double hTarget = ref.vapour(in.evaporatingTemp + in.superheat, pOut).h;
    const double hIn = ref.liquid(in.liquidTemp).h;
    if (!(hTarget - kOutletAcceptance > hIn))
        return {};
    // kg/s: the air side's heat within the energy balance of the tube side's, the outlet within the
    // rating's acceptance of its target
    const double least =
        (1.0 - kEnergyBalanceTolerance) * duty / ((hTarget + kOutletAcceptance - hIn) * 1000.0);
    const int circuits = candidates.front().first.circuits;
    auto mayCarry = [&](double flow) {
        for (const auto& [heat, segments] : candidates)
            if (model.circuitMayCarry(heat, segments, flow / circuits, hTarget - kOutletAcceptance))
                return true;
        return false;
    };
    if (mayCarry(least))
        return {};
    // the largest flow some candidate may carry, to say what the coils can reach at most
    double lo = 0, hi = least;
    for (int i = 0; i < 14; ++i) {
        const double mid = 0.5 * (lo + hi);
        (mayCarry(mid) ? lo : hi) = mid;
    }
    const double reach = hi * (hTarget + kOutletAcceptance - hIn) * 1000.0 / (1.0 - kEnergyBalanceTolerance);
    char b[480];
    std::snprintf(b, sizeof b,
                  "No coil %s meets %.0f BTU/h: with %d circuit%s none reaches %.0f BTU/h. The duty needs "
                  "%.0f lb/h of refrigerant; the pressure drop of a circuit that evaporates more than %.0f "
                  "lb/h would raise the refrigerant upstream above the entering air's %.1f F, where it "
                  "takes no heat. Use more circuits.",
                  within.c_str(), duty / units::kBtuPerHour, circuits, circuits == 1 ? "" : "s",
                  std::ceil(reach / units::kBtuPerHour), least / units::kLbPerHour,
                  hi / circuits / units::kLbPerHour, units::cToF(in.airDryBulb));
    return b;
}

} // namespace

const char* designLimitWord(DesignLimit limit) {
    switch (limit) {
    case DesignLimit::Air:
        return "air";
    case DesignLimit::FaceVelocity:
        return "face-velocity";
    case DesignLimit::Circuits:
        return "circuits";
    case DesignLimit::Size:
        return "size";
    case DesignLimit::Rating:
        return "rating";
    case DesignLimit::None:
        break;
    }
    return "";
}

DesignOutcome designCoil(const CoilInput& input) {
    DesignOutcome d;
    CoilInput in = input;
    const double duty = designDuty(in);
    if (in.application == Application::AirCooledCondenser) {
        // the flow that carries the duty with the required subcooling; the coil must reach it, which
        // it does exactly when it rejects the duty
        CoilModel probe(in);
        const Refrigerant* ref = probe.refrigerant();
        const double pIn = ref->dewPressure(in.condensingTemp);
        const double hIn = ref->vapour(std::max(in.gasInletTemp, in.condensingTemp + 0.01), pIn).h;
        // the liquid leaves subcooled below the bubble point (below the dew point by the glide)
        const double hOut = ref->liquid(ref->bubbleTemperature(pIn) - in.subcooling).h;
        in.refrigerantFlow = duty / ((hIn - hOut) * 1000.0);
    } else {
        in.refrigerantFlow = 0; // an evaporator is sized for its superheat, whatever flow the input names
    }
    in.mode = Mode::Rating;
    const CoilModel model(in);
    auto meets = [&](const RatingResult& r) {
        if (!r.ok)
            return false;
        if (in.application == Application::AirCooledCondenser)
            return r.fullyCondensed && r.subcoolingReached >= in.subcooling - 0.05;
        return r.capacity >= duty;
    };
    // each rating starts from the refrigerant flow of the one before; the first from the caller's
    // start value, a similar coil's flow, when there is one (and then every rating steps from its
    // guess as from a close one)
    double flowGuess = in.startFlow;
    const double flowStep = in.startFlow > 0 ? kStartFlowStep : kNextFlowStep;
    auto rate = [&](const CoilGeometry& geometry) {
        RatingResult r = model.rate(geometry, flowGuess, flowStep);
        ++d.ratings;
        if (r.ok && r.refrigerantFlow > 0)
            flowGuess = r.refrigerantFlow;
        return r;
    };
    auto found = [&](const CoilGeometry& geometry, const RatingResult& r) {
        d.ok = true;
        d.geometry = geometry;
        d.rating = r;
        return d;
    };
    if (duty > model.maximumCapacity()) { // no coil can: say so without rating any
        char b[200];
        std::snprintf(b, sizeof b,
                      "The required duty is more than this air can exchange with the tube fluid (at most "
                      "%.0f BTU/h with an endless coil).",
                      model.maximumCapacity() / units::kBtuPerHour);
        d.failure = b;
        d.limit = DesignLimit::Air;
        return d;
    }
    CoilGeometry g = in.geometry;
    const double gridMin0 =
        in.maxFaceVelocity > 0
            ? std::ceil(in.airVolumeFlow / (g.tubesPerRow * g.pt * in.maxFaceVelocity) / kTenthInch - 1e-9) *
                  kTenthInch
            : 0.0;
    // The circuits bound (see circuitsRefusal) over every coil the search may rate: by rows each row
    // count with its length, by length the shortest (the most air and surface per metre of tube) with
    // the longest segments. True when it refuses the design, with d filled.
    auto refusedByCircuits = [&]() {
        if (in.application != Application::DxEvaporator ||
            (input.mode != Mode::DesignRows && gridMin0 > input.limit))
            return false;
        std::vector<std::pair<CoilGeometry, CoilGeometry>> candidates;
        std::string within;
        if (input.mode == Mode::DesignRows) {
            const int maxRows = static_cast<int>(input.limit);
            for (int rows = std::max(1, (g.circuits + g.tubesPerRow - 1) / g.tubesPerRow); rows <= maxRows;
                 ++rows) {
                CoilGeometry c = g;
                c.rows = rows;
                candidates.emplace_back(c, c);
            }
            within = "up to " + std::to_string(maxRows) + " rows";
        } else {
            CoilGeometry shortest = g, longest = g;
            shortest.length = std::max(gridMin0, kTenthInch);
            longest.length = std::floor(input.limit / kTenthInch + 1e-9) * kTenthInch;
            candidates.emplace_back(shortest, longest);
            char b[80];
            std::snprintf(b, sizeof b, "up to %.1f in finned length", input.limit / units::kInch);
            within = b;
        }
        if (candidates.empty())
            return false;
        const std::string refusal = circuitsRefusal(in, model, duty, candidates, within);
        if (refusal.empty())
            return false;
        d.ok = false;
        d.failure = refusal;
        d.limit = DesignLimit::Circuits;
        return true;
    };
    // By rows it comes first: the first coil alone may take seconds when its circuits cannot carry the
    // flow. By length too when the flow the duty needs is far above what circuits are designed for
    // (800 kg/(s m2) in each; the engine warns above 500); otherwise after the first rating, when
    // that one does not meet the duty: most designs meet it with their first coil, and the bound costs
    // about as much as a short rating. Where it runs changes nothing but the time.
    bool circuitsChecked = false;
    if (in.application == Application::DxEvaporator) {
        const Refrigerant& ref = *model.refrigerant();
        const double dh =
            ref.vapour(in.evaporatingTemp + in.superheat, ref.dewPressure(in.evaporatingTemp)).h -
            ref.liquid(in.liquidTemp).h;
        g.update();
        const double flux = dh > 0 ? duty / (dh * 1000.0) / g.circuits / (M_PI * g.dIn * g.dIn / 4.0) : 0.0;
        if (input.mode == Mode::DesignRows || flux > 800.0) {
            circuitsChecked = true;
            if (refusedByCircuits())
                return d;
        }
    }
    if (input.mode == Mode::DesignRows) {
        // The capacity rises with the rows: the rows double from the fewest the circuits allow until
        // the duty is met, then bisection finds the fewest. A rating that fails (a circuit too long
        // for its pressure drop) makes the search count the rows up one by one instead.
        const int maxRows = static_cast<int>(input.limit);
        const int firstRows = std::max(1, (g.circuits + g.tubesPerRow - 1) / g.tubesPerRow);
        std::map<int, RatingResult> rated;
        std::string lastFailure;
        auto rateRows = [&](int rows) -> const RatingResult& {
            auto it = rated.find(rows);
            if (it == rated.end()) {
                g.rows = rows;
                it = rated.emplace(rows, rate(g)).first;
                if (!it->second.ok)
                    lastFailure = it->second.failure;
            }
            return it->second;
        };
        auto foundRows = [&](int rows) {
            g.rows = rows;
            return found(g, rated.at(rows));
        };
        int below = firstRows - 1, above = 0; // below: too few (or none); above: meets the duty
        bool failed = false;
        for (int rows = firstRows; rows <= maxRows && !failed;) {
            const RatingResult& r = rateRows(rows);
            failed = !r.ok;
            if (meets(r)) {
                above = rows;
                break;
            }
            if (failed)
                break;
            below = rows;
            if (rows == maxRows)
                break;
            rows = std::min(maxRows, 2 * rows);
        }
        while (!failed && above > 0 && above - below > 1) {
            const int mid = (below + above) / 2;
            const RatingResult& r = rateRows(mid);
            failed = !r.ok;
            if (meets(r))
                above = mid;
            else
                below = mid;
        }
        if (!failed && above > 0)
            return foundRows(above);
        if (failed) // count up from the last coil known to fall short
            for (int rows = below + 1; rows <= maxRows; ++rows)
                if (meets(rateRows(rows)))
                    return foundRows(rows);
        d.failure = "No coil up to " + std::to_string(maxRows) + " rows meets the required duty." +
                    (lastFailure.empty() ? "" : " " + lastFailure);
        d.limit = lastFailure.empty() ? DesignLimit::Size : DesignLimit::Rating;
        return d;
    }

    // Finned length. The capacity rises with the length, and more slowly the longer the coil: the
    // search steps up from a short coil (long circuits can have no solution for their pressure
    // drop) with secant steps on capacity - duty, then closes the bracket with Illinois steps and
    // settles on the shortest tenth of an inch that meets the duty.
    double minLength = 0.0; // the maximum face velocity sets the shortest coil the search may offer
    if (in.maxFaceVelocity > 0) {
        minLength = in.airVolumeFlow / (g.tubesPerRow * g.pt * in.maxFaceVelocity);
        if (minLength > input.limit) {
            char b[200];
            std::snprintf(b, sizeof b,
                          "The maximum face velocity needs a finned length of at least %.1f in, above the "
                          "limit of %.1f in.",
                          minLength / units::kInch, input.limit / units::kInch);
            d.failure = b;
            d.limit = DesignLimit::FaceVelocity;
            return d;
        }
    }
    const double gridMin = std::ceil(minLength / kTenthInch - 1e-9) * kTenthInch;
    const double maxLength = std::floor(input.limit / kTenthInch + 1e-9) * kTenthInch;
    struct Point {
        double length = 0, f = 0; // f: capacity - duty (W)
        bool known = false;
    };
    Point below, above, belowPrev; // below: short of the duty; above: meets it
    RatingResult aboveRating;      // the rating of the shortest length found to meet the duty
    double ceiling = maxLength;    // ratings at or above this length fail
    std::string failure;
    auto onGrid = [&](double length) {
        return std::clamp(std::round(length / kTenthInch) * kTenthInch, gridMin, maxLength);
    };
    // rates one length; false when the rating fails (no result at that length)
    auto rateAt = [&](double length) {
        g.length = length;
        const RatingResult r = rate(g);
        if (!r.ok) {
            ceiling = std::min(ceiling, length);
            failure = r.failure;
            return false;
        }
        const Point p{length, r.capacity - duty, true};
        if (meets(r)) {
            above = p;
            aboveRating = r;
        } else {
            belowPrev = below;
            below = p;
        }
        return true;
    };
    // From a start length (a similar coil's answer, usually within a few per cent) the search steps to
    // the length that would carry the duty if the capacity were proportional to the length, a quarter
    // further so that the step brackets it, instead of by factors.
    const bool started = in.startLength > 0;
    auto proportional = [&](const Point& p) { return p.length - 1.25 * p.length * p.f / (p.f + duty); };
    double length = onGrid(started ? in.startLength : 6.0 * units::kInch);
    // bracket: one length short of the duty, one that meets it
    while (!(below.known && above.known) && d.ratings < kMaxRatings) {
        const bool rated = rateAt(length);
        if (d.ratings == 1 && !above.known && !circuitsChecked && refusedByCircuits())
            return d;
        if (!rated) {
            const double floor = below.known ? below.length : gridMin;
            if (ceiling - floor <= kTenthInch * 1.0001 || (!below.known && length <= gridMin))
                break;
            length = onGrid(0.5 * (floor + ceiling)); // halfway back to the last length that rated
            if (length >= ceiling)
                length = ceiling - kTenthInch;
            continue;
        }
        if (above.known && !below.known) { // the first coil meets the duty: is a shorter one enough?
            if (length <= gridMin + 1e-12)
                break;
            length = onGrid(std::max(gridMin, started ? std::min(length - kTenthInch, proportional(above))
                                                      : length / 1.6));
            continue;
        }
        if (length >= std::min(maxLength, ceiling) - 1e-12)
            break;
        double next = started ? proportional(below) : length * 1.6;
        if (belowPrev.known && below.f > belowPrev.f) // secant on the rising capacity
            next = below.length + (below.length - belowPrev.length) * (-below.f) / (below.f - belowPrev.f);
        next = std::clamp(next, started ? length + kTenthInch : length * 1.25, length * 3.0);
        if (ceiling < maxLength) // keep clear of the lengths that failed
            next = std::min(next, 0.5 * (length + ceiling));
        length = std::min(onGrid(next), ceiling - kTenthInch);
        if (length <= below.length)
            length = below.length + kTenthInch;
    }
    if (above.known && !below.known) { // the shortest coil the search may offer meets the duty
        g.length = above.length;
        if (minLength > 0 && above.length <= gridMin + 1e-12) {
            char b[240];
            std::snprintf(
                b, sizeof b,
                "Warning: the maximum face velocity of %.0f ft/min sets the finned length: a shorter "
                "coil would meet the duty, at a higher face velocity.",
                in.maxFaceVelocity / 0.00508);
            d.note = b;
        }
        return found(g, aboveRating);
    }
    if (!(below.known && above.known)) {
        d.failure = "No finned length up to the limit meets the required duty.";
        if (!failure.empty())
            d.failure += " " + failure;
        d.limit = failure.empty() ? DesignLimit::Size : DesignLimit::Rating;
        return d;
    }
    // Illinois steps on the tenth-inch grid until the bracket is one tenth wide
    int side = 0;
    double fBelow = below.f, fAbove = above.f;
    while (above.length - below.length > kTenthInch * 1.0001 && d.ratings < kMaxRatings) {
        double c = below.length + (above.length - below.length) * (-fBelow) / (fAbove - fBelow);
        c = std::clamp(std::round(c / kTenthInch) * kTenthInch, below.length + kTenthInch,
                       above.length - kTenthInch);
        if (!rateAt(c)) {
            d.failure = "The rating at " + std::to_string(c / units::kInch) + " in failed: " + failure;
            d.limit = DesignLimit::Rating;
            return d;
        }
        if (above.length == c) { // c met the duty
            fAbove = above.f;
            if (side == 1)
                fBelow /= 2;
            side = 1;
        } else {
            fBelow = below.f;
            if (side == -1)
                fAbove /= 2;
            side = -1;
        }
    }
    if (above.length - below.length > kTenthInch * 1.0001) {
        d.failure = "The search did not settle on a finned length.";
        d.limit = DesignLimit::Rating;
        return d;
    }
    g.length = above.length;
    return found(g, aboveRating);
}

} // namespace coilengine
