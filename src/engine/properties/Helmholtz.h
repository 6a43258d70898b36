#pragma once
// A multiparameter Helmholtz-energy equation of state driven by the coefficient tables of FluidData:
// the reduced Helmholtz energy alpha(tau, delta) = alpha0 + alphar with tau = Tr/T, delta = rho/rhor,
// and the states, saturation and density solutions that follow from it.
// Units: K, kPa, kg/m3, kJ/kg, kJ/(kg K).

#include "properties/FluidData.h"

namespace coilengine::props {

/// A reduced Helmholtz energy and its derivatives (d: delta, t: tau), not multiplied by powers of
/// delta or tau.
struct Derivatives {
    double a = 0, d = 0, t = 0, dd = 0, tt = 0, dt = 0;
};

/// Adds the generic terms (see ResidualTerm) to r.
void addResidualTerms(std::span<const ResidualTerm> terms, double tau, double delta, Derivatives& r);

/// One thermodynamic state; temperature and density define it.
struct ThermoState {
    double T = 0;      // K
    double rho = 0;    // kg/m3
    double p = 0;      // kPa
    double h = 0;      // kJ/kg, the equation's own reference
    double s = 0;      // kJ/(kg K)
    double cp = 0;     // kJ/(kg K)
    double cv = 0;     // kJ/(kg K)
    double g = 0;      // kJ/kg
    double dpdrho = 0; // kPa/(kg/m3) at constant T
    double dpdT = 0;   // kPa/K at constant density
};

/// Saturation at one temperature.
struct SaturationPoint {
    double T = 0;
    double pLiquid = 0, pVapour = 0; // kPa; equal for a pure fluid, bubble and dew for a pseudo-pure blend
    double rhoLiquid = 0, rhoVapour = 0;
};

class HelmholtzEquation {
public:
    explicit HelmholtzEquation(const FluidData& data);

    [[nodiscard]] const FluidData& data() const { return *d_; }
    [[nodiscard]] double molarMass() const { return d_->molarMass * 1000.0; } // g/mol
    [[nodiscard]] double criticalTemperature() const { return d_->Tc; }
    [[nodiscard]] double criticalPressure() const { return d_->pc / 1000.0; } // kPa
    [[nodiscard]] double criticalDensity() const { return d_->rhoc * d_->molarMass; }
    [[nodiscard]] double tripleTemperature() const { return d_->Ttriple; }
    [[nodiscard]] double gasConstant() const { return d_->R / d_->molarMass / 1000.0; } // kJ/(kg K)

    [[nodiscard]] Derivatives residual(double tau, double delta) const;
    [[nodiscard]] Derivatives ideal(double tau, double delta) const;

    [[nodiscard]] double pressure(double T, double rho) const; // kPa
    [[nodiscard]] ThermoState state(double T, double rho) const;
    /// Residual Helmholtz energy and compressibility factor, for corresponding states.
    [[nodiscard]] double reducedResidual(double T, double rho) const;

    /// Density at T and p on the liquid (liquid = true) or vapour branch; 0 when there is no such root.
    [[nodiscard]] double density(double T, double p, bool liquid, double guess = 0) const;

    /// Saturation at T (Ttriple <= T < Tc). Pure fluids: equal pressure and Gibbs energy; pseudo-pure
    /// blends: bubble and dew pressure from their ancillary equations and the densities there.
    [[nodiscard]] bool saturation(double T, SaturationPoint& out) const;

    /// Ancillary values (estimates, used to start the iterations): kPa, kg/m3.
    [[nodiscard]] double ancillaryPressure(double T, bool liquid) const;
    [[nodiscard]] double ancillaryDensity(double T, bool liquid) const;
    /// Surface tension, N/m (0 at and above the critical temperature).
    [[nodiscard]] double surfaceTension(double T) const;

private:
    [[nodiscard]] static double evalAncillary(const Ancillary& a, double T);
    const FluidData* d_;
};

/// The equation's data by the engine's fluid name (R22, R134a, ..., water, R125, R143a, R1234ze(E));
/// null when unknown.
const FluidData* findFluidData(const char* name);

} // namespace coilengine::props
