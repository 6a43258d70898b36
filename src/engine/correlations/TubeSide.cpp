#include "correlations/TubeSide.h"

#include <algorithm>
#include <cmath>

namespace coilengine::tubeside {

double darcyFriction(double re) {
    re = std::max(re, 1.0);
    const double a = std::pow(2.457 * std::log(1.0 / std::pow(7.0 / re, 0.9)), 16.0);
    const double b = std::pow(37530.0 / re, 16.0);
    return 8.0 * std::pow(std::pow(8.0 / re, 12.0) + std::pow(a + b, -1.5), 1.0 / 12.0);
}

double nusseltSinglePhase(double re, double pr) {
    auto gnielinski = [pr](double r) {
        const double f = std::pow(0.79 * std::log(r) - 1.64, -2.0);
        return (f / 8.0) * (r - 1000.0) * pr /
               (1.0 + 12.7 * std::sqrt(f / 8.0) * (std::pow(pr, 2.0 / 3.0) - 1.0));
    };
    const double laminar = 3.66;
    if (re <= 2300.0)
        return laminar;
    if (re >= 3000.0)
        return gnielinski(re);
    const double w = (re - 2300.0) / 700.0;
    return laminar + w * (gnielinski(3000.0) - laminar);
}

double evaporationCoefficient(const TwoPhaseInput& in) {
    const double x = std::clamp(in.x, 1e-4, 0.9999);
    const double reL = std::max(in.g * (1.0 - x) * in.d / in.muL, 10.0);
    const double prL = in.cpL * in.muL / in.kL;
    const double hL = 0.023 * std::pow(reL, 0.8) * std::pow(prL, 0.4) * in.kL / in.d;
    const double bo = std::max(in.heatFlux, 0.0) / (in.g * in.hfg);
    double e = 1.0 + 3000.0 * std::pow(bo, 0.86) +
               1.12 * std::pow(x / (1.0 - x), 0.75) * std::pow(in.rhoL / in.rhoV, 0.41);
    const double frL = in.g * in.g / (in.rhoL * in.rhoL * 9.81 * in.d);
    if (frL < 0.05)
        e *= std::pow(frL, 0.1 - 2.0 * frL);
    return e * hL;
}

double condensationCoefficient(const TwoPhaseInput& in) {
    const double x = std::clamp(in.x, 0.0, 1.0);
    const double reLo = std::max(in.g * in.d / in.muL, 10.0);
    const double prL = in.cpL * in.muL / in.kL;
    const double hLo = 0.023 * std::pow(reLo, 0.8) * std::pow(prL, 0.4) * in.kL / in.d;
    return hLo * (std::pow(1.0 - x, 0.8) + 3.8 * std::pow(x, 0.76) * std::pow(1.0 - x, 0.04) /
                                               std::pow(std::max(in.pReduced, 1e-3), 0.38));
}

double twoPhasePressureGradient(const TwoPhaseInput& in) {
    const double x = std::clamp(in.x, 0.0, 1.0);
    const double reLo = in.g * in.d / in.muL;
    const double reVo = in.g * in.d / in.muV;
    const double a = darcyFriction(reLo) * in.g * in.g / (2.0 * in.d * in.rhoL);
    const double b = darcyFriction(reVo) * in.g * in.g / (2.0 * in.d * in.rhoV);
    const double gms = a + 2.0 * (b - a) * x;
    return gms * std::cbrt(1.0 - x) + b * x * x * x;
}

} // namespace coilengine::tubeside
