#pragma once
// VelmoraCli: one mapping run per invocation, driven by the command line.

#include <ostream>
#include <string>
#include <vector>

// Options of the run that the run's steps read.
struct TDisplayInfo {
    bool ScanNetwork = false;
    std::string ScanRanges;
    bool Resolve = false;
    bool Verbose = false;
    bool Neighbours = false;
};

namespace VelmoraCli {

// "VelmoraCli <version> <copyright>".
std::string Banner();

// The usage screen; programName is the file name of the program, in lower case.
void ShowUsage(const std::string& programName, std::ostream& out);

struct TInterrupt;

// The whole run over the parameters (program path excluded). Prints to out; returns the exit
// code: 0, or 1 when the switch did not answer or an error ended the run, or 128 + the signal
// when the interrupt (may be null) cut the run short; the report file is written all the same.
int Main(const std::string& programName, const std::vector<std::string>& params,
         std::ostream& out, TInterrupt* interrupt = nullptr);

// Overwrites the values of the options that carry credentials (switch, router) in the
// process's argument memory, so that later process listings do not show them.
void ScrubSecrets(int argc, char** argv);

} // namespace VelmoraCli
