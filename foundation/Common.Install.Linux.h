#pragma once
// Install locks: while the program runs it holds shared locks on two lock files named after the
// product, so that an installer can tell it is running (an exclusive non-blocking flock on
// either file fails). Several instances hold them at once; nothing waits on them.

#include <memory>
#include <string>

class TInstallMutex {
public:
    // Opens (creating when missing) and share-locks "<name>.lock" in the per-user runtime
    // folder ($XDG_RUNTIME_DIR, else /tmp/<name>-<uid>) and in /tmp. A failure leaves that
    // handle at -1 and is not reported.
    explicit TInstallMutex(const std::string& name);
    // Closes the local lock, then the global one.
    ~TInstallMutex();
    TInstallMutex(const TInstallMutex&) = delete;
    TInstallMutex& operator=(const TInstallMutex&) = delete;

    // The lock files for a name.
    static std::string LocalPath(const std::string& name);
    static std::string GlobalPath(const std::string& name);

    std::string Name;
    int LocalHandle = -1;
    int GlobalHandle = -1;
};

namespace Common::Install::Linux {

// The product's locks for the life of the process, taken on the first call (at start-up).
TInstallMutex& InstallMutex();

} // namespace Common::Install::Linux
