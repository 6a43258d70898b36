#include "model/Circuitry.h"

#include <cstdlib>

namespace coilengine {

namespace {

int codeOf(TubePlace p) {
    return p.row * 1000 + p.tube;
}

} // namespace

CircuitTubes equalCircuitry(int rows, int tubesPerRow, int circuits, CircuitArrangement arrangement) {
    CircuitTubes result;
    if (rows < 1 || tubesPerRow < 1 || circuits < 1 || tubesPerRow % circuits != 0)
        return result;
    const int band = tubesPerRow / circuits;
    for (int c = 0; c < circuits; ++c) {
        std::vector<TubePlace> circuit;
        for (int step = 0; step < rows; ++step) {
            const int row = arrangement == CircuitArrangement::CounterCross ? rows - step : step + 1;
            for (int i = 0; i < band; ++i) {
                const int offset = step % 2 == 0 ? i : band - 1 - i;
                circuit.push_back({row, c * band + offset + 1});
            }
        }
        result.push_back(std::move(circuit));
    }
    return result;
}

std::string circuitryProblem(const CircuitTubes& circuitry, int rows, int tubesPerRow, int circuits) {
    std::vector<int> owner(static_cast<size_t>(rows) * tubesPerRow, 0);
    for (size_t c = 0; c < circuitry.size(); ++c) {
        if (circuitry[c].empty())
            return "Circuit " + std::to_string(c + 1) + " of the circuitry (line 8) has no tubes.";
        for (const TubePlace& p : circuitry[c]) {
            if (p.row < 1 || p.row > rows || p.tube < 1 || p.tube > tubesPerRow)
                return "Tube " + std::to_string(codeOf(p)) +
                       " of the circuitry (line 8) is outside the coil (rows 1 to " + std::to_string(rows) +
                       ", tubes 1 to " + std::to_string(tubesPerRow) + ").";
            int& slot = owner[static_cast<size_t>(p.row - 1) * tubesPerRow + (p.tube - 1)];
            if (slot != 0)
                return "Tube " + std::to_string(codeOf(p)) +
                       " is used twice in the circuitry (line 8), in circuits " + std::to_string(slot) +
                       " and " + std::to_string(c + 1) + ".";
            slot = static_cast<int>(c + 1);
        }
    }
    for (int r = 1; r <= rows; ++r)
        for (int t = 1; t <= tubesPerRow; ++t)
            if (owner[static_cast<size_t>(r - 1) * tubesPerRow + (t - 1)] == 0)
                return "Tube " + std::to_string(codeOf({r, t})) +
                       " belongs to no circuit of the circuitry (line 8).";
    if (static_cast<int>(circuitry.size()) != circuits)
        return "Line 2 gives " + std::to_string(circuits) + " circuits; the circuitry (line 8) has " +
               std::to_string(circuitry.size()) + ".";
    return {};
}

bool areNeighbours(TubePlace a, TubePlace b) {
    const int dr = std::abs(a.row - b.row);
    const int dt = std::abs(a.tube - b.tube);
    return (dr == 0 && dt == 1) || (dr == 1 && dt <= 1);
}

std::string circuitryText(const CircuitTubes& circuitry) {
    std::string text;
    for (size_t c = 0; c < circuitry.size(); ++c)
        for (size_t i = 0; i < circuitry[c].size(); ++i) {
            if (c > 0 && i == 0)
                text += ",0";
            if (!text.empty())
                text += ',';
            text += std::to_string(codeOf(circuitry[c][i]));
        }
    return text;
}

} // namespace coilengine
