#pragma once
// Selection: every coil of a family (rows, fin densities, circuits, fin types) that meets a worksheet's
// duty and the user's limits. The finned length is either found by the engine's design by finned length
// (the shortest that meets the duty within the worksheet's maximum length and maximum face velocity) or
// fixed, in which case each coil is rated.
//
// The search uses what it knows. Capacity rises with rows and fin density, so a coil that falls short of
// the duty at every length the limits allow tells that every coil of its group (same circuits and fin
// type) with no more rows and no more fins falls short too: those are counted with its reason and not
// rated. The engines run side by side through the parallel runner; every coil's engine input is the
// worksheet's own with only the family's dimensions changed, so each coil found is the one the design
// mode finds for it.

#include "platform/ProgramFolders.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Worksheet;

namespace cs {

// The applications as the engine numbers them.
enum class SelectionApplication { DxEvaporator = 1, Condenser = 2, ChilledWater = 3, HotWater = 4 };

// Family: the order the family is searched in (groups of circuits and fin type, most rows and fins
// first), so that the parts of a sharded selection put one after another are the whole.
enum class SelectionSort { FaceArea, Material, AirPressureDrop, Margin, Family };

// Limits in the worksheet's unit system; 0 means no limit.
struct SelectionLimits {
    double maxAirPressureDrop = 0;
    double maxTubePressureDrop = 0;
    double minTubeFlux = 0; // refrigerant mass flux, or the water velocity of the water coils
    double maxTubeFlux = 0;
};

struct SelectionRequest {
    std::vector<int> rows;
    std::vector<double> finDensities; // fins per inch
    std::vector<int> circuits;        // empty: every count that gives each circuit the same tubes
    std::vector<int> finTypes;        // engine codes (1 plain, 2 wavy, 3 louvred); empty: the worksheet's
    double fixedLength = 0;           // worksheet units (in or mm); 0: found by the design
    SelectionLimits limits;
    SelectionSort sort = SelectionSort::FaceArea;
    int shard = 1; // this share of the family: the shard-th of shards consecutive parts
    int shards = 1;
};

// One coil that meets the duty and every limit. Values in calculation units (British: in, ft2, BTU/h,
// ft/min, in. of water, psi or ft of water, F), masses in kg.
struct SelectedCoil {
    int rows = 0;
    double finDensity = 0;
    int circuits = 0;
    int finType = 0;
    double length = 0;
    double faceArea = 0;
    double capacity = 0;
    double margin = 0; // % over the duty
    double faceVelocity = 0;
    double airPressureDrop = 0;
    double tubePressureDrop = 0;
    double leavingAir = 0; // dry bulb
    double outlet = 0;     // superheat or subcooling reached (F difference), or leaving fluid (F)
    double tubeFlux = 0;   // refrigerant mass flux lb/(h ft2), or water velocity ft/s
    double tubeMass = 0;
    double finMass = 0;
    std::string notes; // the engine's warnings and notes for this coil, joined by " | "
};

struct SelectionOutcome {
    std::string error; // why the family could not be searched at all (empty when it was)
    bool cancelled = false;
    size_t family = 0;               // coils of this shard
    size_t rated = 0;                // engine runs
    size_t pruned = 0;               // coils known to fall short without a run
    std::vector<SelectedCoil> coils; // sorted by the request's key
    // Why the other coils were not listed, most common first.
    std::vector<std::pair<std::string, size_t>> missReasons;
    size_t Missed() const { return family - coils.size(); }
};

// "A-B" (every whole number from A to B) or "V1,V2,...", each from low to high (whole numbers only when
// whole asks for them). Numbers are read the same in every locale.
[[nodiscard]] bool ParseSelectionSeries(const std::string& text, double low, double high, bool whole,
                                        std::vector<double>& values);
// A whole number or a number, all of the text, read the same in every locale.
[[nodiscard]] bool ParseWholeNumber(const std::string& text, int low, int high, int& value);
[[nodiscard]] bool ParseNumber(const std::string& text, double& value);

// The pruning and neighbour rules, apart from the engine so that tests can hold them.
struct FamilyMember {
    int rows = 0;
    double finDensity = 0;
    int circuits = 0;
    int finType = 0;
};
// The family in the order the search rates it: groups of circuits and fin type, each from its most
// rows and most fins down, so that a miss rules out the smaller coils after it.
std::vector<FamilyMember> OrderedFamily(const SelectionRequest& request, int tubesInFace);
// True when member b has no more rows and no more fins than a, in the same group.
bool IsDominatedBy(const FamilyMember& b, const FamilyMember& a);
// Copper and aluminium of a coil from its geometry (inches; materials as the engine codes them): tube
// and fin mass in kg. Return bends and headers are not counted.
struct CoilGeometryInches {
    double outsideDiameter = 0, wall = 0, tubePitch = 0, rowPitch = 0, finThickness = 0;
    int tubesInFace = 0, finMaterial = 1, tubeMaterial = 1;
};
std::pair<double, double> CoilMasses(const CoilGeometryInches& geometry, int rows, double finDensity,
                                     double length);

class FamilySelection {
public:
    // Takes a copy of the worksheet's values; the worksheet itself is not changed.
    explicit FamilySelection(const Worksheet& sheet);
    ~FamilySelection();
    FamilySelection(const FamilySelection&) = delete;
    FamilySelection& operator=(const FamilySelection&) = delete;

    // False, with the reason, when the worksheet cannot be the base of a selection (an application
    // without a design by finned length, a field's script that stops the calculation, ...).
    [[nodiscard]] bool Ready() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    SelectionApplication Application() const { return application_; }
    bool Metric() const { return metric_; }
    double Duty() const { return duty_; } // BTU/h, with the safety factor (and a condenser's compressor)
    int TubesInFace() const { return geometry_.tubesInFace; }
    // The fin types of the worksheet's list: engine code and name as the list shows it.
    const std::vector<std::pair<int, std::string>>& FinTypes() const { return finTypes_; }
    int WorksheetFinType() const { return worksheetFinType_; }
    std::string FinTypeName(int code) const;

    // Searches the family. progress, when given, hears after each coil how many of how many are done;
    // returning false cancels (the coils found so far are kept, the outcome says cancelled).
    SelectionOutcome Run(const SelectionRequest& request, int jobs,
                         const std::function<bool(size_t done, size_t total)>& progress = {}) const;

    // A new worksheet with the worksheet's values and this coil's dimensions, set to rating; the caller
    // calculates it. nullptr when a value does not take.
    std::unique_ptr<Worksheet> WorksheetFor(const SelectedCoil& coil) const;

    // A limit given in the worksheet's units, in calculation units.
    double AirPressureDropToCalculation(double value) const;
    double TubePressureDropToCalculation(double value) const;
    double TubeFluxToCalculation(double value) const;
    double LengthToCalculation(double value) const;

private:
    friend class SelectionRuns;
    std::unique_ptr<Worksheet> base_;
    std::string error_;
    SelectionApplication application_ = SelectionApplication::DxEvaporator;
    bool metric_ = false;
    double duty_ = 0;
    double maxFaceVelocity_ = 0; // ft/min, 0: none
    CoilGeometryInches geometry_;
    std::vector<std::vector<std::string>> input_; // the base engine input, lines of values
    std::vector<std::pair<int, std::string>> finTypes_;
    int worksheetFinType_ = 0;
    int slots_[7] = {-1, -1, -1, -1, -1, -1, -1}; // mode, rows, length, circuits, fin type, fins, tubes
};

} // namespace cs
