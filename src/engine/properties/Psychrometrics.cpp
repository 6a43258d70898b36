/*
 * Gives moist-air properties in °C, kPa and kg water per kg dry air. saturationPressure, over
 * water or ice, is the base for the humidity-ratio, relative-humidity, dew-point and
 * saturated-enthalpy functions, with the enhancement factor applied wherever saturation enters.
 * wetBulb, dewPoint and saturatedTemperatureFromEnthalpy invert forward relations by bisection or
 * Newton. The last functions give atmospheric pressure at altitude and air viscosity and
 * conductivity.
 */
#include "properties/Psychrometrics.h"

#include <algorithm>
#include <cmath>

namespace coilengine::psychro {

double saturationPressure(double tC) {
    const double T = tC + 273.15;
    double lnp;
    // One correlation over liquid water at and above 0 °C, another over ice below. exp(lnp) is in
    // Pa, divided by 1000 for kPa.
    if (tC >= 0.0) {
        lnp = -5.8002206e3 / T + 1.3914993 - 4.8640239e-2 * T + 4.1764768e-5 * T * T -
              1.4452093e-8 * T * T * T + 6.5459673 * std::log(T);
    } else {
        lnp = -5.6745359e3 / T + 6.3925247 - 9.677843e-3 * T + 6.2215701e-7 * T * T +
              2.0747825e-9 * T * T * T - 9.484024e-13 * T * T * T * T + 4.1635019 * std::log(T);
    }
    return std::exp(lnp) / 1000.0;
}

// Enhancement factor of water vapour in air near atmospheric pressure (Hyland and Wexler): the
// handbook's saturation tables include it.
constexpr double kEnhancement = 1.0044;

double saturationHumidityRatio(double tC, double pKPa) {
    const double pws = kEnhancement * saturationPressure(tC);
    // The floor keeps the result finite and positive when the vapour pressure reaches the total
    // pressure.
    return 0.621945 * pws / std::max(pKPa - pws, 1e-9);
}

double humidityRatioFromWetBulb(double tC, double twbC, double pKPa) {
    const double wsStar = saturationHumidityRatio(twbC, pKPa);
    // Water-surface coefficients at or above 0 °C, ice-surface coefficients below.
    if (twbC >= 0.0)
        return ((2501.0 - 2.326 * twbC) * wsStar - 1.006 * (tC - twbC)) / (2501.0 + 1.86 * tC - 4.186 * twbC);
    return ((2830.0 - 0.24 * twbC) * wsStar - 1.006 * (tC - twbC)) / (2830.0 + 1.86 * tC - 2.1 * twbC);
}

// 80 halvings of [-60, tC]. The result reaches tC when w exceeds the wet-bulb relation at tC, and
// -60 when w is below its value there.
double wetBulb(double tC, double w, double pKPa) {
    double lo = -60.0, hi = tC;
    for (int i = 0; i < 80; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (humidityRatioFromWetBulb(tC, mid, pKPa) > w)
            hi = mid;
        else
            lo = mid;
    }
    return 0.5 * (lo + hi);
}

double humidityRatioFromRelativeHumidity(double tC, double rh, double pKPa) {
    const double pw = rh * kEnhancement * saturationPressure(tC);
    return 0.621945 * pw / (pKPa - pw);
}

double relativeHumidity(double tC, double w, double pKPa) {
    // Partial vapour pressure from w, the inverse of humidityRatioFromRelativeHumidity's relation.
    const double pw = pKPa * w / (0.621945 + w);
    return pw / (kEnhancement * saturationPressure(tC));
}

double enthalpy(double tC, double w) {
    return 1.006 * tC + w * (2501.0 + 1.86 * tC);
}

double dryBulbFromEnthalpy(double h, double w) {
    // Inverse of enthalpy at fixed w: h = 1.006 t + w (2501 + 1.86 t) solved for t.
    return (h - 2501.0 * w) / (1.006 + 1.86 * w);
}

double specificVolume(double tC, double w, double pKPa) {
    return 0.287042 * (tC + 273.15) * (1.0 + 1.607858 * w) / pKPa;
}

double dewPoint(double w, double pKPa) {
    const double pw = pKPa * w / (0.621945 + w);
    if (pw <= 0.0)
        return -100.0;
    // Newton on ln p_ws(t) = ln(pw / f), started from the Magnus estimate
    const double target = std::log(pw / kEnhancement);
    const double g = std::log(pw / 0.61094);
    double t = 243.04 * g / (17.625 - g);
    // The slope of ln p_ws comes from a ±0.01 K central difference, over at most 20 passes.
    for (int i = 0; i < 20; ++i) {
        const double f0 = std::log(saturationPressure(t)) - target;
        const double d =
            (std::log(saturationPressure(t + 0.01)) - std::log(saturationPressure(t - 0.01))) / 0.02;
        const double step = f0 / d;
        t -= step;
        if (std::fabs(step) < 1e-7)
            break;
    }
    return t;
}

double saturatedEnthalpy(double tC, double pKPa) {
    return enthalpy(tC, saturationHumidityRatio(tC, pKPa));
}

double saturatedTemperatureFromEnthalpy(double h, double pKPa) {
    // Newton from a linear estimate; saturated enthalpy rises steeply and smoothly with temperature
    double t = std::clamp(h / 3.0, -50.0, 90.0);
    for (int i = 0; i < 30; ++i) {
        const double f0 = saturatedEnthalpy(t, pKPa) - h;
        const double d = (saturatedEnthalpy(t + 0.01, pKPa) - saturatedEnthalpy(t - 0.01, pKPa)) / 0.02;
        const double step = std::clamp(f0 / d, -20.0, 20.0);
        t -= step;
        if (std::fabs(step) < 1e-6)
            break;
    }
    return t;
}

double pressureAtAltitude(double zMetres) {
    // 101.325 kPa at zero altitude.
    return 101.325 * std::pow(1.0 - 2.25577e-5 * zMetres, 5.2559);
}

double airViscosity(double tC) {
    const double T = tC + 273.15; // Sutherland
    // Sutherland's form, 1.716e-5 Pa s at 0 °C.
    return 1.716e-5 * std::pow(T / 273.15, 1.5) * (273.15 + 110.4) / (T + 110.4);
}

double airConductivity(double tC) {
    const double T = tC + 273.15;
    // The same form with its own constants, giving 0.0241 at 0 °C.
    return 0.0241 * std::pow(T / 273.15, 1.5) * (273.15 + 194.0) / (T + 194.0);
}

} // namespace coilengine::psychro
