// A child program for the OS layer tests:
//   /restart ARGS...        writes its arguments, one per line, to $VELMORA_PROBE_OUT
//   restart ARGS...         restarts itself through the OS utility object
//   hold-lock NAME          takes the install locks of NAME, writes "ready" to
//                           $VELMORA_PROBE_OUT and waits to be stopped

#include "OSUtil.h"
#include "Common.Install.Linux.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
    const char* out = std::getenv("VELMORA_PROBE_OUT");
    if (argc < 2 || !out)
        return 2;
    std::string mode = argv[1];
    if (mode == "/restart") {
        std::ofstream file(out);
        for (int i = 1; i < argc; ++i)
            file << argv[i] << "\n";
        return 0;
    }
    if (mode == "restart") {
        OSUtil::GetOSUtil().RestartSelf();
        return 3;
    }
    if (mode == "hold-lock" && argc >= 3) {
        TInstallMutex locks(argv[2]);
        std::ofstream(out) << (locks.LocalHandle >= 0 && locks.GlobalHandle >= 0 ? "ready"
                                                                                 : "failed")
                           << std::endl;
        while (true)
            pause();
    }
    return 2;
}
