#pragma once
// Refrigerant properties as the coil models use them: saturation (bubble and dew) by pressure or
// temperature, single-phase liquid and vapour, transport properties. Units: degrees C, kPa, kJ/kg,
// kg/m3, Pa s, W/(m K), kJ/(kg K).
//
// The values come from the fluid's reference equation of state (properties/) through tables that
// are built once per process and fluid, a piece at a time as the calculation reaches them:
// saturation every 0.5 K, superheated vapour every 1 K of superheat on pressures 2 % apart.

#include <memory>
#include <string>
#include <vector>

namespace coilengine {

namespace props {
class FluidModel;
}

struct PhaseProperties {
    double t = 0;   // C
    double h = 0;   // kJ/kg
    double rho = 0; // kg/m3
    double cp = 0;  // kJ/(kg K)
    double mu = 0;  // Pa s
    double k = 0;   // W/(m K)
};

/// Saturation state at one temperature, as the engineers' query reports it: liquid values at the
/// bubble point, vapour values at the dew point.
struct SaturationReport {
    double pBubble = 0, pDew = 0, rhoLiquid = 0, rhoVapour = 0, hLiquid = 0, hVapour = 0;
    double cpLiquid = 0, cpVapour = 0; // kJ/(kg K)
    double muLiquid = 0, muVapour = 0; // Pa s
    double kLiquid = 0, kVapour = 0;   // W/(m K)
    double sigma = 0;                  // N/m
};

struct RefrigerantTables;

class Refrigerant {
public:
    /// Known names: see names(); also ammonia, CO2, propane; letter case ignored. Null when unknown.
    static std::unique_ptr<Refrigerant> create(const std::string& name);
    /// Fluid code of the engine input file, null when unknown.
    static std::unique_ptr<Refrigerant> fromCode(int code);
    static std::string nameOfCode(int code);
    /// Highest fluid code of the input file (codes run from 1).
    static int lastCode();
    /// Every fluid the engine offers, in the order of their input codes (water last).
    static std::vector<std::string> names();

    ~Refrigerant();
    Refrigerant(const Refrigerant&) = delete;
    Refrigerant& operator=(const Refrigerant&) = delete;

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

    // Two-phase states along the glide, from pressure and enthalpy. The quality is the enthalpy's
    // share between the saturated liquid (bubble) and vapour (dew) at p, below 0 for subcooled
    // liquid and above 1 for superheated vapour; a blend's two-phase temperature runs with it from the
    // bubble to the dew temperature as isothermal flashes of the mixture model give it (tabulated per
    // saturation row at eighths of the quality). temperature() covers every phase.
    [[nodiscard]] double quality(double p, double h) const;
    [[nodiscard]] double temperature(double p, double h) const;

    /// A state at p and h with the saturated liquid and vapour at p: its quality and, inside the
    /// two-phase zone, its temperature along the glide and the enthalpy's rise per kelvin there.
    struct TwoPhasePoint {
        PhaseProperties liquid, vapour; // bubble and dew at p
        double x = 0;                   // quality, outside 0..1 in single phase
        double t = 0;                   // C, meaningful for 0 < x < 1
        double dhdt = 0;                // kJ/(kg K) along the glide; 0 for a pure fluid
    };
    [[nodiscard]] TwoPhasePoint twoPhase(double p, double h) const;

    // Single phase
    [[nodiscard]] PhaseProperties liquid(double tC) const; // subcooled, pressure effect neglected
    [[nodiscard]] double liquidTemperature(double h) const;
    [[nodiscard]] PhaseProperties vapour(double tC, double p) const;
    [[nodiscard]] double vapourTemperature(double h, double p) const;

private:
    Refrigerant(std::string name, std::shared_ptr<RefrigerantTables> tables);

    std::string name_;
    std::shared_ptr<RefrigerantTables> tables_;
    double tMin_ = 0, tMax_ = 0;
};

} // namespace coilengine
