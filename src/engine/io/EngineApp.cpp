#include "io/EngineApp.h"

#include "io/InputDeck.h"
#include "io/QueryModes.h"
#include "io/Report.h"
#include "io/Units.h"
#include "model/CoilModel.h"
#include "model/Design.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace coilengine {

bool writeFileAtomically(const std::string& path, const std::string& text) {
    std::random_device rd;
    const std::string tmp = path + ".tmp" + std::to_string(rd() % 1000000);
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f)
            return false;
        f.write(text.data(), static_cast<std::streamsize>(text.size()));
        f.flush();
        if (!f) {
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

namespace {

std::string format(const char* f, double a, double b = 0, double c = 0) {
    char buf[300];
    std::snprintf(buf, sizeof buf, f, a, b, c);
    return buf;
}

/// Warnings and notes on a result: conditions the rating does not model (frost), flows outside the
/// ranges coils are built for, correlations outside their data.
void appendWarnings(const CoilInput& in, const CoilGeometry& g, const RatingResult& r,
                    std::vector<std::string>& notes) {
    using namespace units;
    if (in.application == Application::AirCooledCondenser && !r.fullyCondensed)
        notes.emplace_back("Warning: the refrigerant leaves the coil before it is fully condensed.");
    if (in.application == Application::DxEvaporator && r.outletQuality < 1.0)
        notes.emplace_back(format("Warning: the refrigerant leaves the coil two-phase (quality %.3f), not "
                                  "superheated: the coil cannot evaporate this flow with this air.",
                                  r.outletQuality));
    if (r.wetFraction > 0 && r.faceVelocity > 550.0 * kFpm)
        notes.emplace_back(
            "Warning: face velocity above 550 ft/min on a wet coil: condensate may be blown off.");
    if (in.mode == Mode::DesignRows && in.maxFaceVelocity > 0 && r.faceVelocity > in.maxFaceVelocity * 1.0001)
        notes.emplace_back(format("Warning: the face velocity %.0f ft/min is above the maximum %.0f ft/min.",
                                  r.faceVelocity / kFpm, in.maxFaceVelocity / kFpm));
    if (r.frost)
        notes.emplace_back(
            format("Warning: frost: the fin surface falls to %.1f F, below freezing, where the "
                   "air deposits moisture; frost will build up and lower the capacity (the "
                   "rating is for a coil without frost).",
                   cToF(r.minSurfaceTemp)));
    const bool refrigerant =
        in.application == Application::DxEvaporator || in.application == Application::AirCooledCondenser;
    if (refrigerant) {
        // kg/(s m2) per circuit; 1 kg/(s m2) = 737.3 lb/(h ft2)
        const double lo = 50.0, hi = in.application == Application::DxEvaporator ? 500.0 : 600.0;
        const double gFlux = r.tubeMassFlux;
        if (gFlux < lo)
            notes.emplace_back(
                format("Warning: refrigerant mass flux %.0f lb/(h ft2) (%.0f kg/(s m2)) is below "
                       "%.0f lb/(h ft2): oil return and the share between circuits suffer; "
                       "use fewer circuits.",
                       gFlux * 737.34, gFlux, lo * 737.34));
        else if (gFlux > hi)
            notes.emplace_back(
                format("Warning: refrigerant mass flux %.0f lb/(h ft2) (%.0f kg/(s m2)) is above "
                       "%.0f lb/(h ft2): high pressure drop and noise; use more circuits.",
                       gFlux * 737.34, gFlux, hi * 737.34));
    } else {
        const double v = r.fluidVelocity;
        if (v < 1.0 * kFps)
            notes.emplace_back(
                format("Warning: fluid velocity %.2f ft/s in the tubes is below 1 ft/s: the flow "
                       "is slow to carry air out and may be laminar; use fewer circuits.",
                       v / kFps));
        else if (v > 8.0 * kFps)
            notes.emplace_back(
                format("Warning: fluid velocity %.2f ft/s in the tubes is above 8 ft/s: erosion "
                       "and noise; use more circuits.",
                       v / kFps));
    }
    if (g.rows > 6)
        notes.emplace_back(
            "Note: the air-side correlations rest on coils of up to 6 rows; deeper rows take the "
            "6-row figures.");
    for (const auto& n : r.notes)
        notes.push_back(n);
    if (r.outsideCorrelationRange)
        notes.emplace_back(
            format("Warning: the air-side figures are extrapolated: the Reynolds number %.0f or "
                   "the tube and fin geometry lies outside the data of the correlations.",
                   r.airReynolds));
}

} // namespace

std::string calculate(const std::string& inputText) {
    InputProblem problem;
    const CoilInput in = readInputDeck(inputText, problem);
    if (problem.kind == InputProblem::Kind::DataError)
        return formatInputError(problem.message);
    if (problem.kind == InputProblem::Kind::RifledTube)
        return formatNoResult(in,
                              {problem.message, "Choose a smooth or inner-grooved tube for this tube size."});

    std::vector<std::string> notes;
    RatingResult r;
    CoilGeometry g = in.geometry;
    if (in.mode == Mode::Rating) {
        CoilModel model(in);
        r = model.rate(g, in.startFlow, in.startFlow > 0 ? kStartFlowStep : kNextFlowStep);
    } else {
        const DesignOutcome d = designCoil(in);
        if (!d.ok)
            return formatNoResult(in,
                                  {"No coil found: " + d.failure,
                                   "Larger limits, more air or another coil face may meet the duty."},
                                  designLimitWord(d.limit));
        g = d.geometry;
        r = d.rating;
        char b[160];
        std::snprintf(b, sizeof b, "Design: %d rows, %.1f in finned length meet %.0f BTU/h (%d ratings)",
                      g.rows, g.length / units::kInch, designDuty(in) / units::kBtuPerHour, d.ratings);
        notes.emplace_back(b);
        if (!d.note.empty())
            notes.push_back(d.note);
    }
    g.update();
    if (!r.ok) {
        if (r.impossibleSubcooling)
            return formatNoResult(in, {"Impossible subcooling", r.failure});
        return formatFailure(in, {"No result: " + r.failure});
    }
    appendWarnings(in, g, r, notes);
    return formatResults(in, g, r, notes);
}

int runEngine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty() && args[0] == "--sat")
        return runSaturationQuery({args.begin() + 1, args.end()}, out, err);
    if (!args.empty() && args[0] == "--fluids")
        return runFluidsQuery({args.begin() + 1, args.end()}, out, err);
    if (!args.empty() && args[0] == "--psychro")
        return runPsychroQuery({args.begin() + 1, args.end()}, out, err);
    if (!args.empty() && args[0].rfind("--", 0) == 0) {
        err << "usage: coilengine D1.dat > mirt.txt | --sat FLUID TEMP_C | --fluids | --psychro DB_C WB_C "
               "[P_KPA]\n";
        return 2;
    }
    const std::string inPath = args.empty() ? "D1.dat" : args.front();
    const std::string outPath = args.size() >= 2 ? args.back() : "mirt.txt";
    std::ifstream f(inPath, std::ios::binary);
    std::string result;
    if (!f) {
        result = formatInputError("The input file " + inPath + " cannot be read.");
    } else {
        std::stringstream ss;
        ss << f.rdbuf();
        result = calculate(ss.str());
    }
    if (!writeFileAtomically(outPath, result)) {
        err << "coilengine: cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}

} // namespace coilengine
