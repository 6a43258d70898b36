#include "properties/SecondaryFluid.h"

#include "properties/Refrigerant.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace coilengine {

SecondaryFluid::SecondaryFluid(SecondaryKind kind, double massPercent)
    : kind_(kind), c_(kind == SecondaryKind::Water ? 0.0 : std::clamp(massPercent, 0.0, 60.0)) {}

// Liquid water from IAPWS-95 at saturation (the pressure effect on a liquid is far below what a coil
// notices), viscosity IAPWS 2008 and conductivity IAPWS 2011, through the saturation table.
LiquidProperties SecondaryFluid::water(double tC) {
    thread_local const std::unique_ptr<Refrigerant> w = Refrigerant::create("water");
    const PhaseProperties l = w->liquid(std::clamp(tC, 0.0, 150.0));
    return {l.rho, l.cp, l.mu, l.k};
}

// Glycol solutions: ratios to water fitted to ASHRAE Handbook tables for 10..50 % by mass; viscosity
// ratio grows faster at low temperature.
LiquidProperties SecondaryFluid::at(double tC) const {
    LiquidProperties w = water(std::max(tC, 0.0));
    if (kind_ == SecondaryKind::Water || c_ <= 0.0) {
        if (tC < 0.0)
            w.mu *= std::exp(-0.03 * tC);
        return w;
    }
    const double c = c_;
    const double coldness = std::max(0.0, 20.0 - tC);
    LiquidProperties g;
    if (kind_ == SecondaryKind::EthyleneGlycol) {
        g.rho = w.rho * (1.0 + 0.00140 * c - 2.0e-6 * c * c);
        g.cp = w.cp * (1.0 - 0.0039 * c) + 0.0022 * c * (tC - 20.0) / 20.0 * 0.5;
        g.mu = w.mu * std::exp((0.026 + 0.00035 * coldness) * c);
        g.k = w.k * (1.0 - 0.0088 * c + 2.0e-5 * c * c);
    } else {
        g.rho = w.rho * (1.0 + 0.00093 * c - 3.0e-6 * c * c);
        g.cp = w.cp * (1.0 - 0.0026 * c) + 0.0020 * c * (tC - 20.0) / 20.0 * 0.5;
        g.mu = w.mu * std::exp((0.036 + 0.00060 * coldness) * c);
        g.k = w.k * (1.0 - 0.0083 * c + 2.0e-5 * c * c);
    }
    if (tC < 0.0) // water fits end at 0 C
        g.mu *= std::exp(-0.03 * tC);
    return g;
}

double SecondaryFluid::freezingPoint() const {
    const double c = c_;
    switch (kind_) {
    case SecondaryKind::EthyleneGlycol:
        return -(0.32 * c + 0.0065 * c * c);
    case SecondaryKind::PropyleneGlycol:
        return -(0.30 * c + 0.0052 * c * c);
    default:
        return 0.0;
    }
}

} // namespace coilengine
