#pragma once
// Interface of an equation of state for one pure or pseudo-pure fluid. The refrigerant tables are built
// from it, so a more accurate equation can replace the cubic one for a fluid without touching the coil
// models. Units: K, kPa, kg/m3, kJ/kg.

namespace coilengine {

enum class Phase { Liquid, Vapour };

struct SaturationValues {
    double pressure = 0;  // kPa
    double rhoLiquid = 0; // kg/m3
    double rhoVapour = 0;
    double hLiquid = 0; // kJ/kg, the equation's own reference
    double hVapour = 0;
};

class EquationOfState {
public:
    virtual ~EquationOfState() = default;
    [[nodiscard]] virtual double molarMass() const = 0;           // g/mol
    [[nodiscard]] virtual double criticalTemperature() const = 0; // K
    [[nodiscard]] virtual double criticalPressure() const = 0;    // kPa
    /// Phase equilibrium at T (below the critical temperature). False when it does not converge.
    [[nodiscard]] virtual bool saturation(double T, SaturationValues& out) const = 0;
    [[nodiscard]] virtual double density(double T, double p, Phase phase) const = 0;
    [[nodiscard]] virtual double enthalpy(double T, double p, Phase phase) const = 0;
    /// Ideal-gas isobaric heat capacity, kJ/(kg K).
    [[nodiscard]] virtual double idealGasCp(double T) const = 0;
};

} // namespace coilengine
