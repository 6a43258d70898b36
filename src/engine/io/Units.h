#pragma once
// Conversions between the calculation units of the input/output files (British) and SI used inside.

namespace coilengine::units {

constexpr double kInch = 0.0254;            // m
constexpr double kFoot = 0.3048;            // m
constexpr double kCfm = 0.00047194745;      // m3/s per ft3/min
constexpr double kBtuPerHour = 0.29307107;  // W per BTU/h
constexpr double kLbPerHour = 1.2599788e-4; // kg/s per lb/h
constexpr double kPsi = 6.894757;           // kPa
constexpr double kInchWater = 0.249089;     // kPa per inch of water (60 F)
constexpr double kFootWater = 2.98907;      // kPa per foot of water
constexpr double kGpm = 6.30901964e-5;      // m3/s per US gallon/min
constexpr double kFoulingBritish = 0.17611; // m2 K/W per h ft2 F/BTU
constexpr double kFpm = 0.00508;            // m/s per ft/min
constexpr double kFps = 0.3048;             // m/s per ft/s

inline double fToC(double f) {
    return (f - 32.0) / 1.8;
}
inline double cToF(double c) {
    return c * 1.8 + 32.0;
}
inline double deltaFToK(double df) {
    return df / 1.8;
}
inline double deltaKToF(double dk) {
    return dk * 1.8;
}

} // namespace coilengine::units
