#pragma once
// Coefficients of the reference equations of state (Helmholtz energy), their ancillary equations and
// surface tension, as generated from the fluid files in data/. Units as in the files: K, Pa, mol/m3,
// kg/mol, J/(mol K).

#include <span>

namespace coilengine::props {

/// n tau^t in the ideal-gas part.
struct IdealPowerTerm {
    double n, t;
};
/// n ln(1 - exp(-t tau)) in the ideal-gas part.
struct PlanckEinsteinTerm {
    double n, t;
};
/// n delta^d tau^t exp(-delta^l - tau^m - eta (delta - eps)^2 - beta (tau - gamma)^2); the delta^l
/// factor only when l > 0, tau^m only when m > 0.
struct ResidualTerm {
    double n, d, t, l, m, eta, eps, beta, gamma;
};
/// n delta^d tau^t exp(eta (delta - eps)^2 + 1 / (beta (tau - gamma)^2 + b)).
struct GaoBTerm {
    double n, d, t, eta, eps, beta, gamma, b;
};
/// Non-analytic critical term (IAPWS-95 and Span-Wagner form).
struct NonAnalyticTerm {
    double n, a, b, beta, A, B, C, D;
};

/// y(T) with theta = 1 - T/Tr: form 1 y = r exp(sum n theta^t), 2 y = r exp(Tr/T sum n theta^t),
/// 3 y = r (1 + sum n theta^t); form 0: none.
struct Ancillary {
    int form = 0;
    double reducing = 0, Tr = 0;
    std::span<const double> n{};
    std::span<const double> t{};
};

/// sigma = sum a (1 - T/Tc)^n, N/m.
struct SurfaceTension {
    double Tc = 0;
    std::span<const double> a{};
    std::span<const double> n{};
};

/// a d^d1 t^t1 exp(gamma d^l) of the modified Batschinski-Hildebrand viscosity term.
struct ViscosityPowerTerm {
    double a, d1, t1, gamma, l;
};
/// f d^d2 t^t2 of the same term.
struct ViscosityFreeVolumeTerm {
    double f, d2, t2;
};
/// c x^e, a pair of coefficient and exponent.
struct CoefficientPower {
    double c, e;
};

enum class ViscosityModel { None, Standard, ExtendedCorrespondingStates, Water };
enum class ViscosityDilute { KineticTheory, CollisionIntegral, PowersOfT, CarbonDioxide };
enum class ViscosityResidual { None, BatschinskiHildebrand, CarbonDioxide };

/// Viscosity: dilute gas + initial density (Rainwater-Friend) + residual; or extended corresponding
/// states with a reference fluid; or the IAPWS formulation for water. Pa s.
struct ViscosityData {
    ViscosityModel model = ViscosityModel::None;
    double epsilonOverK = 0, sigma = 0; // K, m (Lennard-Jones)
    ViscosityDilute dilute = ViscosityDilute::KineticTheory;
    double collisionC = 0, collisionMolarMass = 0;
    std::span<const CoefficientPower> diluteTerms{};    // collision integral ln S = sum a (ln T*)^t, or a T^t
    std::span<const CoefficientPower> initialDensity{}; // B* = sum b T*^t
    ViscosityResidual residual = ViscosityResidual::None;
    double residualT = 0, residualRho = 0; // K, mol/m3
    std::span<const ViscosityPowerTerm> powerTerms{};
    std::span<const ViscosityFreeVolumeTerm> freeVolumeTerms{};
    std::span<const CoefficientPower> delta0Numerator{};
    std::span<const CoefficientPower> delta0Denominator{}; // in tau
    // extended corresponding states: the reference fluid's viscosity at the conformal state
    const char* reference = nullptr;
    double psiRho = 1;
    std::span<const CoefficientPower> psi{};
};

enum class ConductivityModel { None, Standard, ExtendedCorrespondingStates, Water };
enum class ConductivityDilute { RatioOfPolynomials, CarbonDioxide };
enum class ConductivityCritical { None, OlchowySengers, Ammonia };

/// Thermal conductivity: dilute + residual polynomial + critical enhancement; or extended
/// corresponding states with a reference fluid; or the IAPWS formulation for water. W/(m K).
struct ConductivityData {
    ConductivityModel model = ConductivityModel::None;
    ConductivityDilute dilute = ConductivityDilute::RatioOfPolynomials;
    double diluteT = 1;
    std::span<const CoefficientPower> diluteNumerator{};
    std::span<const CoefficientPower> diluteDenominator{}; // in T/diluteT
    double residualT = 1, residualRho = 1;                 // K, kg/m3
    std::span<const CoefficientPower> residualB{};
    std::span<const CoefficientPower> residualD{}; // B tau^t delta^d: (B, t) and (., d)
    ConductivityCritical critical = ConductivityCritical::None;
    double R0 = 1.03, gamma = 1.239, nu = 0.63, GAMMA = 0.0496, zeta0 = 1.94e-10, qD = 2e9, Tref = 0;
    // extended corresponding states
    const char* reference = nullptr;
    double epsilonOverK = 0, sigma = 0; // Lennard-Jones parameters of the fluid's dilute gas
    double psiRho = 1, fintT = 1;
    std::span<const CoefficientPower> psi{};
    std::span<const CoefficientPower> fint{};
};

struct FluidData {
    const char* name;
    double molarMass; // kg/mol
    double R;         // J/(mol K)
    double Tr, rhor;  // reducing state, K and mol/m3
    double Tc, pc, rhoc;
    double Ttriple;
    double acentric;
    bool pseudoPure;
    double a1, a2, logTau;
    std::span<const IdealPowerTerm> idealPower{};
    std::span<const PlanckEinsteinTerm> planck{};
    std::span<const ResidualTerm> residual{};
    std::span<const GaoBTerm> gaoB{};
    std::span<const NonAnalyticTerm> nonAnalytic{};
    Ancillary pS, pL, pV, rhoL, rhoV;
    SurfaceTension sigma;
    double reducingPressure; // Pa, of the reducing state
    ViscosityData viscosity;
    ConductivityData conductivity;
};

std::span<const FluidData> allFluidData();

/// Parameters of one binary pair of the multi-fluid mixture model (Kunz-Wagner / GERG-2008 form):
/// reducing functions for temperature and volume and the departure function weighted by F.
struct BinaryPair {
    const char* a;
    const char* b;
    double betaT, gammaT, betaV, gammaV, F;
    std::span<const ResidualTerm> departure{};
};

struct BlendComponent {
    const char* name;
    double massFraction;
};

/// A blend of the mixture model, by its components' mass fractions.
struct BlendData {
    const char* name;
    std::span<const BlendComponent> components;
};

std::span<const BinaryPair> allBinaryPairs();
std::span<const BlendData> allBlends();

} // namespace coilengine::props
