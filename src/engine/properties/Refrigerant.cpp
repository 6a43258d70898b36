#include "properties/Refrigerant.h"

#include "properties/PengRobinson.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace coilengine {

namespace {

struct FluidRecord {
    const char* name;
    CubicFluidConstants c;
    double anchorT;   // C, saturated liquid density anchor of the volume translation
    double anchorRho; // kg/m3
    double liquidKFactor;
    const char* blend; // components with mass fractions, e.g. "R32:0.5,R125:0.5"
};

// Critical constants, acentric factors and molar masses: cubic-fluid constants as published with
// CoolProp (blends: pseudo-pure constants of Lemmon 2003). Ideal-gas cp at 300 K with a power-law
// temperature dependence. Anchor densities: saturated liquid at the given temperature from standard
// refrigerant tables.
const FluidRecord kFluids[] = {
    {"R22", {369.295, 4990.0, 0.22082, 86.468, 0.659, 0.50}, 25.0, 1191.0, 1.0, ""},
    {"R134a", {374.21, 4059.28, 0.32684, 102.032, 0.852, 0.55}, 25.0, 1206.7, 1.0, ""},
    {"R404A",
     {345.27, 3734.8, 0.293, 97.6038, 0.870, 0.57},
     25.0,
     1044.0,
     1.0,
     "R125:0.44,R143a:0.52,R134a:0.04"},
    {"R407C",
     {359.345, 4631.7, 0.363, 86.2036, 0.832, 0.53},
     25.0,
     1134.0,
     1.0,
     "R32:0.23,R125:0.25,R134a:0.52"},
    {"R410A", {344.494, 4901.2, 0.296, 72.5854, 0.811, 0.51}, 25.0, 1062.0, 1.0, "R32:0.5,R125:0.5"},
    {"R507A", {343.765, 3704.9, 0.286, 98.8592, 0.865, 0.58}, 25.0, 1040.0, 1.0, "R125:0.5,R143a:0.5"},
    {"R32", {351.255, 5782.0, 0.2769, 52.024, 0.827, 0.47}, 25.0, 961.0, 1.0, ""},
    {"R290", {369.89, 4251.2, 0.1521, 44.09562, 1.679, 0.75}, 25.0, 492.0, 1.0, ""},
    {"R717", {405.4, 11333.0, 0.25601, 17.03026, 2.097, 0.20}, 25.0, 602.8, 1.9, ""},
    {"R744", {304.1282, 7377.3, 0.22394, 44.0098, 0.846, 0.45}, 0.0, 927.4, 1.0, ""},
    {"R1234yf", {367.85, 3382.2, 0.276, 114.042, 0.910, 0.55}, 25.0, 1092.0, 1.0, ""},
    {"water", {647.096, 22064.0, 0.3442920843, 18.015268, 1.864, 0.10}, 25.0, 997.0, 2.5, ""},
    // components of the blends (for bubble and dew points only)
    {"R125", {339.173, 3617.7, 0.3052, 120.022, 0.795, 0.55}, 25.0, 1190.0, 1.0, ""},
    {"R143a", {345.857, 3761.0, 0.2615, 84.04, 0.935, 0.60}, 25.0, 930.0, 1.0, ""},
};

const char* const kCodeNames[] = {"",      "R22", "R134a", "R404A", "R407C", "R410A",
                                  "R507A", "R32", "R290",  "R717",  "R744",  "R1234yf"};

std::string lower(std::string s) {
    for (auto& ch : s)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

const FluidRecord* findRecord(const std::string& name) {
    const std::string n = lower(name);
    for (const auto& r : kFluids)
        if (lower(r.name) == n)
            return &r;
    if (n == "ammonia" || n == "nh3")
        return findRecord("R717");
    if (n == "co2")
        return findRecord("R744");
    if (n == "propane")
        return findRecord("R290");
    if (n == "h2o" || n == "r718")
        return findRecord("water");
    return nullptr;
}

// Wagner and Pruss (1993) saturation pressure of water: the cubic alone is poor at low reduced
// temperature, and water is checked against steam tables.
double waterSaturationPressure(double T) {
    const double tau = 1.0 - T / 647.096;
    const double s = -7.85951783 * tau + 1.84408259 * std::pow(tau, 1.5) - 11.7866497 * std::pow(tau, 3) +
                     22.6807411 * std::pow(tau, 3.5) - 15.9618719 * std::pow(tau, 4) +
                     1.80122502 * std::pow(tau, 7.5);
    return 22064.0 * std::exp(647.096 / T * s);
}

std::unique_ptr<PengRobinson> makeCubic(const FluidRecord& r) {
    auto eos = std::make_unique<PengRobinson>(r.c);
    if (std::string(r.name) == "water")
        eos->setSaturationPressureCorrelation(waterSaturationPressure);
    eos->calibrateVolumeShift(r.anchorT + 273.15, r.anchorRho);
    return eos;
}

} // namespace

std::unique_ptr<Refrigerant> Refrigerant::create(const std::string& name) {
    const FluidRecord* r = findRecord(name);
    if (!r)
        return nullptr;
    std::vector<std::pair<std::unique_ptr<EquationOfState>, double>> comps;
    const std::string blend = r->blend;
    if (!blend.empty()) {
        // mass fractions -> mole fractions
        size_t pos = 0;
        std::vector<std::pair<const FluidRecord*, double>> parts;
        while (pos < blend.size()) {
            size_t comma = blend.find(',', pos);
            if (comma == std::string::npos)
                comma = blend.size();
            const std::string item = blend.substr(pos, comma - pos);
            const size_t colon = item.find(':');
            parts.emplace_back(findRecord(item.substr(0, colon)), std::stod(item.substr(colon + 1)));
            pos = comma + 1;
        }
        double sum = 0;
        for (auto& [rec, w] : parts)
            sum += w / rec->c.molar;
        for (auto& [rec, w] : parts)
            comps.emplace_back(makeCubic(*rec), (w / rec->c.molar) / sum);
    }
    return std::make_unique<Refrigerant>(r->name, makeCubic(*r), std::move(comps), r->liquidKFactor);
}

std::unique_ptr<Refrigerant> Refrigerant::fromCode(int code) {
    if (code < 1 || code > 11)
        return nullptr;
    return create(kCodeNames[code]);
}

std::string Refrigerant::nameOfCode(int code) {
    return (code >= 1 && code <= 11) ? kCodeNames[code] : "";
}

Refrigerant::Refrigerant(std::string name, std::unique_ptr<EquationOfState> eos,
                         std::vector<std::pair<std::unique_ptr<EquationOfState>, double>> components,
                         double liquidKFactor)
    : name_(std::move(name)), eos_(std::move(eos)), components_(std::move(components)),
      liquidKFactor_(liquidKFactor) {
    const double tc = eos_->criticalTemperature() - 273.15;
    tMin_ = std::max(-70.0, 0.4 * eos_->criticalTemperature() - 273.15);
    if (name_ == "water")
        tMin_ = 0.0;
    tMax_ = tc - 1.0;
    SaturationValues s0;
    hOffset_ = 0;
    if (eos_->saturation(273.15, s0))
        hOffset_ = 200.0 - s0.hLiquid;
    // normal boiling point, for the liquid conductivity
    double lo = tMin_ + 273.15, hi = tMax_ + 273.15;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        SaturationValues s;
        if (eos_->saturation(mid, s) && s.pressure > 101.325)
            hi = mid;
        else
            lo = mid;
    }
    tBoilK_ = 0.5 * (lo + hi);
    SaturationValues s07;
    if (eos_->saturation(0.7 * eos_->criticalTemperature(), s07))
        omegaCs_ = -std::log10(s07.pressure / eos_->criticalPressure()) - 1.0;
    buildTable();
}

double Refrigerant::criticalPressure() const {
    return eos_->criticalPressure();
}

double Refrigerant::glideFactor(double T, bool bubble) const {
    if (components_.empty())
        return 1.0;
    // Ideal-solution (Raoult) ratio of bubble or dew pressure to the geometric mean of both; the
    // pseudo-pure equation supplies the level, the components the glide.
    double pb = 0, inv = 0;
    for (const auto& [eos, x] : components_) {
        SaturationValues s;
        double p;
        if (T < eos->criticalTemperature() && eos->saturation(T, s))
            p = s.pressure;
        else // above a component's critical point: extrapolate ln p linearly in 1/T
        {
            const double tc = eos->criticalTemperature();
            SaturationValues s1, s2;
            (void)eos->saturation(tc - 6.0, s1);
            (void)eos->saturation(tc - 3.0, s2);
            const double slope = std::log(s2.pressure / s1.pressure) / (1.0 / (tc - 3.0) - 1.0 / (tc - 6.0));
            p = s2.pressure * std::exp(slope * (1.0 / T - 1.0 / (tc - 3.0)));
        }
        pb += x * p;
        inv += x / p;
    }
    const double pd = 1.0 / inv;
    const double mean = std::sqrt(pb * pd);
    return bubble ? pb / mean : pd / mean;
}

bool Refrigerant::saturationAt(double tC, SaturationReport& out) const {
    if (tC < tMin_ - 1e-9 || tC > tMax_ + 1e-9)
        return false;
    const double T = tC + 273.15;
    SaturationValues s;
    if (!eos_->saturation(T, s))
        return false;
    out.pBubble = s.pressure * glideFactor(T, true);
    out.pDew = s.pressure * glideFactor(T, false);
    out.rhoLiquid = s.rhoLiquid;
    out.rhoVapour = s.rhoVapour;
    out.hLiquid = s.hLiquid + hOffset_;
    out.hVapour = s.hVapour + hOffset_;
    return true;
}

// Letsou and Stiel (1973) corresponding-states liquid viscosity.
double Refrigerant::liquidViscosity(double T) const {
    const double tr = std::min(T / eos_->criticalTemperature(), 0.98);
    const double xi = 2173.424 * std::pow(eos_->criticalTemperature(), 1.0 / 6.0) /
                      (std::sqrt(eos_->molarMass()) * std::pow(eos_->criticalPressure() * 1000.0, 2.0 / 3.0));
    const double m0 = (1.5174 - 2.135 * tr + 0.75 * tr * tr) * 1e-5;
    const double m1 = (4.2552 - 7.674 * tr + 3.4 * tr * tr) * 1e-5;
    return std::max((m0 + omegaCs_ * m1) / xi, 2e-5);
}

// Chung et al. (1988) low-pressure gas viscosity without polar terms.
double Refrigerant::vapourViscosity(double T) const {
    const double vc =
        0.27 * 83.14 * eos_->criticalTemperature() / (eos_->criticalPressure() / 100.0); // cm3/mol
    const double ts = 1.2593 * T / eos_->criticalTemperature();
    const double omegaV = 1.16145 * std::pow(ts, -0.14874) + 0.52487 * std::exp(-0.7732 * ts) +
                          2.16178 * std::exp(-2.43787 * ts);
    const double fc = 1.0 - 0.2756 * omegaCs_;
    const double microPoise =
        40.785 * fc * std::sqrt(eos_->molarMass() * T) / (std::pow(vc, 2.0 / 3.0) * omegaV);
    return microPoise * 1e-7;
}

// Sato-Riedel liquid thermal conductivity.
double Refrigerant::liquidConductivity(double T) const {
    const double tc = eos_->criticalTemperature();
    const double tr = std::min(T / tc, 0.98);
    const double tbr = tBoilK_ / tc;
    const double k = 1.11 / std::sqrt(eos_->molarMass()) * (3.0 + 20.0 * std::pow(1.0 - tr, 2.0 / 3.0)) /
                     (3.0 + 20.0 * std::pow(1.0 - tbr, 2.0 / 3.0));
    return k * liquidKFactor_;
}

// Modified Eucken gas conductivity.
double Refrigerant::vapourConductivity(double T, double mu) const {
    const double rgas = 8.314462618 / eos_->molarMass(); // kJ/(kg K)
    const double cv = eos_->idealGasCp(T) - rgas;
    return mu * cv * 1000.0 * (1.32 + 1.77 * rgas / cv);
}

void Refrigerant::buildTable() {
    table_.clear();
    const int n = static_cast<int>(std::floor((tMax_ - tMin_) / tStep_)) + 1;
    table_.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double tC = tMin_ + i * tStep_;
        const double T = tC + 273.15;
        SaturationReport s;
        if (!saturationAt(tC, s))
            break;
        Row r{};
        r.t = tC;
        r.pBub = s.pBubble;
        r.pDew = s.pDew;
        r.rhoL = s.rhoLiquid;
        r.rhoV = s.rhoVapour;
        r.hL = s.hLiquid;
        r.hV = s.hVapour;
        r.muL = liquidViscosity(T);
        r.muV = vapourViscosity(T);
        r.kL = liquidConductivity(T);
        r.kV = vapourConductivity(T, r.muV);
        const double dT = 0.05;
        const double pv = s.pDew * 0.999;
        r.cpV = (eos_->enthalpy(T + dT, pv, Phase::Vapour) - eos_->enthalpy(T - dT, pv, Phase::Vapour)) /
                (2 * dT);
        table_.push_back(r);
    }
    tMax_ = table_.back().t;
    for (size_t i = 0; i < table_.size(); ++i) {
        const size_t a = i == 0 ? 0 : i - 1, b = std::min(i + 1, table_.size() - 1);
        table_[i].cpL = (table_[b].hL - table_[a].hL) / (table_[b].t - table_[a].t);
    }
}

Refrigerant::Row Refrigerant::interpolateT(double tC) const {
    const double pos = std::clamp((tC - tMin_) / tStep_, 0.0, static_cast<double>(table_.size() - 1));
    size_t i = static_cast<size_t>(pos);
    if (i >= table_.size() - 1)
        i = table_.size() - 2;
    const double f = pos - static_cast<double>(i);
    const Row& a = table_[i];
    const Row& b = table_[i + 1];
    auto lerp = [f](double x, double y) { return x + f * (y - x); };
    Row r{};
    r.t = tC;
    r.pBub = std::exp(lerp(std::log(a.pBub), std::log(b.pBub)));
    r.pDew = std::exp(lerp(std::log(a.pDew), std::log(b.pDew)));
    r.rhoL = lerp(a.rhoL, b.rhoL);
    r.rhoV = std::exp(lerp(std::log(a.rhoV), std::log(b.rhoV)));
    r.hL = lerp(a.hL, b.hL);
    r.hV = lerp(a.hV, b.hV);
    r.muL = lerp(a.muL, b.muL);
    r.muV = lerp(a.muV, b.muV);
    r.kL = lerp(a.kL, b.kL);
    r.kV = lerp(a.kV, b.kV);
    r.cpL = lerp(a.cpL, b.cpL);
    r.cpV = lerp(a.cpV, b.cpV);
    return r;
}

double Refrigerant::bubblePressure(double tC) const {
    return interpolateT(tC).pBub;
}
double Refrigerant::dewPressure(double tC) const {
    return interpolateT(tC).pDew;
}

double Refrigerant::temperatureFromPressure(double p, bool bubble) const {
    auto pAt = [&](size_t i) { return bubble ? table_[i].pBub : table_[i].pDew; };
    if (p <= pAt(0)) {
        // extrapolate ln p linear in 1/T
        const double t0 = table_[0].t + 273.15, t1 = table_[1].t + 273.15;
        const double slope = std::log(pAt(1) / pAt(0)) / (1.0 / t1 - 1.0 / t0);
        return 1.0 / (1.0 / t0 + std::log(std::max(p, 1e-6) / pAt(0)) / slope) - 273.15;
    }
    size_t lo = 0, hi = table_.size() - 1;
    if (p >= pAt(hi))
        return table_[hi].t;
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (pAt(mid) > p)
            hi = mid;
        else
            lo = mid;
    }
    const double f = std::log(p / pAt(lo)) / std::log(pAt(hi) / pAt(lo));
    return table_[lo].t + f * (table_[hi].t - table_[lo].t);
}

double Refrigerant::bubbleTemperature(double p) const {
    return temperatureFromPressure(p, true);
}
double Refrigerant::dewTemperature(double p) const {
    return temperatureFromPressure(p, false);
}

PhaseProperties Refrigerant::saturatedLiquid(double p) const {
    const Row r = interpolateT(bubbleTemperature(p));
    return {r.t, r.hL, r.rhoL, r.cpL, r.muL, r.kL};
}

PhaseProperties Refrigerant::saturatedVapour(double p) const {
    const Row r = interpolateT(dewTemperature(p));
    return {r.t, r.hV, r.rhoV, r.cpV, r.muV, r.kV};
}

PhaseProperties Refrigerant::liquid(double tC) const {
    const Row r = interpolateT(tC);
    return {tC, r.hL, r.rhoL, r.cpL, r.muL, r.kL};
}

double Refrigerant::liquidTemperature(double h) const {
    size_t lo = 0, hi = table_.size() - 1;
    if (h <= table_[lo].hL)
        return table_[lo].t + (h - table_[lo].hL) / std::max(table_[lo].cpL, 0.1);
    if (h >= table_[hi].hL)
        return table_[hi].t;
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (table_[mid].hL > h)
            hi = mid;
        else
            lo = mid;
    }
    const double f = (h - table_[lo].hL) / (table_[hi].hL - table_[lo].hL);
    return table_[lo].t + f * (table_[hi].t - table_[lo].t);
}

PhaseProperties Refrigerant::vapour(double tC, double p) const {
    const double T = tC + 273.15;
    PhaseProperties v;
    v.t = tC;
    v.h = eos_->enthalpy(T, p, Phase::Vapour) + hOffset_;
    v.rho = eos_->density(T, p, Phase::Vapour);
    const double dT = 0.05;
    v.cp = (eos_->enthalpy(T + dT, p, Phase::Vapour) - eos_->enthalpy(T - dT, p, Phase::Vapour)) / (2 * dT);
    v.mu = vapourViscosity(T);
    v.k = vapourConductivity(T, v.mu);
    return v;
}

double Refrigerant::vapourTemperature(double h, double p) const {
    double t = dewTemperature(p);
    double tLo = t, tHi = t + 250.0;
    // secant within a bracket; the vapour enthalpy rises monotonically with temperature
    auto f = [&](double tc) { return eos_->enthalpy(tc + 273.15, p, Phase::Vapour) + hOffset_ - h; };
    double fLo = f(tLo);
    if (fLo >= 0)
        return tLo;
    double fHi = f(tHi);
    for (int i = 0; i < 60 && tHi - tLo > 1e-4; ++i) {
        double tm = tLo - fLo * (tHi - tLo) / (fHi - fLo);
        if (!(tm > tLo && tm < tHi))
            tm = 0.5 * (tLo + tHi);
        const double fm = f(tm);
        if (fm > 0) {
            tHi = tm;
            fHi = fm;
        } else {
            tLo = tm;
            fLo = fm;
        }
        if (std::fabs(fm) < 1e-6)
            return tm;
    }
    return 0.5 * (tLo + tHi);
}

} // namespace coilengine
