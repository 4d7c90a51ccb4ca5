// Entry point of VelmoraCli.

#include "Common.Install.Linux.h"
#include "Console.Interrupt.h"
#include "VelmoraCli.h"

#include <algorithm>
#include <iostream>

int main(int argc, char** argv) {
    VelmoraCli::TInterruptWatch watch; // before any other thread starts
    std::vector<std::string> params(argv + 1, argv + argc);
    VelmoraCli::ScrubSecrets(argc, argv);
    Common::Install::Linux::InstallMutex(); // held until the process ends
    std::string programName = argc > 0 ? argv[0] : "velmoracli";
    programName = programName.substr(programName.find_last_of('/') + 1);
    std::transform(programName.begin(), programName.end(), programName.begin(),
                   [](char c) { return char(std::tolower(uint8_t(c))); });
    return VelmoraCli::Main(programName, params, std::cout, &watch.Interrupt);
}
