#pragma once
// What the refrigerant tables need from a fluid's property model: saturation by temperature and
// single-phase states by temperature and pressure, each with heat capacity and transport properties.
// Units: K, kPa, kg/m3, kJ/kg, kJ/(kg K), Pa s, W/(m K), N/m.

#include <memory>
#include <string>
#include <vector>

namespace coilengine::props {

struct PhaseState {
    double T = 0, p = 0, rho = 0, h = 0, cp = 0, mu = 0, k = 0;
};

/// Both saturated phases at one temperature: the liquid at its bubble point, the vapour at its dew
/// point (equal pressures for a pure fluid).
struct SaturatedPhases {
    PhaseState liquid, vapour;
    double sigma = 0;
};

class FluidModel {
public:
    virtual ~FluidModel() = default;
    [[nodiscard]] virtual double molarMass() const = 0;           // g/mol
    [[nodiscard]] virtual double criticalTemperature() const = 0; // K
    [[nodiscard]] virtual double criticalPressure() const = 0;    // kPa
    /// Lowest temperature with a liquid (triple point), K.
    [[nodiscard]] virtual double minimumTemperature() const = 0;
    /// Highest temperature the saturation is offered to, K (a little below the critical point).
    [[nodiscard]] virtual double maximumTemperature() const = 0;
    [[nodiscard]] virtual bool saturation(double T, SaturatedPhases& out) const = 0;
    /// Single phase at T and p on the liquid or vapour branch; rhoGuess (0: none) starts the density
    /// iteration. False when the branch has no state there.
    [[nodiscard]] virtual bool single(double T, double p, bool liquid, PhaseState& out,
                                      double rhoGuess = 0) const = 0;
    /// Short description of the equation of state and transport correlations, for the report.
    [[nodiscard]] virtual std::string description() const = 0;
    /// A blend's two-phase temperatures at pressure p (kPa) between its bubble point tBubble and its
    /// dew point tDew (K): for each temperature of `temperatures` the quality (vapour share by mass,
    /// by enthalpy between the saturated liquid and vapour). False for a pure fluid or when a flash
    /// does not settle.
    [[nodiscard]] virtual bool glideQualities(double /*p*/, double /*tBubble*/, double /*tDew*/,
                                              const std::vector<double>& /*temperatures*/,
                                              std::vector<double>& /*qualities*/) const {
        return false;
    }
};

/// The property model of a fluid by its engine name (R22, R134a, ..., water, R1234ze(E)); null when
/// unknown.
std::unique_ptr<FluidModel> makeFluidModel(const std::string& name);

} // namespace coilengine::props
