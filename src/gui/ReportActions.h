#pragma once
// The report, sweep and look-up commands of a worksheet in the desktop program: Make HTML, Print, Send
// HTML as Mail, Multiple Calc, the results export, the compressor table and the advanced data. The
// core does the work; here are their dialogs (the project data, the multiple run, the file and print
// dialogs) and the desktop services that print through the toolkit.

#include "calculation/MultipleCalculation.h"
#include "platform/Desktop.h"

#include <QDialog>
#include <QString>

#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPrinter;

namespace cs::gui {

class WorksheetView;

// The project data of a report ("Enter your data and Click Continue"): "Continue" and "Cancel" (and
// the window's close button) both leave the four texts as edited.
class ProjectDataDialog : public QDialog {
    Q_OBJECT
public:
    ProjectDataDialog(std::string& projectName, std::string& customerReference, std::string& customer,
                      std::string& makerReference, QWidget* parent = nullptr);
    void done(int result) override;

private:
    std::string& projectName_;
    std::string& customerReference_;
    std::string& customer_;
    std::string& makerReference_;
    QLineEdit* edits_[4];
};

// "Multiple run": the variable and its values for a multiple calculation.
class MultipleCalculationDialog : public QDialog {
    Q_OBJECT
public:
    MultipleCalculationDialog(MultipleCalculation& calc, QWidget* parent = nullptr);
    QComboBox* Variables() const { return variables_; }

private:
    MultipleCalculation& calc_;
    QComboBox* variables_;
    QLineEdit* values_;
    QLineEdit* minimum_;
    QLineEdit* maximum_;
    QLineEdit* increment_;
    QCheckBox* tidy_;
};

// Printing renders the report page with the browser engine, as a browser prints it, on the printer and
// paper chosen in Print Setup (ReportPrinter), through the print dialog (printing to a PDF file
// included); a scripted answer waiting in Platform().Answers() is the PDF file to print into ("Cancel"
// cancels). Mail goes through xdg-email.
// The printer of the program's run: Print Setup sets it up, Print prints on it.
QPrinter& ReportPrinter();

class QtDesktopServices : public IDesktopServices {
public:
    bool Print(const std::string& path) override;
    MailResult MailSupport() override { return mail.MailSupport(); }
    MailResult MailAttachment(const std::string& path, const std::string& attachmentName) override {
        return mail.MailAttachment(path, attachmentName);
    }

    PosixDesktopServices mail;
    // Where the PDF printer program coilsizer-pdf is looked for first (then beside this program, then
    // along PATH).
    std::string programFolder;
};

inline constexpr const char* kResultsOutOfDateQuestion =
    "The inputs have changed since the results were calculated, so the results no longer belong to "
    "them.\nCalculate again now? (No: nothing is made.)";
inline constexpr const char* kNoResultsToExport = "There are no results to export: calculate first.";

// The commands. Those on a worksheet work on the given view. Make HTML, Print, Send HTML as Mail and
// the export first make sure that the results shown belong to the inputs (see kResultsOutOfDateQuestion).
void MakeHtmlCommand(WorksheetView& view);
void PrintCommand(WorksheetView& view);
void SendMailCommand(WorksheetView& view);
void MultipleCalcCommand(WorksheetView& view);
void ExportResultsCommand(WorksheetView& view);
// The compressor table for browsing; the choice is not used.
void CompressorTableCommand();
// A line of "SelectLine.txt", then the advanced data of the file it names; the result is shown in the
// timed message dialog under the line's label.
void AdvancedDataCommand();

} // namespace cs::gui
