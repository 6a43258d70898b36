/*
 * Evaluates one fluid with the Peng-Robinson cubic built from critical temperature, pressure and
 * acentric factor. The constructor fixes a and b, roots solves the cubic in Z at (T, p), and root
 * takes the smallest root for liquid or the largest for vapour. Fugacity and residual enthalpy
 * follow from that root. density and enthalpy add the volume shift and, after
 * calibrateVolumeShift, a Rackett liquid density. saturation can take its pressure from a
 * correlation set beforehand, while the phase roots still come from the cubic's own equilibrium.
 */
#include "properties/PengRobinson.h"

#include <algorithm>
#include <cmath>

namespace coilengine {

namespace {
constexpr double kR = 8.314462618; // J/(mol K)
const double kSqrt2 = std::sqrt(2.0);
} // namespace

// a and b are in SI units, with pc converted from kPa to Pa.
PengRobinson::PengRobinson(const CubicFluidConstants& c) : c_(c) {
    const double pcPa = c_.pc * 1000.0;
    ac_ = 0.45724 * kR * kR * c_.tc * c_.tc / pcPa;
    b_ = 0.07780 * kR * c_.tc / pcPa;
    kappa_ = 0.37464 + 1.54226 * c_.omega - 0.26992 * c_.omega * c_.omega;
}

double PengRobinson::alpha(double T) const {
    const double s = 1.0 + kappa_ * (1.0 - std::sqrt(T / c_.tc));
    return s * s;
}

// Derivative of alpha: 2s * kappa * (-1/(2 sqrt(T Tc))) simplifies to -kappa s / sqrt(T Tc).
double PengRobinson::dAlphadT(double T) const {
    const double s = 1.0 + kappa_ * (1.0 - std::sqrt(T / c_.tc));
    return -kappa_ * s / std::sqrt(T * c_.tc);
}

// Solves Z^3 - (1-B)Z^2 + (A - 3B^2 - 2B)Z - (AB - B^2 - B^3) = 0. A positive discriminant gives
// one real root by Cardano; otherwise three come from the trigonometric form, with the acos
// argument clamped against rounding. Roots at or below B, where ln(Z - B) is undefined, are
// dropped and the rest sorted ascending; 0 to 3 are returned.
int PengRobinson::roots(double T, double p, double z[3], double& A, double& B) const {
    const double pPa = p * 1000.0;
    A = ac_ * alpha(T) * pPa / (kR * kR * T * T);
    B = b_ * pPa / (kR * T);
    // z^3 + a2 z^2 + a1 z + a0 = 0
    const double a2 = -(1.0 - B);
    const double a1 = A - 3.0 * B * B - 2.0 * B;
    const double a0 = -(A * B - B * B - B * B * B);
    const double q = (3.0 * a1 - a2 * a2) / 9.0;
    const double r = (9.0 * a2 * a1 - 27.0 * a0 - 2.0 * a2 * a2 * a2) / 54.0;
    const double disc = q * q * q + r * r;
    int n = 0;
    if (disc > 0) {
        const double s = std::cbrt(r + std::sqrt(disc));
        const double t = std::cbrt(r - std::sqrt(disc));
        z[n++] = s + t - a2 / 3.0;
    } else {
        const double theta = std::acos(std::clamp(r / std::sqrt(-q * q * q), -1.0, 1.0));
        const double m = 2.0 * std::sqrt(-q);
        for (int k = 0; k < 3; ++k)
            z[n++] = m * std::cos((theta + 2.0 * M_PI * k) / 3.0) - a2 / 3.0;
    }
    // keep physical roots only
    int m = 0;
    for (int i = 0; i < n; ++i)
        if (z[i] > B)
            z[m++] = z[i];
    std::sort(z, z + m);
    return m;
}

PengRobinson::Root PengRobinson::root(double T, double p, Phase phase) const {
    double z[3];
    double A, B;
    const int n = roots(T, p, z, A, B);
    if (n == 0)
        return {B * 1.01 + 1e-9, A, B};
    return {phase == Phase::Liquid ? z[0] : z[n - 1], A, B};
}

double PengRobinson::lnFugacityCoefficient(const Root& r) const {
    const double z = r.z, A = r.A, B = r.B;
    return z - 1.0 - std::log(z - B) -
           A / (2.0 * kSqrt2 * B) * std::log((z + (1.0 + kSqrt2) * B) / (z + (1.0 - kSqrt2) * B));
}

// Returns J/mol. It uses b_ in m3/mol, not the dimensionless B, because a and da/dT are
// dimensional.
double PengRobinson::residualEnthalpy(double T, const Root& r) const {
    const double a = ac_ * alpha(T);
    const double dadT = ac_ * dAlphadT(T);
    const double z = r.z, B = r.B;
    return kR * T * (z - 1.0) + (T * dadT - a) / (2.0 * kSqrt2 * b_) *
                                    std::log((z + (1.0 + kSqrt2) * B) / (z + (1.0 - kSqrt2) * B));
}

double PengRobinson::idealGasCp(double T) const {
    return c_.cp300 * std::pow(T / 300.0, c_.cpExp);
}

// Integral of cp0 from 273.15 K, so h = 0 at 0 °C. Example: cpExp 0.5 integrates with exponent
// 1.5.
double PengRobinson::idealGasEnthalpy(double T) const {
    const double n1 = c_.cpExp + 1.0;
    return c_.cp300 * 300.0 / n1 * (std::pow(T / 300.0, n1) - std::pow(273.15 / 300.0, n1));
}

// Starts from Wilson's estimate and multiplies p by phi_L/phi_V each pass. With fewer than two
// roots, p moves 2%: up when the single root is vapour-like (Z > 0.25), down otherwise. After 200
// passes the last p is returned as it stands.
double PengRobinson::cubicSaturationPressure(double T) const {
    if (T >= c_.tc)
        return 0.0;
    double p = c_.pc * std::exp(5.373 * (1.0 + c_.omega) * (1.0 - c_.tc / T)); // Wilson estimate
    for (int it = 0; it < 200; ++it) {
        double z[3];
        double A, B;
        const int n = roots(T, p, z, A, B);
        if (n < 2) {
            // outside the three-root band: move towards it
            if (n == 1 && z[0] > 0.25)
                p *= 1.02;
            else
                p *= 0.98;
            continue;
        }
        const double lnL = lnFugacityCoefficient({z[0], A, B});
        const double lnV = lnFugacityCoefficient({z[n - 1], A, B});
        const double ratio = std::exp(lnL - lnV);
        p *= ratio;
        if (std::fabs(ratio - 1.0) < 1e-10)
            return p;
    }
    return p;
}

bool PengRobinson::saturation(double T, SaturationValues& out) const {
    if (T >= c_.tc)
        return false;
    // Densities and liquid enthalpy are read at the cubic's own pressure, where both roots exist.
    // With a correlation, the vapour density is redone at the correlation pressure, and hVapour
    // follows from hfg = T (vV - vL) dp/dT, with a ±0.01 K central difference. kPa times m3/kg
    // gives kJ/kg.
    double p = psat_ ? psat_(T) : cubicSaturationPressure(T);
    if (!(p > 0))
        return false;
    double pCubic = psat_ ? cubicSaturationPressure(T) : p;
    // Roots at the cubic's own equilibrium; the pressure may come from a correlation.
    out.pressure = p;
    out.rhoLiquid = density(T, pCubic, Phase::Liquid);
    out.rhoVapour = density(T, pCubic, Phase::Vapour);
    out.hLiquid = enthalpy(T, pCubic, Phase::Liquid);
    out.hVapour = enthalpy(T, pCubic, Phase::Vapour);
    if (psat_) {
        // Latent heat consistent with the correlation's slope (Clapeyron).
        const double dT = 0.01;
        const double dpdT = (psat_(T + dT) - psat_(T - dT)) / (2.0 * dT);
        const double vV = 1.0 / density(T, p, Phase::Vapour);
        const double hfg = T * (vV - 1.0 / out.rhoLiquid) * dpdT;
        out.rhoVapour = 1.0 / vV;
        out.hVapour = out.hLiquid + hfg;
    }
    return true;
}

double PengRobinson::rackettDensity(double T) const {
    const double tr = std::min(T / c_.tc, 0.999);
    // M pc/(R Tc) in kg/m3, divided by Z_RA^(1 + (1-Tr)^(2/7)). Capping Tr at 0.999 keeps 1 - Tr
    // positive.
    return c_.molar / 1000.0 * c_.pc * 1000.0 / (kR * c_.tc) /
           std::pow(zRackett_, 1.0 + std::pow(1.0 - tr, 2.0 / 7.0));
}

double PengRobinson::density(double T, double p, Phase phase) const {
    if (phase == Phase::Liquid && zRackett_ > 0 && T < c_.tc)
        return rackettDensity(T); // pressure effect on the liquid neglected
    const Root r = root(T, p, phase);
    // Z R T/p gives m3/mol; dividing by kg/mol and subtracting shift_ gives m3/kg. The 1e-6 floor
    // caps the density at 1e6 kg/m3.
    const double vMolar = r.z * kR * T / (p * 1000.0);      // m3/mol
    const double v = vMolar / (c_.molar / 1000.0) - shift_; // m3/kg
    return 1.0 / std::max(v, 1e-6);
}

double PengRobinson::enthalpy(double T, double p, Phase phase) const {
    const Root r = root(T, p, phase);
    // J/mol divided by g/mol is kJ/kg, and shift_ (m3/kg) times p (kPa) is also kJ/kg.
    return idealGasEnthalpy(T) + residualEnthalpy(T, r) / c_.molar - shift_ * p;
}

void PengRobinson::calibrateVolumeShift(double anchorT, double anchorRho) {
    // Both are reset first, so a failed cubic saturation leaves the model untranslated. It also
    // means the density call below returns the cubic's own liquid, not the Rackett value.
    shift_ = 0;
    zRackett_ = 0;
    const double p = cubicSaturationPressure(anchorT);
    if (!(p > 0))
        return;
    shift_ = 1.0 / density(anchorT, p, Phase::Liquid) - 1.0 / anchorRho;
    const double tr = anchorT / c_.tc;
    const double scale = c_.molar / 1000.0 * c_.pc * 1000.0 / (kR * c_.tc);
    // Solves the Rackett form for Z_RA so that rackettDensity(anchorT) equals anchorRho. From then
    // on the liquid density comes from Rackett, and shift_ acts only on vapour volume and
    // enthalpy.
    zRackett_ = std::pow(scale / anchorRho, 1.0 / (1.0 + std::pow(1.0 - tr, 2.0 / 7.0)));
}

} // namespace coilengine
