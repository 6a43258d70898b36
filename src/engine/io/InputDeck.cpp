#include "io/InputDeck.h"

#include "io/Units.h"
#include "model/Circuitry.h"
#include "model/CoilModel.h"
#include "properties/Psychrometrics.h"
#include "properties/Refrigerant.h"
#include "properties/SecondaryFluid.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace coilengine {

using namespace units;

std::vector<std::vector<std::string>> splitInputText(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        std::vector<std::string> values;
        size_t p = 0;
        while (true) {
            const size_t c = line.find(',', p);
            values.push_back(line.substr(p, c == std::string::npos ? std::string::npos : c - p));
            if (c == std::string::npos)
                break;
            p = c + 1;
        }
        lines.push_back(values);
        if (end == text.size())
            break;
        start = end + 1;
    }
    // drop empty trailing lines
    while (!lines.empty() && lines.back().size() == 1 &&
           lines.back()[0].find_first_not_of(" \t") == std::string::npos)
        lines.pop_back();
    return lines;
}

double readNumber(const std::string& s) {
    return std::atof(s.c_str());
}

namespace {

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return "";
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

class Values {
public:
    explicit Values(std::vector<std::vector<std::string>> lines) : lines_(std::move(lines)) {}
    [[nodiscard]] std::string text(int line, int pos) const {
        if (line < 1 || line > static_cast<int>(lines_.size()))
            return "";
        const auto& l = lines_[line - 1];
        if (pos < 1 || pos > static_cast<int>(l.size()))
            return "";
        return trim(l[pos - 1]);
    }
    [[nodiscard]] double num(int line, int pos) const { return readNumber(text(line, pos)); }
    [[nodiscard]] int lineCount() const { return static_cast<int>(lines_.size()); }

private:
    std::vector<std::vector<std::string>> lines_;
};

/// Whole-number code of a value; values far outside every code's range (and non-numbers) give a code
/// no table knows, so that no conversion to an integer ever leaves the integer's range.
int codeOf(double v) {
    if (!(std::fabs(v) < 1e6))
        return -1000000;
    return static_cast<int>(std::lround(v));
}

int refrigerantCodeOf(const std::string& v) {
    if (!v.empty() && std::isalpha(static_cast<unsigned char>(v[0]))) {
        auto sameName = [](const std::string& a, const std::string& b) {
            return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                       return std::tolower(static_cast<unsigned char>(x)) ==
                              std::tolower(static_cast<unsigned char>(y));
                   });
        };
        for (int c = 1; c <= Refrigerant::lastCode(); ++c)
            if (sameName(Refrigerant::nameOfCode(c), v))
                return c;
        auto r = Refrigerant::create(v); // other names of a fluid (ammonia, CO2, ...)
        if (!r)
            return 0;
        for (int c = 1; c <= Refrigerant::lastCode(); ++c)
            if (Refrigerant::nameOfCode(c) == r->name())
                return c;
        return 0;
    }
    return codeOf(readNumber(v));
}

int fluidCodeOf(const std::string& v) {
    if (!v.empty() && std::isalpha(static_cast<unsigned char>(v[0]))) {
        std::string l;
        for (char ch : v)
            l += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (l.rfind("water", 0) == 0)
            return 40;
        if (l.rfind("ethylene", 0) == 0 || l == "eg")
            return 41;
        if (l.rfind("propylene", 0) == 0 || l == "pg")
            return 42;
        return 0;
    }
    return codeOf(readNumber(v));
}

/// Name of the value at line.pos, as the error messages call it.
std::string nameOfValue(int app, int line, int pos) {
    static const char* const common[][9] = {
        {"application", "calculation mode"},
        {"tube outside diameter", "tube wall thickness", "transverse tube pitch", "row pitch", "rows",
         "tubes in face", "finned length", "circuits", "circuit arrangement"},
        {"fin type", "fin density", "fin thickness", "fin material", "tube material", "tube inner surface",
         "louvre pitch", "louvre height"},
        {"air flow", "entering air dry bulb", "entering air wet bulb", "altitude"},
        {},
        {"air-side fouling factor", "tube-side fouling factor", "safety factor"},
        {"required capacity", "compressor power", "design limit", "maximum face velocity"},
    };
    static const char* const dx[] = {"refrigerant", "evaporating temperature", "liquid temperature",
                                     "superheat", "refrigerant flow"};
    static const char* const cond[] = {"refrigerant", "condensing temperature", "entering gas temperature",
                                       "required subcooling", "refrigerant flow"};
    static const char* const water[] = {"fluid", "glycol concentration", "entering fluid temperature",
                                        "fluid flow"};
    const char* name = nullptr;
    if (line == 5) {
        if (app == 1 && pos >= 1 && pos <= 5)
            name = dx[pos - 1];
        else if (app == 2 && pos >= 1 && pos <= 5)
            name = cond[pos - 1];
        else if ((app == 3 || app == 4) && pos >= 1 && pos <= 4)
            name = water[pos - 1];
    } else if (line >= 1 && line <= 7 && pos >= 1 && pos <= 9) {
        name = common[line - 1][pos - 1];
    }
    return "line " + std::to_string(line) + ", value " + std::to_string(pos) +
           (name ? std::string(" (") + name + ")" : std::string());
}

/// Lowest temperature at which a fluid exists as a liquid, where it lies above the tables' own
/// lower end (C).
double triplePoint(const std::string& name) {
    if (name == "R744")
        return -56.56;
    if (name == "R1234yf")
        return -53.15;
    return -1e9;
}

std::string f1(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return b;
}

/// Lines 8 and 9: the circuitry tube by tube and the face velocity profile.
template <class Fail>
void readCircuitry(const Values& v, const std::vector<std::vector<std::string>>& lines, CoilInput& in,
                   Fail&& fail) {
    CoilGeometry& g = in.geometry;
    if (v.lineCount() < 8)
        return;
    const std::vector<std::string>& codes = lines[7];
    std::vector<std::string> pieces;
    for (const std::string& piece : codes)
        pieces.push_back(trim(piece));
    if (pieces.size() > 1 && pieces.back().empty())
        pieces.pop_back(); // a closing comma
    if (pieces.size() == 1 && pieces[0].empty()) {
        if (v.lineCount() >= 9)
            fail("A face velocity profile (line 9) needs the circuitry tube by tube (line 8).");
        return;
    }
    if (in.mode == Mode::DesignRows) {
        fail("The circuitry tube by tube (line 8) fixes the rows; design by rows cannot change them.");
        return;
    }
    g.circuitry.emplace_back();
    for (const std::string& piece : pieces) {
        char* end = nullptr;
        const long code = std::strtol(piece.c_str(), &end, 10);
        if (piece.empty() || *end != '\0' || code < 0 || code > 999999) {
            fail("\"" + piece + "\" in the circuitry (line 8) is not a tube number (row x 1000 + tube).");
            return;
        }
        if (code == 0) {
            if (g.circuitry.back().empty()) {
                fail("Circuit " + std::to_string(g.circuitry.size()) +
                     " of the circuitry (line 8) has no tubes.");
                return;
            }
            g.circuitry.emplace_back();
            continue;
        }
        g.circuitry.back().push_back({static_cast<int>(code / 1000), static_cast<int>(code % 1000)});
    }
    const std::string problem = circuitryProblem(g.circuitry, g.rows, g.tubesPerRow, g.circuits);
    if (!problem.empty()) {
        fail(problem);
        return;
    }
    if (v.lineCount() < 9)
        return;
    double sum = 0;
    for (size_t i = 0; i < lines[8].size(); ++i) {
        const std::string t = trim(lines[8][i]);
        const double f = readNumber(t);
        if (t.empty() && i + 1 == lines[8].size() && i > 0)
            break; // a closing comma
        if (!std::isfinite(f) || !(f > 0)) {
            fail("Factor " + std::to_string(i + 1) + " (\"" + t +
                 "\") of the face velocity profile (line 9) must be a number above 0.");
            return;
        }
        g.faceProfile.push_back(f);
        sum += f;
    }
    if (static_cast<int>(g.faceProfile.size()) != g.tubesPerRow) {
        fail("The face velocity profile (line 9) has " + std::to_string(g.faceProfile.size()) +
             " factors where the coil has " + std::to_string(g.tubesPerRow) + " tubes in face.");
        return;
    }
    const double mean = sum / g.tubesPerRow;
    if (std::fabs(mean - 1.0) > 0.01)
        fail("The factors of the face velocity profile (line 9) average " + f1(mean * 100.0) +
             " %; they must average 100 % (within 1 %).");
}

} // namespace

CoilInput readInputDeck(const std::string& text, InputProblem& problem) {
    CoilInput in;
    problem = {};
    auto fail = [&](const std::string& msg) {
        if (problem.kind == InputProblem::Kind::None) {
            problem.kind = InputProblem::Kind::DataError;
            problem.message = msg;
        }
    };
    const auto lines = splitInputText(text);
    const Values v(lines);
    if (v.lineCount() < 5) {
        fail("The input has " + std::to_string(v.lineCount()) + " lines; at least 5 are needed.");
        return in;
    }
    // every value must be a finite number (or a name where a name is allowed): "nan" and "inf" pass
    // no range check, so they are refused here, with the value named
    const int app = codeOf(v.num(1, 1));
    for (size_t l = 0; l < lines.size() && l < 7; ++l)
        for (size_t p = 0; p < lines[l].size(); ++p) {
            const std::string t = trim(lines[l][p]);
            if (!std::isfinite(readNumber(t))) {
                fail("The value \"" + t + "\" at " + nameOfValue(app, int(l) + 1, int(p) + 1) +
                     " is not a finite number.");
                return in;
            }
        }
    const int mode = codeOf(v.num(1, 2));
    if (app < 1 || app > 4) {
        fail("Unknown application code " + v.text(1, 1) + " (1 to 4).");
        return in;
    }
    if (mode < 0 || mode > 2) {
        fail("Unknown calculation mode " + v.text(1, 2) + " (0 rating, 1 or 2 design).");
        return in;
    }
    in.application = static_cast<Application>(app);
    in.mode = static_cast<Mode>(mode);

    // geometry
    CoilGeometry& g = in.geometry;
    const double odIn = v.num(2, 1);
    const double wallIn = v.num(2, 2);
    const double ptIn = v.num(2, 3), plIn = v.num(2, 4);
    const double rows = v.num(2, 5), tubes = v.num(2, 6), lengthIn = v.num(2, 7), circuits = v.num(2, 8);
    if (odIn < 0.19 || odIn > 1.05)
        fail("Tube outside diameter " + v.text(2, 1) + " in is outside 0.19 to 1.05 in.");
    if (wallIn <= 0 || wallIn > odIn / 4)
        fail("Tube wall thickness " + v.text(2, 2) +
             " in must be above 0 and below a quarter of the diameter.");
    if (ptIn < odIn * 1.15 || ptIn > 4.0)
        fail("Transverse tube pitch " + v.text(2, 3) + " in is too small for the tube or above 4 in.");
    if (plIn < odIn * 0.8 || plIn > 4.0)
        fail("Row pitch " + v.text(2, 4) + " in is too small for the tube or above 4 in.");
    const bool rowsOk = rows >= 1 && rows <= 20 && rows == std::floor(rows);
    const bool tubesOk = tubes >= 1 && tubes <= 200 && tubes == std::floor(tubes);
    if (!rowsOk)
        fail("Rows " + v.text(2, 5) + " must be a whole number from 1 to 20.");
    if (!tubesOk)
        fail("Tubes in face " + v.text(2, 6) + " must be a whole number from 1 to 200.");
    if (in.mode != Mode::DesignLength && (lengthIn < 2 || lengthIn > 600))
        fail("Finned length " + v.text(2, 7) + " in is outside 2 to 600 in.");
    const bool circuitsOk =
        circuits >= 1 && circuits == std::floor(circuits) && circuits <= rows * tubes && circuits <= 4000;
    if (!circuitsOk)
        fail("Circuits " + v.text(2, 8) + " must be a whole number from 1 to rows times tubes in face.");
    g.dOut = odIn * kInch;
    g.wall = wallIn * kInch;
    g.pt = ptIn * kInch;
    g.pl = plIn * kInch;
    // converted only when inside the range (the input is not used after a problem)
    g.rows = rowsOk ? static_cast<int>(rows) : 1;
    g.tubesPerRow = tubesOk ? static_cast<int>(tubes) : 1;
    g.length = (lengthIn > 0 && lengthIn <= 600 ? lengthIn : 24.0) * kInch;
    g.circuits = circuitsOk ? static_cast<int>(circuits) : 1;
    const int arrangement = codeOf(v.num(2, 9));
    if (arrangement != 0 && arrangement != 1)
        fail("Circuit arrangement " + v.text(2, 9) +
             " is unknown (0: enters the row the air leaves, 1: enters the row the air meets first).");
    g.arrangement = arrangement == 1 ? CircuitArrangement::ParallelCross : CircuitArrangement::CounterCross;

    const int finType = codeOf(v.num(3, 1));
    const double fpi = v.num(3, 2), finT = v.num(3, 3);
    const int finMat = codeOf(v.num(3, 4));
    const int tubeMat = codeOf(v.num(3, 5));
    const int tubeType = codeOf(v.num(3, 6));
    if (finType < 1 || finType > 3)
        fail("Fin type code " + v.text(3, 1) + " is unknown (1 plain, 2 wavy, 3 louvred).");
    if (fpi < 2 || fpi > 30)
        fail("Fin density " + v.text(3, 2) + " fins per inch is outside 2 to 30.");
    if (finT < 0.002 || finT > 0.03)
        fail("Fin thickness " + v.text(3, 3) + " in is outside 0.002 to 0.03 in.");
    if (fpi > 0 && finT * fpi > 0.5)
        fail("The fins are thicker than half the fin pitch.");
    if (finMat < 1 || finMat > 4)
        fail("Fin material code " + v.text(3, 4) + " is unknown (1 to 4).");
    if (tubeMat < 1 || tubeMat > 5)
        fail("Tube material code " + v.text(3, 5) + " is unknown (1 to 5).");
    if (tubeType != 1 && tubeType != 2 && (tubeType < 11 || tubeType > 13))
        fail("Tube inner surface code " + v.text(3, 6) + " is unknown (1, 2, 11, 12, 13).");
    static const double finK[] = {0, 220.0, 385.0, 50.0, 16.0};
    static const double tubeK[] = {0, 390.0, 220.0, 50.0, 16.0, 50.0};
    g.finType = static_cast<FinType>(std::clamp(finType, 1, 3));
    g.finPitch = (fpi > 0 ? 1.0 / fpi : 0.1) * kInch;
    g.finThick = finT * kInch;
    g.finK = finK[std::clamp(finMat, 1, 4)];
    g.tubeK = tubeK[std::clamp(tubeMat, 1, 5)];
    g.surface = tubeType == 2 || (tubeType >= 11 && tubeType <= 13) ? static_cast<TubeSurface>(tubeType)
                                                                    : TubeSurface::Smooth;
    in.finMaterial = finMat;
    // louvres: 0 takes the typical louvres for the fin pitch; given on other fins, they are not used
    const double louvrePitchIn = v.num(3, 7), louvreHeightIn = v.num(3, 8);
    if (louvrePitchIn < 0 || louvrePitchIn > 0.25)
        fail("Louvre pitch " + v.text(3, 7) + " in is outside 0 (typical) to 0.25 in.");
    if (louvreHeightIn < 0 || (fpi > 0 && louvreHeightIn > 1.0 / fpi))
        fail("Louvre height " + v.text(3, 8) + " in must lie between 0 (typical) and the fin pitch.");
    if (louvrePitchIn > 0 && louvreHeightIn >= louvrePitchIn)
        fail("Louvre height " + v.text(3, 8) + " in must be below the louvre pitch " + v.text(3, 7) + " in.");
    g.louvrePitch = std::max(louvrePitchIn, 0.0) * kInch;
    g.louvreHeight = std::max(louvreHeightIn, 0.0) * kInch;
    in.tubeMaterial = tubeMat;

    // air
    const double cfm = v.num(4, 1), dbF = v.num(4, 2), wbF = v.num(4, 3), altFt = v.num(4, 4);
    if (cfm <= 0 || cfm > 500000)
        fail("Air flow " + v.text(4, 1) + " CFM must be above 0 and not above 500000 CFM.");
    if (dbF < -40 || dbF > 250)
        fail("Entering air dry bulb " + v.text(4, 2) + " F is outside -40 to 250 F.");
    if (wbF > dbF + 1e-6)
        fail("Entering air wet bulb " + v.text(4, 3) + " F is above the dry bulb " + v.text(4, 2) + " F.");
    if (altFt < -1500 || altFt > 15000)
        fail("Altitude " + v.text(4, 4) + " ft is outside -1500 to 15000 ft.");
    in.airVolumeFlow = cfm * kCfm;
    in.airDryBulb = fToC(dbF);
    in.airWetBulb = fToC(wbF);
    in.altitude = altFt * kFoot;
    if (problem.kind == InputProblem::Kind::None &&
        psychro::humidityRatioFromWetBulb(in.airDryBulb, in.airWetBulb,
                                          psychro::pressureAtAltitude(in.altitude)) < 0 &&
        in.application != Application::HotWater && in.application != Application::AirCooledCondenser)
        fail("Entering air wet bulb " + v.text(4, 3) + " F is too low for the dry bulb (no such air).");

    // tube side
    if (in.application == Application::DxEvaporator || in.application == Application::AirCooledCondenser) {
        in.refrigerantCode = refrigerantCodeOf(v.text(5, 1));
        const auto ref = sharedRefrigerant(in.refrigerantCode);
        if (!ref) {
            fail("Unknown refrigerant " + v.text(5, 1) + " (codes 1 to " +
                 std::to_string(Refrigerant::lastCode()) + ").");
            return in;
        }
        const double tTriple = triplePoint(ref->name());
        const double tMin = std::max(ref->minTemperatureC() + 1.0, tTriple + 0.5);
        const double tMax = ref->maxTemperatureC() - 2.0;
        if (in.application == Application::DxEvaporator) {
            in.evaporatingTemp = fToC(v.num(5, 2));
            in.liquidTemp = fToC(v.num(5, 3));
            in.superheat = deltaFToK(v.num(5, 4));
            in.refrigerantFlow = v.num(5, 5) * kLbPerHour;
            if (in.refrigerantFlow < 0)
                fail("Refrigerant flow must not be negative.");
            if (in.evaporatingTemp < tTriple)
                fail("Evaporating temperature " + v.text(5, 2) + " F is below the triple point of " +
                     ref->name() + " (" + f1(cToF(tTriple)) + " F): it would be solid.");
            else if (in.evaporatingTemp < tMin || in.evaporatingTemp > std::min(tMax, 30.0))
                fail("Evaporating temperature " + v.text(5, 2) + " F is outside the range of " + ref->name() +
                     " (" + f1(cToF(tMin)) + " to " + f1(cToF(std::min(tMax, 30.0))) + " F).");
            if (in.liquidTemp <= in.evaporatingTemp || in.liquidTemp > tMax)
                fail("Liquid temperature " + v.text(5, 3) +
                     " F must lie between the evaporating temperature and " + f1(cToF(tMax)) + " F.");
            if (in.superheat < 0 || in.superheat > 30)
                fail("Superheat " + v.text(5, 4) + " F is outside 0 to 54 F.");
            // with a given flow the superheat is a result, so only the evaporating temperature bounds the air
            const bool flowGiven = in.refrigerantFlow > 0 && in.mode == Mode::Rating;
            if (flowGiven && in.airDryBulb <= in.evaporatingTemp)
                fail("The entering air must be warmer than the evaporating temperature.");
            else if (!flowGiven && in.airDryBulb <= in.evaporatingTemp + in.superheat)
                fail("The entering air must be warmer than the evaporating temperature plus the superheat.");
        } else {
            in.condensingTemp = fToC(v.num(5, 2));
            in.gasInletTemp = fToC(v.num(5, 3));
            in.subcooling = deltaFToK(v.num(5, 4));
            in.refrigerantFlow = v.num(5, 5) * kLbPerHour;
            if (in.condensingTemp > ref->maxTemperatureC())
                fail("Condensing temperature " + v.text(5, 2) + " F is above the critical point of " +
                     ref->name() + ": it does not condense (" + f1(cToF(tMax)) + " F at most).");
            else if (in.condensingTemp < tMin || in.condensingTemp > tMax)
                fail("Condensing temperature " + v.text(5, 2) + " F is outside the range of " + ref->name() +
                     " (" + f1(cToF(tMin)) + " to " + f1(cToF(tMax)) + " F).");
            if (in.gasInletTemp < in.condensingTemp - 1e-6 || in.gasInletTemp > 180)
                fail("Entering gas temperature " + v.text(5, 3) +
                     " F must be at or above the condensing temperature (and below 356 F).");
            if (in.subcooling < 0 || in.subcooling > 40)
                fail("Required subcooling " + v.text(5, 4) + " F is outside 0 to 72 F.");
            if (in.refrigerantFlow < 0)
                fail("Refrigerant flow must not be negative.");
            if (in.condensingTemp <= in.airDryBulb + 1.0)
                fail("The condensing temperature must be above the entering air dry bulb.");
        }
    } else {
        in.fluidCode = fluidCodeOf(v.text(5, 1));
        in.concentration = v.num(5, 2);
        in.fluidInletTemp = fToC(v.num(5, 3));
        in.fluidFlow = v.num(5, 4) * kGpm;
        if (in.fluidCode < 40 || in.fluidCode > 42) {
            fail("Unknown fluid " + v.text(5, 1) + " (40 water, 41 ethylene glycol, 42 propylene glycol).");
            return in;
        }
        // A glycol at no concentration is water under another name: its rating and report would
        // speak of a solution that is not there, so the user chooses one or the other.
        if (in.fluidCode != 40 && in.concentration == 0)
            fail("A glycol solution needs its glycol concentration (above 0 to 60 %); for pure water choose "
                 "water as the fluid.");
        else if (in.fluidCode != 40 && (in.concentration < 0 || in.concentration > 60))
            fail("Glycol concentration " + v.text(5, 2) + " % is outside 0 to 60 %.");
        const SecondaryFluid fluid(static_cast<SecondaryKind>(in.fluidCode), in.concentration);
        if (in.fluidInletTemp < fluid.freezingPoint() + 1.0)
            fail("Entering fluid temperature " + v.text(5, 3) + " F is too close to the freezing point (" +
                 f1(cToF(fluid.freezingPoint())) + " F).");
        if (in.fluidInletTemp > 121.0)
            fail("Entering fluid temperature " + v.text(5, 3) + " F is above 250 F.");
        if (in.fluidFlow <= 0)
            fail("Fluid flow must be above 0 GPM.");
        if (in.application == Application::ChilledWater && in.fluidInletTemp >= in.airDryBulb)
            fail("The entering fluid must be colder than the entering air.");
        if (in.application == Application::HotWater && in.fluidInletTemp <= in.airDryBulb)
            fail("The entering fluid must be warmer than the entering air.");
    }

    // margins and design
    in.foulingAir = v.num(6, 1) * kFoulingBritish;
    in.foulingTube = v.num(6, 2) * kFoulingBritish;
    in.safetyPercent = v.num(6, 3);
    if (in.foulingAir < 0 || in.foulingTube < 0 || v.num(6, 1) > 0.05 || v.num(6, 2) > 0.05)
        fail("Fouling factors must lie between 0 and 0.05 h ft2 F/BTU.");
    if (in.safetyPercent < 0 || in.safetyPercent > 100)
        fail("Safety factor must lie between 0 and 100 %.");
    if (in.mode != Mode::Rating) {
        in.requiredCapacity = v.num(7, 1) * kBtuPerHour;
        in.compressorPower = v.num(7, 2);
        const double lim = v.num(7, 3);
        if (in.requiredCapacity <= 0)
            fail("Design needs a required capacity above 0 BTU/h (line 7).");
        if (lim < 0)
            fail("The design limit " + v.text(7, 3) + " must not be negative (0: the default).");
        const double maxFace = v.num(7, 4);
        if (maxFace < 0 || maxFace > 2000)
            fail("Maximum face velocity " + v.text(7, 4) +
                 " ft/min must lie between 0 (none) and 2000 ft/min.");
        in.maxFaceVelocity = std::max(maxFace, 0.0) * kFpm;
        if (in.compressorPower < 0)
            fail("Compressor power must not be negative.");
        if (in.mode == Mode::DesignLength)
            in.limit = (lim > 0 ? std::min(lim, 600.0) : 240.0) * kInch;
        else
            in.limit = lim > 0 ? std::min(std::floor(lim), 20.0) : 12.0;
    }
    // where the searches start: they change how many steps the searches take, not the coil rated
    const double startLength = v.num(7, 5), startFlow = v.num(7, 6), startDrop = v.num(7, 7);
    if (startLength < 0 || startFlow < 0 || startDrop < 0)
        fail("The search start values (line 7, values 5 to 7) must not be negative.");
    if (in.mode == Mode::DesignLength)
        in.startLength = std::max(startLength, 0.0) * kInch;
    if (in.application == Application::DxEvaporator) {
        in.startFlow = std::max(startFlow, 0.0) * kLbPerHour;
        in.startDrop = std::max(startDrop, 0.0) * kPsi;
        const double dryBulb = v.num(7, 8), wetBulb = v.num(7, 9);
        if (dryBulb != 0 || wetBulb != 0) {
            if (wetBulb > dryBulb || fToC(dryBulb) > in.airDryBulb)
                fail("The search start air (line 7, values 8 and 9) needs a wet bulb at or below its dry "
                     "bulb, "
                     "and a dry bulb at or below the entering air's.");
            in.startAirOut = true;
            in.startAirOutT = fToC(dryBulb);
            in.startAirOutW =
                std::max(psychro::humidityRatioFromWetBulb(fToC(dryBulb), fToC(wetBulb),
                                                           psychro::pressureAtAltitude(in.altitude)),
                         0.0);
        }
    }

    readCircuitry(v, lines, in, fail);

    if (problem.kind == InputProblem::Kind::None && g.isRifled() && std::fabs(odIn - 0.375) > 0.01) {
        problem.kind = InputProblem::Kind::RifledTube;
        problem.message = "THE RIFLED TUBING SPECIFIED IS MADE ONLY FOR 3/8 INCH TUBES";
    }
    return in;
}

} // namespace coilengine
