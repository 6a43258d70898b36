/*
 * Loads a laboratory case folder, rates each measured point with the coil engine and reports the
 * outcome as a Markdown table and an SVG parity plot. readMeasuredCoil fills a MeasuredCoil from
 * coil.csv (key/value pairs) and points.csv (one operating point per row). compare then uses
 * engineDeck to build a text input deck for each point, parses it with readInputDeck and rates it
 * with CoilModel. The resulting Comparison list feeds both comparisonTable and paritySvg, which
 * share the rule that an evaporator point is dry when its wet bulb lies more than 3 K below its
 * dry bulb. A point whose deck or rating fails still yields a Comparison, with ok false and the
 * reason, so later stages check ok before using model values.
 */
#include "MeasuredCases.h"

#include "io/InputDeck.h"
#include "io/Units.h"
#include "model/Circuitry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace coilvalidation {

using namespace coilengine;

namespace {

// Strips spaces, tabs and carriage returns from both ends; an all-blank string gives "". For "  ab
// \r" the first kept index is 2 and the last is 3, so the substring is "ab".
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

/// Rows of a CSV file without its comment lines (#) and blank lines; the first row is the header.
bool readRows(const std::string& path, std::vector<std::vector<std::string>>& rows, std::string& error) {
    // Binary mode keeps any carriage return at the line end; trim removes it, so files with CRLF
    // and LF endings read alike.
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    while (std::getline(f, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        // Splits on every comma with no quoting, so a cell cannot itself hold a comma; each cell
        // is trimmed.
        while (std::getline(ss, cell, ','))
            cells.push_back(trim(cell));
        rows.push_back(cells);
    }
    // Rows are appended to whatever the vector already holds, and at least two are required: the
    // header plus one data row.
    if (rows.size() < 2) {
        error = path + " holds no rows";
        return false;
    }
    return true;
}

// Accepts the text only when from_chars consumes all of it and the result is finite, so "12kg", ""
// and "inf" are all rejected.
bool toNumber(const std::string& text, double& v) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(v);
}

// Writes up to nine significant digits in %g style, e.g. 0.375 stays "0.375" and 1/3 becomes
// "0.333333333".
std::string number(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.9g", v);
    return b;
}

std::string fixed(const char* format, double v) {
    char b[64];
    std::snprintf(b, sizeof b, format, v);
    return b;
}

} // namespace

bool readMeasuredCoil(const std::string& folder, MeasuredCoil& coil, std::string& error) {
    // Resetting first means a failed call leaves only what was read before the failure, never data
    // from an earlier coil.
    coil = {};
    coil.folder = folder;
    std::vector<std::vector<std::string>> rows;
    if (!readRows(folder + "/coil.csv", rows, error))
        return false;
    // Row 0 is the header; rows with fewer than two cells are ignored and a repeated key keeps its
    // last value.
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i].size() >= 2)
            coil.values[rows[i][0]] = rows[i][1];
    // readRows appends, so the coil rows must be dropped before the points are read into the same
    // vector.
    rows.clear();
    if (!readRows(folder + "/points.csv", rows, error))
        return false;
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto& r = rows[i];
        if (r.size() != 13) {
            // The row number counts data rows after the header, with comment and blank lines
            // skipped, so it need not match the file's line number.
            error = folder + "/points.csv, row " + std::to_string(i) + ": 13 values expected";
            return false;
        }
        MeasuredPoint p;
        p.name = r[0];
        if (r[1] != "condenser" && r[1] != "evaporator") {
            error = folder + "/points.csv, point " + p.name + ": mode \"" + r[1] +
                    "\" is neither condenser nor evaporator";
            return false;
        }
        p.condenser = r[1] == "condenser";
        p.refrigerant = r[2];
        // Columns 3 to 12 map in this order onto the ten numeric fields; the header cell of the
        // same column names the bad value in the error.
        double* const targets[] = {&p.airFlow,  &p.airDryBulb,   &p.airWetBulb,    &p.refrigerantIn,
                                   &p.flow,     &p.saturationIn, &p.saturationOut, &p.outletK,
                                   &p.capacity, &p.pressureDrop};
        for (size_t k = 0; k < 10; ++k)
            if (!toNumber(r[3 + k], *targets[k])) {
                error = folder + "/points.csv, point " + p.name + ": \"" + r[3 + k] + "\" (" +
                        rows[0][3 + k] + ") is not a number";
                return false;
            }
        coil.points.push_back(p);
    }
    return true;
}

std::string engineDeck(const MeasuredCoil& coil, const MeasuredPoint& p, std::string& error,
                       bool tubeByTube) {
    // Looks up a coil.csv key and requires it to parse as a number; the || chain below stops at
    // the first failing key, so error names only that one.
    auto value = [&](const char* key, double& v) {
        const auto it = coil.values.find(key);
        if (it == coil.values.end() || !toNumber(it->second, v)) {
            error = std::string("coil.csv: no number for \"") + key + "\"";
            return false;
        }
        return true;
    };
    auto text = [&](const char* key) {
        const auto it = coil.values.find(key);
        return it == coil.values.end() ? std::string() : it->second;
    };
    double od, id, pt, pl, rows, tubes, length, circuits, finPitch, finThick;
    if (!value("tube outside diameter", od) || !value("tube inside diameter", id) ||
        !value("transverse tube pitch", pt) || !value("row pitch", pl) || !value("rows", rows) ||
        !value("tubes in face", tubes) || !value("finned length", length) || !value("circuits", circuits) ||
        !value("fin pitch", finPitch) || !value("fin thickness", finThick))
        return "";
    const std::string finType = text("fin type");
    // Maps the fin type to the deck's code 1, 2 or 3; any other text, including a missing key
    // (empty), is rejected.
    const char* finCode = finType == "plain"     ? "1"
                          : finType == "wavy"    ? "2"
                          : finType == "louvred" ? "3"
                                                 : nullptr;
    if (!finCode) {
        error = "coil.csv: fin type \"" + finType + "\" is not plain, wavy or louvred";
        return "";
    }
    // The arrangement key depends on the point's mode, so one coil may be circuited differently as
    // condenser and as evaporator.
    const std::string arrangement =
        text(p.condenser ? "circuit arrangement as condenser" : "circuit arrangement as evaporator");
    if (arrangement != "counter-cross" && arrangement != "parallel-cross") {
        error = "coil.csv: circuit arrangement \"" + arrangement +
                "\" is neither counter-cross nor parallel-cross";
        return "";
    }
    const double mmToIn = 1.0 / 25.4;
    // Celsius to Fahrenheit: 20 C gives 20 * 1.8 + 32 = 68 F.
    auto f = [](double c) { return c * 1.8 + 32.0; };
    std::string d;
    // Deck lines end in CRLF; the first field is 2 for a condenser point and 1 for an evaporator
    // point.
    d += std::string(p.condenser ? "2" : "1") + ",0\r\n";
    // Geometry in inches. Wall thickness is half the diameter difference: 9.52 mm outside and 8.92
    // mm inside give 0.3 mm, about 0.0118 in. The last field is 1 for parallel-cross and 0 for
    // counter-cross.
    d += number(od * mmToIn) + "," + number((od - id) / 2 * mmToIn) + "," + number(pt * mmToIn) + "," +
         number(pl * mmToIn) + "," + number(rows) + "," + number(tubes) + "," + number(length * mmToIn) +
         "," + number(circuits) + "," + (arrangement == "parallel-cross" ? "1" : "0") + "\r\n";
    // Fin pitch in mm becomes fins per inch: 2.54 mm gives 25.4 / 2.54 = 10.
    d += std::string(finCode) + "," + number(25.4 / finPitch) + "," + number(finThick * mmToIn) +
         ",1,1,1,0,0\r\n";
    // Air flow in m3/h is turned into a per-second flow and divided by units::kCfm; both air
    // temperatures go in as Fahrenheit.
    d += number(p.airFlow / 3600.0 / units::kCfm) + "," + number(f(p.airDryBulb)) + "," +
         number(f(p.airWetBulb)) + ",0\r\n";
    // Refrigerant flow goes from kg/h to per-second, then is divided by units::kLbPerHour, in the
    // same way as the air flow.
    const double lbPerHour = p.flow / 3600.0 / units::kLbPerHour;
    if (p.condenser) // condensing at the inlet dew point, the vapour entering as measured
        d += p.refrigerant + "," + number(f(p.saturationIn)) + "," + number(f(p.refrigerantIn)) + ",0," +
             number(lbPerHour) + "\r\n";
    else // evaporating to the outlet dew point from the liquid at the valve
        d += p.refrigerant + "," + number(f(p.saturationOut)) + "," + number(f(p.refrigerantIn)) + ",0," +
             number(lbPerHour) + "\r\n";
    d += "0,0,0\r\n";
    // Tube-by-tube decks add a further 0,0,0 line and then the circuit listing from circuitryText;
    // rows, tubes and circuits are truncated to int first.
    if (tubeByTube) {
        const auto circuitry =
            equalCircuitry(int(rows), int(tubes), int(circuits),
                           arrangement == "parallel-cross" ? CircuitArrangement::ParallelCross
                                                           : CircuitArrangement::CounterCross);
        // An empty circuitry is reported as tubes in face that do not divide into the circuits.
        if (circuitry.empty()) {
            error = "coil.csv: the tubes in face do not divide into the circuits";
            return "";
        }
        d += "0,0,0\r\n" + circuitryText(circuitry) + "\r\n";
    }
    return d;
}

// Produces one Comparison per point, in the points' order, including points whose deck cannot be
// built or parsed; those keep ok false and carry the reason in failure.
std::vector<Comparison> compare(const MeasuredCoil& coil, bool tubeByTube) {
    std::vector<Comparison> out;
    for (const MeasuredPoint& p : coil.points) {
        Comparison c;
        c.measured = p;
        std::string error;
        const std::string deck = engineDeck(coil, p, error, tubeByTube);
        InputProblem problem;
        // An empty deck means engineDeck failed, so parsing is skipped and engineDeck's error is
        // reported instead of a parse problem.
        const CoilInput in = deck.empty() ? CoilInput{} : readInputDeck(deck, problem);
        if (deck.empty() || problem.kind != InputProblem::Kind::None) {
            c.failure = deck.empty() ? error : problem.message;
            out.push_back(c);
            continue;
        }
        // The engine's capacity is divided by 1000 below so it sits beside the measured kW.
        const RatingResult r = CoilModel(in).rate(in.geometry);
        c.ok = r.ok;
        c.failure = r.failure;
        c.capacity = r.capacity / 1000.0;
        c.pressureDrop = r.tubePressureDrop;
        c.saturationOut = r.outletSaturationTemp;
        // A condenser outlet counts as two-phase unless fully condensed, and then its outlet K is
        // 0. An evaporator outlet is two-phase when quality is below 1, while its outlet K still
        // takes the superheat reached.
        if (p.condenser) {
            c.outletTwoPhase = !r.fullyCondensed;
            c.outletK = r.fullyCondensed ? r.subcoolingReached : 0.0;
        } else {
            c.outletTwoPhase = r.outletQuality < 1.0;
            c.outletK = r.superheatReached;
        }
        out.push_back(c);
    }
    return out;
}

// Builds a Markdown table of eleven columns, with one row per Comparison.
std::string comparisonTable(const std::vector<Comparison>& rows) {
    std::string s;
    s +=
        "| point | mode | flow kg/h | capacity kW measured | model | deviation | outlet K measured | model | "
        "deviation | pressure drop kPa measured | model |\n";
    s += "|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const Comparison& c : rows) {
        const MeasuredPoint& m = c.measured;
        // An evaporator point is dry when the wet bulb lies more than 3 K below the dry bulb:
        // 20/10 C is dry and 16/14 C is wet. The markers in paritySvg use the same rule.
        const std::string mode = m.condenser                         ? "condenser"
                                 : m.airWetBulb < m.airDryBulb - 3.0 ? "evaporator, dry"
                                                                     : "evaporator, wet";
        s += "| " + m.name + " | " + mode + " | " + fixed("%.0f", m.flow) + " | " +
             fixed("%.2f", m.capacity) + " | ";
        // A failed point fills four cells with measured data, puts the reason in the fifth and
        // leaves the last six empty.
        if (!c.ok) {
            s += "no result: " + c.failure + " | | | | | | |\n";
            continue;
        }
        const char* kind = m.condenser ? "SC " : "SH ";
        // Capacity deviation is model over measured minus one, in percent: 10.3 kW against 10.0 kW
        // gives +3.0 %. The outlet deviation is model minus measured K and uses outletK even when
        // the model cell shows two-phase.
        s += fixed("%.2f", c.capacity) + " | " + fixed("%+.1f %%", (c.capacity / m.capacity - 1.0) * 100.0) +
             " | " + kind + fixed("%.1f", m.outletK) + " | " +
             (c.outletTwoPhase ? std::string("two-phase") : fixed("%.1f", c.outletK)) + " | " +
             fixed("%+.1f", c.outletK - m.outletK) + " | " + fixed("%.0f", m.pressureDrop) +
             " (with piping) | " + fixed("%.1f", c.pressureDrop) + " |\n";
    }
    return s;
}

namespace {

// Maps values onto a square of pixels, using one range for both axes.
struct Panel {
    double x0, y0, size; // pixels: left, top, side
    double lo, hi;       // axis range (both axes)
    [[nodiscard]] double px(double v) const { return x0 + (v - lo) / (hi - lo) * size; }
    // SVG y grows downward, so py measures up from the bottom edge: with y0 70, size 340, lo 0 and
    // hi 20, a value of 5 lands at 70 + 340 - 85 = 325.
    [[nodiscard]] double py(double v) const { return y0 + size - (v - lo) / (hi - lo) * size; }
};

std::string line(double x1, double y1, double x2, double y2, const char* style) {
    return "<line x1=\"" + fixed("%.1f", x1) + "\" y1=\"" + fixed("%.1f", y1) + "\" x2=\"" +
           fixed("%.1f", x2) + "\" y2=\"" + fixed("%.1f", y2) + "\" " + style + "/>\n";
}

std::string label(double x, double y, const std::string& t, const char* extra = "") {
    return "<text x=\"" + fixed("%.1f", x) + "\" y=\"" + fixed("%.1f", y) + "\" " + extra + ">" + t +
           "</text>\n";
}

// Shape and colour encode the mode: a red circle for a condenser, a blue square for a dry
// evaporator and a green triangle for a wet one, using the same 3 K rule as comparisonTable.
std::string marker(const MeasuredPoint& m, double x, double y) {
    if (m.condenser)
        return "<circle cx=\"" + fixed("%.1f", x) + "\" cy=\"" + fixed("%.1f", y) +
               "\" r=\"5\" fill=\"#c0392b\" stroke=\"#000\" stroke-width=\"0.5\"/>\n";
    if (m.airWetBulb < m.airDryBulb - 3.0)
        return "<rect x=\"" + fixed("%.1f", x - 4.5) + "\" y=\"" + fixed("%.1f", y - 4.5) +
               "\" width=\"9\" height=\"9\" fill=\"#2e86c1\" stroke=\"#000\" stroke-width=\"0.5\"/>\n";
    return "<path d=\"M" + fixed("%.1f", x) + "," + fixed("%.1f", y - 6) + " L" + fixed("%.1f", x + 5.5) +
           "," + fixed("%.1f", y + 4) + " L" + fixed("%.1f", x - 5.5) + "," + fixed("%.1f", y + 4) +
           " Z\" fill=\"#17a589\" stroke=\"#000\" stroke-width=\"0.5\"/>\n";
}

/// One square panel: axes with ticks, the line of equality and the tolerance lines.
std::string frame(const Panel& p, const std::string& title, const std::string& xTitle,
                  const std::string& yTitle, double tick) {
    std::string s;
    s += "<rect x=\"" + fixed("%.1f", p.x0) + "\" y=\"" + fixed("%.1f", p.y0) + "\" width=\"" +
         fixed("%.1f", p.size) + "\" height=\"" + fixed("%.1f", p.size) +
         "\" fill=\"#fff\" stroke=\"#000\"/>\n";
    // Ticks start at the first multiple of tick at or above lo; the 1e-9 slack keeps a tick at hi
    // despite rounding in the repeated additions.
    for (double v = std::ceil(p.lo / tick) * tick; v <= p.hi + 1e-9; v += tick) {
        s += line(p.px(v), p.y0, p.px(v), p.y0 + p.size, "stroke=\"#e5e5e5\"");
        s += line(p.x0, p.py(v), p.x0 + p.size, p.py(v), "stroke=\"#e5e5e5\"");
        s += label(p.px(v), p.y0 + p.size + 16, fixed("%g", v), "text-anchor=\"middle\"");
        s += label(p.x0 - 6, p.py(v) + 4, fixed("%g", v), "text-anchor=\"end\"");
    }
    // The line of equality runs from (lo, lo) to (hi, hi), which is the diagonal of the square.
    s += line(p.px(p.lo), p.py(p.lo), p.px(p.hi), p.py(p.hi), "stroke=\"#000\"");
    s += label(p.x0 + p.size / 2, p.y0 - 10, title, "text-anchor=\"middle\" font-weight=\"bold\"");
    s += label(p.x0 + p.size / 2, p.y0 + p.size + 36, xTitle, "text-anchor=\"middle\"");
    // The y title is rotated about its own anchor point to the left of the panel, so it reads from
    // bottom to top.
    s += "<text transform=\"translate(" + fixed("%.1f", p.x0 - 42) + "," + fixed("%.1f", p.y0 + p.size / 2) +
         ") rotate(-90)\" text-anchor=\"middle\">" + yTitle + "</text>\n";
    return s;
}

} // namespace

// Draws two 340-pixel panels side by side on a 900 by 520 canvas: model against measured capacity,
// and model against measured outlet K. It adds tolerance lines, one labelled marker per rated
// point and a legend.
std::string paritySvg(const std::vector<Comparison>& rows, const std::string& title) {
    const double width = 900, height = 520;
    std::string s =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"900\" height=\"520\" viewBox=\"0 0 900 520\" "
        "font-family=\"DejaVu Sans, Liberation Sans, sans-serif\" font-size=\"12\">\n";
    s += "<rect width=\"" + fixed("%.0f", width) + "\" height=\"" + fixed("%.0f", height) +
         "\" fill=\"#fff\"/>\n";
    s += label(width / 2, 24, title, "text-anchor=\"middle\" font-size=\"15\" font-weight=\"bold\"");
    double capLo = 1e9, capHi = 0, kHi = 0;
    for (const Comparison& c : rows) {
        // The minimum leaves out the model capacity of failed points by substituting 1e9; the
        // maxima take every value.
        capLo = std::min({capLo, c.measured.capacity, c.ok ? c.capacity : 1e9});
        capHi = std::max({capHi, c.measured.capacity, c.capacity});
        kHi = std::max({kHi, c.measured.outletK, c.outletK});
    }
    // The capacity axis is padded 10 % below and 6 % above and rounded to whole kW: 8.3 to 12.1 kW
    // gives 7 to 13.
    const Panel cap{80, 70, 340, std::floor(capLo * 0.9), std::ceil(capHi * 1.06)};
    // The outlet axis starts at 0 and ends at the next multiple of 5 at or above kHi + 3: kHi 9
    // gives 15.
    const Panel out{530, 70, 340, 0, std::ceil((kHi + 3.0) / 5.0) * 5.0};
    // The tick step is 2 kW when the range exceeds 12 kW, and 1 kW otherwise.
    s += frame(cap, "Capacity", "measured kW", "model kW", (cap.hi - cap.lo) > 12 ? 2.0 : 1.0);
    s += frame(out, "Outlet state: subcooling or superheat", "measured K", "model K", 5.0);
    // tolerance lines: capacity +-3 %, subcooling +-2 K (solid), superheat +-2.5 K (dashed)
    for (const double sign : {-1.0, 1.0}) {
        const double f = 1.0 + sign * kCapacityTolerance;
        // Each band line y = f x is clipped so both ends stay inside the panel: with f 1.03 and hi
        // 13 the line stops at x 12.62, where y reaches 13.
        const double x1 = std::max(cap.lo, cap.lo / f), x2 = std::min(cap.hi, cap.hi / f);
        s += line(cap.px(x1), cap.py(x1 * f), cap.px(x2), cap.py(x2 * f), "stroke=\"#888\"");
        // The outlet bands are offset lines y = x + d, clipped in the same way so neither end
        // leaves the range.
        const double d = sign * kSubcoolingTolerance;
        s += line(out.px(std::max(out.lo, out.lo - d)), out.py(std::max(out.lo, out.lo - d) + d),
                  out.px(std::min(out.hi, out.hi - d)), out.py(std::min(out.hi, out.hi - d) + d),
                  "stroke=\"#c0392b\" stroke-opacity=\"0.6\"");
        const double e = sign * kSuperheatTolerance;
        s += line(out.px(std::max(out.lo, out.lo - e)), out.py(std::max(out.lo, out.lo - e) + e),
                  out.px(std::min(out.hi, out.hi - e)), out.py(std::min(out.hi, out.hi - e) + e),
                  "stroke=\"#2e86c1\" stroke-opacity=\"0.6\" stroke-dasharray=\"6,4\"");
    }
    // Failed points get no marker, since they have no model value to plot.
    for (const Comparison& c : rows) {
        if (!c.ok)
            continue;
        const MeasuredPoint& m = c.measured;
        s += marker(m, cap.px(m.capacity), cap.py(c.capacity));
        s += label(cap.px(m.capacity) + 7, cap.py(c.capacity) - 6, m.name, "font-size=\"10\"");
        s += marker(m, out.px(m.outletK), out.py(c.outletK));
        s += label(out.px(m.outletK) + 7, out.py(c.outletK) - 6, m.name, "font-size=\"10\"");
    }
    // legend
    const double ly = 480;
    // Default points supply the legend shapes: cond is a condenser, while dry and wet carry
    // temperatures 10 K and 2 K apart, so marker picks the square and the triangle.
    MeasuredPoint cond, dry, wet;
    cond.condenser = true;
    dry.airDryBulb = 20, dry.airWetBulb = 10;
    wet.airDryBulb = 16, wet.airWetBulb = 14;
    s += marker(cond, 90, ly) + label(100, ly + 4, "condenser (subcooling)");
    s += marker(dry, 270, ly) + label(280, ly + 4, "evaporator, dry (superheat)");
    s += marker(wet, 470, ly) + label(480, ly + 4, "evaporator, wet (superheat)");
    // The band widths here are written out as text, separate from kCapacityTolerance and the other
    // constants used to draw the lines above.
    s += label(90, ly + 26,
               "Lines: equality; capacity +-3 %; subcooling +-2 K (red); superheat +-2.5 K (blue, dashed).");
    s += "</svg>\n";
    return s;
}

} // namespace coilvalidation
