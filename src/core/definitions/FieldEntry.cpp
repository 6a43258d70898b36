#include "definitions/FieldEntry.h"

#include "controls/ComboControl.h"
#include "controls/EditControl.h"
#include "controls/ScriptEvents.h"
#include "definitions/ComboField.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "text/StringUtil.h"

#include <algorithm>

namespace cs {
namespace {

// The field of the table that field is, or is the number or list part of.
const Field* TableField(const Field& field, int& number) {
    number = 0;
    const auto* set = dynamic_cast<const ScreenSet*>(field.Owner());
    if (!set)
        return nullptr;
    for (int slot = 0; slot < set->FieldCount(); ++slot) {
        const Field* f = set->FieldAt(slot);
        if (f && (f == &field || f->TextPart() == &field || f->ComboPart() == &field)) {
            number = slot + 1;
            return f;
        }
    }
    return nullptr;
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Whether value i of a list's values names its item alone (a unit list's values are often all "%s").
bool NamesOneItem(const std::vector<std::string>& values, size_t i) {
    return values.size() >= 2 && !values[i].empty() && values[i].find('%') == std::string::npos &&
           std::count(values.begin(), values.end(), values[i]) == 1;
}

// The item of a list that text names: an item text, an item of the second level, the entry that opens
// the second level, or an item's value. -1 when none.
int ListItem(const ComboField& list, const std::string& text) {
    const ComboControl* box = list.Combo();
    if (!box)
        return -1;
    const std::string given = Trim(text);
    const auto& main = box->HasSubList() ? box->MainItems() : box->Items();
    for (size_t i = 0; i < main.size(); ++i)
        if (EqualsNoCase(main[i], given))
            return static_cast<int>(i);
    if (box->HasSubList()) {
        if (EqualsNoCase(ComboControl::kSubListEntry, given))
            return EntryCheck::kSubListSwitch;
        for (size_t j = 0; j < box->SubItems().size(); ++j)
            if (EqualsNoCase(box->SubItems()[j], given))
                return static_cast<int>(main.size() + j);
    }
    const auto& values = list.Values();
    for (size_t i = 0; i < values.size(); ++i)
        if (!given.empty() && values[i] == given && NamesOneItem(values, i))
            return static_cast<int>(i);
    return -1;
}

// Every item a list takes, quoted, with its value where it has one of its own.
std::string ListItems(const ComboField& list) {
    const ComboControl* box = list.Combo();
    if (!box)
        return std::string();
    std::vector<std::string> items = box->HasSubList() ? box->MainItems() : box->Items();
    items.insert(items.end(), box->SubItems().begin(), box->SubItems().end());
    const auto& values = list.Values();
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        text += (i ? ", " : "") + Quoted(items[i]);
        if (i < values.size() && NamesOneItem(values, i) && values[i] != items[i])
            text += " (" + values[i] + ")";
    }
    return text;
}

std::string UnitText(const Field& field) {
    const LabelControl* unit = field.UnitWindow();
    return Trim(unit ? unit->Text() : field.Unit());
}

// Where a composite's text joins its number and its unit: the first "-" that is not the number's sign
// or an exponent's sign; npos when there is none.
size_t Joint(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '-')
            continue;
        const bool sign = i == 0 || text[i - 1] == 'e' || text[i - 1] == 'E';
        if (!sign)
            return i;
    }
    return std::string::npos;
}

} // namespace

bool IsNumberField(const Field& field) {
    if (!field.TakesNumber())
        return false;
    int number = 0;
    const Field* named = TableField(field, number);
    return (named && named->TextPart() == &field) || !UnitText(field).empty() ||
           field.ConversionIndex() != -1;
}

std::string FieldName(const Field& field) {
    int number = 0;
    const Field* named = TableField(field, number);
    if (!named)
        return "the field (" + field.Label() + ")";
    return "field " + std::to_string(number) + " (" + named->Label() + ")";
}

EntryCheck CheckEntry(const Field& field, const std::string& text) {
    EntryCheck check;
    auto refuse = [&](const std::string& why) {
        check.accepted = false;
        check.refusal = FieldName(field) + " " + why;
        return check;
    };
    if (const Field* numberPart = field.TextPart()) {
        const size_t joint = Joint(text);
        const std::string number = text.substr(0, joint);
        if (!ReadTypedNumber(number, &check.number))
            return refuse("takes a number, not " + Quoted(number) +
                          (joint == std::string::npos ? std::string() : " (in " + Quoted(text) + ")"));
        check.hasNumber = true;
        (void)numberPart;
        const auto* units = dynamic_cast<const ComboField*>(field.ComboPart());
        if (joint != std::string::npos && units) {
            const std::string unit = text.substr(joint + 1);
            check.item = ListItem(*units, unit);
            if (check.item < 0)
                return refuse("has no unit " + Quoted(unit) + "; the units are " + ListItems(*units));
        }
        check.accepted = true;
        return check;
    }
    if (const auto* list = dynamic_cast<const ComboField*>(&field)) {
        check.item = ListItem(*list, text);
        if (check.item == -1)
            return refuse("has no item " + Quoted(text) + "; the items are " + ListItems(*list));
        check.accepted = true;
        return check;
    }
    if (IsNumberField(field)) {
        if (!ReadTypedNumber(text, &check.number)) {
            const std::string unit = UnitText(field);
            return refuse("takes a number" + (unit.empty() ? std::string() : " in " + unit) + ", not " +
                          Quoted(text));
        }
        check.hasNumber = true;
    }
    check.accepted = true;
    return check;
}

namespace {

void Choose(ComboControl& box, int item) {
    if (item == EntryCheck::kSubListSwitch)
        (void)box.SelectItem(ComboControl::kSubListEntry);
    else if (item >= 0)
        (void)box.SelectValueIndex(item);
}

} // namespace

FieldState StateOf(Field& field) {
    FieldState state;
    Field* numberPart = field.TextPart();
    const ComboControl* box =
        numberPart ? (field.ComboPart() ? field.ComboPart()->Combo() : nullptr) : field.Combo();
    if (numberPart)
        state.text = numberPart->OwnText();
    else if (!box)
        state.text = field.OwnText();
    if (box) {
        state.item = box->ValueIndex();
        state.itemText = box->SelectedText();
    }
    return state;
}

void RestoreState(Field& field, const FieldState& state) {
    Field* numberPart = field.TextPart();
    ComboControl* box =
        numberPart ? (field.ComboPart() ? field.ComboPart()->Combo() : nullptr) : field.Combo();
    if (numberPart)
        numberPart->SetText(state.text);
    else if (!box)
        field.SetOwnText(state.text);
    if (box && state.item >= 0)
        (void)box->SelectValueIndex(state.item);
    else if (box && state.item < 0)
        box->SetSelection(-1);
}

std::string ShownState(Field& field, const FieldState& state) {
    if (field.TextPart())
        return state.text + "-" + state.itemText;
    return field.Combo() ? state.itemText : state.text;
}

std::string SavedValueRefusal(const Field& field, const std::string& saved) {
    // An empty box is a value not given yet, as a worksheet may be saved while it is filled in; a
    // field's own check (its script) says when it must not be empty.
    if (Trim(saved).empty() && IsNumberField(field))
        return std::string();
    const Field* list = field.TextPart() ? field.ComboPart() : &field;
    const auto* combo = dynamic_cast<const ComboField*>(list);
    if (!combo || !combo->Combo())
        return CheckEntry(field, saved).refusal;
    // The list part as worksheets were always read: the first item beginning with the text.
    std::string item = saved;
    if (Field* numberPart = field.TextPart()) {
        const size_t joint = Joint(saved);
        const std::string number = saved.substr(0, joint);
        if (!Trim(number).empty())
            if (const EntryCheck check = CheckEntry(*numberPart, number); !check.accepted)
                return check.refusal;
        if (joint == std::string::npos)
            return std::string();
        item = saved.substr(joint + 1, saved.find('-', joint + 1) - joint - 1);
    }
    const ComboControl& box = *combo->Combo();
    bool found = !item.empty() && ListItem(*combo, item) != -1;
    const std::vector<std::string>* lists[] = {&box.MainItems(), &box.SubItems(), &box.Items()};
    for (const auto* items : lists)
        for (const std::string& text : *items)
            found = found || (!item.empty() && StartsWithNoCase(text, item));
    if (found)
        return std::string();
    return FieldName(field) + (field.TextPart() ? " has no unit " : " has no item ") + Quoted(item) +
           "; the " + (field.TextPart() ? "units" : "items") + " are " + ListItems(*combo);
}

std::string EnterFieldValue(Field& field, const std::string& text) {
    if (!field.IsActive())
        return FieldName(field) + " is switched off, so " + Quoted(text) + " cannot be entered";
    if (field.HoldsEngineInputText())
        return FieldName(field) + " is filled by its look-up button (a line and its data), so " +
               Quoted(text) + " cannot be entered";
    const EntryCheck check = CheckEntry(field, text);
    if (!check.accepted)
        return check.refusal;

    if (ComboControl* box = field.Combo(); box && !field.TextPart()) {
        Choose(*box, check.item);
        const FieldState given = StateOf(field);
        // As a choice in the desktop's list: only a combo whose list has a divider runs its script,
        // and the entries that switch between its two lists are no choice.
        if (box->HasSubList() && box->Selection() >= 0 &&
            box->Selection() != (box->SubMode() ? 0 : box->FindString(ComboControl::kSubListEntry)))
            field.OnComboChosen();
        else if (!box->HasSubList())
            field.OnComboSelected(); // what the choice switches on or off follows at once, as on screen
        const FieldState now = StateOf(field);
        if (now == given)
            return std::string();
        return FieldName(field) + " did not take " + Quoted(text) + ": its script made it " +
               Quoted(now.itemText);
    }

    if (Field* numberPart = field.TextPart()) {
        const size_t joint = Joint(text);
        numberPart->SetText(Trim(text.substr(0, joint)));
        if (ComboControl* units = field.ComboPart() ? field.ComboPart()->Combo() : nullptr)
            Choose(*units, check.item);
    } else {
        field.SetText(check.hasNumber ? Trim(text) : text);
    }
    const FieldState given = StateOf(field);
    if (EditControl* edit = field.Edit())
        field.OnEdited(edit);
    field.SetArmed(true);
    (void)field.RunScript(EVT_LEAVE);
    const FieldState now = StateOf(field);
    if (now == given)
        return std::string();
    return FieldName(field) + " did not take " + Quoted(text) + ": its script made it " +
           Quoted(ShownState(field, now));
}

} // namespace cs
