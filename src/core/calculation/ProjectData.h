#pragma once
// The project data of a worksheet's reports: project name, customer reference, customer and maker
// reference. The view keeps one, so the texts entered last are offered again for the next report.

#include <string>

class ProjectData {
public:
    // Shows the project data dialog (through the modal dialogs in force) with the texts held; keeps the
    // texts as left in the dialog whichever button ended it. True for "Continue", false for "Cancel".
    [[nodiscard]] bool DoModal();

    std::string projectName;
    std::string customerReference;
    std::string customer;
    std::string makerReference;
};
