#pragma once
// The multi-fluid mixture model in the Kunz-Wagner (GERG-2008) form: the components' reference
// equations evaluated at the mixture's reduced temperature and density, reducing functions with the
// parameters betaT, gammaT, betaV, gammaV of each binary pair, the ideal mixing term, and the pairs'
// departure functions weighted by F. Phase equilibrium by equal fugacities of every component.
// Units: K, kPa, mol/m3 inside, kg/m3 and kJ/kg at the interface.

#include "properties/Helmholtz.h"

#include <vector>

namespace coilengine::props {

class MixtureEquation {
public:
    /// Components by their engine names and mole fractions (summing to 1).
    MixtureEquation(const std::vector<const FluidData*>& components,
                    const std::vector<double>& moleFractions);

    [[nodiscard]] std::size_t size() const { return eos_.size(); }
    [[nodiscard]] const std::vector<double>& composition() const { return z_; }
    [[nodiscard]] const HelmholtzEquation& component(std::size_t i) const { return eos_[i]; }
    [[nodiscard]] double molarMass(const std::vector<double>& x) const;   // kg/mol
    [[nodiscard]] double gasConstant(const std::vector<double>& x) const; // J/(mol K)
    void reducing(const std::vector<double>& x, double& Tr, double& rhor) const;

    /// Residual Helmholtz energy and its delta and tau derivatives at fixed composition.
    [[nodiscard]] Derivatives residual(double tau, double delta, const std::vector<double>& x) const;
    [[nodiscard]] double pressure(double T, double rhoMolar, const std::vector<double>& x) const; // kPa
    /// Molar density on the liquid or vapour branch at T and p (kPa); 0 when there is none.
    [[nodiscard]] double density(double T, double p, bool liquid, const std::vector<double>& x,
                                 double guess = 0) const;
    /// State in mass units (kg/m3, kJ/kg, kJ/(kg K)) at T and molar density.
    [[nodiscard]] ThermoState state(double T, double rhoMolar, const std::vector<double>& x) const;
    /// Logarithms of the fugacity coefficients at T and molar density.
    void lnFugacityCoefficients(double T, double rhoMolar, const std::vector<double>& x,
                                std::vector<double>& out) const;

    /// Equilibrium of a phase of composition `fixed` with an incipient phase at T: bubble point
    /// (fixed liquid, bubble = true) or dew point. p (kPa) and `other` (the incipient composition)
    /// start the iteration when p > 0 and hold the result; densities of both phases (mol/m3) are
    /// returned too.
    bool equilibrium(double T, const std::vector<double>& fixed, bool bubble, double& p,
                     std::vector<double>& other, double& rhoFixed, double& rhoOther) const;

private:
    std::vector<HelmholtzEquation> eos_;
    std::vector<double> z_;
    // per pair (i < j): reducing parameters and departure weight
    struct Pair {
        double betaT = 1, gammaT = 1, betaV = 1, gammaV = 1, F = 0;
        std::span<const ResidualTerm> departure;
    };
    std::vector<std::vector<Pair>> pairs_;
};

} // namespace coilengine::props
