#pragma once
// Viscosity and thermal conductivity from the fluid files' correlations, at a state given by
// temperature and density (K, kg/m3). Results in Pa s and W/(m K).

#include "properties/Helmholtz.h"

#include <memory>

namespace coilengine::props {

class TransportProperties {
public:
    explicit TransportProperties(const HelmholtzEquation& eos);
    ~TransportProperties();
    TransportProperties(const TransportProperties&) = delete;
    TransportProperties& operator=(const TransportProperties&) = delete;

    /// False when the fluid file has no correlation for this fluid.
    [[nodiscard]] bool hasViscosity() const;
    [[nodiscard]] bool hasConductivity() const;

    [[nodiscard]] double viscosity(double T, double rho) const;
    [[nodiscard]] double conductivity(double T, double rho) const;

    /// Dilute-gas viscosity (zero density limit), Pa s.
    [[nodiscard]] double diluteViscosity(double T) const;

private:
    [[nodiscard]] double standardViscosity(double T, double rhoMolar) const;
    [[nodiscard]] double kineticTheoryViscosity(double T, double epsilonOverK, double sigma) const;
    [[nodiscard]] double standardConductivity(double T, double rhoMolar) const;
    [[nodiscard]] double residualConductivity(double T, double rhoMolar) const;
    [[nodiscard]] double correspondingStatesConductivity(double T, double rhoMolar) const;
    [[nodiscard]] double correspondingStatesViscosity(double T, double rhoMolar) const;
    void conformalState(double T, double rhoMolar, double& t0, double& rho0) const;
    [[nodiscard]] double olchowySengers(double T, double rhoMolar, const ConductivityData& c) const;
    [[nodiscard]] double ammoniaCritical(double T, double rhoMass) const;
    [[nodiscard]] double waterViscosity(double T, double rhoMass) const;
    [[nodiscard]] double waterConductivity(double T, double rhoMass) const;

    const HelmholtzEquation& eos_;
    const FluidData& d_;
    // reference fluid of the extended corresponding states, when the conductivity needs one
    std::unique_ptr<HelmholtzEquation> referenceEos_;
    std::unique_ptr<TransportProperties> reference_;
};

} // namespace coilengine::props
