#pragma once
// The modal look-up dialogs that the input screens open (look-up buttons, the coil button, F2).
//
// The core asks through IDialogs; the desktop program installs its Qt dialogs with SetDialogs. The
// default implementation has no display: each call takes the next scripted answer from
// Platform().Answers() when there is one (the answer "Cancel" cancels), and otherwise cancels.

#include <string>

class IDialogs {
public:
    // Scripted answer that stands for the Cancel button.
    static constexpr const char* kCancel = "Cancel";

    virtual ~IDialogs() = default;

    // The coil selection ("Select Coil"). OK gives the 1-based line number of the chosen row of the coil
    // table. Scripted answer: the line number.
    [[nodiscard]] virtual bool SelectCoil(int& lineNumber);

    // The compressor selection ("Compressor"). OK gives the chosen identifier, -1 when the dialog was
    // closed with "Close". Scripted answer: the identifier.
    [[nodiscard]] virtual bool SelectCompressor(int& identifier);

    // The multiple-choice dialog, fed with a field's look-up data. OK gives the chosen text.
    // Scripted answer: the text.
    [[nodiscard]] virtual bool ChooseItem(const std::string& lookupData, std::string& chosen);

    // The line picker on a list file. OK gives the picked line's value and label.
    // Scripted answer: value, "|", label (without "|" the label is the value).
    [[nodiscard]] virtual bool PickLine(const std::string& listFile, std::string& value, std::string& label);

    // The advanced data dialog on a screen definition file. OK gives the entered values as text.
    // Scripted answer: the text.
    [[nodiscard]] virtual bool EnterAdvancedData(const std::string& definitionFile, std::string& result);

    // The unit conversion dialog for a value in a field's unit. Returns the value the field receives when
    // the dialog closes: the converted value after OK, value itself after Cancel.
    // Scripted answer: the converted value.
    virtual std::string ConvertUnit(const std::string& unit, const std::string& value);

    // The circuit editor for a coil of rows x tubesPerRow tubes, starting from text (a circuitry, empty
    // for none yet) and circuits (the count its presets start with). OK gives the circuitry built
    // (engine form) and its circuit count. Scripted answer: the circuitry, in either form.
    [[nodiscard]] virtual bool EditCircuitry(int rows, int tubesPerRow, int& circuits, std::string& text);

protected:
    // The next scripted answer; false when there is none or it is kCancel.
    [[nodiscard]] static bool TakeAnswer(std::string& answer);

public:
    // The project data dialog of a report ("Enter your data and Click Continue"), offered with the four
    // texts given; both buttons leave the texts as edited in them. True for "Continue", false for
    // "Cancel". Scripted answer: the four texts separated by line feeds (project name, customer
    // reference, customer, maker reference; missing ones become empty).
    [[nodiscard]] virtual bool EnterProjectData(std::string& projectName, std::string& customerReference,
                                                std::string& customer, std::string& makerReference);
};

// The dialogs in force (never null; a headless IDialogs until SetDialogs installs others).
IDialogs& Dialogs();
// Installs dialogs (not owned; nullptr restores the headless ones). Returns the previous ones.
IDialogs* SetDialogs(IDialogs* dialogs);
