#include "io/EngineApp.h"

#include "io/InputDeck.h"
#include "io/QueryModes.h"
#include "io/Report.h"
#include "io/Units.h"
#include "model/CoilModel.h"
#include "model/Design.h"

#include <chrono>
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

std::string calculate(const std::string& inputText) {
    InputProblem problem;
    const CoilInput in = readInputDeck(inputText, problem);
    if (problem.kind == InputProblem::Kind::DataError)
        return formatInputError(problem.message);
    if (problem.kind == InputProblem::Kind::RifledTube)
        return formatNoResult(in,
                              {problem.message, "Choose a smooth or inner-grooved tube for this tube size."});

    // the program stops waiting after 8 s; leave time to write the output on a busy machine
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(5500);
    std::vector<std::string> notes;
    RatingResult r;
    CoilGeometry g = in.geometry;
    if (in.mode == Mode::Rating) {
        CoilModel model(in);
        model.setDeadline(deadline);
        r = model.rate(g);
    } else {
        const DesignOutcome d = designCoil(in, deadline);
        if (!d.ok)
            return formatNoResult(in, {"No coil found: " + d.failure,
                                       "Larger limits, more air or another coil face may meet the duty."});
        g = d.geometry;
        r = d.rating;
        char b[160];
        std::snprintf(b, sizeof b, "Design: %d rows, %.1f in finned length meet %.0f BTU/h (%d ratings)",
                      g.rows, g.length / units::kInch, designDuty(in) / units::kBtuPerHour, d.ratings);
        notes.emplace_back(b);
    }
    g.update();
    if (!r.ok) {
        if (r.impossibleSubcooling)
            return formatNoResult(in, {"Impossible subcooling", r.failure});
        return formatNoResult(in, {"No result: " + r.failure});
    }
    if (in.application == Application::AirCooledCondenser && !r.fullyCondensed)
        notes.emplace_back("Warning: the refrigerant leaves the coil before it is fully condensed.");
    if (r.wetFraction > 0 && r.faceVelocity > 550.0 * units::kFpm)
        notes.emplace_back(
            "Warning: face velocity above 550 ft/min on a wet coil: condensate may be blown off.");
    if (r.outsideCorrelationRange)
        notes.emplace_back("Warning: the air-side correlation is used outside the range of its data.");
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
