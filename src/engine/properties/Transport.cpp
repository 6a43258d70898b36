/*
 * Computes a fluid's viscosity and thermal conductivity from the correlation kinds its FluidData
 * names, dispatching in viscosity() and conductivity() on the model enum after dividing mass
 * density by the molar mass. Standard correlations add a dilute-gas part, a density-dependent
 * residual and, for conductivity, a critical enhancement that asks the Helmholtz equation for
 * residual derivatives and calls back into viscosity(). Extended corresponding-states fluids get,
 * in the constructor, a second HelmholtzEquation and TransportProperties for a named reference
 * fluid; conformalState maps each state onto that fluid, and the reference's correlations are
 * scaled back. Water uses built-in correlations that take mass density directly. The object keeps
 * references to the equation and its data, so both must outlive it.
 */
#include "properties/Transport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace coilengine::props {

namespace {

constexpr double kAvogadro = 6.02214076e23;
constexpr double kBoltzmann = 1.380649e-23;
constexpr double kPi = std::numbers::pi;

// Returns the sum of c·x^e over the terms, and 0 for an empty span; e.g. terms (c=2,e=1) and
// (c=3,e=0) at x=4 give 2·4+3 = 11.
double sumPowers(std::span<const CoefficientPower> terms, double x) {
    double s = 0;
    for (const CoefficientPower& k : terms)
        s += k.c * std::pow(x, k.e);
    return s;
}

} // namespace

TransportProperties::TransportProperties(const HelmholtzEquation& eos) : eos_(eos), d_(eos.data()) {
    // When both models are extended corresponding states, the conductivity's reference name is
    // taken, and the one reference object then serves viscosity too.
    const char* ref =
        d_.conductivity.model == ConductivityModel::ExtendedCorrespondingStates ? d_.conductivity.reference
        : d_.viscosity.model == ViscosityModel::ExtendedCorrespondingStates     ? d_.viscosity.reference
                                                                                : nullptr;
    if (ref) {
        // An unknown reference name leaves reference_ null, so the corresponding-states branches
        // below return 0 and hasConductivity reports false.
        if (const FluidData* data = findFluidData(ref)) {
            // The reference equation is created first because reference_ keeps a reference to it;
            // reference_ is declared later and so is destroyed first.
            referenceEos_ = std::make_unique<HelmholtzEquation>(*data);
            reference_ = std::make_unique<TransportProperties>(*referenceEos_);
        }
    }
}

TransportProperties::~TransportProperties() = default;

bool TransportProperties::hasViscosity() const {
    return d_.viscosity.model != ViscosityModel::None;
}

bool TransportProperties::hasConductivity() const {
    // Unlike hasViscosity, this counts a corresponding-states conductivity as absent when no
    // reference fluid was loaded.
    return d_.conductivity.model != ConductivityModel::None &&
           (d_.conductivity.model != ConductivityModel::ExtendedCorrespondingStates || reference_);
}

double TransportProperties::viscosity(double T, double rho) const {
    // The water branches take the mass density; the others work in molar density.
    const double rhoMolar = rho / d_.molarMass;
    switch (d_.viscosity.model) {
    case ViscosityModel::Standard:
        return standardViscosity(T, rhoMolar);
    case ViscosityModel::Water:
        return waterViscosity(T, rho);
    case ViscosityModel::ExtendedCorrespondingStates:
        return reference_ ? correspondingStatesViscosity(T, rhoMolar) : 0;
    default:
        return 0;
    }
}

double TransportProperties::conductivity(double T, double rho) const {
    const double rhoMolar = rho / d_.molarMass;
    switch (d_.conductivity.model) {
    case ConductivityModel::Standard:
        return standardConductivity(T, rhoMolar);
    case ConductivityModel::ExtendedCorrespondingStates:
        return reference_ ? correspondingStatesConductivity(T, rhoMolar) : 0;
    case ConductivityModel::Water:
        return waterConductivity(T, rho);
    default:
        return 0;
    }
}

// Chapman-Enskog with the Neufeld et al. (1972) collision integral.
double TransportProperties::kineticTheoryViscosity(double T, double epsilonOverK, double sigma) const {
    // Reduced temperature; e.g. T=300 with epsilonOverK=150 gives ts=2, which feeds the
    // collision-integral fit on the next line.
    const double ts = T / epsilonOverK;
    const double omega = 1.16145 * std::pow(ts, -0.14874) + 0.52487 * std::exp(-0.77320 * ts) +
                         2.16178 * std::exp(-2.43787 * ts);
    const double sigmaNm = sigma * 1e9;
    // eta = 26.692e-9·sqrt(M·T)/(sigma²·omega), with sigma scaled by 1e9 and the molar mass by
    // 1000 before use.
    return 26.692e-9 * std::sqrt(d_.molarMass * 1000.0 * T) / (sigmaNm * sigmaNm * omega);
}

double TransportProperties::diluteViscosity(double T) const {
    const ViscosityData& v = d_.viscosity;
    // Corresponding-states fluids always use kinetic theory with their own parameters, and water
    // its full correlation at zero density; v.dilute is ignored in both cases.
    if (v.model == ViscosityModel::ExtendedCorrespondingStates)
        return kineticTheoryViscosity(T, v.epsilonOverK, v.sigma);
    if (v.model == ViscosityModel::Water)
        return waterViscosity(T, 0.0);
    switch (v.dilute) {
    case ViscosityDilute::KineticTheory:
        return kineticTheoryViscosity(T, v.epsilonOverK, v.sigma);
    case ViscosityDilute::CollisionIntegral: {
        // Here the collision integral is exp of a polynomial in the log of the reduced
        // temperature, and the file supplies its own prefactor and molar mass.
        const double lnTs = std::log(T / v.epsilonOverK);
        double s = 0;
        for (const CoefficientPower& k : v.diluteTerms)
            s += k.c * std::pow(lnTs, k.e);
        const double sigmaNm = v.sigma * 1e9;
        return v.collisionC * std::sqrt(v.collisionMolarMass * 1000.0 * T) /
               (sigmaNm * sigmaNm * std::exp(s));
    }
    case ViscosityDilute::PowersOfT:
        // The terms give the dilute viscosity directly as a sum of powers of T.
        return sumPowers(v.diluteTerms, T);
    case ViscosityDilute::CarbonDioxide: {
        // Laesecke and Muzny (2017)
        const double t3 = std::cbrt(T);
        const double den = 1749.354893188350 - 369.069300007128 * std::pow(T, 1.0 / 6.0) +
                           5423856.34887691 * std::exp(-2.21283852168356 * t3) +
                           (-269503.247933569 + 73145.021531826 * t3) / std::exp(t3) +
                           5.34368649509278 * std::sqrt(T);
        return 0.0010055 * std::sqrt(T) / den;
    }
    }
    // Reached only when v.dilute holds none of the listed values.
    return 0;
}

double TransportProperties::standardViscosity(double T, double rhoMolar) const {
    const ViscosityData& v = d_.viscosity;
    // The result is the dilute part, plus an initial-density term when coefficients exist, plus
    // one of the residual forms.
    const double eta0 = diluteViscosity(T);
    double eta = eta0;
    if (!v.initialDensity.empty()) {
        // bStar is a polynomial in T/epsilonOverK; times Avogadro's number and sigma cubed it
        // gives a per-mole coefficient that is linear in molar density.
        const double bStar = sumPowers(v.initialDensity, T / v.epsilonOverK);
        eta += eta0 * kAvogadro * v.sigma * v.sigma * v.sigma * bStar * rhoMolar;
    }
    if (v.residual == ViscosityResidual::BatschinskiHildebrand) {
        // Both reductions use the file's residualRho and residualT, with delta on molar density.
        const double delta = rhoMolar / v.residualRho, tau = v.residualT / T;
        double s = 0;
        for (const ViscosityPowerTerm& k : v.powerTerms)
            s += k.a * std::pow(delta, k.d1) * std::pow(tau, k.t1) * std::exp(k.gamma * std::pow(delta, k.l));
        double f = 0;
        for (const ViscosityFreeVolumeTerm& k : v.freeVolumeTerms)
            f += k.f * std::pow(delta, k.d2) * std::pow(tau, k.t2);
        // The free-volume part is added only when the f terms sum to nonzero; f·(1/(delta0−delta)
        // − 1/delta0) is zero at delta=0 and grows without bound as delta nears delta0, a ratio of
        // tau polynomials.
        if (f != 0) {
            const double delta0 = sumPowers(v.delta0Numerator, tau) / sumPowers(v.delta0Denominator, tau);
            s += f * (1.0 / (delta0 - delta) - 1.0 / delta0);
        }
        eta += s;
    } else if (v.residual == ViscosityResidual::CarbonDioxide) {
        // Laesecke and Muzny (2017), scaled at the triple point
        const double c1 = 0.360603235428487, c2 = 0.121550806591497, gamma = 8.06282737481277;
        const double tt = 216.592, rhoTl = 1178.53;
        // The scaling is in mass density, so molar density is multiplied back by the molar mass.
        const double tr = T / tt, rr = rhoMolar * d_.molarMass / rhoTl;
        const double etaTl = std::pow(rhoTl, 2.0 / 3.0) * std::sqrt(d_.R * tt) /
                             (std::pow(d_.molarMass, 1.0 / 6.0) * 84446887.43579945);
        // At zero density rr=0 and this term vanishes, leaving eta0.
        eta += etaTl * (c1 * tr * rr * rr * rr + (rr * rr + std::pow(rr, gamma)) / (tr - c2));
    }
    return eta;
}

// Also called on the reference object at the conformal state; each term takes its coefficient and
// tau exponent from residualB[i] but only the exponent of residualD[i], so residualD needs at
// least as many entries as residualB.
double TransportProperties::residualConductivity(double T, double rhoMolar) const {
    const ConductivityData& c = d_.conductivity;
    const double tau = c.residualT / T, delta = rhoMolar * d_.molarMass / c.residualRho;
    double s = 0;
    for (std::size_t i = 0; i < c.residualB.size(); ++i)
        s += c.residualB[i].c * std::pow(tau, c.residualB[i].e) * std::pow(delta, c.residualD[i].e);
    return s;
}

double TransportProperties::standardConductivity(double T, double rhoMolar) const {
    const ConductivityData& c = d_.conductivity;
    double dilute;
    // The carbon dioxide fit reduces by the EOS reducing temperature and is divided by 1000 to
    // give W/(m K).
    if (c.dilute == ConductivityDilute::CarbonDioxide) {
        // Huber et al. (2016), mW/(m K)
        const double tau = d_.Tr / T;
        dilute = std::sqrt(1.0 / tau) /
                 (0.0151874307 + tau * (0.0280674040 + tau * (0.0228564190 - 0.00741624210 * tau))) / 1000.0;
    } else {
        const double x = T / c.diluteT;
        // Otherwise the dilute part is a ratio of two power sums in T/diluteT.
        dilute = sumPowers(c.diluteNumerator, x) / sumPowers(c.diluteDenominator, x);
    }
    double critical = 0;
    if (c.critical == ConductivityCritical::OlchowySengers)
        critical = olchowySengers(T, rhoMolar, c);
    else if (c.critical == ConductivityCritical::Ammonia)
        critical = ammoniaCritical(T, rhoMolar * d_.molarMass);
    // critical stays 0 unless one of the two enhancement kinds is selected.
    return dilute + residualConductivity(T, rhoMolar) + critical;
}

// Simplified Olchowy-Sengers crossover (Olchowy and Sengers 1989; Perkins et al. 2013).
double TransportProperties::olchowySengers(double T, double rhoMolar, const ConductivityData& c) const {
    const double tc = d_.Tr, rhoc = d_.rhor, pc = d_.reducingPressure;
    // A non-positive Tref means the reference temperature is 1.5·Tc; e.g. Tc=300 gives 450 K.
    const double tref = c.Tref > 0 ? c.Tref : 1.5 * tc;
    const double delta = rhoMolar / rhoc;
    const Derivatives r = eos_.residual(tc / T, delta);
    // dp/drho along the isotherm from the residual derivatives: R·T·(1 + 2·delta·ar_d +
    // delta²·ar_dd).
    const double dpdrho = d_.R * T * (1 + 2 * delta * r.d + delta * delta * r.dd);
    const Derivatives rr = eos_.residual(tc / tref, delta);
    const double dpdrhoRef = d_.R * tref * (1 + 2 * delta * rr.d + delta * delta * rr.dd);
    const double x = pc / (rhoc * rhoc) * rhoMolar / dpdrho;
    // xRef is the same reduced compressibility at the reference temperature, scaled by tref/T; the
    // difference is the part owed to the critical region.
    const double xRef = pc / (rhoc * rhoc) * rhoMolar / dpdrhoRef * tref / T;
    const double num = x - xRef;
    // Far from the critical point the difference is negative or tiny and the enhancement is zero.
    if (num < 1e-15)
        return 0;
    // Correlation length from a power law in the compressibility difference.
    const double zeta = c.zeta0 * std::pow(num / c.GAMMA, c.nu / c.gamma);
    const ThermoState s = eos_.state(T, rhoMolar * d_.molarMass);
    const double cp = s.cp, cv = s.cv; // the ratio and the molar product below are what count
    // The heat capacity from state() is scaled by 1000 and the molar mass into a molar value for
    // the prefactor below.
    const double cpMolar = cp * 1000.0 * d_.molarMass;
    // Calls this object's viscosity(); a missing or zero viscosity gives no enhancement instead of
    // dividing by zero.
    const double mu = viscosity(T, rhoMolar * d_.molarMass);
    if (mu <= 0)
        return 0;
    const double zq = zeta * c.qD;
    const double omega = 2.0 / kPi * ((cp - cv) / cp * std::atan(zq) + cv / cp * zq);
    // omega0 subtracts the part that persists away from the critical point, so omega − omega0
    // tends to zero as zeta·qD gets small.
    const double omega0 = 2.0 / kPi * (1.0 - std::exp(-1.0 / (1.0 / zq + zq * zq / (3.0 * delta * delta))));
    return rhoMolar * cpMolar * c.R0 * kBoltzmann * T / (6 * kPi * mu * zeta) * (omega - omega0);
}

// Critical enhancement of ammonia (Tufeu et al. 1984).
double TransportProperties::ammoniaCritical(double T, double rho) const {
    // This correlation brings its own critical constants instead of the fluid data's.
    const double tc = 405.4, rhoc = 235;
    const double lambda = 1.2, nu = 0.63, gamma = 1.24, dlt = 0.50, zeta0 = 1.34e-10, aZeta = 1;
    const double gamma0 = 0.423e-8;
    // t is the absolute reduced distance from the critical temperature, so temperatures on either
    // side are treated alike.
    const double t = std::fabs((T - tc) / tc);
    const double aChi = aZeta / 0.7;
    const double etaB = (2.60 + 1.6 * t) * 1e-5;
    const double dpdT = (2.18 - 0.12 / std::exp(17.8 * t)) * 1e5;
    const double xT = 0.61 * rhoc + 16.5 * std::log(t);
    const double di = lambda * kBoltzmann * T * T /
                      (6 * kPi * etaB * (zeta0 * std::pow(t, -nu) * (1 + aZeta * std::pow(t, dlt)))) * dpdT *
                      dpdT * gamma0 * std::pow(t, -gamma) * (1 + aChi * std::pow(t, dlt));
    // Gaussian damping in t; e.g. t=0.1 multiplies by exp(−0.36), about 0.70.
    const double did = di * std::exp(-36 * t * t);
    // Below 0.6·rhoc the value at 0.6·rhoc is scaled by (rho/(0.6·rhoc))², which is 1 at the
    // boundary and 0 at zero density, so the two branches join continuously.
    if (rho < 0.6 * rhoc) {
        const double d = 0.6 * rhoc - 0.96 * rhoc;
        return did * xT * xT / (xT * xT + d * d) * rho * rho / (0.36 * rhoc * rhoc);
    }
    // Above that, a Lorentzian in density centred at 0.96·rhoc with width xT.
    const double d = rho - 0.96 * rhoc;
    return did * xT * xT / (xT * xT + d * d);
}

// The reference fluid's state of equal residual Helmholtz energy and compressibility factor.
void TransportProperties::conformalState(double T, double rhoMolar, double& t0, double& rho0) const {
    const FluidData& r0 = referenceEos_->data();
    // The targets are this fluid's residual Helmholtz energy and compressibility factor Z = 1 +
    // delta·ar_d.
    const Derivatives r = eos_.residual(d_.Tr / T, rhoMolar / d_.rhor);
    const double arTarget = r.a, zTarget = 1 + rhoMolar / d_.rhor * r.d;
    // Start from the ratio of critical constants; e.g. T=300 with Tc=400 and reference Tc=300
    // gives t0=225.
    t0 = T * r0.Tc / d_.Tc;
    rho0 = rhoMolar * r0.rhoc / d_.rhoc;
    if (rhoMolar < d_.rhoc) {
        // Towards zero density the residual Helmholtz energy and Z - 1 both tend to the second virial
        // term and fix only one of the two ratios (on saturated vapour the two equations are nearly
        // dependent, and their solution wanders by tens of kelvin): keep the density ratio of the
        // critical points and match the residual Helmholtz energy with the temperature alone.
        const double d0 = rho0 / r0.rhor;
        // Newton iteration on t0 alone; de is dar/dtau times dtau/dt0.
        for (int it = 0; it < 50; ++it) {
            const Derivatives dr = referenceEos_->residual(r0.Tr / t0, d0);
            const double e = dr.a - arTarget, de = dr.t * (-r0.Tr / (t0 * t0));
            if (de == 0)
                break;
            // Each step is limited to 20% of t0, so t0 stays positive and at most 50 steps run.
            const double step = std::clamp(-e / de, -0.2 * t0, 0.2 * t0);
            t0 += step;
            if (std::fabs(step) < 1e-10 * t0)
                break;
        }
        // rho0 keeps the critical-density-scaled guess in this branch.
        return;
    }
    // e0 is the Helmholtz mismatch and e1 the Z mismatch at a trial reference state; dr is
    // returned for the Jacobian.
    auto residuals = [&](double tt, double rr, double& e0, double& e1, Derivatives& dr) {
        const double d0 = rr / r0.rhor;
        dr = referenceEos_->residual(r0.Tr / tt, d0);
        e0 = dr.a - arTarget;
        e1 = 1 + d0 * dr.d - zTarget;
    };
    double e0, e1;
    Derivatives dr;
    residuals(t0, rho0, e0, e1, dr);
    // Two-dimensional Newton until both mismatches are within 1e-10 or 50 iterations pass.
    for (int it = 0; it < 50 && std::hypot(e0, e1) > 1e-10; ++it) {
        const double d0 = rho0 / r0.rhor;
        const double dtaudT = -r0.Tr / (t0 * t0), ddeltadrho = 1.0 / r0.rhor;
        // Jacobian of (e0, e1) with respect to (t0, rho0), by the chain rule through tau = Tr/t
        // and delta = rho/rhor.
        const double j00 = dr.t * dtaudT, j01 = dr.d * ddeltadrho;
        const double j10 = d0 * dr.dt * dtaudT, j11 = (d0 * dr.dd + dr.d) * ddeltadrho;
        const double det = j00 * j11 - j01 * j10;
        if (det == 0)
            break;
        // Cramer's rule for J·(st, sr) = −(e0, e1).
        const double st = (-e0 * j11 + e1 * j01) / det;
        const double sr = (-e1 * j00 + e0 * j10) / det;
        const double old = std::hypot(e0, e1);
        bool improved = false;
        // Backtracking: the full step, then halves down to 1/512 of it, ten trials at most, taking
        // the first that lowers the mismatch norm.
        for (double frac = 1.0; frac > 1e-3; frac *= 0.5) {
            double n0, n1;
            Derivatives nd;
            const double tt = t0 + frac * st, rr = rho0 + frac * sr;
            // Trials with non-positive temperature or density are skipped.
            if (!(tt > 0 && rr > 0))
                continue;
            residuals(tt, rr, n0, n1, nd);
            if (std::hypot(n0, n1) < old) {
                t0 = tt;
                rho0 = rr;
                e0 = n0;
                e1 = n1;
                dr = nd;
                improved = true;
                break;
            }
        }
        // With no improving trial the search stops; the caller gets the best point found, with no
        // failure signal.
        if (!improved)
            break;
    }
}

double TransportProperties::correspondingStatesViscosity(double T, double rhoMolar) const {
    const ViscosityData& v = d_.viscosity;
    double t0, rho0;
    conformalState(T, rhoMolar, t0, rho0);
    // psi corrects the density at which the reference fluid is evaluated.
    const double psi = sumPowers(v.psi, rhoMolar / v.psiRho);
    const FluidData& r0 = referenceEos_->data();
    const double rhoRef = rho0 * psi;
    // the reference fluid's viscosity without its dilute-gas part
    const double background = reference_->standardViscosity(t0, rhoRef) - reference_->diluteViscosity(t0);
    const double f = T / t0, h = rho0 / rhoMolar;
    // e.g. f=1 and h=1 leave fEta = sqrt(M/M0).
    const double fEta = std::sqrt(f) * std::pow(h, -2.0 / 3.0) * std::sqrt(d_.molarMass / r0.molarMass);
    // The dilute part comes from this fluid's own kinetic theory, not from the reference.
    return kineticTheoryViscosity(T, v.epsilonOverK, v.sigma) + background * fEta;
}

// Extended corresponding states (Klein, McLinden and Laesecke 1997; McLinden et al. 2000): the
// reference fluid at the conformal state (equal residual Helmholtz energy and compressibility).
double TransportProperties::correspondingStatesConductivity(double T, double rhoMolar) const {
    const ConductivityData& c = d_.conductivity;
    const FluidData& r0 = referenceEos_->data();
    const double tau = d_.Tr / T, delta = rhoMolar / d_.rhor;

    double t0, rho0;
    conformalState(T, rhoMolar, t0, rho0);
    const double psi = sumPowers(c.psi, rhoMolar / c.psiRho);
    const double fint = sumPowers(c.fint, T / c.fintT);
    // Multiplied by 1e6 into µPa s for the formulas below.
    const double etaDilute = kineticTheoryViscosity(T, c.epsilonOverK, c.sigma) * 1e6; // uPa s
    const double rMass = d_.R / d_.molarMass;                                          // J/(kg K)
    const Derivatives id = eos_.ideal(tau, delta);
    // Ideal-gas cp from the ideal part: R·(1 − tau²·a0_tt).
    const double cp0 = rMass * (1.0 - tau * tau * id.tt);
    // The internal-energy part scales with cp0 − 2.5·R, the ideal heat capacity beyond its
    // translational share.
    const double lambdaInternal = fint * etaDilute * (cp0 - 2.5 * rMass) / 1e3;
    const double lambdaDilute = 15.0e-3 / 4.0 * rMass / 1000.0 * etaDilute;
    // Only the reference's residual conductivity is mapped, at the conformal temperature and
    // psi-corrected density.
    const double lambdaRef = reference_->residualConductivity(t0, rho0 * psi);
    const double f = T / t0, h = rho0 / rhoMolar;
    // The molar-mass ratio is the inverse of the one in the viscosity scaling.
    const double fLambda = std::sqrt(f) * std::pow(h, -2.0 / 3.0) * std::sqrt(r0.molarMass / d_.molarMass);
    // A default-constructed ConductivityData supplies the crossover constants, not this fluid's
    // conductivity data.
    const ConductivityData defaults; // generic crossover constants for the critical enhancement
    return lambdaInternal + lambdaDilute + lambdaRef * fLambda + olchowySengers(T, rhoMolar, defaults);
}

// IAPWS 2008 (Huber et al. 2009) without the critical enhancement, which matters only within a few
// kelvin of the critical point.
double TransportProperties::waterViscosity(double T, double rho) const {
    // Row i multiplies (1/tb − 1)^i and column j multiplies (rb − 1)^j.
    static const double H[6][7] = {
        {5.20094e-1, 2.22531e-1, -2.81378e-1, 1.61913e-1, -3.25372e-2, 0, 0},
        {8.50895e-2, 9.99115e-1, -9.06851e-1, 2.57399e-1, 0, 0, 0},
        {-1.08374, 1.88797, -7.72479e-1, 0, 0, 0, 0},
        {-2.89555e-1, 1.26613, -4.89837e-1, 0, 6.98452e-2, 0, -4.35673e-3},
        {0, 0, -2.57040e-1, 0, 0, 8.72102e-3, 0},
        {0, 1.20573e-1, 0, 0, 0, 0, -5.93264e-4},
    };
    const double tb = T / 647.096, rb = rho / 322.0;
    const double mu0 =
        100.0 * std::sqrt(tb) / (1.67752 + 2.20462 / tb + 0.6366564 / (tb * tb) - 0.241605 / (tb * tb * tb));
    // ti and rj hold the powers, built by repeated multiplication across the loops.
    double sum = 0, ti = 1;
    for (int i = 0; i < 6; ++i) {
        double rj = 1;
        for (int j = 0; j < 7; ++j) {
            sum += H[i][j] * ti * rj;
            rj *= rb - 1;
        }
        ti *= 1 / tb - 1;
    }
    // At rho=0, as diluteViscosity passes, rb=0 makes the exponential 1 and only mu0 is left.
    return mu0 * std::exp(rb * sum) * 1e-6;
}

// IAPWS 2011 (Huber et al. 2012), with its critical enhancement.
double TransportProperties::waterConductivity(double T, double rho) const {
    // Same layout as the viscosity table: row i for (1/tb − 1)^i, column j for (rb − 1)^j.
    static const double L[5][6] = {
        {1.60397357, -0.646013523, 0.111443906, 0.102997357, -0.0504123634, 0.00609859258},
        {2.33771842, -2.78843778, 1.53616167, -0.463045512, 0.0832827019, -0.00719201245},
        {2.19650529, -4.54580785, 3.55777244, -1.40944978, 0.275418278, -0.0205938816},
        {-1.21051378, 1.60812989, -0.621178141, 0.0716373224, 0, 0},
        {-2.7203370, 4.57586331, -3.18369245, 1.1168348, -0.19268305, 0.012913842},
    };
    const double tstar = 647.096, rhostar = 322, pstar = 22.064e6, R = 461.51805;
    const double tb = T / tstar, rb = rho / rhostar;
    const double l0 = std::sqrt(tb) / (2.443221e-3 + 1.323095e-2 / tb + 6.770357e-3 / (tb * tb) -
                                       3.454586e-3 / (tb * tb * tb) + 4.096266e-4 / (tb * tb * tb * tb));
    double sum = 0, ti = 1;
    for (int i = 0; i < 5; ++i) {
        double rj = 1;
        for (int j = 0; j < 6; ++j) {
            sum += L[i][j] * ti * rj;
            rj *= rb - 1;
        }
        ti *= 1 / tb - 1;
    }
    const double l1 = std::exp(rb * sum);
    // At zero or negative density only the background terms are returned.
    if (rho <= 0)
        return l0 * l1 * 1e-3;
    // The EOS's reduced density, from its own reducing constants in mass units, which may differ
    // from rhostar.
    const double delta = rho / (d_.rhor * d_.molarMass);
    const Derivatives r = eos_.residual(d_.Tr / T, delta);
    // R here is per unit mass, so this is drho/dp in mass density.
    const double drhodp = 1 / (R * T * (1 + 2 * delta * r.d + delta * delta * r.dd));
    const double trb = 1.5;
    const Derivatives rr = eos_.residual(1 / trb, delta);
    const double drhodpR = 1 / (R * trb * tstar * (1 + 2 * delta * rr.d + delta * delta * rr.dd));
    // Difference between the compressibility at T and at the fixed reference of 1.5 reduced,
    // scaled by tref/T.
    const double dchi = rb * (pstar / rhostar * drhodp - pstar / rhostar * drhodpR * trb / tb);
    // A negative difference gives zero correlation length and no enhancement.
    const double xi = dchi < 0 ? 0 : 0.13 * std::pow(dchi / 0.06, 0.630 / 1.239);
    const double y = xi / 0.4;
    double z = 0;
    const ThermoState s = eos_.state(T, rho);
    // Below the threshold z stays 0, which avoids the 0/0 of the formula as y tends to zero.
    if (y >= 1.2e-7) {
        const double kappa = s.cp / s.cv;
        z = 2 / (kPi * y) *
            (((1 - 1 / kappa) * std::atan(y) + y / kappa) -
             (1 - std::exp(-1 / (1 / y + y * y / 3 / (rb * rb)))));
    }
    // Uses the background water viscosity, converted to µPa s.
    const double l2 = 177.8514 * rb * (s.cp * 1000.0 / R) * tb / (waterViscosity(T, rho) * 1e6) * z;
    // Divided by 1000 into W/(m K).
    return (l0 * l1 + l2) * 1e-3;
}

} // namespace coilengine::props
