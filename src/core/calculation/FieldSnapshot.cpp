#include "calculation/FieldSnapshot.h"

#include "definitions/Field.h"
#include "definitions/ScreenSet.h"

FieldSnapshot::FieldSnapshot(ScreenSet& set) {
    fields_.resize(static_cast<size_t>(set.FieldCount()));
    for (int slot = 0; slot < set.FieldCount(); ++slot) {
        ::Field* field = set.FieldAt(slot);
        if (!field)
            continue;
        Field& entry = fields_[static_cast<size_t>(slot)];
        entry.present = true;
        entry.text = field->GetText();
        entry.display = field->GetDisplayValue();
        entry.kind = field->KindName();
        if (const std::vector<std::string>* row = field->CoilRow()) {
            entry.hasCoilRow = true;
            entry.coilRow = *row;
        }
    }
}

const FieldSnapshot::Field* FieldSnapshot::Entry(int slot) const {
    if (slot < 0 || slot >= FieldCount() || !fields_[static_cast<size_t>(slot)].present)
        return nullptr;
    return &fields_[static_cast<size_t>(slot)];
}

std::string FieldSnapshot::FieldDisplayValue(int slot) {
    const Field* entry = Entry(slot);
    return entry ? entry->display : std::string();
}

std::string FieldSnapshot::FieldKindName(int slot) const {
    const Field* entry = Entry(slot);
    return entry ? entry->kind : std::string();
}

const std::vector<std::string>* FieldSnapshot::FieldCoilRow(int slot) {
    const Field* entry = Entry(slot);
    return entry && entry->hasCoilRow ? &entry->coilRow : nullptr;
}

std::string FieldSnapshot::Text(int slot) const {
    const Field* entry = Entry(slot);
    return entry ? entry->text : std::string();
}

void FieldSnapshot::SetValue(int slot, const std::string& value) {
    if (slot < 0 || slot >= static_cast<int>(fields_.size()) || !fields_[static_cast<size_t>(slot)].present)
        return;
    Field& field = fields_[static_cast<size_t>(slot)];
    field.text = value;
    field.display = value;
}
