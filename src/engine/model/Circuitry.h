#pragma once
// The coil's circuitry tube by tube (input line 8): checking a circuitry against the coil, and the equal
// circuits the front end's presets lay, written out tube by tube.

#include "model/CoilGeometry.h"

#include <string>
#include <vector>

namespace coilengine {

using CircuitTubes = std::vector<std::vector<TubePlace>>;

/// circuits equal circuits, tube by tube: each circuit takes a band of tubesPerRow / circuits
/// neighbouring tubes in every row, down the band in the first row it passes and up in the next, so that
/// every return bend joins neighbours; it starts in the row the air leaves (counter-cross) or the row the
/// air meets first (parallel-cross). Empty when the tubes in face do not divide by the circuits.
CircuitTubes equalCircuitry(int rows, int tubesPerRow, int circuits, CircuitArrangement arrangement);

/// Why the circuitry cannot describe this coil (a tube outside the coil, a tube used twice, a tube in
/// no circuit, a circuit without tubes, a circuit count other than `circuits`); empty when it can.
std::string circuitryProblem(const CircuitTubes& circuitry, int rows, int tubesPerRow, int circuits);

/// Whether a return bend joins two tubes directly: the next tube of the same row, or one of the nearest
/// tubes of the next row. Any other step is a crossover.
bool areNeighbours(TubePlace a, TubePlace b);

/// The text form of a circuitry, as input line 8 takes it: "2001,2002,1002,1001,0,2003,...".
std::string circuitryText(const CircuitTubes& circuitry);

} // namespace coilengine
