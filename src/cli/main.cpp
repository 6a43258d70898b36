#include "CliApp.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return cs::RunCli(argc > 0 ? argv[0] : "", args);
}
