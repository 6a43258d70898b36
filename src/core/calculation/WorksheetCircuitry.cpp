#include "calculation/WorksheetCircuitry.h"

#include "definitions/CircuitryField.h"
#include "definitions/ScreenSet.h"
#include "text/SafeFormat.h"
#include "text/StringUtil.h"

#include <charconv>
#include <cmath>

namespace cs {
namespace {

// The engine takes a profile whose mean is 1 within this share.
constexpr double kProfileMeanTolerance = 0.01;

std::string Named(Field& field, int slot) {
    std::string label = Trim(field.Label());
    while (!label.empty() && label.back() == ':')
        label.pop_back();
    return "The " + label + " (field " + std::to_string(slot + 1) + ")";
}

// Why the profile (engine form) does not suit a face of tubes tubes; empty when it does.
std::string ProfileProblem(const std::string& profile, int tubes) {
    const std::vector<std::string> factors = SplitString(profile, ',');
    double sum = 0;
    for (const std::string& factor : factors) {
        double value = 0;
        const auto [end, ec] = std::from_chars(factor.data(), factor.data() + factor.size(), value);
        if (ec != std::errc() || end != factor.data() + factor.size() || !(value > 0) ||
            !std::isfinite(value))
            return "\"" + EscapeControls(factor) + "\" is not a factor above 0";
        sum += value;
    }
    if (static_cast<int>(factors.size()) != tubes)
        return "it has " + std::to_string(factors.size()) + " factors for " + std::to_string(tubes) +
               " tubes in face";
    const double mean = sum / static_cast<double>(factors.size());
    if (std::fabs(mean - 1) > kProfileMeanTolerance) {
        return "its mean is " + FormatDecimals(mean, 3) + ", not 1";
    }
    return {};
}

} // namespace

WorksheetCircuitry ReadWorksheetCircuitry(ScreenSet& set) {
    WorksheetCircuitry result;
    CircuitryField* field = nullptr;
    FaceProfileField* profile = nullptr;
    int profileSlot = -1;
    for (int slot = 0; slot < set.FieldCount(); ++slot) {
        if (auto* circuitry = dynamic_cast<CircuitryField*>(set.FieldAt(slot)); circuitry && !field) {
            field = circuitry;
            result.slot = slot;
        } else if (auto* factors = dynamic_cast<FaceProfileField*>(set.FieldAt(slot)); factors && !profile) {
            profile = factors;
            profileSlot = slot;
        }
    }
    if (!field)
        return result;
    result.text = field->GetDisplayValue();
    result.profile = profile ? profile->GetDisplayValue() : std::string();
    if (result.Given()) {
        const CircuitryField::CoilSize size = field->Size();
        std::string why;
        result.parsed = Circuitry::Parse(result.text, size.rows, size.tubesPerRow, size.circuits, &why);
        if (!result.parsed) {
            result.problemSlot = result.slot;
            result.problem = Named(*field, result.slot) + " does not fit the coil of " +
                             std::to_string(size.rows) + " rows, " + std::to_string(size.tubesPerRow) +
                             " tubes in face and " + std::to_string(size.circuits) + " circuits: " + why +
                             ". Edit the circuitry, or empty it for equal circuits.";
            return result;
        }
    }
    if (result.profile.empty())
        return result;
    std::string why = result.Given() ? ProfileProblem(result.profile, profile->TubesInFace())
                                     : "the engine takes one only with a circuitry";
    if (!why.empty()) {
        result.problemSlot = profileSlot;
        result.problem = Named(*profile, profileSlot) + " does not suit the coil: " + why +
                         ". Give one factor above 0 per tube in face, from the top, with a mean of 1, "
                         "or empty it for the same air on every tube.";
    }
    return result;
}

} // namespace cs
