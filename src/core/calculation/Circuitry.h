#pragma once
// The coil's circuitry written tube by tube: which tubes each circuit passes, in the order the
// refrigerant or water flows through them. A tube is named by its row (1 where the air enters, counting
// towards the air outlet) and its place in the row (1 at the top of the face); in text it is written
// row x 1000 + tube, circuits separated by a 0: "2001,2002,1002,1001,0,2003,2004,1004,1003" is a coil
// of 2 rows of 4 tubes in 2 circuits that enter the row the air leaves.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

struct TubePlace {
    int row = 0;  // 1 = the row the air enters
    int tube = 0; // 1 = the top of the face
    friend bool operator==(const TubePlace&, const TubePlace&) = default;
    [[nodiscard]] int Code() const { return row * 1000 + tube; }
};

/// Where the side view of a coil draws its tubes (in pixels at scale 1): rows from the air inlet on the
/// left, tubes from the top of the face, every second row half a tube pitch lower (staggered tubes).
struct CircuitDrawing {
    static constexpr int kRowStep = 44, kTubeStep = 30, kTubeRadius = 9, kLeft = 40, kTop = 46;
    static int X(int row) { return kLeft + (row - 1) * kRowStep; }
    static int Y(TubePlace p) {
        return kTop + (p.tube - 1) * kTubeStep + (p.row % 2 == 0 ? kTubeStep / 2 : 0);
    }
    static int Width(int rows) { return kLeft * 2 + (rows - 1) * kRowStep; }
    static int Height(int tubesPerRow) { return kTop + tubesPerRow * kTubeStep + kTubeStep / 2 + 10; }
    /// The colour of a circuit (0-based), as "#rrggbb": colours that stay apart from each other and
    /// from the grey tubes, also when printed.
    static const char* Colour(size_t circuit) {
        static constexpr const char* kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd",
                                                   "#8c564b", "#e377c2", "#17becf", "#bcbd22", "#393b79"};
        return kColours[circuit % (sizeof kColours / sizeof kColours[0])];
    }
};

enum class CircuitArrangement {
    CounterCross,  // enters the row the air leaves
    ParallelCross, // enters the row the air enters
};

class Circuitry {
public:
    Circuitry() = default;
    Circuitry(int rows, int tubesPerRow) : rows_(rows), tubesPerRow_(tubesPerRow) {}

    /// Reads a circuitry written as above for a coil of the given size. Every tube must belong to
    /// exactly one circuit; a missing tube, a tube used twice, a tube outside the coil or a code that
    /// is not a whole number is refused with a text naming it (in *error). circuits > 0 also requires
    /// that many circuits.
    [[nodiscard]] static std::optional<Circuitry> Parse(std::string_view text, int rows, int tubesPerRow,
                                                        int circuits, std::string* error);

    /// circuits equal circuits laid as the engine lays them without a tube-by-tube circuitry: each
    /// circuit takes a band of tubesPerRow / circuits neighbouring tubes in every row and winds through
    /// the rows, starting in the row the arrangement names. Interlaced circuits take every
    /// circuits-th tube of each row instead of a band. Empty when the tubes do not divide evenly.
    [[nodiscard]] static std::optional<Circuitry> EqualCircuits(int rows, int tubesPerRow, int circuits,
                                                                CircuitArrangement arrangement,
                                                                bool interlaced = false);

    [[nodiscard]] int Rows() const { return rows_; }
    [[nodiscard]] int TubesPerRow() const { return tubesPerRow_; }
    [[nodiscard]] const std::vector<std::vector<TubePlace>>& Circuits() const { return circuits_; }

    /// The text form, as Parse reads it.
    [[nodiscard]] std::string ToText() const;

    /// Steps between tubes that are not neighbours (a crossover), over all circuits.
    [[nodiscard]] int CrossoverCount() const;
    /// Whether a return bend joins the two tubes directly: the next or previous tube of the same row,
    /// or one of the nearest tubes of the next or previous row.
    [[nodiscard]] static bool AreNeighbours(TubePlace a, TubePlace b);

    /// Tubes not yet in any circuit (for an editor building a circuitry), top to bottom, row by row.
    [[nodiscard]] std::vector<TubePlace> FreeTubes() const;

    // Editing, for the circuit editor. Each returns false and changes nothing when the step is not
    // allowed (a tube outside the coil, or in a circuit already).
    [[nodiscard]] bool StartCircuit(TubePlace first);
    [[nodiscard]] bool AppendToLastCircuit(TubePlace next);
    /// Takes back the last tube added; a circuit left empty goes too.
    void RemoveLastTube();
    void Clear() { circuits_.clear(); }

    /// A side view of the coil as SVG: rows from the air inlet (left) to the air outlet (right), tubes
    /// as circles from the top of the face, each circuit a coloured line from its inlet (a triangle) to
    /// its outlet (a square), numbered at the inlet.
    [[nodiscard]] std::string ToSvg() const;

    friend bool operator==(const Circuitry&, const Circuitry&) = default;

private:
    [[nodiscard]] bool Contains(TubePlace place) const;
    [[nodiscard]] bool Used(TubePlace place) const;

    int rows_ = 0;
    int tubesPerRow_ = 0;
    std::vector<std::vector<TubePlace>> circuits_;
};

} // namespace cs
