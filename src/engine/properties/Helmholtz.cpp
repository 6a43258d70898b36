/*
 * Evaluates a fluid's reduced Helmholtz energy from its FluidData coefficients, as an ideal-gas
 * part and a residual part, each with first and second derivatives in delta and tau. These are
 * combined into pressure, enthalpy, entropy, heat capacities and Gibbs energy. They also drive a
 * Newton density solver and a two-density saturation solver. Density in kg/m3 is turned into delta
 * by dividing by the molar mass and then by the reducing density rhor in mol/m3, and tau is Tr/T.
 * Pseudo-pure blends take their saturation pressures from ancillary equations instead of the
 * phase-equilibrium solve.
 */
#include "properties/Helmholtz.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace coilengine::props {

namespace {

/// A value with its first and second derivatives in delta and tau, for the few terms whose
/// derivatives are easier to get by the chain rule than by hand.
struct Jet {
    // v is the value; d and t are first derivatives in delta and tau; dd, tt and dt are the second
    // and mixed derivatives.
    double v = 0, d = 0, t = 0, dd = 0, tt = 0, dt = 0;
};

Jet operator+(const Jet& a, const Jet& b) {
    return {a.v + b.v, a.d + b.d, a.t + b.t, a.dd + b.dd, a.tt + b.tt, a.dt + b.dt};
}
// Product rule carried to second order, so the mixed part of a*b is a.dt b + a.d b.t + a.t b.d + a
// b.dt.
Jet operator*(const Jet& a, const Jet& b) {
    return {a.v * b.v,
            a.d * b.v + a.v * b.d,
            a.t * b.v + a.v * b.t,
            a.dd * b.v + 2 * a.d * b.d + a.v * b.dd,
            a.tt * b.v + 2 * a.t * b.t + a.v * b.tt,
            a.dt * b.v + a.d * b.t + a.t * b.d + a.v * b.dt};
}
Jet operator*(double k, const Jet& a) {
    return {k * a.v, k * a.d, k * a.t, k * a.dd, k * a.tt, k * a.dt};
}
/// f(a) given f, f' and f'' at a.v.
Jet chain(const Jet& a, double f, double f1, double f2) {
    // Second derivatives of f(a) are f'' times the product of a's first derivatives plus f' times
    // a's second derivative.
    return {f,
            f1 * a.d,
            f1 * a.t,
            f2 * a.d * a.d + f1 * a.dd,
            f2 * a.t * a.t + f1 * a.tt,
            f2 * a.d * a.t + f1 * a.dt};
}
Jet exp(const Jet& a) {
    const double e = std::exp(a.v);
    return chain(a, e, e, e);
}
Jet pow(const Jet& a, double k) {
    const double p = std::pow(a.v, k);
    // The derivatives divide by a.v, so a.v must not be zero.
    return chain(a, p, k * p / a.v, k * (k - 1) * p / (a.v * a.v));
}

// n Delta^b delta psi, with theta = (1 - tau) + A ((delta - 1)^2)^(1 / (2 beta)),
// Delta = theta^2 + B ((delta - 1)^2)^a, psi = exp(-C (delta - 1)^2 - D (tau - 1)^2).
void addNonAnalytic(const NonAnalyticTerm& k, double tau, double delta, Derivatives& r) {
    // At delta = 1 the squared distance sq is 0, and pow(sq, ...) would divide by zero; shifting
    // delta by 1e-9 keeps every derivative finite.
    if (std::fabs(delta - 1.0) < 1e-9)
        delta = 1.0 + 1e-9;
    // Seeds: delta and delta - 1 carry d = 1, tau - 1 carries t = 1, so every derived Jet holds
    // derivatives in delta and tau.
    const Jet dl{delta, 1, 0, 0, 0, 0};
    const Jet dm1{delta - 1.0, 1, 0, 0, 0, 0};
    const Jet tm1{tau - 1.0, 0, 1, 0, 0, 0};
    const Jet sq = dm1 * dm1;
    // sq^(1/(2 beta)) is |delta - 1|^(1/beta), and -(tau - 1) is 1 - tau.
    const Jet theta = (-1.0 * tm1) + k.A * pow(sq, 1.0 / (2.0 * k.beta));
    const Jet Delta = theta * theta + k.B * pow(sq, k.a);
    const Jet psi = exp((-k.C) * sq + (-k.D) * (tm1 * tm1));
    const Jet term = k.n * (pow(Delta, k.b) * dl * psi);
    r.a += term.v;
    r.d += term.d;
    r.t += term.t;
    r.dd += term.dd;
    r.tt += term.tt;
    r.dt += term.dt;
}

} // namespace

// Only the address of the data is kept, so the FluidData must outlive this equation.
HelmholtzEquation::HelmholtzEquation(const FluidData& data) : d_(&data) {}

// e collects the logarithm of each term, A and B are de/ddelta and de/dtau, and Ad and Bt are
// their derivatives. Because e separates into delta and tau parts, the mixed derivative is v*A*B.
// Delta and tau must be positive for the logarithms.
void addResidualTerms(std::span<const ResidualTerm> terms, double tau, double delta, Derivatives& r) {
    const double lnd = std::log(delta), lnt = std::log(tau);
    for (const ResidualTerm& k : terms) {
        double e = k.d * lnd + k.t * lnt;
        double A = k.d / delta, Ad = -k.d / (delta * delta);
        double B = k.t / tau, Bt = -k.t / (tau * tau);
        if (k.l > 0) {
            // exp(l ln delta) is delta^l.
            const double dl = std::exp(k.l * lnd);
            e -= dl;
            A -= k.l * dl / delta;
            Ad -= k.l * (k.l - 1) * dl / (delta * delta);
        }
        if (k.m > 0) {
            const double tm = std::exp(k.m * lnt);
            e -= tm;
            B -= k.m * tm / tau;
            Bt -= k.m * (k.m - 1) * tm / (tau * tau);
        }
        // The Gaussian bell is skipped when both of its widths are zero.
        if (k.eta != 0 || k.beta != 0) {
            const double x = delta - k.eps, y = tau - k.gamma;
            e -= k.eta * x * x + k.beta * y * y;
            A -= 2 * k.eta * x;
            Ad -= 2 * k.eta;
            B -= 2 * k.beta * y;
            Bt -= 2 * k.beta;
        }
        const double v = k.n * std::exp(e);
        r.a += v;
        r.d += v * A;
        r.dd += v * (A * A + Ad);
        r.t += v * B;
        r.tt += v * (B * B + Bt);
        r.dt += v * A * B;
    }
}

Derivatives HelmholtzEquation::residual(double tau, double delta) const {
    Derivatives r;
    addResidualTerms(d_->residual, tau, delta, r);
    const double lnd = std::log(delta), lnt = std::log(tau);
    for (const GaoBTerm& k : d_->gaoB) {
        const double x = delta - k.eps, y = tau - k.gamma;
        // The tau-dependent exponent is g = 1/D; g1 and g2 are its first and second derivatives in
        // tau, added to B and Bt.
        const double D = k.beta * y * y + k.b;
        const double g = 1.0 / D;
        const double g1 = -2 * k.beta * y / (D * D);
        const double g2 = -2 * k.beta / (D * D) + 8 * k.beta * k.beta * y * y / (D * D * D);
        const double v = k.n * std::exp(k.d * lnd + k.t * lnt + k.eta * x * x + g);
        const double A = k.d / delta + 2 * k.eta * x, Ad = -k.d / (delta * delta) + 2 * k.eta;
        const double B = k.t / tau + g1, Bt = -k.t / (tau * tau) + g2;
        r.a += v;
        r.d += v * A;
        r.dd += v * (A * A + Ad);
        r.t += v * B;
        r.tt += v * (B * B + Bt);
        r.dt += v * A * B;
    }
    for (const NonAnalyticTerm& k : d_->nonAnalytic)
        addNonAnalytic(k, tau, delta, r);
    return r;
}

Derivatives HelmholtzEquation::ideal(double tau, double delta) const {
    Derivatives r;
    // No part depends on both delta and tau, so dt is left as constructed.
    r.a = std::log(delta) + d_->a1 + d_->a2 * tau + d_->logTau * std::log(tau);
    r.d = 1.0 / delta;
    r.dd = -1.0 / (delta * delta);
    r.t = d_->a2 + d_->logTau / tau;
    r.tt = -d_->logTau / (tau * tau);
    for (const IdealPowerTerm& k : d_->idealPower) {
        const double v = k.n * std::pow(tau, k.t);
        r.a += v;
        r.t += v * k.t / tau;
        r.tt += v * k.t * (k.t - 1) / (tau * tau);
    }
    for (const PlanckEinsteinTerm& k : d_->planck) {
        // ln(1 - exp(-t tau)); its tau derivatives are n t e/(1-e) and -n t^2 e/(1-e)^2.
        const double e = std::exp(-k.t * tau);
        r.a += k.n * std::log(1.0 - e);
        r.t += k.n * k.t * e / (1.0 - e);
        r.tt -= k.n * k.t * k.t * e / ((1.0 - e) * (1.0 - e));
    }
    return r;
}

double HelmholtzEquation::pressure(double T, double rho) const {
    const double delta = rho / d_->molarMass / d_->rhor;
    const Derivatives r = residual(d_->Tr / T, delta);
    // Compressibility factor 1 + delta times the residual delta derivative, times rho R T.
    return rho * gasConstant() * T * (1.0 + delta * r.d);
}

ThermoState HelmholtzEquation::state(double T, double rho) const {
    const double tau = d_->Tr / T;
    const double delta = rho / d_->molarMass / d_->rhor;
    const Derivatives r = residual(tau, delta);
    const Derivatives o = ideal(tau, delta);
    const double R = gasConstant();
    ThermoState s;
    s.T = T;
    s.rho = rho;
    const double z = 1.0 + delta * r.d;
    s.p = rho * R * T * z;
    // h/(RT) = 1 + tau (ideal + residual tau derivatives) + delta times the residual delta
    // derivative.
    s.h = R * T * (1.0 + tau * (o.t + r.t) + delta * r.d);
    s.s = R * (tau * (o.t + r.t) - o.a - r.a);
    s.cv = -R * tau * tau * (o.tt + r.tt);
    // num and den are the usual cp - cv factors; den is also the reduced slope of p in rho, reused
    // for dpdrho.
    const double num = 1.0 + delta * r.d - delta * tau * r.dt;
    const double den = 1.0 + 2.0 * delta * r.d + delta * delta * r.dd;
    s.cp = s.cv + R * num * num / den;
    s.g = R * T * (1.0 + o.a + r.a + delta * r.d);
    s.dpdrho = R * T * den;
    s.dpdT = rho * R * num;
    return s;
}

double HelmholtzEquation::reducedResidual(double T, double rho) const {
    const double delta = rho / d_->molarMass / d_->rhor;
    return residual(d_->Tr / T, delta).a;
}

double HelmholtzEquation::density(double T, double p, bool liquid, double guess) const {
    // Newton from a start on the wanted branch, each step limited so that it cannot jump over the
    // unstable part of the isotherm to another root: 2 % for a liquid, whose isotherm is steep, and a
    // doubling for a vapour started below its root (the ideal gas).
    const double R = gasConstant();
    const double rhoC = criticalDensity();
    double rho = guess;
    // Without a guess, a liquid starts from its ancillary density below Tc, or from three times
    // the critical density above Tc; a vapour starts from the ideal-gas density p/(RT).
    if (rho <= 0) {
        if (liquid)
            rho = T < d_->Tc ? ancillaryDensity(T, true) : 3.0 * rhoC;
        else
            rho = p / (R * T);
    }
    for (int i = 0; i < 200; ++i) {
        const double delta = rho / d_->molarMass / d_->rhor;
        const Derivatives r = residual(d_->Tr / T, delta);
        const double pr = rho * R * T * (1.0 + delta * r.d);
        const double dp = R * T * (1.0 + 2.0 * delta * r.d + delta * delta * r.dd);
        double step;
        if (dp <= 0) // inside the unstable part: back towards the branch
            step = liquid ? 0.02 * rho : -0.3 * rho;
        else
            step = -(pr - p) / dp;
        // Example: a vapour at rho = 10 asked to step +25 is held to +10 (a doubling), and a step
        // of -8 is held to -5; a liquid at 1000 moves at most 20.
        const double limit = liquid ? 0.02 * rho : (step > 0 ? rho : 0.5 * rho);
        step = std::clamp(step, -limit, limit);
        rho += step;
        // Convergence counts only where the slope is positive, so a stop inside the unstable
        // region is not accepted.
        if (std::fabs(step) <= 1e-12 * rho && dp > 0)
            break;
        // No convergence in 200 steps gives 0, which callers read as no state on that branch.
        if (i == 199)
            return 0;
    }
    // the root must lie on the wanted side of the critical density below the critical temperature
    if (T < d_->Tc && (liquid ? rho < rhoC : rho > rhoC))
        return 0;
    return rho;
}

double HelmholtzEquation::evalAncillary(const Ancillary& a, double T) {
    // Example: T = 0.9 Tr gives theta = 0.1; form 0 yields 0 whatever the coefficients.
    const double theta = 1.0 - T / a.Tr;
    double sum = 0;
    for (std::size_t i = 0; i < a.n.size(); ++i)
        sum += a.n[i] * std::pow(theta, a.t[i]);
    switch (a.form) {
    case 1:
        return a.reducing * std::exp(sum);
    case 2:
        return a.reducing * std::exp(a.Tr / T * sum);
    case 3:
        return a.reducing * (1.0 + sum);
    default:
        return 0;
    }
}

double HelmholtzEquation::ancillaryPressure(double T, bool liquid) const {
    const Ancillary& a = d_->pseudoPure ? (liquid ? d_->pL : d_->pV) : d_->pS;
    // T is held at or below Tr so that theta is not negative for the fractional powers; dividing
    // by 1000 turns the file's Pa into kPa.
    return evalAncillary(a, std::min(T, a.Tr)) / 1000.0;
}

double HelmholtzEquation::ancillaryDensity(double T, bool liquid) const {
    const Ancillary& a = liquid ? d_->rhoL : d_->rhoV;
    // The ancillary gives mol/m3; multiplying by kg/mol gives kg/m3.
    return evalAncillary(a, std::min(T, a.Tr)) * d_->molarMass;
}

double HelmholtzEquation::surfaceTension(double T) const {
    // The correlation is taken as zero at and above its own critical temperature.
    if (T >= d_->sigma.Tc)
        return 0;
    double s = 0;
    for (std::size_t i = 0; i < d_->sigma.a.size(); ++i)
        s += d_->sigma.a[i] * std::pow(1.0 - T / d_->sigma.Tc, d_->sigma.n[i]);
    return s;
}

bool HelmholtzEquation::saturation(double T, SaturationPoint& out) const {
    if (!(T >= d_->Ttriple - 0.5 && T < d_->Tc)) // water is offered from 0 C, just below its triple point
        return false;
    out.T = T;
    // Pseudo-pure: bubble and dew pressures come from their own ancillaries, and each density is
    // solved at its pressure; the vapour solve starts from the ancillary vapour density.
    if (d_->pseudoPure) {
        out.pLiquid = ancillaryPressure(T, true);
        out.pVapour = ancillaryPressure(T, false);
        out.rhoLiquid = density(T, out.pLiquid, true);
        out.rhoVapour = density(T, out.pVapour, false, ancillaryDensity(T, false));
        return out.rhoLiquid > 0 && out.rhoVapour > 0 && out.rhoLiquid > out.rhoVapour;
    }
    // Equal pressure and Gibbs energy: Newton in both densities (Akasaka 2008), from the ancillaries.
    const double tau = d_->Tr / T;
    const double rhoRed = d_->rhor * d_->molarMass;
    double dL = ancillaryDensity(T, true) / rhoRed;
    double dV = ancillaryDensity(T, false) / rhoRed;
    // Newton in reduced densities on two conditions: equal J (pressure) and equal K (Gibbs energy)
    // for both phases, solved as a 2x2 system by Cramer's rule.
    for (int i = 0; i < 100; ++i) {
        const Derivatives rl = residual(tau, dL);
        const Derivatives rv = residual(tau, dV);
        const double JL = dL * (1 + dL * rl.d), JV = dV * (1 + dV * rv.d);
        const double KL = dL * rl.d + rl.a + std::log(dL), KV = dV * rv.d + rv.a + std::log(dV);
        const double JdL = 1 + 2 * dL * rl.d + dL * dL * rl.dd, JdV = 1 + 2 * dV * rv.d + dV * dV * rv.dd;
        const double KdL = 2 * rl.d + dL * rl.dd + 1 / dL, KdV = 2 * rv.d + dV * rv.dd + 1 / dV;
        const double det = JdV * KdL - JdL * KdV;
        if (det == 0 || !std::isfinite(det))
            return false;
        const double stepL = ((KV - KL) * JdV - (JV - JL) * KdV) / det;
        const double stepV = ((KV - KL) * JdL - (JV - JL) * KdL) / det;
        dL += stepL;
        dV += stepV;
        // A step to a non-positive density ends the solve as failed.
        if (!(dL > 0 && dV > 0))
            return false;
        if (std::fabs(stepL) < 1e-12 * dL && std::fabs(stepV) < 1e-12 * dV)
            break;
        if (i == 99)
            return false;
    }
    // Both densities falling onto the same root is the trivial solution and is rejected.
    if (dL <= dV * (1 + 1e-6))
        return false;
    out.rhoLiquid = dL * rhoRed;
    out.rhoVapour = dV * rhoRed;
    // After convergence both phases have the same pressure, so it is taken from the vapour density
    // alone.
    out.pLiquid = out.pVapour = pressure(T, out.rhoVapour);
    return true;
}

// Linear search by exact name; null when no fluid matches.
const FluidData* findFluidData(const char* name) {
    for (const FluidData& f : allFluidData())
        if (std::strcmp(f.name, name) == 0)
            return &f;
    return nullptr;
}

} // namespace coilengine::props
