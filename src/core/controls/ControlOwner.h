#pragma once
// What the input controls report to, and ask of, the field that owns them. The controls know only this
// interface: the field family owns its controls, the controls never reach up into the fields.

#include <string>
#include <vector>

class EditControl;
class LabelControl;

class ControlOwner {
public:
    virtual ~ControlOwner() = default;

    // Runs the owner's script for an event; false stops a check run.
    [[nodiscard]] virtual bool RunScript(int event) = 0;
    // Marks the owner as touched by the user (its script then reacts to the key release).
    virtual bool Armed() const = 0;
    virtual void SetArmed(bool armed) = 0;
    // The owner's value as text, and setting it.
    virtual std::string GetText() = 0;
    virtual void SetText(const std::string& text) = 0;
    // False while the owner is switched off by its enabling rule (it then reads "0").
    virtual bool SwitchedOn() { return true; }
    // The caption of the owner, shown as the label's tooltip.
    virtual const std::string& Caption() const = 0;
    // The unit label beside the owner's edit, if any.
    virtual LabelControl* UnitWindow() const = 0;
    // The owner's edit, if it has one.
    virtual EditControl* Edit() const { return nullptr; }

    // One of a pair of edits was edited: the owner brings the other in line.
    virtual void OnEdited(EditControl* /*edited*/) {}
    // A combo's list closed on a choice.
    virtual void OnComboChosen() {}
    // A plain combo (no sub-list) took a new item from the user, by its list or by the keys: what
    // depends on the choice (enabling, the script's choice of input layout) follows at once.
    virtual void OnComboSelected() {}
    // The look-up button was clicked.
    virtual void OnLookup() {}
    // A coil button chose a row of its coil table.
    virtual void SetCoilRow(const std::vector<std::string>& /*row*/) {}
};
