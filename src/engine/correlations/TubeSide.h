#pragma once
// Tube-side heat transfer and pressure drop (SI).

namespace coilengine::tubeside {

/// Darcy friction factor of a smooth tube, laminar to turbulent (Churchill 1977).
double darcyFriction(double re);
/// Mean single-phase Nusselt number over a straight tube of length l (d/l = dOverL) in which the flow
/// starts to develop, as it does after every return bend:
/// - laminar (Re <= 2300): simultaneously developing flow at uniform wall temperature (Gnielinski,
///   VDI Heat Atlas G1: 3.66, the Leveque and the boundary-layer terms combined);
/// - turbulent (Re >= 1e4): Gnielinski with the (1 + (d/l)^(2/3)) entry factor;
/// - between: interpolated linearly in Re between the laminar value at 2300 and the turbulent value
///   at 1e4 (Gnielinski 1995/2013).
/// Continuous and rising in Re; dOverL 0 gives the fully developed values.
double nusseltSinglePhase(double re, double pr, double dOverL = 0.0);

struct TwoPhaseInput {
    double g = 0;                                                 // mass flux, kg/(s m2)
    double x = 0;                                                 // quality
    double d = 0;                                                 // inner diameter, m
    double rhoL = 0, rhoV = 0, muL = 0, muV = 0, kL = 0, cpL = 0; // SI, cp in J/(kg K)
    double hfg = 0;                                               // J/kg
    double pReduced = 0;
    double heatFlux = 0; // W/m2 on the inner surface
};

/// Flow boiling, Gungor and Winterton (1987) with their stratification correction.
double evaporationCoefficient(const TwoPhaseInput& in);
/// Condensation, Cavallini et al. (2006): annular (temperature-difference independent) regime above
/// the transition vapour velocity J_G^T, stratified-wavy (gravity-driven, temperature-difference
/// dependent) regime below it with the interpolation between them. wallSubcooling is the saturation
/// minus the wall temperature (K). cT: 1.6 for hydrocarbons, 2.6 for other refrigerants.
double condensationCoefficient(const TwoPhaseInput& in, double wallSubcooling, double cT = 2.6);
/// Dimensionless vapour velocity J_G of a condensing flow and its transition value J_G^T.
struct CondensationRegime {
    double jG = 0, jGTransition = 0;
};
CondensationRegime condensationRegime(const TwoPhaseInput& in, double cT = 2.6);
/// Frictional pressure gradient, Muller-Steinhagen and Heck (1986), Pa/m.
double twoPhasePressureGradient(const TwoPhaseInput& in);

} // namespace coilengine::tubeside
