#include "properties/FluidModel.h"

#include "properties/Helmholtz.h"
#include "properties/Transport.h"

#include <algorithm>

namespace coilengine::props {

namespace {

/// A pure fluid or a pseudo-pure blend described by one Helmholtz equation.
class HelmholtzFluid final : public FluidModel {
public:
    explicit HelmholtzFluid(const FluidData& d) : eos_(d), transport_(eos_) {}

    [[nodiscard]] double molarMass() const override { return eos_.molarMass(); }
    [[nodiscard]] double criticalTemperature() const override { return eos_.criticalTemperature(); }
    [[nodiscard]] double criticalPressure() const override { return eos_.criticalPressure(); }
    [[nodiscard]] double minimumTemperature() const override { return eos_.tripleTemperature(); }
    [[nodiscard]] double maximumTemperature() const override { return eos_.criticalTemperature() - 1.0; }

    [[nodiscard]] bool saturation(double T, SaturatedPhases& out) const override {
        SaturationPoint s;
        if (!eos_.saturation(T, s))
            return false;
        out.liquid = complete(eos_.state(T, s.rhoLiquid));
        out.vapour = complete(eos_.state(T, s.rhoVapour));
        // the pressures of the ancillary equations, for the pseudo-pure blends
        out.liquid.p = s.pLiquid;
        out.vapour.p = s.pVapour;
        out.sigma = eos_.surfaceTension(T);
        return true;
    }

    [[nodiscard]] bool single(double T, double p, bool liquid, PhaseState& out,
                              double rhoGuess) const override {
        const double rho = eos_.density(T, p, liquid, rhoGuess);
        if (rho <= 0)
            return false;
        out = complete(eos_.state(T, rho));
        return true;
    }

    [[nodiscard]] std::string description() const override {
        return eos_.data().pseudoPure ? "pseudo-pure Helmholtz equation" : "Helmholtz equation";
    }

private:
    [[nodiscard]] PhaseState complete(const ThermoState& s) const {
        PhaseState o;
        o.T = s.T;
        o.p = s.p;
        o.rho = s.rho;
        o.h = s.h;
        o.cp = s.cp;
        o.mu = transport_.viscosity(s.T, s.rho);
        o.k = transport_.conductivity(s.T, s.rho);
        return o;
    }

    HelmholtzEquation eos_;
    TransportProperties transport_;
};

} // namespace

std::unique_ptr<FluidModel> makeFluidModel(const std::string& name) {
    if (const FluidData* d = findFluidData(name.c_str()))
        return std::make_unique<HelmholtzFluid>(*d);
    return nullptr;
}

} // namespace coilengine::props
