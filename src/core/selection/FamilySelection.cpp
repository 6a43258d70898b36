#include "selection/FamilySelection.h"

#include "calculation/EngineOutputParser.h"
#include "controls/EditControl.h"
#include "controls/ScriptEvents.h"
#include "definitions/ComboField.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "document/Worksheet.h"
#include "platform/ParallelRunner.h"
#include "platform/Process.h"
#include "text/SafeFormat.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <numbers>
#include <set>

namespace cs {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInch = 0.0254;               // m
constexpr double kWattInBtuPerHour = 3.412142; // the program's own conversion table

// Densities in kg/m3 at 300 K: Incropera, DeWitt, Bergman and Lavine, Fundamentals of Heat and Mass
// Transfer, 6th ed., Table A.1 (pure copper 8933, pure aluminium 2702, plain carbon steel 7854, AISI 304
// stainless steel 7900); copper-nickel 90/10 (UNS C70600) 8940 from the Copper Development Association's
// alloy data. Indexed by the engine's material codes.
double FinDensity(int code) {
    switch (code) {
    case 2:
        return 8933;
    case 3:
        return 7854;
    case 4:
        return 7900;
    default:
        return 2702;
    }
}
double TubeDensity(int code) {
    switch (code) {
    case 2:
        return 2702;
    case 3:
        return 7854;
    case 4:
        return 7900;
    case 5:
        return 8940;
    default:
        return 8933;
    }
}

// Engine positions (line, value), as the engine's input contract numbers them.
enum Slot { kMode, kRows, kLength, kCircuits, kFinType, kFins, kTubes };
constexpr std::pair<int, int> kPositions[] = {{1, 2}, {2, 5}, {2, 7}, {2, 8}, {3, 1}, {3, 2}, {2, 6}};

// The field slot the definition header writes at an engine position: -1 when the header puts no field,
// or several joined, there.
int SlotAt(const std::string& header, int line, int value) {
    int l = 1, v = 0;
    for (const std::string& item : SplitString(header, '|')) {
        if (item == "\\") {
            ++l;
            v = 0;
            continue;
        }
        ++v;
        if (l == line && v == value) {
            const std::vector<std::string> pieces = SplitString(item, 'a');
            return pieces.size() == 1 && !pieces[0].empty() ? CAtoi(pieces[0]) : -1;
        }
    }
    return -1;
}

// Where each result stands in the engine's output, per application (see the engine's README).
struct ResultIndices {
    int capacity, leavingAir, refrigerantFlow, tubePressureDrop, airPressureDrop, faceVelocity, outlet,
        length, faceArea, waterVelocity, rows, circuits, leavingWetBulb;
};
ResultIndices IndicesOf(SelectionApplication application) {
    switch (application) {
    case SelectionApplication::Condenser:
        return {0, 2, 3, 4, 5, 6, 1, 10, 13, -1, 9, 12, -1};
    case SelectionApplication::ChilledWater:
        return {5, 2, -1, 6, 7, 8, 4, 12, 16, 0, 11, 14, -1};
    case SelectionApplication::HotWater:
        return {5, 1, -1, 4, 0, 6, 2, 8, 12, 15, 7, 10, -1};
    default:
        return {0, 2, 4, 5, 6, 7, 9, 12, 17, -1, 11, 14, 3};
    }
}

std::string Number(double value) {
    return FormatDouble("%.10g", value);
}

// The value at position (line, value) of the engine input's lines, 0 when it is not there.
double ValueAt(const std::vector<std::vector<std::string>>& input, int line, int value) {
    if (line < 1 || static_cast<size_t>(line) > input.size())
        return 0;
    const auto& values = input[static_cast<size_t>(line - 1)];
    return static_cast<size_t>(value) <= values.size() ? CAtof(values[static_cast<size_t>(value - 1)]) : 0;
}

void SetValue(std::vector<std::vector<std::string>>& input, int line, int value, const std::string& text) {
    while (input.size() < static_cast<size_t>(line))
        input.emplace_back();
    auto& values = input[static_cast<size_t>(line - 1)];
    while (values.size() < static_cast<size_t>(value))
        values.emplace_back("0");
    values[static_cast<size_t>(value - 1)] = text;
}

// What one engine run said.
struct EngineAnswer {
    std::vector<double> numbers; // empty without results
    std::string reason;          // why there are none
    std::string limit;           // a failed design's category, the word of its "DESIGN LIMIT" line
    std::string notes;
};

EngineAnswer ReadAnswer(const std::string& path, const std::string& marker) {
    EngineAnswer answer;
    std::string raw;
    if (!ReadFileBytes(path, 1 << 20, raw) || raw.empty()) {
        answer.reason = "the engine wrote no output";
        return answer;
    }
    const std::string text = ReplaceAll(raw, "\r\n", "\n");
    const std::vector<std::string> lines = SplitString(text, '\n');
    std::string explanation;
    size_t markerLine = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string line = Trim(lines[i]);
        if (line == marker) {
            markerLine = i;
            break;
        }
        if (line.rfind("DESIGN LIMIT ", 0) == 0)
            answer.limit = Trim(line.substr(13));
        if (line.rfind("Warning:", 0) == 0 || line.rfind("Note:", 0) == 0)
            answer.notes += (answer.notes.empty() ? "" : " | ") + line;
        for (const char* lead : {"No coil found: ", "No result: "})
            if (explanation.empty() && line.rfind(lead, 0) == 0)
                explanation = line.substr(std::string(lead).size());
        if (explanation.empty() && line == "FIN" && i + 1 < lines.size())
            explanation = Trim(lines[i + 1]);
        if (explanation.empty() && (line.find("Impossible subcooling") != std::string::npos ||
                                    line.find("THE RIFLED TUBING") != std::string::npos))
            explanation = line;
    }
    for (const char* lead : {"No coil found: ", "No result: "})
        if (explanation.rfind(lead, 0) == 0)
            explanation.erase(0, std::string(lead).size());
    if (markerLine == lines.size()) {
        answer.reason = explanation.empty() ? "the engine gave no results" : explanation;
        return answer;
    }
    size_t at = markerLine + 1;
    if (at < lines.size() && Trim(lines[at]) == "POSSIBLE ERROR NEXT LINE") {
        answer.notes +=
            std::string(answer.notes.empty() ? "" : " | ") + "a correlation is used outside its data range";
        ++at;
    }
    std::string numbers = at < lines.size() ? lines[at] : std::string();
    const size_t end = numbers.find('@');
    if (end == std::string::npos) {
        answer.reason = "the engine output ends before its results do";
        return answer;
    }
    for (const std::string& token : SplitString(numbers.substr(0, end), ',')) {
        const std::string t = Trim(token);
        const bool numeric = !t.empty() && (std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-' ||
                                            t[0] == '+' || t[0] == '.');
        // A value the engine marks as out of reach ("****") makes the whole answer no success.
        if (!numeric) {
            answer.numbers.clear();
            answer.reason = "the engine marked a result it could not reach";
            return answer;
        }
        const double v = CAtof(t);
        answer.numbers.push_back(std::isfinite(v) && v != kUndefinedValue ? v : kNaN);
    }
    return answer;
}

// What a miss tells of other coils, from the design's category (the engine's "DESIGN LIMIT" word),
// never from its message. "size": every length up to the limit rated short of the duty without a
// failure, so smaller coils of its group miss as well; "air" and "face-velocity" depend on the air and
// the face alone, so every coil of the family misses. "circuits" and "rating" say nothing of others.
enum class MissScope { Coil, Smaller, Family };
MissScope ScopeOf(const std::string& limit) {
    if (limit == "size")
        return MissScope::Smaller;
    if (limit == "air" || limit == "face-velocity")
        return MissScope::Family;
    return MissScope::Coil;
}

} // namespace

bool ParseWholeNumber(const std::string& text, int low, int high, int& value) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end && value >= low && value <= high;
}

bool ParseNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end && std::isfinite(value);
}

bool ParseSelectionSeries(const std::string& text, double low, double high, bool whole,
                          std::vector<double>& values) {
    values.clear();
    const size_t dash = text.find('-', 1);
    if (dash != std::string::npos && text.find(',') == std::string::npos) {
        int a = 0, b = 0;
        if (!ParseWholeNumber(text.substr(0, dash), static_cast<int>(low), static_cast<int>(high), a) ||
            !ParseWholeNumber(text.substr(dash + 1), a, static_cast<int>(high), b))
            return false;
        for (int v = a; v <= b; ++v)
            values.push_back(v);
        return true;
    }
    for (const std::string& piece : SplitString(text, ',')) {
        double v = 0;
        if (!ParseNumber(Trim(piece), v) || v < low || v > high || (whole && v != std::floor(v)))
            return false;
        values.push_back(v);
    }
    return !values.empty();
}

std::vector<FamilyMember> OrderedFamily(const SelectionRequest& request, int tubesInFace) {
    std::vector<int> rows = request.rows;
    std::vector<double> fins = request.finDensities;
    std::sort(rows.rbegin(), rows.rend());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::sort(fins.rbegin(), fins.rend());
    fins.erase(std::unique(fins.begin(), fins.end()), fins.end());
    std::vector<int> circuitCounts = request.circuits;
    const bool everyCount = circuitCounts.empty();
    if (everyCount)
        for (int c = 1; c <= tubesInFace; ++c)
            circuitCounts.push_back(c);
    std::vector<FamilyMember> family;
    for (int circuits : circuitCounts)
        for (int finType : request.finTypes)
            for (int r : rows) {
                if (everyCount && (r * tubesInFace) % circuits != 0)
                    continue;
                for (double f : fins)
                    family.push_back({r, f, circuits, finType});
            }
    return family;
}

bool IsDominatedBy(const FamilyMember& b, const FamilyMember& a) {
    return a.circuits == b.circuits && a.finType == b.finType && b.rows <= a.rows &&
           b.finDensity <= a.finDensity;
}

std::pair<double, double> CoilMasses(const CoilGeometryInches& g, int rows, double finDensity,
                                     double length) {
    const double od = g.outsideDiameter * kInch, wall = g.wall * kInch, l = length * kInch;
    const double tubes = static_cast<double>(rows) * g.tubesInFace;
    const double tubeMass = tubes * l * std::numbers::pi * (od - wall) * wall * TubeDensity(g.tubeMaterial);
    // Each fin is a plate as high as the face and as deep as the rows, less the tube holes.
    const double plate = (g.tubesInFace * g.tubePitch * kInch) * (rows * g.rowPitch * kInch) -
                         tubes * std::numbers::pi * od * od / 4;
    const double finMass =
        finDensity * length * std::max(plate, 0.0) * g.finThickness * kInch * FinDensity(g.finMaterial);
    return {tubeMass, finMass};
}

FamilySelection::FamilySelection(const Worksheet& sheet) : base_(sheet.NewWindow()) {
    ScreenSet* set = base_->Calculation().GetScreenSet();
    if (!set) {
        error_ = "the worksheet has no screens";
        return;
    }
    const std::string& header = set->DefinitionHeader();
    for (int i = 0; i < 7; ++i) {
        slots_[i] = SlotAt(header, kPositions[i].first, kPositions[i].second);
        if (!set->FieldAt(slots_[i])) {
            error_ = "the worksheet's engine input has no field for value " +
                     std::to_string(kPositions[i].second) + " of line " + std::to_string(kPositions[i].first);
            return;
        }
    }
    // The duty, the maximum length and the maximum face velocity are the design's: the worksheet is
    // switched to design by finned length, as the user would choose it.
    Field& mode = *set->FieldAt(slots_[kMode]);
    mode.SetText("1");
    mode.OnComboChosen();
    if (mode.GetText() != "1") {
        error_ = "this application has no design by finned length";
        return;
    }
    std::string bytes, refusal;
    if (!base_->Calculation().EngineInputBytes(bytes, &refusal)) {
        if (!refusal.empty()) {
            error_ = refusal;
        } else {
            const int stop = set->StoppingSlot();
            Field* field = set->FieldAt(stop);
            error_ = "the script of field " + std::to_string(stop + 1) +
                     (field ? " (" + Trim(ReplaceAll(field->Label(), ":", "")) + ")" : std::string()) +
                     " stops the calculation";
        }
        return;
    }
    for (const std::string& line : SplitString(ReplaceAll(bytes, "\r\n", "\n"), '\n'))
        input_.push_back(SplitString(line, ','));
    // The family's coils have other rows and circuits, each circuited equally: a circuitry written tube
    // by tube (and its face velocity profile), lines 8 and 9, belongs to the worksheet's one coil.
    if (input_.size() > 7)
        input_.resize(7);
    const int application = static_cast<int>(ValueAt(input_, 1, 1));
    if (application < 1 || application > 4) {
        error_ = "the worksheet's application is not one the engine sizes";
        return;
    }
    application_ = static_cast<SelectionApplication>(application);
    metric_ = set->FieldAt(slots_[kLength])->ConversionIndex() >= 0;
    geometry_.outsideDiameter = ValueAt(input_, 2, 1);
    geometry_.wall = ValueAt(input_, 2, 2);
    geometry_.tubePitch = ValueAt(input_, 2, 3);
    geometry_.rowPitch = ValueAt(input_, 2, 4);
    geometry_.tubesInFace = static_cast<int>(ValueAt(input_, 2, 6));
    geometry_.finThickness = ValueAt(input_, 3, 3);
    geometry_.finMaterial = static_cast<int>(ValueAt(input_, 3, 4));
    geometry_.tubeMaterial = static_cast<int>(ValueAt(input_, 3, 5));
    double duty = ValueAt(input_, 7, 1);
    if (application_ == SelectionApplication::Condenser)
        duty += ValueAt(input_, 7, 2) * kWattInBtuPerHour;
    duty_ = duty * (1 + ValueAt(input_, 6, 3) / 100);
    maxFaceVelocity_ = ValueAt(input_, 7, 4);
    if (!(duty_ > 0)) {
        error_ = "the worksheet's required capacity is not above zero";
        return;
    }
    if (geometry_.tubesInFace < 1) {
        error_ = "the worksheet's coil has no tubes in its face";
        return;
    }
    if (auto* finType = dynamic_cast<ComboField*>(set->FieldAt(slots_[kFinType]))) {
        const auto& items = finType->Combo()->Items();
        const auto& values = finType->Values();
        for (size_t i = 0; i < items.size() && i < values.size(); ++i)
            finTypes_.emplace_back(CAtoi(values[i]), items[i]);
    }
    worksheetFinType_ = static_cast<int>(ValueAt(input_, 3, 1));
}

FamilySelection::~FamilySelection() = default;

std::string FamilySelection::FinTypeName(int code) const {
    for (const auto& [c, name] : finTypes_)
        if (c == code)
            return name;
    return std::to_string(code);
}

double FamilySelection::AirPressureDropToCalculation(double value) const {
    return metric_ ? value / 249.0889 : value;
}
double FamilySelection::TubePressureDropToCalculation(double value) const {
    if (!metric_)
        return value;
    const bool water =
        application_ == SelectionApplication::ChilledWater || application_ == SelectionApplication::HotWater;
    return water ? value / 2.98907 : value / 6.894757;
}
double FamilySelection::TubeFluxToCalculation(double value) const {
    if (!metric_)
        return value;
    const bool water =
        application_ == SelectionApplication::ChilledWater || application_ == SelectionApplication::HotWater;
    // kg/(s m2) to lb/(h ft2); m/s to ft/s
    return water ? value / 0.3048 : value * 3600 * 0.09290304 / 0.45359237;
}
double FamilySelection::LengthToCalculation(double value) const {
    return metric_ ? value / 25.4 : value;
}

// The engine runs of one search: each coil's input is written when the runner asks for it, from what
// the coils finished by then have told. The runner rates the members in the order of SetOrder, each
// after the coil its searches start from (see Run).
class SelectionRuns : public IEngineRuns {
public:
    struct Result {
        enum class State { Waiting, Listed, Missed, Cancelled } state = State::Waiting;
        bool ran = false;
        bool pruned = false;
        std::string reason;
        MissScope scope = MissScope::Coil;
        SelectedCoil coil;
        // the engine's answer, listed or not: where the next coil of the chain starts its searches
        bool answered = false;
        double flow = 0;           // refrigerant flow, lb/h
        double leavingWetBulb = 0; // F, DX evaporators
    };

    SelectionRuns(const FamilySelection& selection, const SelectionRequest& request,
                  std::vector<FamilyMember> members, std::vector<size_t> parents,
                  const std::function<bool(size_t, size_t)>& progress)
        : s_(selection), members_(std::move(members)), parents_(std::move(parents)),
          results_(members_.size()), progress_(progress) {
        fixedLength_ = request.fixedLength > 0 ? s_.LengthToCalculation(request.fixedLength) : 0;
        limits_.maxAirPressureDrop = s_.AirPressureDropToCalculation(request.limits.maxAirPressureDrop);
        limits_.maxTubePressureDrop = s_.TubePressureDropToCalculation(request.limits.maxTubePressureDrop);
        limits_.minTubeFlux = s_.TubeFluxToCalculation(request.limits.minTubeFlux);
        limits_.maxTubeFlux = s_.TubeFluxToCalculation(request.limits.maxTubeFlux);
        const WorksheetCalculation& view = s_.base_->Calculation();
        folders_ = view.Folders();
        line_ = view.Line();
        marker_ = Trim(PrepareResultsMarker(line_.ResultsMarker()));
    }

    // The order the runner rates the members in, its run k being member order[k]: every member after
    // its parent.
    void SetOrder(std::vector<size_t> order) { order_ = std::move(order); }

    bool Ready(size_t run) override {
        const size_t p = parents_[order_[run]];
        return p >= results_.size() || results_[p].state != Result::State::Waiting;
    }

    bool Prepare(size_t run, const std::string& folder, std::string& program, std::string& error) override {
        const size_t k = order_[run];
        Result& result = results_[k];
        if (cancelled_) {
            result.state = Result::State::Cancelled;
            return false;
        }
        const FamilyMember& m = members_[k];
        if (familyMiss_ < results_.size()) { // no coil of the family can meet the duty
            result.state = Result::State::Missed;
            result.pruned = true;
            result.reason = results_[familyMiss_].reason;
            return false;
        }
        // A larger coil of the group that is too small rules this one out.
        for (size_t j : tooSmall_[{m.circuits, m.finType}])
            if (IsDominatedBy(m, members_[j])) {
                result.state = Result::State::Missed;
                result.pruned = true;
                result.reason = results_[j].reason;
                return false;
            }
        std::vector<std::vector<std::string>> input = s_.input_;
        SetValue(input, 1, 2, fixedLength_ > 0 ? "0" : "1");
        SetValue(input, 2, 5, std::to_string(m.rows));
        SetValue(input, 2, 8, std::to_string(m.circuits));
        SetValue(input, 3, 1, std::to_string(m.finType));
        SetValue(input, 3, 2, Number(m.finDensity));
        if (fixedLength_ > 0)
            SetValue(input, 2, 7, Number(fixedLength_));
        // The searches start from the answers of the coils before in the chain (the same coil with
        // more fins, or the chain above with one row more). They shorten the searches; the answers
        // agree with a search from the engine's own start within the searches' tolerances.
        if (const size_t p = parents_[k]; p < results_.size() && results_[p].answered) {
            // The coils before in the chain, nearest first, as far as they have answers (three at most):
            // along the fins within a chain, or along the rows from chain to chain, never both.
            std::vector<const Result*> known{&results_[p]};
            for (size_t q = parents_[p]; known.size() < 3 && q < results_.size() && results_[q].answered;
                 q = parents_[q]) {
                const bool alongFins = known.back()->coil.rows == results_[q].coil.rows;
                if (alongFins != (known.front()->coil.rows == m.rows))
                    break;
                known.push_back(&results_[q]);
            }
            const bool alongFins = known.front()->coil.rows == m.rows;
            auto place = [&](int rows, double fins) { return alongFins ? fins : double(rows); };
            // the values drawn on through the known coils (Lagrange): a line through two, a parabola
            // through three, since the values bend along the fins and rows
            auto start = [&](auto value) {
                const double last = value(*known.front());
                const double x = place(m.rows, m.finDensity);
                double drawn = 0;
                for (size_t i = 0; i < known.size(); ++i) {
                    const double xi = place(known[i]->coil.rows, known[i]->coil.finDensity);
                    double weight = 1;
                    for (size_t j = 0; j < known.size(); ++j) {
                        const double xj = place(known[j]->coil.rows, known[j]->coil.finDensity);
                        if (j != i)
                            weight *= xi != xj ? (x - xj) / (xi - xj) : 0.0;
                    }
                    drawn += weight * value(*known[i]);
                }
                return drawn > 0.8 * last && drawn < 1.25 * last ? drawn : last;
            };
            if (fixedLength_ <= 0)
                SetValue(input, 7, 5, Number(start([](const Result& r) { return r.coil.length; })));
            if (s_.application_ == SelectionApplication::DxEvaporator) {
                SetValue(input, 7, 6, Number(start([](const Result& r) { return r.flow; })));
                SetValue(input, 7, 7, Number(start([](const Result& r) { return r.coil.tubePressureDrop; })));
                const double dryBulb = start([](const Result& r) { return r.coil.leavingAir; });
                const double wetBulb =
                    std::min(start([](const Result& r) { return r.leavingWetBulb; }), dryBulb);
                if (std::isfinite(dryBulb) && std::isfinite(wetBulb) && dryBulb <= ValueAt(input, 4, 2)) {
                    SetValue(input, 7, 8, Number(dryBulb));
                    SetValue(input, 7, 9, Number(wetBulb));
                }
            }
        }
        std::string text;
        for (size_t i = 0; i < input.size(); ++i) {
            if (i)
                text += "\r\n";
            for (size_t v = 0; v < input[i].size(); ++v)
                text += (v ? "," : "") + input[i][v];
        }
        // An output left from the folder's last run must never be read as this one's.
        std::remove(JoinPath(folder, line_.EngineOutputFile()).c_str());
        std::FILE* file = std::fopen(JoinPath(folder, line_.EngineInputFile()).c_str(), "wb");
        const bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
        if (file && std::fclose(file) != 0)
            error = "the engine input cannot be written";
        if (!written || !error.empty()) {
            result.state = Result::State::Missed;
            result.reason = "the engine input cannot be written";
            return false;
        }
        result.ran = true;
        return ResolveEngineProgram(folders_.program, line_.EngineProgram(), program, error);
    }

    void Finish(size_t run, const std::string& folder, const EngineRunOutcome& engine,
                const std::string& error) override {
        const size_t k = order_[run];
        Result& result = results_[k];
        if (result.ran) {
            ++rated_;
            Judge(members_[k], result, folder, engine, error);
            if (result.state == Result::State::Missed && result.scope == MissScope::Smaller)
                tooSmall_[{members_[k].circuits, members_[k].finType}].push_back(k);
            if (result.state == Result::State::Missed && result.scope == MissScope::Family &&
                familyMiss_ >= results_.size())
                familyMiss_ = k;
        }
        ++done_;
        if (progress_ && !cancelled_ && !progress_(done_, members_.size()))
            cancelled_ = true;
    }

    std::vector<Result>& Results() { return results_; }
    size_t Rated() const { return rated_; }
    bool Cancelled() const { return cancelled_; }

private:
    void Judge(const FamilyMember& m, Result& result, const std::string& folder,
               const EngineRunOutcome& engine, const std::string& error) {
        result.state = Result::State::Missed;
        if (engine.result != EngineRunResult::Ended) {
            switch (engine.result) {
            case EngineRunResult::NotStarted:
                result.reason = "the engine could not be started" + (error.empty() ? "" : ": " + error);
                break;
            case EngineRunResult::Terminated:
                result.reason = "the engine did not finish in time";
                break;
            default:
                result.reason = "the engine failed";
            }
            return;
        }
        const EngineAnswer answer = ReadAnswer(JoinPath(folder, line_.EngineOutputFile()), marker_);
        if (answer.numbers.empty()) {
            result.reason = answer.reason;
            result.scope = ScopeOf(answer.limit);
            return;
        }
        const ResultIndices at = IndicesOf(s_.application_);
        auto value = [&](int index) {
            return index >= 0 && static_cast<size_t>(index) < answer.numbers.size()
                       ? answer.numbers[static_cast<size_t>(index)]
                       : kNaN;
        };
        // The engine echoes the coil it rated: anything but this one's dimensions is no answer for it.
        if (value(at.rows) != m.rows || value(at.circuits) != m.circuits) {
            result.reason = "the engine rated another coil than the one asked for";
            return;
        }
        SelectedCoil& c = result.coil;
        result.answered = true;
        result.flow = value(at.refrigerantFlow);
        result.leavingWetBulb = at.leavingWetBulb >= 0 ? value(at.leavingWetBulb) : 0;
        c.rows = m.rows;
        c.finDensity = m.finDensity;
        c.circuits = m.circuits;
        c.finType = m.finType;
        c.length = value(at.length);
        c.faceArea = value(at.faceArea);
        c.capacity = value(at.capacity);
        c.faceVelocity = value(at.faceVelocity);
        c.airPressureDrop = value(at.airPressureDrop);
        c.tubePressureDrop = value(at.tubePressureDrop);
        c.leavingAir = value(at.leavingAir);
        c.outlet = value(at.outlet);
        if (at.waterVelocity >= 0) {
            c.tubeFlux = value(at.waterVelocity);
        } else {
            const double inside = s_.geometry_.outsideDiameter - 2 * s_.geometry_.wall;    // in
            const double area = m.circuits * std::numbers::pi * inside * inside / 4 / 144; // ft2
            c.tubeFlux = area > 0 ? value(at.refrigerantFlow) / area : kNaN;
        }
        for (double v : {c.length, c.faceArea, c.capacity, c.faceVelocity, c.airPressureDrop,
                         c.tubePressureDrop, c.leavingAir, c.outlet, c.tubeFlux})
            if (!std::isfinite(v)) {
                result.reason = "the engine could not compute every result of this coil";
                result.answered = false;
                return;
            }
        if (at.refrigerantFlow >= 0 && !std::isfinite(result.flow))
            result.answered = false;
        c.margin = (c.capacity - s_.duty_) / s_.duty_ * 100;
        std::tie(c.tubeMass, c.finMass) = CoilMasses(s_.geometry_, m.rows, m.finDensity, c.length);
        c.notes = answer.notes;

        const SelectionLimits& limits = limits_;
        const bool water = at.waterVelocity >= 0;
        if (fixedLength_ > 0 && c.capacity < s_.duty_) {
            result.reason = "below the duty at this length";
            result.scope = MissScope::Smaller;
        } else if (fixedLength_ > 0 && s_.maxFaceVelocity_ > 0 &&
                   c.faceVelocity > s_.maxFaceVelocity_ * (1 + 1e-9))
            result.reason = "face velocity above the maximum";
        else if (limits.maxAirPressureDrop > 0 && c.airPressureDrop > limits.maxAirPressureDrop)
            result.reason = "air pressure drop above the limit";
        else if (limits.maxTubePressureDrop > 0 && c.tubePressureDrop > limits.maxTubePressureDrop)
            result.reason =
                water ? "fluid pressure drop above the limit" : "refrigerant pressure drop above the limit";
        else if (limits.minTubeFlux > 0 && c.tubeFlux < limits.minTubeFlux)
            result.reason =
                water ? "fluid velocity below the limit" : "refrigerant mass flux below the limit";
        else if (limits.maxTubeFlux > 0 && c.tubeFlux > limits.maxTubeFlux)
            result.reason =
                water ? "fluid velocity above the limit" : "refrigerant mass flux above the limit";
        else
            result.state = Result::State::Listed;
    }

private:
    const FamilySelection& s_;
    SelectionLimits limits_; // in calculation units
    std::vector<FamilyMember> members_;
    std::vector<size_t> parents_; // per member: the coil before it in its chain (none: out of range)
    std::vector<Result> results_;
    std::vector<size_t> order_;
    const std::function<bool(size_t, size_t)>& progress_;
    ProgramFolders folders_;
    CatalogueLine line_;
    std::string marker_;
    double fixedLength_ = 0;
    std::map<std::pair<int, int>, std::vector<size_t>> tooSmall_; // per group: the coils too small
    size_t familyMiss_ = static_cast<size_t>(-1); // a coil whose miss rules out the whole family
    size_t done_ = 0;
    size_t rated_ = 0;
    bool cancelled_ = false;
};

namespace {

double SortValue(const SelectedCoil& c, SelectionSort key) {
    switch (key) {
    case SelectionSort::FaceArea:
        return c.faceArea;
    case SelectionSort::Material:
        return c.tubeMass + c.finMass;
    case SelectionSort::AirPressureDrop:
        return c.airPressureDrop;
    case SelectionSort::Margin:
        return c.margin;
    case SelectionSort::Family:
        break;
    }
    return 0;
}

} // namespace

SelectionOutcome FamilySelection::Run(const SelectionRequest& request, int jobs,
                                      const std::function<bool(size_t, size_t)>& progress) const {
    SelectionOutcome outcome;
    if (!Ready()) {
        outcome.error = error_;
        return outcome;
    }
    SelectionRequest ordered = request;
    if (ordered.finTypes.empty())
        ordered.finTypes.push_back(worksheetFinType_);
    std::vector<FamilyMember> family = OrderedFamily(ordered, geometry_.tubesInFace);
    // A chain: the coils of one group and one row count, from the most fins down. Each coil's
    // searches start from the answers of the coil before it in its chain (the first coil of a chain
    // from the first coil of the chain before in its group, one row count more), so that neighbours
    // cost a fraction of a cold search; the group's first coil starts cold. What a coil starts from
    // thus never depends on which engine finished first, on the number of jobs or on the shards: a
    // coil gets the same numbers in every run. Shards are whole chains; a shard that begins within a
    // group also rates the first coils of the group's chains before it, for their answers only.
    auto sameGroup = [](const FamilyMember& a, const FamilyMember& b) {
        return a.circuits == b.circuits && a.finType == b.finType;
    };
    std::vector<size_t> chainStarts;
    for (size_t i = 0; i < family.size(); ++i)
        if (i == 0 || !sameGroup(family[i], family[i - 1]) || family[i].rows != family[i - 1].rows)
            chainStarts.push_back(i);
    const size_t chains = chainStarts.size();
    chainStarts.push_back(family.size());
    const int shards = std::max(1, request.shards);
    const int shard = std::clamp(request.shard, 1, shards);
    const size_t firstChain = chains * static_cast<size_t>(shard - 1) / static_cast<size_t>(shards);
    const size_t from = chainStarts[firstChain];
    const size_t to = chainStarts[chains * static_cast<size_t>(shard) / static_cast<size_t>(shards)];
    std::vector<FamilyMember> members;
    std::vector<bool> listed; // false: rated for its answer only, another shard lists it
    for (size_t c = firstChain;
         c-- > 0 && from < family.size() && sameGroup(family[chainStarts[c]], family[from]);) {
        members.insert(members.begin(), family[chainStarts[c]]);
        listed.insert(listed.begin(), false);
    }
    for (size_t i = from; i < to; ++i) {
        members.push_back(family[i]);
        listed.push_back(true);
    }
    outcome.family = to - from;
    // parents, and the order of the runs: by the number of coils between a coil and its group's first,
    // so that a coil's parent is long finished when its turn comes and all engines stay busy
    std::vector<size_t> parents(members.size(), static_cast<size_t>(-1));
    std::vector<size_t> depth(members.size(), 0);
    size_t chainRoot = static_cast<size_t>(-1);
    for (size_t i = 0; i < members.size(); ++i) {
        const FamilyMember& m = members[i];
        if (i > 0 && sameGroup(m, members[i - 1]) && m.rows == members[i - 1].rows) {
            parents[i] = i - 1;
        } else {
            if (chainRoot < i && sameGroup(m, members[chainRoot]))
                parents[i] = chainRoot;
            chainRoot = i;
        }
        depth[i] = parents[i] < i ? depth[parents[i]] + 1 : 0;
    }
    std::vector<size_t> order(members.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return depth[a] < depth[b]; });

    SelectionRuns runs(*this, ordered, members, std::move(parents), progress);
    runs.SetOrder(std::move(order));
    std::string busy;
    if (!ParallelRunner(base_->Calculation().Folders().working, jobs)
             .Run(members.size(), runs, nullptr, base_->Calculation().engineSettings, &busy)) {
        outcome.error = busy;
        return outcome;
    }
    outcome.rated = runs.Rated();
    outcome.cancelled = runs.Cancelled();
    std::map<std::string, size_t> reasons;
    for (size_t i = 0; i < members.size(); ++i) {
        const SelectionRuns::Result& r = runs.Results()[i];
        if (!listed[i])
            continue;
        if (r.state == SelectionRuns::Result::State::Listed)
            outcome.coils.push_back(r.coil);
        else if (r.state == SelectionRuns::Result::State::Missed)
            ++reasons[r.reason];
        else
            ++reasons["not searched: the selection was cancelled"];
        outcome.pruned += r.pruned ? 1 : 0;
    }
    outcome.missReasons.assign(reasons.begin(), reasons.end());
    std::stable_sort(outcome.missReasons.begin(), outcome.missReasons.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });

    // The chosen key, ties broken by the keys after it, then by the family's own order.
    if (request.sort == SelectionSort::Family) // the coils were collected in that order
        return outcome;
    std::vector<SelectionSort> keys{SelectionSort::FaceArea, SelectionSort::Material,
                                    SelectionSort::AirPressureDrop, SelectionSort::Margin};
    std::rotate(keys.begin(), std::find(keys.begin(), keys.end(), request.sort), keys.end());
    std::stable_sort(outcome.coils.begin(), outcome.coils.end(),
                     [&](const SelectedCoil& a, const SelectedCoil& b) {
                         for (SelectionSort key : keys) {
                             const double x = SortValue(a, key), y = SortValue(b, key);
                             if (x != y)
                                 return x < y;
                         }
                         return std::tie(a.rows, a.finDensity, a.circuits, a.finType) <
                                std::tie(b.rows, b.finDensity, b.circuits, b.finType);
                     });
    return outcome;
}

std::unique_ptr<Worksheet> FamilySelection::WorksheetFor(const SelectedCoil& coil) const {
    std::unique_ptr<Worksheet> sheet = base_->NewWindow();
    ScreenSet* set = sheet->Calculation().GetScreenSet();
    if (!set)
        return nullptr;
    const double length = metric_ ? coil.length * 25.4 : coil.length;
    const std::pair<int, std::string> values[] = {
        {slots_[kMode], "0"},
        {slots_[kFinType], std::to_string(coil.finType)},
        {slots_[kRows], std::to_string(coil.rows)},
        {slots_[kCircuits], std::to_string(coil.circuits)},
        {slots_[kFins], Number(coil.finDensity)},
        {slots_[kLength], FormatDouble("%.2f", length)},
    };
    for (const auto& [slot, text] : values) {
        Field& field = *set->FieldAt(slot);
        field.SetText(text);
        if (dynamic_cast<ComboField*>(&field)) {
            field.OnComboChosen();
        } else {
            if (EditControl* edit = field.Edit())
                field.OnEdited(edit);
            field.SetArmed(true);
            (void)field.RunScript(EVT_LEAVE);
        }
    }
    set->RefreshAll();
    // Every value must have taken as given: a script that corrected one would rate another coil.
    if (set->FieldAt(slots_[kMode])->GetText() != "0" ||
        CAtoi(set->FieldAt(slots_[kRows])->GetDisplayValue()) != coil.rows ||
        CAtoi(set->FieldAt(slots_[kCircuits])->GetDisplayValue()) != coil.circuits ||
        CAtoi(set->FieldAt(slots_[kFinType])->GetDisplayValue()) != coil.finType ||
        std::fabs(CAtof(set->FieldAt(slots_[kFins])->GetDisplayValue()) - coil.finDensity) > 1e-6 ||
        std::fabs(CAtof(set->FieldAt(slots_[kLength])->GetDisplayValue()) - coil.length) > 0.01)
        return nullptr;
    sheet->SetModifiedFlag(true);
    return sheet;
}

} // namespace cs
