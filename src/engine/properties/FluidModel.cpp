#include "properties/FluidModel.h"

#include "properties/Helmholtz.h"
#include "properties/Mixture.h"
#include "properties/Transport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

/// A blend of the multi-fluid mixture model at its fixed overall composition. The liquid is at its
/// bubble point, the vapour at its dew point; transport properties follow from the components'
/// correlations at the mixture's reduced density by simple mixing rules.
class MixtureFluid final : public FluidModel {
public:
    explicit MixtureFluid(const BlendData& b) : mix_(components(b), moleFractions(b)) {
        for (std::size_t i = 0; i < mix_.size(); ++i)
            transport_.push_back(std::make_unique<TransportProperties>(mix_.component(i)));
        z_ = mix_.composition();
        const std::size_t n = z_.size();
        w_.resize(n);
        const double m = mix_.molarMass(z_);
        for (std::size_t i = 0; i < n; ++i)
            w_[i] = z_[i] * mix_.component(i).data().molarMass / m;
        double rhor;
        mix_.reducing(z_, tr_, rhor);
        // Highest temperature offered: a few kelvin below where the liquid is still three times as
        // dense as the vapour; the mixture's critical point lies near the reducing temperature, and
        // close to it the bubble and dew points converge poorly. The pressure there stands in for
        // the critical pressure.
        double top = tr_ - 3.0;
        for (int i = 0; i < 30; ++i, top -= 2.0) {
            SaturatedPhases s;
            if (saturation(top, s) && s.liquid.rho > 3.0 * s.vapour.rho) {
                pc_ = s.liquid.p;
                break;
            }
        }
        tMax_ = top - 2.0;
        tMin_ = 0;
        for (std::size_t i = 0; i < n; ++i)
            tMin_ = std::max(tMin_, mix_.component(i).tripleTemperature());
    }

    [[nodiscard]] double molarMass() const override { return mix_.molarMass(z_) * 1000.0; }
    [[nodiscard]] double criticalTemperature() const override { return tr_; }
    [[nodiscard]] double criticalPressure() const override { return pc_; }
    [[nodiscard]] double minimumTemperature() const override { return tMin_; }
    [[nodiscard]] double maximumTemperature() const override { return tMax_; }

    [[nodiscard]] bool saturation(double T, SaturatedPhases& out) const override {
        // each equilibrium starts from the last one's pressure and incipient composition
        double rhoL = 0, rhoY = 0, rhoV = 0, rhoX = 0;
        if (std::fabs(T - bubble_.T) > 3.0)
            bubble_ = {};
        if (std::fabs(T - dew_.T) > 3.0)
            dew_ = {};
        if (!mix_.equilibrium(T, z_, true, bubble_.p, bubble_.other, rhoL, rhoY) ||
            !mix_.equilibrium(T, z_, false, dew_.p, dew_.other, rhoV, rhoX)) {
            bubble_ = {};
            dew_ = {};
            return false;
        }
        bubble_.T = dew_.T = T;
        out.liquid = complete(mix_.state(T, rhoL, z_), rhoL, true);
        out.vapour = complete(mix_.state(T, rhoV, z_), rhoV, false);
        out.sigma = 0;
        for (std::size_t i = 0; i < z_.size(); ++i)
            out.sigma += z_[i] * mix_.component(i).surfaceTension(T);
        return true;
    }

    [[nodiscard]] bool single(double T, double p, bool liquid, PhaseState& out,
                              double rhoGuess) const override {
        const double guess = rhoGuess > 0 ? rhoGuess / mix_.molarMass(z_) : 0.0;
        const double rho = mix_.density(T, p, liquid, z_, guess);
        if (rho <= 0)
            return false;
        out = complete(mix_.state(T, rho, z_), rho, liquid);
        return true;
    }

    [[nodiscard]] std::string description() const override { return "multi-fluid mixture model"; }

    // Isothermal flashes at p: Rachford-Rice on K values from the fugacity coefficients, by successive
    // substitution started from the dew point's incipient liquid and carried from one temperature to
    // the next (the temperatures run from the dew point down).
    [[nodiscard]] bool glideQualities(double p, double tBubble, double tDew,
                                      const std::vector<double>& temperatures,
                                      std::vector<double>& qualities) const override {
        const std::size_t n = z_.size();
        double pd = p, rhoV = 0, rhoX = 0;
        std::vector<double> incipientLiquid;
        if (!mix_.equilibrium(tDew, z_, false, pd, incipientLiquid, rhoV, rhoX))
            return false;
        const double hV = mix_.state(tDew, mix_.density(tDew, p, false, z_), z_).h;
        const double hL = mix_.state(tBubble, mix_.density(tBubble, p, true, z_), z_).h;
        std::vector<double> K(n), x(n), y(n), lnPhiL(n), lnPhiV(n);
        for (std::size_t j = 0; j < n; ++j)
            K[j] = z_[j] / std::max(incipientLiquid[j], 1e-12);
        qualities.assign(temperatures.size(), 0.0);
        for (std::size_t t = temperatures.size(); t-- > 0;) {
            const double T = temperatures[t];
            double beta = 0.5, rhoLiquid = 0, rhoVapour = 0;
            bool settled = false;
            for (int it = 0; it < 200 && !settled; ++it) {
                double lo = 0, hi = 1; // the vapour share by moles, by bisection
                for (int k = 0; k < 60; ++k) {
                    beta = 0.5 * (lo + hi);
                    double f = 0;
                    for (std::size_t j = 0; j < n; ++j)
                        f += z_[j] * (K[j] - 1) / (1 + beta * (K[j] - 1));
                    (f > 0 ? lo : hi) = beta;
                }
                for (std::size_t j = 0; j < n; ++j) {
                    x[j] = z_[j] / (1 + beta * (K[j] - 1));
                    y[j] = K[j] * x[j];
                }
                rhoLiquid = mix_.density(T, p, true, x, rhoLiquid);
                rhoVapour = mix_.density(T, p, false, y, rhoVapour);
                if (rhoLiquid <= 0 || rhoVapour <= 0)
                    return false;
                mix_.lnFugacityCoefficients(T, rhoLiquid, x, lnPhiL);
                mix_.lnFugacityCoefficients(T, rhoVapour, y, lnPhiV);
                double change = 0;
                for (std::size_t j = 0; j < n; ++j) {
                    const double k = std::exp(lnPhiL[j] - lnPhiV[j]);
                    change += std::fabs(k / K[j] - 1);
                    K[j] = k;
                }
                settled = change < 1e-8;
            }
            if (!settled)
                return false;
            const double mL = mix_.molarMass(x), mV = mix_.molarMass(y);
            const double w = beta * mV / (beta * mV + (1 - beta) * mL);
            const double h = (1 - w) * mix_.state(T, rhoLiquid, x).h + w * mix_.state(T, rhoVapour, y).h;
            qualities[t] = (h - hL) / (hV - hL);
        }
        return true;
    }

private:
    static std::vector<const FluidData*> components(const BlendData& b) {
        std::vector<const FluidData*> c;
        for (const BlendComponent& k : b.components)
            c.push_back(findFluidData(k.name));
        return c;
    }
    static std::vector<double> moleFractions(const BlendData& b) {
        std::vector<double> x;
        double sum = 0;
        for (const BlendComponent& k : b.components) {
            x.push_back(k.massFraction / findFluidData(k.name)->molarMass);
            sum += x.back();
        }
        for (double& v : x)
            v /= sum;
        return x;
    }

    // Each component at the mixture's reduced temperature and density (a corresponding state: no component
    // meets its own critical point before the mixture does), mixed:
    // liquid viscosity by ln mu = sum x ln mu_i, liquid conductivity by mass fractions, vapour values by
    // mole fractions.
    [[nodiscard]] PhaseState complete(const ThermoState& s, double rhoMolar, bool liquid) const {
        PhaseState o{s.T, s.p, s.rho, s.h, s.cp, 0, 0};
        double tr, rhor;
        mix_.reducing(z_, tr, rhor);
        const double delta = rhoMolar / rhor;
        double lnMu = 0;
        for (std::size_t i = 0; i < z_.size(); ++i) {
            const FluidData& c = mix_.component(i).data();
            const double rhoI = delta * c.rhor * c.molarMass, tI = s.T * c.Tr / tr;
            const double mu = transport_[i]->viscosity(tI, rhoI), k = transport_[i]->conductivity(tI, rhoI);
            lnMu += z_[i] * std::log(mu);
            o.mu += z_[i] * mu;
            o.k += (liquid ? w_[i] : z_[i]) * k;
        }
        if (liquid)
            o.mu = std::exp(lnMu);
        return o;
    }

    struct LastEquilibrium {
        double T = 0, p = 0;
        std::vector<double> other;
    };
    MixtureEquation mix_;
    std::vector<std::unique_ptr<TransportProperties>> transport_;
    std::vector<double> z_, w_;
    double tr_ = 0, tMax_ = 0, tMin_ = 0, pc_ = 0;
    mutable LastEquilibrium bubble_, dew_;
};

} // namespace

std::unique_ptr<FluidModel> makeFluidModel(const std::string& name) {
    if (const FluidData* d = findFluidData(name.c_str()))
        return std::make_unique<HelmholtzFluid>(*d);
    for (const BlendData& b : allBlends())
        if (name == b.name)
            return std::make_unique<MixtureFluid>(b);
    return nullptr;
}

} // namespace coilengine::props
