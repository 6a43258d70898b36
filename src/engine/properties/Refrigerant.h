#pragma once
// Refrigerant properties as the coil models use them: saturation (bubble and dew) by pressure or
// temperature, single-phase liquid and vapour, transport properties. Units: degrees C, kPa, kJ/kg,
// kg/m3, Pa s, W/(m K), kJ/(kg K).

#include "properties/EquationOfState.h"

#include <memory>
#include <string>
#include <vector>

namespace coilengine {

struct PhaseProperties {
    double t = 0;   // C
    double h = 0;   // kJ/kg
    double rho = 0; // kg/m3
    double cp = 0;  // kJ/(kg K)
    double mu = 0;  // Pa s
    double k = 0;   // W/(m K)
};

/// Saturation state at one temperature, as the engineers' query reports it.
struct SaturationReport {
    double pBubble = 0, pDew = 0, rhoLiquid = 0, rhoVapour = 0, hLiquid = 0, hVapour = 0;
};

class Refrigerant {
public:
    /// Known names: R22, R134a, R404A, R407C, R410A, R507A, R32, R290, R717, R744, R1234yf, water.
    /// Returns null for an unknown name (letter case ignored).
    static std::unique_ptr<Refrigerant> create(const std::string& name);
    /// Fluid code of the engine input file (1..11), null when unknown.
    static std::unique_ptr<Refrigerant> fromCode(int code);
    static std::string nameOfCode(int code);

    Refrigerant(std::string name, std::unique_ptr<EquationOfState> eos,
                std::vector<std::pair<std::unique_ptr<EquationOfState>, double>> components,
                double liquidKFactor);

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] double criticalPressure() const;
    [[nodiscard]] double minTemperatureC() const { return tMin_; }
    [[nodiscard]] double maxTemperatureC() const { return tMax_; }

    /// Direct (not tabulated) saturation at t; false outside the fluid's range.
    [[nodiscard]] bool saturationAt(double tC, SaturationReport& out) const;

    // Tabulated saturation, as the coil models use it.
    [[nodiscard]] double bubblePressure(double tC) const;
    [[nodiscard]] double dewPressure(double tC) const;
    [[nodiscard]] double bubbleTemperature(double p) const;
    [[nodiscard]] double dewTemperature(double p) const;
    [[nodiscard]] PhaseProperties saturatedLiquid(double p) const;
    [[nodiscard]] PhaseProperties saturatedVapour(double p) const;

    // Single phase
    [[nodiscard]] PhaseProperties liquid(double tC) const; // subcooled, pressure effect neglected
    [[nodiscard]] double liquidTemperature(double h) const;
    [[nodiscard]] PhaseProperties vapour(double tC, double p) const;
    [[nodiscard]] double vapourTemperature(double h, double p) const;

private:
    struct Row {
        double t, pBub, pDew, rhoL, rhoV, hL, hV, muL, muV, kL, kV, cpL, cpV;
    };
    void buildTable();
    [[nodiscard]] Row interpolateT(double tC) const;
    [[nodiscard]] double temperatureFromPressure(double p, bool bubble) const;
    [[nodiscard]] double glideFactor(double T, bool bubble) const;
    [[nodiscard]] double liquidViscosity(double T) const;
    [[nodiscard]] double vapourViscosity(double T) const;
    [[nodiscard]] double liquidConductivity(double T) const;
    [[nodiscard]] double vapourConductivity(double T, double mu) const;

    std::string name_;
    std::unique_ptr<EquationOfState> eos_;
    std::vector<std::pair<std::unique_ptr<EquationOfState>, double>> components_; // mole fractions
    double liquidKFactor_ = 1.0;
    double hOffset_ = 0; // kJ/kg so that the saturated liquid at 0 C has 200 kJ/kg
    double tMin_ = -70, tMax_ = 0, tStep_ = 0.5;
    double tBoilK_ = 250;
    // acentric factor of the equation itself, for the corresponding-states viscosities
    double omegaCs_ = 0.25;
    std::vector<Row> table_;
};

} // namespace coilengine
