// Rates the measured coils at their measured refrigerant flows, prints the comparison table and writes
// the parity plot.
//   coilengine_validate [--svg FILE] [--tube-by-tube] [CASE_FOLDER ...]
//   (default: every case folder of validation/; --tube-by-tube writes each coil's circuits out tube by tube)
#include "MeasuredCases.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

// Exits with 0 when every point of every folder rated and 1 when any point failed. It exits with 2
// on bad arguments, an unreadable case folder or an SVG that cannot be written.
int main(int argc, char** argv) {
    std::string svgPath;
    std::vector<std::string> folders;
    bool tubeByTube = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // --svg takes the next argument as the file; given last, it falls through to the dash test
        // and prints the usage.
        if (a == "--svg" && i + 1 < argc)
            svgPath = argv[++i];
        else if (a == "--tube-by-tube")
            tubeByTube = true;
        else if (!a.empty() && a[0] == '-') {
            std::cerr << "usage: coilengine_validate [--svg FILE] [--tube-by-tube] [CASE_FOLDER ...]\n";
            return 2;
        } else
            folders.push_back(a);
    }
    // With no folders named, every subdirectory of COILSIZER_VALIDATION_DIR that holds points.csv
    // is used; sorting gives a fixed order for the tables and the plot.
    if (folders.empty())
        for (const auto& e : std::filesystem::directory_iterator(COILSIZER_VALIDATION_DIR))
            if (e.is_directory() && std::filesystem::exists(e.path() / "points.csv"))
                folders.push_back(e.path().string());
    std::sort(folders.begin(), folders.end());
    std::vector<coilvalidation::Comparison> all;
    bool rated = true;
    for (const std::string& folder : folders) {
        coilvalidation::MeasuredCoil coil;
        std::string error;
        // The first unreadable folder ends the run, even after tables for earlier folders were
        // printed.
        if (!coilvalidation::readMeasuredCoil(folder, coil, error)) {
            std::cerr << "coilengine_validate: " << error << "\n";
            return 2;
        }
        const auto rows = coilvalidation::compare(coil, tubeByTube);
        std::cout << std::filesystem::path(folder).filename().string() << "\n\n"
                  << coilvalidation::comparisonTable(rows) << "\n";
        for (const auto& r : rows)
            rated = rated && r.ok;
        all.insert(all.end(), rows.begin(), rows.end());
    }
    // The plot is written once, after all folders, from the points of all of them. The stream is
    // checked after writing, so a failed open and a failed write both end with status 2.
    if (!svgPath.empty()) {
        std::ofstream f(svgPath, std::ios::binary | std::ios::trunc);
        f << coilvalidation::paritySvg(
            all, "Engine against measured coils, rated at the measured refrigerant flow");
        if (!f) {
            std::cerr << "coilengine_validate: cannot write " << svgPath << "\n";
            return 2;
        }
    }
    return rated ? 0 : 1;
}
