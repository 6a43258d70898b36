#pragma once
// Water and aqueous glycol solutions (single phase). Concentration in per cent by mass.
// Units: C, kg/m3, kJ/(kg K), Pa s, W/(m K).

namespace coilengine {

enum class SecondaryKind { Water = 40, EthyleneGlycol = 41, PropyleneGlycol = 42 };

struct LiquidProperties {
    double rho = 0, cp = 0, mu = 0, k = 0;
};

class SecondaryFluid {
public:
    SecondaryFluid(SecondaryKind kind, double massPercent);
    [[nodiscard]] SecondaryKind kind() const { return kind_; }
    [[nodiscard]] double concentration() const { return c_; }
    [[nodiscard]] LiquidProperties at(double tC) const;
    /// Freezing point of the solution, C.
    [[nodiscard]] double freezingPoint() const;
    /// Liquid water (IAPWS formulations), 0..150 C.
    static LiquidProperties water(double tC);

private:
    SecondaryKind kind_;
    double c_;
};

} // namespace coilengine
