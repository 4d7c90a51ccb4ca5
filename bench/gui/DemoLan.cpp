#include "DemoLan.h"

#include "TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

const char* const kInsideVariable = "VELMORA_BENCH_IN_LAN";

} // namespace

bool DemoLan::Inside() {
    return std::getenv(kInsideVariable) != nullptr;
}

int DemoLan::RunInside(int argc, char** argv) {
    TestSupport::TTempDir data;
    ::chmod(data.Path().c_str(), 0755);
    for (const auto& entry : std::filesystem::directory_iterator(VELMORA_DEMO_DIR)) {
        if (entry.path().filename().string().rfind("public", 0) == 0)
            std::filesystem::copy(entry.path(), data.Path() / entry.path().filename(),
                                  std::filesystem::copy_options::recursive);
    }
    std::vector<std::string> command = {"/usr/bin/env",
                                        std::string(kInsideVariable) + "=1",
                                        "unshare",
                                        "--user",
                                        "--map-root-user",
                                        "--net",
                                        std::string(VELMORA_DEMO_DIR) + "/lan.sh",
                                        data.Path(),
                                        std::filesystem::read_symlink("/proc/self/exe")};
    for (int i = 1; i < argc; ++i)
        command.push_back(argv[i]);
    std::string out;
    const int status = TestSupport::RunCommand(command, &out);
    std::fputs(out.c_str(), stdout);
    return status;
}
