#pragma once
// Finned-tube coil geometry (SI) and the surface figures derived from it.

#include <vector>

namespace coilengine {

enum class FinType { Plain = 1, Wavy = 2, Louvred = 3 };

/// Tube inner surface: smooth, generic inner-grooved, and the commercial rifled tubes that are made
/// only in 3/8 in.
enum class TubeSurface { Smooth = 1, InnerGrooved = 2, Rifled = 11, RifledHighFin = 12, CrossGrooved = 13 };

/// Where the refrigerant or water enters the coil, seen from the air: in the row the air leaves
/// (counter-cross, the usual circuiting) or in the row the air meets first (parallel-cross).
enum class CircuitArrangement { CounterCross = 0, ParallelCross = 1 };

/// A tube of the coil: its row, 1 where the air enters, counting towards the air outlet, and its place
/// in the row, 1 at the top of the face. Written row x 1000 + tube in the input.
struct TubePlace {
    int row = 0;
    int tube = 0;
    friend bool operator==(const TubePlace&, const TubePlace&) = default;
};

struct CoilGeometry {
    double dOut = 0.009525; // m
    double wall = 0.0003;   // m
    double pt = 0.0254;     // transverse pitch, m
    double pl = 0.022;      // longitudinal pitch, m
    int rows = 4;
    int tubesPerRow = 24;
    double length = 1.0; // finned length, m
    int circuits = 6;
    FinType finType = FinType::Plain;
    double finPitch = 0.0021; // m (fin spacing centre to centre)
    double finThick = 0.00012;
    double finK = 220.0; // W/(m K)
    double tubeK = 390.0;
    TubeSurface surface = TubeSurface::Smooth;
    CircuitArrangement arrangement = CircuitArrangement::CounterCross;
    /// Louvred fins: louvre pitch and louvre height (m); 0 takes the typical values for the fin pitch
    /// (louvrePitchOrDefault, louvreHeightOrDefault).
    double louvrePitch = 0, louvreHeight = 0;
    /// The circuitry tube by tube (input line 8): the tubes of each circuit in the tube fluid's order.
    /// Empty: `circuits` equal circuits laid by `arrangement`.
    std::vector<std::vector<TubePlace>> circuitry;
    /// Face velocity factor of each tube place from the top of the face (input line 9), mean 1; empty:
    /// the same velocity over the whole face. Only with a circuitry.
    std::vector<double> faceProfile;

    // derived (update() fills them)
    double dIn = 0, dCollar = 0;
    double aFinPerLen = 0, aBarePerLen = 0, aOutPerLen = 0, aInPerLen = 0; // per tube, m2 per m
    double aMinPerLen = 0; // free-flow area beside one tube, m2 per m
    double sigma = 0;      // free-flow to face area ratio
    double dHydraulic = 0; // air side, m
    double faceArea = 0;   // m2
    double totalOutsideArea = 0;

    void update();
    [[nodiscard]] double louvrePitchOrDefault() const;
    [[nodiscard]] double louvreHeightOrDefault() const;
    [[nodiscard]] bool isRifled() const {
        return surface == TubeSurface::Rifled || surface == TubeSurface::RifledHighFin ||
               surface == TubeSurface::CrossGrooved;
    }
    [[nodiscard]] bool isGrooved() const { return surface != TubeSurface::Smooth; }
};

} // namespace coilengine
