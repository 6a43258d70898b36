#include "model/Design.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace coilengine {

double designDuty(const CoilInput& in) {
    double q = in.requiredCapacity;
    if (in.application == Application::AirCooledCondenser)
        q += in.compressorPower;
    return q * (1.0 + in.safetyPercent / 100.0);
}

DesignOutcome designCoil(const CoilInput& input, std::chrono::steady_clock::time_point deadline) {
    DesignOutcome d;
    CoilInput in = input;
    const double duty = designDuty(in);
    if (in.application == Application::AirCooledCondenser) {
        // the flow that carries the duty with the required subcooling; the coil must reach it
        CoilModel probe(in);
        const Refrigerant* ref = probe.refrigerant();
        const double pIn = ref->dewPressure(in.condensingTemp);
        const double hIn = ref->vapour(std::max(in.gasInletTemp, in.condensingTemp + 0.01), pIn).h;
        const double hOut = ref->liquid(in.condensingTemp - in.subcooling).h;
        in.refrigerantFlow = duty / ((hIn - hOut) * 1000.0);
    }
    in.mode = Mode::Rating;
    CoilModel model(in);
    model.setDeadline(deadline);
    auto outOfTime = [&] {
        if (!model.pastDeadline())
            return false;
        d.failure = "The search ran out of time before it found a coil.";
        return true;
    };
    auto meets = [&](const RatingResult& r) {
        if (!r.ok)
            return false;
        if (in.application == Application::AirCooledCondenser)
            return r.fullyCondensed && r.subcoolingReached >= in.subcooling - 0.05;
        return r.capacity >= duty;
    };
    CoilGeometry g = in.geometry;
    if (input.mode == Mode::DesignRows) {
        const int maxRows = static_cast<int>(input.limit);
        for (int rows = 1; rows <= maxRows; ++rows) {
            g.rows = rows;
            if (g.circuits > g.rows * g.tubesPerRow)
                continue;
            const RatingResult r = model.rate(g);
            ++d.ratings;
            if (outOfTime())
                return d;
            if (meets(r)) {
                d.ok = true;
                d.geometry = g;
                d.rating = r;
                return d;
            }
        }
        d.failure = "No coil up to " + std::to_string(maxRows) + " rows meets the required duty.";
        return d;
    }
    // finned length: step up from a short coil until the duty is met, then bisect. Stepping up (not
    // starting at the limit) keeps clear of very long circuits whose pressure drop has no solution.
    // the maximum face velocity sets the shortest coil the search may offer
    double lo = 0.0, hi = 0.0;
    if (in.maxFaceVelocity > 0) {
        lo = in.airVolumeFlow / (g.tubesPerRow * g.pt * in.maxFaceVelocity);
        if (lo > input.limit) {
            char b[200];
            std::snprintf(b, sizeof b,
                          "The maximum face velocity needs a finned length of at least %.1f in, above the "
                          "limit of %.1f in.",
                          lo / 0.0254, input.limit / 0.0254);
            d.failure = b;
            return d;
        }
    }
    RatingResult best;
    for (double length = std::max(6.0 * 0.0254, lo);; length *= 1.25) {
        const bool last = length >= input.limit;
        g.length = std::min(length, input.limit);
        const RatingResult r = model.rate(g);
        ++d.ratings;
        if (outOfTime())
            return d;
        if (meets(r)) {
            hi = g.length;
            best = r;
            break;
        }
        lo = g.length;
        if (last) {
            d.failure = "No finned length up to the limit meets the required duty.";
            return d;
        }
    }
    double bestLength = hi;
    while (hi - lo > 0.0025) { // 0.1 in
        const double mid = 0.5 * (lo + hi);
        g.length = mid;
        const RatingResult r = model.rate(g);
        ++d.ratings;
        if (outOfTime())
            return d;
        if (meets(r)) {
            hi = mid;
            best = r;
            bestLength = mid;
        } else {
            lo = mid;
        }
    }
    // round up to a tenth of an inch and rate the coil as it will be built
    g.length = std::ceil(bestLength / 0.00254 - 1e-9) * 0.00254;
    const RatingResult r = model.rate(g);
    ++d.ratings;
    d.ok = true;
    d.geometry = g;
    d.rating = meets(r) ? r : best;
    if (!meets(r))
        d.geometry.length = bestLength;
    return d;
}

} // namespace coilengine
