#include "correlations/TubeSide.h"

#include <algorithm>
#include <cmath>

namespace coilengine::tubeside {

namespace {

double pow16(double x) {
    x *= x; // ^2
    x *= x; // ^4
    x *= x; // ^8
    return x * x;
}

} // namespace

double darcyFriction(double re) {
    // Churchill's form with the powers written out (it runs for every segment of every pass)
    re = std::max(re, 1.0);
    const double a = pow16(2.457 * 0.9 * std::log(re / 7.0));
    const double b = pow16(37530.0 / re);
    const double laminar = 8.0 / re;
    const double l2 = laminar * laminar, l4 = l2 * l2;
    const double ab = a + b;
    const double inner = l4 * l4 * l4 + 1.0 / (ab * std::sqrt(ab));
    return 8.0 * std::sqrt(std::sqrt(std::cbrt(inner)));
}

namespace {

double gnielinskiTurbulent(double re, double pr, double dOverL) {
    const double f = std::pow(1.8 * std::log10(re) - 1.5, -2.0);
    return (f / 8.0) * (re - 1000.0) * pr /
           (1.0 + 12.7 * std::sqrt(f / 8.0) * (std::pow(pr, 2.0 / 3.0) - 1.0)) *
           (1.0 + std::pow(dOverL, 2.0 / 3.0));
}

double developingLaminar(double re, double pr, double dOverL) {
    const double gz = re * pr * dOverL; // Graetz-type group Re Pr d / l
    const double nu1 = 3.66;
    const double nu2 = 1.615 * std::cbrt(gz);
    const double nu3 = std::pow(2.0 / (1.0 + 22.0 * pr), 1.0 / 6.0) * std::sqrt(gz);
    const double a = nu2 > 0.7 ? nu2 - 0.7 : 0.0;
    return std::cbrt(nu1 * nu1 * nu1 + 0.7 * 0.7 * 0.7 + a * a * a + nu3 * nu3 * nu3);
}

} // namespace

double nusseltSinglePhase(double re, double pr, double dOverL) {
    re = std::max(re, 1.0);
    pr = std::max(pr, 1e-3);
    dOverL = std::clamp(dOverL, 0.0, 1.0);
    if (re <= 2300.0)
        return developingLaminar(re, pr, dOverL);
    if (re >= 1e4)
        return gnielinskiTurbulent(re, pr, dOverL);
    const double gamma = (re - 2300.0) / (1e4 - 2300.0);
    return (1.0 - gamma) * developingLaminar(2300.0, pr, dOverL) +
           gamma * gnielinskiTurbulent(1e4, pr, dOverL);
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

CondensationRegime condensationRegime(const TwoPhaseInput& in, double cT) {
    const double x = std::clamp(in.x, 1e-6, 1.0 - 1e-6);
    const double xtt =
        std::pow(in.muL / in.muV, 0.1) * std::sqrt(in.rhoV / in.rhoL) * std::pow((1.0 - x) / x, 0.9);
    CondensationRegime r;
    r.jG = x * in.g / std::sqrt(9.81 * in.d * in.rhoV * (in.rhoL - in.rhoV));
    const double a = 7.5 / (4.3 * std::pow(xtt, 1.111) + 1.0);
    r.jGTransition = std::pow(std::pow(a, -3.0) + std::pow(cT, -3.0), -1.0 / 3.0);
    return r;
}

double condensationCoefficient(const TwoPhaseInput& in, double wallSubcooling, double cT) {
    const double x = std::clamp(in.x, 1e-6, 1.0 - 1e-6);
    const double reLo = std::max(in.g * in.d / in.muL, 1.0);
    const double prL = in.cpL * in.muL / in.kL;
    const double hLo = 0.023 * std::pow(reLo, 0.8) * std::pow(prL, 0.4) * in.kL / in.d;
    // annular flow: independent of the wall temperature difference
    const double hA =
        hLo * (1.0 + 1.128 * std::pow(x, 0.817) * std::pow(in.rhoL / in.rhoV, 0.3685) *
                         std::pow(in.muL / in.muV, 0.2363) *
                         std::pow(std::max(1.0 - in.muV / in.muL, 0.0), 2.144) * std::pow(prL, -0.1));
    const CondensationRegime reg = condensationRegime(in, cT);
    if (reg.jG >= reg.jGTransition)
        return hA;
    // stratified-wavy flow: film condensation on the upper wall (Nusselt) and convection in the pool
    const double dT = std::max(wallSubcooling, 0.05);
    const double nusselt = std::pow(
        in.kL * in.kL * in.kL * in.rhoL * (in.rhoL - in.rhoV) * 9.81 * in.hfg / (in.muL * in.d * dT), 0.25);
    const double hStrat =
        0.725 / (1.0 + 0.741 * std::pow((1.0 - x) / x, 0.3321)) * nusselt + (1.0 - std::pow(x, 0.087)) * hLo;
    const double ratio = reg.jGTransition / reg.jG;
    return (hA * std::pow(ratio, 0.8) - hStrat) / ratio + hStrat;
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
