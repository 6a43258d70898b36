#include "definitions/ScreenSet.h"

#include "archive/ArchiveReader.h"
#include "controls/ComboControl.h"
#include "controls/ScreenPage.h"
#include "controls/ScriptEvents.h"
#include "definitions/Field.h"
#include "scripting/ScriptCommands.h"
#include "text/StringUtil.h"

#include <algorithm>
#include <unordered_set>

ScreenSet::ScreenSet(bool loadFormulas) {
    if (loadFormulas)
        (void)formulas_.Load();
}

ScreenSet::~ScreenSet() {
    // Fields own windows that live on the screen windows: they go first.
    fields_.clear();
    screens_.clear();
}

ControlOwner* ScreenSet::ScriptField(int slot) {
    return FieldAt(slot);
}

Field* ScreenSet::FieldAt(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(fields_.size()))
        return nullptr;
    return fields_[static_cast<size_t>(slot)].get();
}

Field* ScreenSet::SetField(int slot, std::unique_ptr<Field> field) {
    if (slot < 0 || slot >= kMaxFieldNumber)
        return nullptr;
    if (static_cast<size_t>(slot) >= fields_.size())
        fields_.resize(static_cast<size_t>(slot) + 1);
    fields_[static_cast<size_t>(slot)] = std::move(field);
    return fields_[static_cast<size_t>(slot)].get();
}

ScreenPage* ScreenSet::AddPage(const cs::Rect& rect) {
    auto window = std::make_unique<ScreenPage>(this);
    window->SetRect(rect);
    window->SetFont(font_);
    window->SetTabStop(false);
    screens_.push_back(std::move(window));
    return screens_.back().get();
}

ScreenPage* ScreenSet::PageAt(int index) const {
    if (index < 0 || index >= static_cast<int>(screens_.size()))
        return nullptr;
    return screens_[static_cast<size_t>(index)].get();
}

void ScreenSet::ApplyValues(const std::string& source, bool isList) {
    std::vector<std::string> values;
    if (isList) {
        values = SplitString(source, ',');
    } else {
        ArchiveReader reader;
        if (!reader.Open(source))
            return;
        std::string text;
        char byte = 0;
        while (reader.ReadByte(byte) && static_cast<unsigned char>(byte) != 0xFF)
            text += byte;
        if (text.empty())
            return;
        std::vector<std::string> lines = SplitString(text, '\n');
        if (lines.size() < 2)
            return;
        values = SplitString(lines[1], ',');
    }
    for (size_t i = 0; i < values.size() && i < fields_.size(); ++i)
        if (fields_[i])
            fields_[i]->SetText(values[i]);
}

void ScreenSet::ApplyValueList(const std::vector<std::string>& values) {
    size_t k = 0;
    for (size_t slot = 0; slot < fields_.size() && k < values.size(); ++slot)
        if (fields_[slot])
            fields_[slot]->SetOwnText(values[k++]);
}

void ScreenSet::RestoreScriptChoices() {
    for (auto& field : fields_)
        if (field)
            field->RestoreScriptChoice();
}

bool ScreenSet::CheckAll() {
    stoppingSlot_ = -1;
    for (size_t i = 0; i < fields_.size(); ++i) {
        Field* field = fields_[i].get();
        if (!field)
            continue;
        field->SetArmed(true);
        if (!field->RunScript(EVT_LEAVE)) {
            stoppingSlot_ = static_cast<int>(i);
            return false;
        }
    }
    return true;
}

void ScreenSet::RefreshAll() {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (Field* field = fields_[i].get()) {
            (void)field->GetText();
            field->ShowActiveState();
        }
}

void ScreenSet::RefreshDerivedTexts() {
    for (auto& owned : fields_)
        if (Field* field = owned.get()) {
            const std::string line = field->DerivedTextLine();
            if (!line.empty())
                (void)RunCommandLine(*this, field, line, EVT_NONE);
        }
}

Field* ScreenSet::EnablingFieldOf(const Field& field) const {
    if (field.EnablingField() == -1)
        return nullptr;
    Field* enabling = FieldAt(field.EnablingField() - 1);
    return enabling == &field ? nullptr : enabling;
}

bool ScreenSet::IsFieldActive(Field& field) {
    // The chain from field up: each field's state is decided by the text of the one after it.
    std::vector<Field*> chain{&field};
    std::unordered_set<const Field*> visited{&field};
    for (;;) {
        Field* enabling = EnablingFieldOf(*chain.back());
        if (!enabling)
            break;
        chain.push_back(enabling);
        if (!visited.insert(enabling).second || !enabling->TextFollowsSwitch())
            break;
    }
    // Back down: the last field counts as switched on (its text ignores the switch, or it closes a
    // circle); each one before it is on while the next one's text is not among its disabling values.
    bool active = true;
    for (size_t i = chain.size() - 1; i > 0; --i) {
        Field* enabling = chain[i];
        // A composite with its list last is read through its list, which has no enabling field of its own.
        std::string text = enabling->IsTextListKind() && enabling->ComboPart()
                               ? enabling->ComboPart()->GetText()
                               : enabling->TextWhen(active);
        active = chain[i - 1]->DisablingValues().find(text) == std::string::npos;
    }
    return active;
}

int ScreenSet::CompareRulingField(const Field& field) {
    Field* ruling = FieldAt(field.OutputRuleField());
    if (!ruling)
        return -1;
    const int value = field.OutputRuleValue();
    if (ruling->IsTextListKind()) {
        Field* part = ruling->ComboPart();
        if (!part || !part->Combo())
            return -1;
        return part->Combo()->Selection() == value ? 1 : 0;
    }
    if (ruling->Kind() == FieldKind::List) {
        if (!ruling->Combo())
            return -1;
        return ruling->Combo()->Selection() == value ? 1 : 0;
    }
    if (ruling->IsTextKind())
        return CAtoi(ruling->GetText()) == value ? 1 : 0;
    return -1;
}

std::string ScreenSet::FieldDisplayValue(int slot) {
    Field* field = FieldAt(slot);
    return field ? field->GetDisplayValue() : std::string();
}

std::string ScreenSet::FieldKindName(int slot) const {
    Field* field = FieldAt(slot);
    return field ? field->KindName() : std::string();
}

const std::vector<std::string>* ScreenSet::FieldCoilRow(int slot) {
    Field* field = FieldAt(slot);
    return field ? field->CoilRow() : nullptr;
}

void ScreenSet::PlaceFieldsInTabOrder() {
    struct Entry {
        int screen;
        int order; // even positions first, then odd ones
        size_t slot;
    };
    std::vector<Entry> entries;
    for (size_t slot = 0; slot < fields_.size(); ++slot) {
        Field* field = fields_[slot].get();
        if (!field)
            continue;
        int p = field->Position();
        if (p < 0 || p > 39)
            continue;
        int screen = -1;
        for (size_t s = 0; s < screens_.size(); ++s)
            if (screens_[s].get() == field->Screen())
                screen = static_cast<int>(s);
        if (screen < 0)
            continue;
        entries.push_back({screen, p % 2 == 0 ? p / 2 : 20 + p / 2, slot});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.screen != b.screen ? a.screen < b.screen : a.order < b.order;
    });
    Control* previous = nullptr;
    for (const Entry& entry : entries) {
        Field* field = fields_[entry.slot].get();
        field->PlaceInTabOrder(previous);
        switch (field->Kind()) {
        case FieldKind::Text:
        case FieldKind::Millimetre:
        case FieldKind::List:
        case FieldKind::Circuitry:
        case FieldKind::Profile:
            previous = field->MainControl();
            break;
        case FieldKind::TextThenList:
            if (field->ComboPart())
                previous = field->ComboPart()->MainControl();
            break;
        case FieldKind::ListThenText:
            if (field->TextPart())
                previous = field->TextPart()->MainControl();
            break;
        case FieldKind::Coil:
            break; // the coil's button is not in the chain
        }
        field->MarkPlacedInTabOrder();
    }
}
