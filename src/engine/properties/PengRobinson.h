#pragma once
#include "properties/EquationOfState.h"

#include <functional>

namespace coilengine {

struct CubicFluidConstants {
    double tc = 0;      // K
    double pc = 0;      // kPa
    double omega = 0;   // acentric factor
    double molar = 0;   // g/mol
    double cp300 = 1.0; // ideal-gas cp at 300 K, kJ/(kg K)
    double cpExp = 0.5; // cp0 ~ T^cpExp
};

/// Peng-Robinson (1976) with volume translation. The liquid volume is translated to the Rackett
/// equation, whose one parameter is set from one saturated-liquid density; a translation leaves the
/// phase equilibrium unchanged and corrects the poor liquid volumes of the cubic.
class PengRobinson final : public EquationOfState {
public:
    explicit PengRobinson(const CubicFluidConstants& c);
    /// Sets the translation so that the saturated liquid at anchorT has density anchorRho.
    void calibrateVolumeShift(double anchorT, double anchorRho);
    /// Replaces the saturation pressure of the cubic by an accurate correlation p(T) in kPa.
    void setSaturationPressureCorrelation(std::function<double(double)> psat) { psat_ = std::move(psat); }

    [[nodiscard]] double molarMass() const override { return c_.molar; }
    [[nodiscard]] double criticalTemperature() const override { return c_.tc; }
    [[nodiscard]] double criticalPressure() const override { return c_.pc; }
    [[nodiscard]] bool saturation(double T, SaturationValues& out) const override;
    [[nodiscard]] double density(double T, double p, Phase phase) const override;
    [[nodiscard]] double enthalpy(double T, double p, Phase phase) const override;
    [[nodiscard]] double idealGasCp(double T) const override;
    /// Saturation pressure of the cubic itself (equal fugacities), kPa; 0 when it fails.
    [[nodiscard]] double cubicSaturationPressure(double T) const;

private:
    struct Root {
        double z;
        double A, B;
    };
    [[nodiscard]] Root root(double T, double p, Phase phase) const;
    [[nodiscard]] double lnFugacityCoefficient(const Root& r) const;
    [[nodiscard]] double residualEnthalpy(double T, const Root& r) const; // J/mol
    [[nodiscard]] double alpha(double T) const;
    [[nodiscard]] double dAlphadT(double T) const;
    [[nodiscard]] double idealGasEnthalpy(double T) const;
    [[nodiscard]] int roots(double T, double p, double z[3], double& A, double& B) const;

    CubicFluidConstants c_;
    double ac_ = 0, b_ = 0, kappa_ = 0;
    [[nodiscard]] double rackettDensity(double T) const;
    double shift_ = 0; // m3/kg subtracted from the cubic's volume (vapour, enthalpy)
    double zRackett_ = 0;
    std::function<double(double)> psat_;
};

} // namespace coilengine
