#pragma once
// Moist air by the ASHRAE Handbook Fundamentals equations (SI: degrees C, kPa, kg/kg, kJ/kg dry air).

namespace coilengine::psychro {

/// Saturation pressure of water vapour over water (t >= 0 C) or ice (t < 0 C), kPa (Hyland-Wexler).
double saturationPressure(double tC);
/// Saturation humidity ratio at t and total pressure p.
double saturationHumidityRatio(double tC, double pKPa);
/// Humidity ratio from dry bulb and thermodynamic wet bulb.
double humidityRatioFromWetBulb(double tC, double twbC, double pKPa);
/// Thermodynamic wet bulb from dry bulb and humidity ratio (iterative inversion).
double wetBulb(double tC, double w, double pKPa);
double humidityRatioFromRelativeHumidity(double tC, double rh, double pKPa);
double relativeHumidity(double tC, double w, double pKPa);
/// Moist-air enthalpy, kJ per kg dry air.
double enthalpy(double tC, double w);
/// Dry bulb from enthalpy and humidity ratio.
double dryBulbFromEnthalpy(double h, double w);
/// Specific volume, m3 per kg dry air.
double specificVolume(double tC, double w, double pKPa);
double dewPoint(double w, double pKPa);
/// Enthalpy of saturated air at t.
double saturatedEnthalpy(double tC, double pKPa);
/// Temperature of saturated air whose enthalpy is h.
double saturatedTemperatureFromEnthalpy(double h, double pKPa);
/// Standard atmosphere pressure at an altitude in metres.
double pressureAtAltitude(double zMetres);
/// Humid specific heat, kJ/(kg dry air K).
inline double humidSpecificHeat(double w) {
    return 1.006 + 1.86 * w;
}

/// Transport properties of air (weak dependence on humidity neglected).
double airViscosity(double tC);    // Pa s
double airConductivity(double tC); // W/(m K)

} // namespace coilengine::psychro
