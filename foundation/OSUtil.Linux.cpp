// The console platform object on Linux. Documents open through xdg-open, started from an
// argument vector (never a shell); theme values come from the desktop toolkit's override.

#include "OSUtil.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string getEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string homeFolder() {
    std::string home = getEnvironment("HOME");
    if (!home.empty())
        return home;
    passwd entry{}, *result = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &result) == 0 && result &&
        result->pw_dir)
        return result->pw_dir;
    return "/";
}

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Creates the folder and its missing parents with mode 0700.
void makeFolders(const std::string& path) {
    std::string partial;
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty())
            continue;
        partial += "/" + part;
        mkdir(partial.c_str(), 0700);
    }
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t length = std::strlen(prefix);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

TDateTime toLocalDateTime(const timespec& time) {
    tm local{};
    time_t seconds = time.tv_sec;
    if (!localtime_r(&seconds, &local))
        return 0;
    return DateTime::EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                    local.tm_hour, local.tm_min, local.tm_sec,
                                    static_cast<int>(time.tv_nsec / 1000000));
}

// Starts a program found on PATH with the arguments (no shell). Children that have ended are
// reaped on later calls; one that ends within a second decides the result by its exit status.
bool launch(const std::vector<std::string>& argv) {
    static std::mutex guard;
    static std::vector<pid_t> running;
    std::scoped_lock lock(guard);
    running.erase(std::remove_if(running.begin(), running.end(),
                                 [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                  running.end());
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid;
    int error = posix_spawnp(&pid, args[0], nullptr, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    running.push_back(pid);
    return true;
}

class TPlatformOSUtil : public TOSUtil {
public:
    bool GetAccentColors(TAccentColors& colors, std::vector<std::string>* log) override {
        // Without a desktop toolkit there is no accent colour to ask for.
        colors = MakeAccentColors(0x0078D4, asDefault);
        LogAccent(log, "default", ColorToHex(0x0078D4));
        return false;
    }

    bool IsDarkAppTheme() override { return false; }
    bool IsAdministrator() override { return geteuid() == 0; }

    std::string GetUserName() override {
        passwd entry{}, *result = nullptr;
        char buffer[4096];
        if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &result) == 0 && result &&
            result->pw_name)
            return std::string(result->pw_name).substr(0, 256);
        return {};
    }

    std::string GetComputerName() override {
        char name[256] = {};
        if (gethostname(name, sizeof name - 1) != 0)
            return {};
        return name;
    }

    std::string GetAppDataFolder() override {
        std::string folder = getEnvironment("XDG_CONFIG_HOME");
        // A relative XDG_CONFIG_HOME is invalid and ignored.
        if (folder.empty() || folder[0] != '/')
            folder = homeFolder() + "/.config";
        folder = withoutTrailingSlash(folder);
        makeFolders(folder);
        return folder;
    }

    std::string GetCommonDataFolder() override { return "/var/lib"; }

    void GetSmallIconSize(int& width, int& height) override {
        width = 16;
        height = 16;
    }

    int GetFirstDayOfWeek() override {
        locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
        if (!locale)
            return 1;
        // The week's first day is first_weekday (1 = the day of week_1stday) counted from
        // week_1stday, a date given as YYYYMMDD.
        int firstWeekday = *nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, locale);
        // A numeric item: the number sits in the returned pointer's low 32 bits.
        auto reference = static_cast<unsigned int>(
            reinterpret_cast<uintptr_t>(nl_langinfo_l(_NL_TIME_WEEK_1STDAY, locale)));
        freelocale(locale);
        tm date{};
        date.tm_year = static_cast<int>(reference / 10000) - 1900;
        date.tm_mon = static_cast<int>(reference / 100 % 100) - 1;
        date.tm_mday = static_cast<int>(reference % 100);
        date.tm_hour = 12;
        if (timegm(&date) == -1 || firstWeekday < 1 || firstWeekday > 7)
            return 1;
        int sundayBased = (date.tm_wday + firstWeekday - 1) % 7; // 0 = Sunday
        return sundayBased == 0 ? 7 : sundayBased;
    }

    bool GetDiskSpace(const std::string& path, uint64_t& freeBytes, uint64_t& totalBytes) override {
        struct statvfs info {};
        if (statvfs(path.c_str(), &info) != 0)
            return false;
        freeBytes = uint64_t(info.f_bavail) * info.f_frsize;
        totalBytes = uint64_t(info.f_blocks) * info.f_frsize;
        return true;
    }

    bool IsFolderWritable(const std::string& folder) override {
        std::string pattern = withoutTrailingSlash(folder) + "/Velmora.XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        int fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return false;
        close(fd);
        if (unlink(name.data()) != 0)
            throw EOSError(
                std::string("Cannot delete ") + name.data() + ": " + std::strerror(errno), errno);
        return true;
    }

    std::string ExpandEnvironment(const std::string& text) override {
        std::string out;
        size_t i = 0;
        auto isNameChar = [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        };
        while (i < text.size()) {
            char c = text[i];
            size_t end = std::string::npos;
            std::string name;
            if (c == '%') {
                end = text.find('%', i + 1);
                if (end != std::string::npos) {
                    name = text.substr(i + 1, end - i - 1);
                    ++end;
                }
            } else if (c == '$' && i + 1 < text.size() && text[i + 1] == '{') {
                end = text.find('}', i + 2);
                if (end != std::string::npos) {
                    name = text.substr(i + 2, end - i - 2);
                    ++end;
                }
            } else if (c == '$') {
                end = i + 1;
                while (end < text.size() && isNameChar(text[end]))
                    ++end;
                name = text.substr(i + 1, end - i - 1);
            }
            const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
            if (end == std::string::npos || !value) {
                out += c;
                ++i;
                continue;
            }
            out += value;
            i = end;
        }
        return out;
    }

    bool GetFileInfo(const std::string& path, TDateTime& creationTime, TDateTime& lastWriteTime,
                     uint64_t& size) override {
        struct statx info {};
        if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
            return false;
        // Without a birth time the last status change is the nearest there is.
        statx_timestamp created = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_ctime;
        creationTime = toLocalDateTime({static_cast<time_t>(created.tv_sec), created.tv_nsec});
        lastWriteTime =
            toLocalDateTime({static_cast<time_t>(info.stx_mtime.tv_sec), info.stx_mtime.tv_nsec});
        size = info.stx_size;
        return true;
    }

    bool GetMemoryStatus(uint64_t& availableBytes, uint64_t& totalBytes) override {
        availableBytes = totalBytes = 0;
        std::ifstream meminfo("/proc/meminfo");
        std::string key;
        uint64_t value;
        std::string unit;
        while (meminfo >> key >> value >> unit) {
            if (key == "MemTotal:")
                totalBytes = value * 1024;
            else if (key == "MemAvailable:")
                availableBytes = value * 1024;
        }
        if (totalBytes == 0) {
            availableBytes = 0;
            return false;
        }
        return true;
    }

    bool OpenDocument(const std::string& urlOrPath) override {
        if (urlOrPath.empty() || urlOrPath[0] == '-')
            return false;
        if (startsWithNoCase(urlOrPath, "http://") || startsWithNoCase(urlOrPath, "https://") ||
            startsWithNoCase(urlOrPath, "mailto:"))
            return launch({"xdg-open", urlOrPath});
        std::error_code error;
        if (!std::filesystem::exists(urlOrPath, error))
            return false;
        std::filesystem::path absolute = std::filesystem::absolute(urlOrPath, error);
        if (error)
            return false;
        return launch({"xdg-open", absolute.string()});
    }

    bool ShowInExplorer(const std::string& path) override {
        if (path.empty() || path[0] == '-')
            return false;
        std::error_code error;
        std::filesystem::path absolute = std::filesystem::absolute(path, error);
        if (error)
            return false;
        std::filesystem::path folder =
            std::filesystem::is_directory(absolute, error) ? absolute : absolute.parent_path();
        return launch({"xdg-open", folder.string()});
    }

    // The console has no sound output; the desktop toolkit's override plays sounds.
    bool PlaySoundFile(const std::string&) override { return false; }

    void RestartSelf() override {
        std::ifstream commandLine("/proc/self/cmdline", std::ios::binary);
        std::vector<std::string> original;
        std::string arg;
        while (std::getline(commandLine, arg, '\0'))
            original.push_back(arg);
        std::vector<std::string> argv{"/proc/self/exe", "/restart"};
        for (size_t i = 1; i < original.size(); ++i)
            if (!(original[i].size() == 8 && startsWithNoCase(original[i], "/restart")))
                argv.push_back(original[i]);
        char executable[4096];
        ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
        if (length <= 0)
            throw EOSError(std::string("Cannot restart: ") + std::strerror(errno), errno);
        executable[length] = '\0';
        argv[0] = original.empty() ? executable : original[0];
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        pid_t pid;
        int error = posix_spawn(&pid, executable, nullptr, nullptr, args.data(), environ);
        if (error != 0)
            throw EOSError(std::string("Cannot restart: ") + std::strerror(error), error);
        _exit(0);
    }
};

} // namespace

namespace OSUtil {

std::unique_ptr<TOSUtil> CreatePlatformOSUtil() {
    return std::make_unique<TPlatformOSUtil>();
}

} // namespace OSUtil
