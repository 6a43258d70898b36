#include "definitions/CircuitryField.h"

#include "controls/EditControl.h"
#include "controls/ScriptEvents.h"
#include "platform/Dialogs.h"
#include "text/SafeFormat.h"
#include "text/StringUtil.h"

#include <vector>

namespace {

// The pieces of a circuitry text: blanks, line breaks and commas separate tubes; "/" is a piece of
// its own, the end of a circuit.
std::vector<std::string> Pieces(std::string_view text) {
    std::vector<std::string> pieces;
    std::string piece;
    auto flush = [&] {
        if (!piece.empty())
            pieces.push_back(piece);
        piece.clear();
    };
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',') {
            flush();
        } else if (c == '/') {
            flush();
            pieces.emplace_back("/");
        } else {
            piece += c;
        }
    }
    flush();
    return pieces;
}

std::string Joined(std::string_view text, const char* separator, const char* circuitEnd, const char* other) {
    std::string out;
    for (const std::string& piece : Pieces(text)) {
        if (!out.empty())
            out += separator;
        out += piece == "/" || piece == other ? circuitEnd : piece;
    }
    return out;
}

} // namespace

CircuitryField::CircuitryField() : LookupField(FieldKind::Circuitry) {}

std::string CircuitryField::EngineForm(std::string_view text) {
    return Joined(text, ",", "0", "/");
}

std::string CircuitryField::StoredForm(std::string_view text) {
    return Joined(text, " ", "/", "0");
}

std::string CircuitryField::SwitchedText(bool switchedOn) {
    // No "0" for a switched-off field: that would read as a circuit separator.
    return switchedOn && edit_ ? cs::Trim(edit_->Text()) : std::string();
}

std::string CircuitryField::OwnText() {
    return edit_ ? StoredForm(edit_->Text()) : std::string();
}

std::string CircuitryField::GetDisplayValue() {
    return EngineForm(GetText());
}

CircuitryField::CoilSlots CircuitryField::Slots() const {
    CoilSlots slots;
    const std::vector<std::string> numbers = SplitString(lookupData_, '|');
    int* targets[] = {&slots.rows, &slots.tubesPerRow, &slots.circuits};
    for (size_t i = 0; i < numbers.size() && i < 3; ++i) {
        const int number = CAtoi(numbers[i]);
        *targets[i] = number >= 1 ? number - 1 : -1;
    }
    return slots;
}

CircuitryField::CoilSize CircuitryField::Size() const {
    const CoilSlots slots = Slots();
    auto value = [this](int slot) {
        Field* field = owner_ ? owner_->FieldAt(slot) : nullptr;
        return field ? CAtoi(field->GetText()) : 0;
    };
    return {value(slots.rows), value(slots.tubesPerRow), value(slots.circuits)};
}

void CircuitryField::OnLookup() {
    const CoilSize size = Size();
    std::string text = EngineForm(GetText());
    int circuits = size.circuits;
    if (!Dialogs().EditCircuitry(size.rows, size.tubesPerRow, circuits, text))
        return;
    SetText(StoredForm(text));
    // The circuitry sets the circuit count: the circuits field follows it, as if typed.
    Field* circuitsField = owner_ ? owner_->FieldAt(Slots().circuits) : nullptr;
    if (circuitsField && circuits > 0 && circuits != size.circuits) {
        circuitsField->SetText(cs::FormatInteger("%d", circuits));
        circuitsField->SetArmed(true);
        (void)circuitsField->RunScript(EVT_LEAVE);
    }
}

FaceProfileField::FaceProfileField() : TextField(FieldKind::Profile) {}

std::string FaceProfileField::SwitchedText(bool switchedOn) {
    return switchedOn && edit_ ? cs::Trim(edit_->Text()) : std::string();
}

std::string FaceProfileField::OwnText() {
    return edit_ ? Joined(edit_->Text(), " ", "/", "") : std::string();
}

std::string FaceProfileField::GetDisplayValue() {
    return Joined(GetText(), ",", "/", "");
}

int FaceProfileField::TubesInFace() const {
    Field* field = owner_ ? owner_->FieldAt(CAtoi(lookupData_) - 1) : nullptr;
    return field ? CAtoi(field->GetText()) : 0;
}
