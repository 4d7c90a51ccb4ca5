#pragma once
// Runs a JavaScript reference script under Node on one input file and prints its timings
// ("<name> <milliseconds>" lines) under a heading, or says why it did not run.

#include "TestSupport.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace BenchSupport {

inline void PrintNodeReference(const char* script, const std::string& input, const char* iterations,
                               const std::string& heading) {
    std::string node = TestSupport::FindProgram("node");
    if (node.empty()) {
        std::printf("reference: node not found\n");
        return;
    }
    TestSupport::TTempDir dir;
    TestSupport::WriteFile(dir.File("input.css"), input);
    std::string output;
    if (TestSupport::RunCommand({node, script, dir.File("input.css"), iterations}, &output) != 0) {
        std::printf("reference: not run (npm install in bench/html/css, or set "
                    "VELMORA_CSS_REFERENCE_MODULES)\n");
        return;
    }
    std::istringstream lines(output);
    std::string name;
    double ms;
    std::printf("%s\n", heading.c_str());
    while (lines >> name >> ms)
        std::printf("  %-40s %8.2f ms\n", name.c_str(), ms);
}

} // namespace BenchSupport
