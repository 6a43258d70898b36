/*
 * Evaluates a multi-fluid mixture from its components' Helmholtz equations. The constructor copies
 * each component equation and collects the binary-pair parameters. reducing turns a composition
 * into Tr and rhor, and residual sums the components' residual parts at the mixture's tau and
 * delta, plus the F-weighted departure terms. pressure, density and state each call reducing and
 * then residual for the same composition, with molar density throughout. lnFugacityCoefficients
 * adds the composition derivatives. equilibrium alternates density roots, fugacity ratios and
 * pressure steps until the incipient phase's composition stops changing.
 */
#include "properties/Mixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace coilengine::props {

// pairs_ is an n-by-n table, but only entries with i < j are filled. A pair absent from
// allBinaryPairs keeps the defaults (betas and gammas 1, F 0, no departure), which leaves only the
// plain combining rules. If the list matches a pair more than once, the last match overwrites the
// earlier ones. Names are compared as C strings, so a match needs the exact spelling.
MixtureEquation::MixtureEquation(const std::vector<const FluidData*>& components,
                                 const std::vector<double>& moleFractions)
    : z_(moleFractions) {
    const std::size_t n = components.size();
    for (const FluidData* c : components)
        eos_.emplace_back(*c);
    pairs_.assign(n, std::vector<Pair>(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (const BinaryPair& bp : allBinaryPairs()) {
                const bool same = std::strcmp(bp.a, components[i]->name) == 0 &&
                                  std::strcmp(bp.b, components[j]->name) == 0;
                const bool swapped = std::strcmp(bp.b, components[i]->name) == 0 &&
                                     std::strcmp(bp.a, components[j]->name) == 0;
                if (!same && !swapped)
                    continue;
                // the betas belong to the pair's order: swapped, they are inverted
                Pair& p = pairs_[i][j];
                // For example, a stored betaT of 1.25 read in reverse order becomes 0.8. With that
                // inversion the pair term in reducing comes out identical whichever order is
                // stored, and gamma and F, being symmetric there, are copied unchanged.
                p.betaT = same ? bp.betaT : 1.0 / bp.betaT;
                p.betaV = same ? bp.betaV : 1.0 / bp.betaV;
                p.gammaT = bp.gammaT;
                p.gammaV = bp.gammaV;
                p.F = bp.F;
                p.departure = bp.departure;
            }
}

// kg/mol, weighted by the given fractions without renormalising them; x needs at least size()
// entries.
double MixtureEquation::molarMass(const std::vector<double>& x) const {
    double m = 0;
    for (std::size_t i = 0; i < size(); ++i)
        m += x[i] * eos_[i].data().molarMass;
    return m;
}

// J/(mol K), the mole-fraction average of the components' gas constants.
double MixtureEquation::gasConstant(const std::vector<double>& x) const {
    double r = 0;
    for (std::size_t i = 0; i < size(); ++i)
        r += x[i] * eos_[i].data().R;
    return r;
}

// Tr = sum x_i^2 Tr_i + sum over pairs of 2 x_i x_j betaT gammaT (x_i+x_j)/(betaT^2 x_i + x_j)
// sqrt(Tr_i Tr_j), and 1/rhor is built the same way from molar volumes. Example: all parameters 1,
// Tr_i 300 and 400 K, x 0.5 each: 75 + 100 + 0.5*346.4 = 348.2 K.
void MixtureEquation::reducing(const std::vector<double>& x, double& Tr, double& rhor) const {
    double t = 0, v = 0;
    for (std::size_t i = 0; i < size(); ++i) {
        const FluidData& a = eos_[i].data();
        t += x[i] * x[i] * a.Tr;
        v += x[i] * x[i] / a.rhor;
        for (std::size_t j = i + 1; j < size(); ++j) {
            const Pair& p = pairs_[i][j];
            const double s = x[i] + x[j];
            // With both fractions zero the pair term would be 0/0; its limit is zero, so the pair
            // is just left out.
            if (s <= 0)
                continue;
            const FluidData& b = eos_[j].data();
            t += 2 * x[i] * x[j] * p.betaT * p.gammaT * s / (p.betaT * p.betaT * x[i] + x[j]) *
                 std::sqrt(a.Tr * b.Tr);
            // c^3/8 below is ((v_i^(1/3) + v_j^(1/3))/2)^3, the cube of the mean cube-root volume.
            const double c = std::cbrt(1.0 / a.rhor) + std::cbrt(1.0 / b.rhor);
            v += 2 * x[i] * x[j] * p.betaV * p.gammaV * s / (p.betaV * p.betaV * x[i] + x[j]) * c * c * c /
                 8.0;
        }
    }
    Tr = t;
    rhor = 1.0 / v;
}

// Every component is evaluated at the mixture's tau and delta, not at its own reduced variables.
// Each component's derivatives are weighted by x_i and each departure by x_i x_j F. Components
// with zero fraction, and pairs without F or departure terms, add nothing and are skipped.
Derivatives MixtureEquation::residual(double tau, double delta, const std::vector<double>& x) const {
    Derivatives r;
    for (std::size_t i = 0; i < size(); ++i) {
        if (x[i] == 0)
            continue;
        const Derivatives c = eos_[i].residual(tau, delta);
        r.a += x[i] * c.a;
        r.d += x[i] * c.d;
        r.t += x[i] * c.t;
        r.dd += x[i] * c.dd;
        r.tt += x[i] * c.tt;
        r.dt += x[i] * c.dt;
        for (std::size_t j = i + 1; j < size(); ++j) {
            const Pair& p = pairs_[i][j];
            if (p.F == 0 || p.departure.empty() || x[j] == 0)
                continue;
            Derivatives dep;
            // dep starts at zero because addResidualTerms adds into it.
            addResidualTerms(p.departure, tau, delta, dep);
            const double w = x[i] * x[j] * p.F;
            r.a += w * dep.a;
            r.d += w * dep.d;
            r.t += w * dep.t;
            r.dd += w * dep.dd;
            r.tt += w * dep.tt;
            r.dt += w * dep.dt;
        }
    }
    return r;
}

double MixtureEquation::pressure(double T, double rhoMolar, const std::vector<double>& x) const {
    double Tr, rhor;
    reducing(x, Tr, rhor);
    const double delta = rhoMolar / rhor;
    const Derivatives r = residual(Tr / T, delta, x);
    // p = rho R T (1 + delta alphar_delta) comes out in Pa with rho in mol/m3; dividing by 1000
    // gives kPa.
    return rhoMolar * gasConstant(x) * T * (1.0 + delta * r.d) / 1000.0;
}

// Newton on p(rho) at fixed T and x, started from guess when it is positive.
double MixtureEquation::density(double T, double p, bool liquid, const std::vector<double>& x,
                                double guess) const {
    double Tr, rhor;
    reducing(x, Tr, rhor);
    const double R = gasConstant(x);
    const double pPa = p * 1000.0;
    double rho = guess;
    if (rho <= 0) {
        if (liquid) {
            double v = 0; // ideal mixing of the components' saturated liquid volumes
            for (std::size_t i = 0; i < size(); ++i) {
                const HelmholtzEquation& c = eos_[i];
                // T is capped at 0.98 Tc so that the ancillary is also asked for components above
                // their critical temperature. Dividing kg/m3 by kg/mol gives mol/m3.
                const double rl = c.ancillaryDensity(std::min(T, 0.98 * c.criticalTemperature()), true) /
                                  c.data().molarMass;
                v += x[i] / rl;
            }
            rho = 1.0 / v;
        } else {
            // Ideal-gas molar density, mol/m3.
            rho = pPa / (R * T);
        }
    }
    // Newton, each step limited so that it cannot jump to another root (see HelmholtzEquation)
    for (int i = 0; i < 200; ++i) {
        const double delta = rho / rhor;
        const Derivatives r = residual(Tr / T, delta, x);
        const double pr = rho * R * T * (1.0 + delta * r.d);
        const double dp = R * T * (1.0 + 2.0 * delta * r.d + delta * delta * r.dd);
        // Where dp/drho <= 0 (between the spinodals) Newton has no usable direction. The liquid
        // branch then steps 2% denser and the vapour branch 30% thinner.
        double step = dp <= 0 ? (liquid ? 0.02 * rho : -0.3 * rho) : -(pr - pPa) / dp;
        // Liquid steps are capped at 2% of rho. Vapour steps may at most double rho or halve it,
        // so rho stays positive.
        const double limit = liquid ? 0.02 * rho : (step > 0 ? rho : 0.5 * rho);
        step = std::clamp(step, -limit, limit);
        rho += step;
        if (std::fabs(step) <= 1e-12 * rho && dp > 0)
            return (liquid ? rho > rhor : rho < rhor) || T > Tr ? rho : 0.0;
    }
    // 200 iterations without convergence also give 0.
    return 0;
}

// Each component's ideal part is taken at its own tau_i = Tr_i/T and delta_i = rho/rhor_i,
// weighted by x_i, plus the mixing entropy -R x_i ln x_i. The residual part uses the mixture's
// reduced variables. Values stay in J/mol until they are divided by M (kg/mol) and 1000 to give
// kJ/kg.
ThermoState MixtureEquation::state(double T, double rhoMolar, const std::vector<double>& x) const {
    double Tr, rhor;
    reducing(x, Tr, rhor);
    const double tau = Tr / T, delta = rhoMolar / rhor;
    const Derivatives r = residual(tau, delta, x);
    const double R = gasConstant(x), M = molarMass(x);
    // ideal gas: the components' own ideal-gas parts, mole-fraction weighted
    double h0 = 0, s0 = 0, cv0 = 0;
    for (std::size_t i = 0; i < size(); ++i) {
        // Skipping zero fractions also avoids log(0) in the mixing entropy.
        if (x[i] == 0)
            continue;
        const FluidData& c = eos_[i].data();
        const double ti = c.Tr / T, di = rhoMolar / c.rhor;
        const Derivatives o = eos_[i].ideal(ti, di);
        h0 += x[i] * c.R * T * (1.0 + ti * o.t);
        s0 += x[i] * c.R * (ti * o.t - o.a - std::log(x[i]));
        cv0 += x[i] * -c.R * ti * ti * o.tt;
    }
    ThermoState s;
    s.T = T;
    s.rho = rhoMolar * M;
    // num and den are shared by cp, dpdrho and dpdT.
    const double num = 1.0 + delta * r.d - delta * tau * r.dt;
    const double den = 1.0 + 2.0 * delta * r.d + delta * delta * r.dd;
    s.p = rhoMolar * R * T * (1.0 + delta * r.d) / 1000.0;
    s.h = (h0 + R * T * (tau * r.t + delta * r.d)) / M / 1000.0;
    s.s = (s0 + R * (tau * r.t - r.a)) / M / 1000.0;
    s.cv = (cv0 - R * tau * tau * r.tt) / M / 1000.0;
    s.cp = s.cv + R * num * num / den / M / 1000.0;
    s.g = s.h - T * s.s;
    // Dividing by M makes this per kg/m3 rather than per mol/m3.
    s.dpdrho = R * T * den / M / 1000.0;
    s.dpdT = rhoMolar * R * num / 1000.0;
    return s;
}

// ln phi_i = alpha^r + n (d alpha^r / d n_i) - ln Z, with (Kunz and Wagner 2012)
// n d alpha^r/d n_i = delta alpha^r_delta (1 - n (d rho_r/d n_i) / rho_r) + tau alpha^r_tau n (d T_r/d n_i) /
// T_r
//                     + alpha^r_x_i - sum_k x_k alpha^r_x_k,
// where alpha^r_x_i is the derivative in x_i with the mole fractions taken as independent, and
// n d Y/d n_i = dY/dx_i - sum_k x_k dY/dx_k for the reducing functions (their derivatives in x by
// central differences: rational functions, cheap and exact to about 1e-10).
void MixtureEquation::lnFugacityCoefficients(double T, double rhoMolar, const std::vector<double>& x,
                                             std::vector<double>& out) const {
    // Unlike residual, zero-fraction components are kept, because a trace component of an
    // incipient phase still needs ax[i]. ax[i] is d alpha^r/d x_i at fixed tau and delta: the
    // component's own alpha plus x_j F alpha_ij for each pair.
    const std::size_t n = size();
    double Tr, rhor;
    reducing(x, Tr, rhor);
    const double tau = Tr / T, delta = rhoMolar / rhor;
    // alpha^r and its x derivatives at fixed tau and delta
    std::vector<double> ax(n, 0.0);
    Derivatives r;
    for (std::size_t i = 0; i < n; ++i) {
        const Derivatives c = eos_[i].residual(tau, delta);
        ax[i] += c.a;
        r.a += x[i] * c.a;
        r.d += x[i] * c.d;
        r.t += x[i] * c.t;
        for (std::size_t j = i + 1; j < n; ++j) {
            const Pair& p = pairs_[i][j];
            if (p.F == 0 || p.departure.empty())
                continue;
            Derivatives dep;
            addResidualTerms(p.departure, tau, delta, dep);
            ax[i] += x[j] * p.F * dep.a;
            ax[j] += x[i] * p.F * dep.a;
            r.a += x[i] * x[j] * p.F * dep.a;
            r.d += x[i] * x[j] * p.F * dep.d;
            r.t += x[i] * x[j] * p.F * dep.t;
        }
    }
    // Only one fraction moves at a time, and xs is restored after each pair of calls, so the
    // perturbed compositions need not sum to 1, as the independent-fraction derivative requires.
    // dV differentiates 1/rhor, the reducing volume.
    std::vector<double> dT(n), dV(n), xs = x;
    for (std::size_t i = 0; i < n; ++i) {
        const double h = 1e-6;
        double t1, t2, r1, r2;
        xs[i] = x[i] + h;
        reducing(xs, t1, r1);
        xs[i] = x[i] - h;
        reducing(xs, t2, r2);
        xs[i] = x[i];
        dT[i] = (t1 - t2) / (2 * h);
        dV[i] = (1.0 / r1 - 1.0 / r2) / (2 * h);
    }
    double sumT = 0, sumV = 0, sumA = 0;
    for (std::size_t k = 0; k < n; ++k) {
        sumT += x[k] * dT[k];
        sumV += x[k] * dV[k];
        sumA += x[k] * ax[k];
    }
    const double z = 1.0 + delta * r.d;
    out.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double nTr = dT[i] - sumT;          // n dT_r/dn_i
        const double nVr = (dV[i] - sumV) * rhor; // n dv_r/dn_i / v_r = -n drho_r/dn_i / rho_r
        const double nDa = delta * r.d * (1.0 + nVr) + tau * r.t * nTr / Tr + ax[i] - sumA;
        out[i] = r.a + nDa - std::log(z);
    }
}

// Combines successive substitution on the incipient composition with a secant search in ln p. Each
// pass recomputes both densities at the current p, reusing the previous roots as guesses, then K_i
// = exp(ln phi_L - ln phi_V). It fails when a density root is missing, when the liquid is less
// than 1% denser than the vapour (both phases on one root), or after 300 passes.
bool MixtureEquation::equilibrium(double T, const std::vector<double>& fixed, bool bubble, double& p,
                                  std::vector<double>& other, double& rhoFixed, double& rhoOther) const {
    const std::size_t n = size();
    // The estimate is also used when p is NaN, since !(p > 0) catches it.
    if (!(p > 0) || other.size() != n) {
        // Raoult's law with the components' vapour pressures (Wilson's estimate above their critical point)
        std::vector<double> ps(n);
        for (std::size_t i = 0; i < n; ++i) {
            const HelmholtzEquation& c = eos_[i];
            const double tc = c.criticalTemperature();
            ps[i] = T < tc ? c.ancillaryPressure(T, true)
                           : c.criticalPressure() * std::exp(5.373 * (1 + c.data().acentric) * (1 - tc / T));
        }
        other.assign(n, 0.0);
        // Bubble: p = sum x_i p_i and y_i = x_i p_i/p. Example: x = (0.5, 0.5) and p_s = (1000,
        // 400) kPa give p = 700 and y = (0.714, 0.286). Dew: 1/p = sum y_i/p_i, so the same
        // numbers give p = 571.4 and x = (0.286, 0.714).
        if (bubble) {
            p = 0;
            for (std::size_t i = 0; i < n; ++i)
                p += fixed[i] * ps[i];
            for (std::size_t i = 0; i < n; ++i)
                other[i] = fixed[i] * ps[i] / p;
        } else {
            double inv = 0;
            for (std::size_t i = 0; i < n; ++i)
                inv += fixed[i] / ps[i];
            p = 1.0 / inv;
            for (std::size_t i = 0; i < n; ++i)
                other[i] = fixed[i] / ps[i] * p;
        }
        // Zero densities make density() start from its own guesses.
        rhoFixed = rhoOther = 0;
    }
    std::vector<double> lf, lo;
    double lastLnP = 0, lastG = 0;
    for (int it = 0; it < 300; ++it) {
        const std::vector<double>& xl = bubble ? fixed : other;
        const std::vector<double>& xv = bubble ? other : fixed;
        double& rl = bubble ? rhoFixed : rhoOther;
        double& rv = bubble ? rhoOther : rhoFixed;
        rl = density(T, p, true, xl, rl > 0 ? rl : 0);
        rv = density(T, p, false, xv, rv > 0 ? rv : 0);
        if (rl <= 0 || rv <= 0 || rl < 1.01 * rv)
            return false;
        lnFugacityCoefficients(T, rl, xl, lf);
        lnFugacityCoefficients(T, rv, xv, lo);
        // K = y / x = phi_liquid / phi_vapour
        double sum = 0;
        std::vector<double> next(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double k = std::exp(lf[i] - lo[i]);
            // Bubble: y_i = x_i K_i. Dew: x_i = y_i / K_i.
            next[i] = bubble ? fixed[i] * k : fixed[i] / k;
            sum += next[i];
        }
        // Convergence needs both the raw sum's distance from 1 and the largest composition change
        // below 1e-9.
        double change = std::fabs(sum - 1.0);
        for (std::size_t i = 0; i < n; ++i) {
            next[i] /= sum;
            change = std::max(change, std::fabs(next[i] - other[i]));
            other[i] = next[i];
        }
        // the pressure by secant steps on ln p: the sum of the incipient phase's mole fractions falls
        // to 1 as p reaches the equilibrium (the compositions follow by substitution)
        const double g = bubble ? std::log(sum) : -std::log(sum);
        const double lnP = std::log(p);
        // With one point the log-sum itself is the step in ln p. The secant step -g/slope is used
        // only when g falls clearly as p rises (slope below -0.05). Every step is clamped to ±0.5
        // in ln p, a factor of about 0.61 to 1.65.
        double step = g;
        if (it > 0 && lnP != lastLnP) {
            const double slope = (g - lastG) / (lnP - lastLnP);
            if (slope < -0.05)
                step = -g / slope;
        }
        lastLnP = lnP;
        lastG = g;
        p *= std::exp(std::clamp(step, -0.5, 0.5));
        if (change < 1e-9)
            return true;
    }
    return false;
}

} // namespace coilengine::props
