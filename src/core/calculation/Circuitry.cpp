#include "calculation/Circuitry.h"

#include "text/StringUtil.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace cs {
namespace {

std::string CoilSize(int rows, int tubesPerRow) {
    return std::to_string(rows) + (rows == 1 ? " row of " : " rows of ") + std::to_string(tubesPerRow) +
           " tubes";
}

std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

// The tubes of one band or interlaced set in one row, top to bottom.
std::vector<int> TubesOfCircuitInRow(int circuit, int circuits, int tubesPerRow, bool interlaced) {
    std::vector<int> tubes;
    if (interlaced) {
        for (int t = circuit + 1; t <= tubesPerRow; t += circuits)
            tubes.push_back(t);
    } else {
        const int band = tubesPerRow / circuits;
        for (int t = circuit * band + 1; t <= (circuit + 1) * band; ++t)
            tubes.push_back(t);
    }
    return tubes;
}

} // namespace

std::optional<Circuitry> Circuitry::Parse(std::string_view text, int rows, int tubesPerRow, int circuits,
                                          std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Circuitry> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    if (rows < 1 || tubesPerRow < 1 || tubesPerRow > 999)
        return fail("The coil has no tubes to circuit");
    const std::string whole = Trim(text);
    if (whole.empty())
        return fail("The circuitry names no tubes");

    Circuitry result(rows, tubesPerRow);
    std::vector<std::string> pieces = SplitString(whole, ',');
    if (pieces.size() > 1 && Trim(pieces.back()).empty())
        pieces.pop_back(); // a closing comma
    std::vector<int> owner(static_cast<size_t>(rows) * tubesPerRow, 0);
    result.circuits_.emplace_back();
    for (const std::string& raw : pieces) {
        const std::string piece = Trim(raw);
        const std::optional<int> code = WholeNumber(piece);
        if (!code || *code < 0)
            return fail("\"" + EscapeControls(piece) + "\" in the circuitry is not a tube number");
        if (*code == 0) {
            if (result.circuits_.back().empty())
                return fail("Circuit " + std::to_string(result.circuits_.size()) +
                            " of the circuitry has no tubes");
            result.circuits_.emplace_back();
            continue;
        }
        const TubePlace place{*code / 1000, *code % 1000};
        if (!result.Contains(place))
            return fail("Tube " + std::to_string(*code) + " of the circuitry is outside the coil (" +
                        CoilSize(rows, tubesPerRow) + ")");
        int& slot = owner[static_cast<size_t>(place.row - 1) * tubesPerRow + (place.tube - 1)];
        if (slot != 0)
            return fail("Tube " + std::to_string(*code) + " is used twice in the circuitry (circuits " +
                        std::to_string(slot) + " and " + std::to_string(result.circuits_.size()) + ")");
        slot = static_cast<int>(result.circuits_.size());
        result.circuits_.back().push_back(place);
    }
    if (result.circuits_.back().empty())
        return fail("The circuitry ends with a circuit that has no tubes");
    for (int r = 1; r <= rows; ++r)
        for (int t = 1; t <= tubesPerRow; ++t)
            if (owner[static_cast<size_t>(r - 1) * tubesPerRow + (t - 1)] == 0)
                return fail("Tube " + std::to_string(r * 1000 + t) +
                            " belongs to no circuit of the circuitry");
    if (circuits > 0 && static_cast<int>(result.circuits_.size()) != circuits)
        return fail("The circuitry has " + std::to_string(result.circuits_.size()) +
                    " circuits where the coil has " + std::to_string(circuits));
    return result;
}

std::optional<Circuitry> Circuitry::EqualCircuits(int rows, int tubesPerRow, int circuits,
                                                  CircuitArrangement arrangement, bool interlaced) {
    if (rows < 1 || tubesPerRow < 1 || tubesPerRow > 999 || circuits < 1 || tubesPerRow % circuits != 0)
        return std::nullopt;
    Circuitry result(rows, tubesPerRow);
    for (int c = 0; c < circuits; ++c) {
        const std::vector<int> band = TubesOfCircuitInRow(c, circuits, tubesPerRow, interlaced);
        std::vector<TubePlace> circuit;
        for (int step = 0; step < rows; ++step) {
            const int row = arrangement == CircuitArrangement::CounterCross ? rows - step : step + 1;
            // Down the first row, up the next: each return bend joins neighbouring tubes.
            if (step % 2 == 0)
                for (int t : band)
                    circuit.push_back({row, t});
            else
                for (auto it = band.rbegin(); it != band.rend(); ++it)
                    circuit.push_back({row, *it});
        }
        result.circuits_.push_back(std::move(circuit));
    }
    return result;
}

std::string Circuitry::ToText() const {
    std::string text;
    for (size_t c = 0; c < circuits_.size(); ++c) {
        if (c > 0)
            text += ",0";
        for (size_t i = 0; i < circuits_[c].size(); ++i) {
            if (c > 0 || i > 0)
                text += ',';
            text += std::to_string(circuits_[c][i].Code());
        }
    }
    return text;
}

bool Circuitry::AreNeighbours(TubePlace a, TubePlace b) {
    const int dr = std::abs(a.row - b.row);
    const int dt = std::abs(a.tube - b.tube);
    return (dr == 0 && dt == 1) || (dr == 1 && dt <= 1);
}

int Circuitry::CrossoverCount() const {
    int count = 0;
    for (const auto& circuit : circuits_)
        for (size_t i = 1; i < circuit.size(); ++i)
            if (!AreNeighbours(circuit[i - 1], circuit[i]))
                ++count;
    return count;
}

bool Circuitry::Contains(TubePlace p) const {
    return p.row >= 1 && p.row <= rows_ && p.tube >= 1 && p.tube <= tubesPerRow_;
}

bool Circuitry::Used(TubePlace p) const {
    for (const auto& circuit : circuits_)
        if (std::find(circuit.begin(), circuit.end(), p) != circuit.end())
            return true;
    return false;
}

std::vector<TubePlace> Circuitry::FreeTubes() const {
    std::vector<TubePlace> free;
    for (int r = 1; r <= rows_; ++r)
        for (int t = 1; t <= tubesPerRow_; ++t)
            if (!Used({r, t}))
                free.push_back({r, t});
    return free;
}

bool Circuitry::StartCircuit(TubePlace first) {
    if (!Contains(first) || Used(first))
        return false;
    circuits_.push_back({first});
    return true;
}

bool Circuitry::AppendToLastCircuit(TubePlace next) {
    if (circuits_.empty() || !Contains(next) || Used(next))
        return false;
    circuits_.back().push_back(next);
    return true;
}

void Circuitry::RemoveLastTube() {
    if (circuits_.empty())
        return;
    circuits_.back().pop_back();
    if (circuits_.back().empty())
        circuits_.pop_back();
}

std::string Circuitry::ToSvg() const {
    using D = CircuitDrawing;
    const int kLeft = D::kLeft, kRadius = D::kTubeRadius;
    auto x = [](int row) { return D::X(row); };
    auto y = [](TubePlace p) { return D::Y(p); };
    const int width = D::Width(rows_);
    const int height = D::Height(tubesPerRow_);

    std::string svg;
    char buf[256];
    std::snprintf(
        buf, sizeof buf,
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
        "font-family=\"sans-serif\" font-size=\"11\">\n",
        width, height, width, height);
    svg += buf;
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%d\" y=\"16\">air</text><line x1=\"%d\" y1=\"22\" x2=\"%d\" y2=\"22\" "
                  "stroke=\"#555\"/><path d=\"M%d 22 l-7 -4 v8 z\" fill=\"#555\"/>\n",
                  kLeft - 10, kLeft - 10, width - kLeft + 10, width - kLeft + 10);
    svg += buf;
    for (int r = 1; r <= rows_; ++r)
        for (int t = 1; t <= tubesPerRow_; ++t) {
            std::snprintf(buf, sizeof buf,
                          "<circle cx=\"%d\" cy=\"%d\" r=\"%d\" fill=\"#eee\" stroke=\"#888\"/>\n", x(r),
                          y({r, t}), kRadius);
            svg += buf;
        }
    for (size_t c = 0; c < circuits_.size(); ++c) {
        const auto& circuit = circuits_[c];
        const char* colour = CircuitDrawing::Colour(c);
        svg += "<polyline fill=\"none\" stroke-width=\"2.5\" stroke=\"";
        svg += colour;
        svg += "\" points=\"";
        for (size_t i = 0; i < circuit.size(); ++i) {
            std::snprintf(buf, sizeof buf, "%s%d,%d", i ? " " : "", x(circuit[i].row), y(circuit[i]));
            svg += buf;
        }
        svg += "\"/>\n";
        const TubePlace in = circuit.front(), out = circuit.back();
        std::snprintf(
            buf, sizeof buf,
            "<path d=\"M%d %d l6 -5 v10 z\" fill=\"%s\"/><text x=\"%d\" y=\"%d\" fill=\"%s\">%zu</text>\n",
            x(in.row) - 6, y(in), colour, x(in.row) + kRadius + 1, y(in) - 4, colour, c + 1);
        svg += buf;
        std::snprintf(buf, sizeof buf, "<rect x=\"%d\" y=\"%d\" width=\"8\" height=\"8\" fill=\"%s\"/>\n",
                      x(out.row) - 4, y(out) - 4, colour);
        svg += buf;
    }
    svg += "</svg>\n";
    return svg;
}

} // namespace cs
