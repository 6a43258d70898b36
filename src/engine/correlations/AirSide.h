#pragma once
// Air-side heat transfer, friction and fin efficiency of finned-tube coils.

#include "model/CoilGeometry.h"

#include <string>

namespace coilengine {

struct AirSideCoefficients {
    double reynolds = 0;    // based on the collar diameter and the maximum velocity
    double j = 0;           // Colburn factor
    double f = 0;           // Fanning friction factor
    double h = 0;           // W/(m2 K)
    double massFluxMax = 0; // kg/(s m2) in the minimum free-flow area
    /// False when no correlation's data cover the case (the Reynolds number or the plain-fin geometry
    /// lies outside them): the figures are extrapolated.
    bool inRange = true;
    /// Set when the fin type's own correlation lies outside its data and a valid one bounds it (for
    /// example wavy fins taken no lower than plain fins of the same geometry); says which and why.
    std::string note;
};

/// Air-side coefficients: Wang, Chi and Chang (2000) for plain fins, Wang et al. herringbone wavy fins
/// (small tubes: Wang, Jang and Chiou 1999; large tubes: Wang, Hwang, Lin and Chang 2002), Wang et al.
/// (1999) louvred fins. Enhanced fins never rate below plain fins of the same geometry. More than six
/// rows take the six-row figures. rhoAir in kg/m3, faceVelocity in m/s.
AirSideCoefficients airSideCoefficients(const CoilGeometry& g, double faceVelocity, double rhoAir,
                                        double muAir, double cpAir, double prAir);

/// Fin efficiency by Schmidt's equivalent circular fin for staggered tubes. mFactor multiplies the
/// fin parameter m (sqrt(b_w / cp) on a wet fin).
double finEfficiency(const CoilGeometry& g, double h, double mFactor = 1.0);

/// Conductance (W/K) of one fin between the collars of two neighbouring tubes. A collar of radius a held
/// at theta above the air in a plate fin cooled on both faces (h, conductivity k, thickness t) sets the
/// plate at theta K0(m r) / K0(m a), m = sqrt(2 h / (k t)): the annular fin without an outer edge
/// (Incropera and DeWitt, "Fundamentals of Heat and Mass Transfer", annular fins; Kern and Kraus,
/// "Extended Surface Heat Transfer"). A neighbour s away held at the air's temperature takes up what
/// that field lends its place: the collar's own conductance 2 pi a k t m K1(m a) / K0(m a) times
/// K0(m s) / K0(m a), the first term of the superposition of the two collars' fields, close while
/// K0(m s) / K0(m a) is small. sameRow: the neighbour beside it in its row (s = pt); otherwise one of the
/// two in the next row of the staggered face (s = sqrt(pt^2 / 4 + pl^2)).
double finBridgeConductance(const CoilGeometry& g, double h, bool sameRow);

/// Surface efficiency of the finned surface.
double surfaceEfficiency(const CoilGeometry& g, double finEff);

/// Air pressure drop across the coil (kPa): core friction and flow acceleration (Kays and London).
double airPressureDrop(const CoilGeometry& g, const AirSideCoefficients& c, double rhoIn, double rhoOut);

} // namespace coilengine
