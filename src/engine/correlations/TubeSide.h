#pragma once
// Tube-side heat transfer and pressure drop (SI).

namespace coilengine::tubeside {

/// Darcy friction factor of a smooth tube, laminar to turbulent (Churchill 1977).
double darcyFriction(double re);
/// Single-phase Nusselt number: Gnielinski above Re 3000, 3.66 in laminar flow, blended between.
double nusseltSinglePhase(double re, double pr);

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
/// Film condensation, Shah (1979).
double condensationCoefficient(const TwoPhaseInput& in);
/// Frictional pressure gradient, Muller-Steinhagen and Heck (1986), Pa/m.
double twoPhasePressureGradient(const TwoPhaseInput& in);

} // namespace coilengine::tubeside
