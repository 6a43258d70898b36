/*
 * Answers the command-line query modes that need no input deck. Each run function first checks its
 * argument count and numbers. On any problem it prints a one-line message on err and returns 2.
 * Otherwise it writes key=value lines to out and returns 0. Numbers are read strictly by
 * parseNumber and printed by fmt. Saturation values come from a Refrigerant created by name, and
 * moist-air values come from the psychro functions, all evaluated at one pressure.
 */
#include "io/QueryModes.h"

#include "properties/Psychrometrics.h"
#include "properties/Refrigerant.h"
#include "properties/SecondaryFluid.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace coilengine {

namespace {

// Accepts a string only when strtod consumes all of it and the value is finite, so "12abc", "12 "
// and "inf" all fail, unlike readNumber's atof-style reading, which would give 12 for "12abc";
// leading blanks are skipped by strtod and pass.
bool parseNumber(const std::string& s, double& v) {
    if (s.empty())
        return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(v);
}

// "%.6g" keeps six significant digits: 101.325 prints as 101.325 and 0.0123456789 as 0.0123457,
// while very large or small values switch to exponent form.
std::string fmt(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

} // namespace

// args[0] is the fluid name and args[1] the temperature in C; the number is checked before the
// fluid is created, so a bad temperature is reported even when the fluid name is also unknown.
int runSaturationQuery(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) {
        err << "usage: coilengine --sat FLUID TEMP_C\n";
        return 2;
    }
    double t;
    if (!parseNumber(args[1], t)) {
        err << "coilengine: temperature '" << args[1] << "' is not a number\n";
        return 2;
    }
    auto fluid = Refrigerant::create(args[0]);
    if (!fluid) {
        err << "coilengine: unknown fluid '" << args[0] << "' (known:";
        for (const std::string& n : Refrigerant::names())
            err << " " << n;
        err << ")\n";
        return 2;
    }
    SaturationReport s;
    // A failed saturationAt is reported together with the fluid's temperature range so the caller
    // can choose a temperature the fluid accepts.
    if (!fluid->saturationAt(t, s)) {
        err << "coilengine: " << fluid->name() << " has no saturation state at " << args[1] << " C (range "
            << fmt(fluid->minTemperatureC()) << " to " << fmt(fluid->maxTemperatureC()) << " C)\n";
        return 2;
    }
    out << "fluid=" << fluid->name() << "\n";
    out << "T_C=" << fmt(t) << "\n";
    out << "p_bubble_kPa=" << fmt(s.pBubble) << "\n";
    out << "p_dew_kPa=" << fmt(s.pDew) << "\n";
    out << "rho_liquid=" << fmt(s.rhoLiquid) << "\n";
    out << "rho_vapour=" << fmt(s.rhoVapour) << "\n";
    out << "h_liquid=" << fmt(s.hLiquid) << "\n";
    out << "h_vapour=" << fmt(s.hVapour) << "\n";
    // The latent heat is the vapour enthalpy minus the liquid enthalpy at the same temperature,
    // not a separate property call.
    out << "h_fg=" << fmt(s.hVapour - s.hLiquid) << "\n";
    out << "cp_liquid=" << fmt(s.cpLiquid) << "\n";
    out << "cp_vapour=" << fmt(s.cpVapour) << "\n";
    // Viscosities are multiplied by 1e6, and conductivities and surface tension by 1e3, before
    // printing.
    out << "mu_liquid=" << fmt(s.muLiquid * 1e6) << "\n";
    out << "mu_vapour=" << fmt(s.muVapour * 1e6) << "\n";
    out << "k_liquid=" << fmt(s.kLiquid * 1e3) << "\n";
    out << "k_vapour=" << fmt(s.kVapour * 1e3) << "\n";
    out << "sigma=" << fmt(s.sigma * 1e3) << "\n";
    return 0;
}

int runFluidsQuery(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        err << "usage: coilengine --fluids\n";
        return 2;
    }
    for (const std::string& n : Refrigerant::names())
        out << n << "\n";
    return 0;
}

int runPsychroQuery(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2 && args.size() != 3) {
        err << "usage: coilengine --psychro DRY_BULB_C WET_BULB_C [PRESSURE_KPA]\n";
        return 2;
    }
    // Pressure stays at 101.325 kPa when the optional third argument is absent.
    double db, wb, p = 101.325;
    if (!parseNumber(args[0], db) || !parseNumber(args[1], wb) ||
        (args.size() == 3 && !parseNumber(args[2], p))) {
        err << "coilengine: dry bulb, wet bulb and pressure must be numbers\n";
        return 2;
    }
    // The 1e-9 allowance lets a wet bulb equal to the dry bulb pass despite rounding, e.g. dry
    // bulb 25 and wet bulb 25.0000000005 is accepted.
    if (wb > db + 1e-9 || db < -60 || db > 200 || p < 10 || p > 200) {
        err << "coilengine: need -60 <= wet bulb <= dry bulb <= 200 C and 10 <= pressure <= 200 kPa\n";
        return 2;
    }
    const double w = psychro::humidityRatioFromWetBulb(db, wb, p);
    // A negative humidity ratio means no moist-air state has this wet bulb at this dry bulb, so
    // nothing is printed.
    if (w < 0) {
        err << "coilengine: this wet bulb is too low for the dry bulb (humidity ratio below zero)\n";
        return 2;
    }
    out << "W=" << fmt(w) << "\n";
    out << "RH=" << fmt(psychro::relativeHumidity(db, w, p)) << "\n";
    out << "h=" << fmt(psychro::enthalpy(db, w)) << "\n";
    out << "dew_point_C=" << fmt(psychro::dewPoint(w, p)) << "\n";
    out << "v=" << fmt(psychro::specificVolume(db, w, p)) << "\n";
    out << "p_ws_kPa=" << fmt(psychro::saturationPressure(db)) << "\n";
    return 0;
}

} // namespace coilengine
