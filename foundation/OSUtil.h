#pragma once
// The operating-system utility object: folders, theme and accent colours, user and machine
// facts, opening documents, showing files, sounds and restarting the program.

#include "DateTime.h"
#include "Exception.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// An operating-system call failed; Code is its errno.
class EOSError : public Exception {
public:
    EOSError(const std::string& message, int code) : Exception(message), Code(code) {}
    int Code;
};

enum TAccentSource : uint8_t {
    asHighContrast,
    asWindowsPalette,
    asWindowsDwm,
    asMacAccent,
    asMacDefaults,
    asPortal,
    asGnomeSettings,
    asKdeGlobals,
    asGtkTheme,
    asWidgetset,
    asDefault,
};

// Colours as 0xRRGGBB.
struct TAccentColors {
    uint32_t Accent = 0;
    uint32_t OnLight = 0; // for light backgrounds
    uint32_t OnDark = 0;  // for dark backgrounds
    TAccentSource Source = asDefault;
};

class TOSUtil {
public:
    virtual ~TOSUtil() = default;

    // The accent colours; false, with the default colours, when the system offers none. Log
    // lines go to log when given.
    virtual bool GetAccentColors(TAccentColors& colors, std::vector<std::string>* log) = 0;
    virtual bool IsDarkAppTheme() = 0;
    // The window colour's weighted brightness (no linearisation) is below one half.
    virtual bool IsWindowColorDark();
    virtual bool IsAdministrator() = 0;
    // Empty on failure.
    virtual std::string GetUserName() = 0;
    virtual std::string GetComputerName() = 0;
    // The per-user data folder, created (mode 0700) when missing; no trailing separator.
    virtual std::string GetAppDataFolder() = 0;
    // The all-users data folder; no trailing separator.
    virtual std::string GetCommonDataFolder() = 0;
    virtual void GetSmallIconSize(int& width, int& height) = 0;
    // 1 (Monday) to 7 (Sunday); 1 when the locale cannot be read.
    virtual int GetFirstDayOfWeek() = 0;
    virtual bool GetDiskSpace(const std::string& path, uint64_t& freeBytes,
                              uint64_t& totalBytes) = 0;
    // True when a temporary file could be made in the folder. Throws EOSError when it cannot be
    // deleted again.
    virtual bool IsFolderWritable(const std::string& folder) = 0;
    // %NAME%, ${NAME} and $NAME replaced by the environment; unknown names stay as written.
    virtual std::string ExpandEnvironment(const std::string& text) = 0;
    // Local creation and last-write times; false when any step fails.
    virtual bool GetFileInfo(const std::string& path, TDateTime& creationTime,
                             TDateTime& lastWriteTime, uint64_t& size) = 0;
    // Both 0 and false on failure.
    virtual bool GetMemoryStatus(uint64_t& availableBytes, uint64_t& totalBytes) = 0;
    // Opens an http, https or mailto URL, or an existing file or folder, in its default program.
    // Any other text (and any text starting with "-") is refused with false.
    virtual bool OpenDocument(const std::string& urlOrPath) = 0;
    // Opens the file manager on the folder holding the path.
    virtual bool ShowInExplorer(const std::string& path) = 0;
    virtual bool PlaySoundFile(const std::string& path) = 0;
    // Starts this program again with "/restart" in front of this run's arguments (a given
    // "/restart" dropped) and ends the process with exit code 0. Throws EOSError when the start
    // fails.
    virtual void RestartSelf() = 0;
    // The time of day in the user's short time format; here 24-hour "hh:mm".
    virtual std::string FormatShortTime(TDateTime value);

    // The app data folder, then "/<name>" and "/<subFolder>" when not empty; creates nothing.
    void GetUserDataFolder(std::string& folder, const std::string& name,
                           const std::string& subFolder);
    static std::string AccentSourceName(TAccentSource source);
    // "#" and six lower-case hex digits of the low 24 bits.
    static std::string ColorToHex(uint32_t color);
    static double RelativeLuminance(uint32_t color);
    static double ContrastRatio(uint32_t first, uint32_t second);
    // Lightens (towards contrast 3 against 0x2B2B2B) or darkens (against 0xF0F0F0) in up to 20
    // steps of the HSL lightness.
    static uint32_t AdjustForContrast(uint32_t color, bool lighten);
    static TAccentColors MakeAccentColors(uint32_t color, TAccentSource source);
    static void AdjustAccentColors(TAccentColors& colors);
    static void LogAccent(std::vector<std::string>* log, const std::string& name,
                          const std::string& message);

protected:
    // The system's window background colour.
    virtual uint32_t WindowColor() { return 0xFFFFFF; }
};

namespace OSUtil {

using TOSUtilFactory = std::function<std::unique_ptr<TOSUtil>()>;

// The process-wide object, made on first use (on the main thread during start-up) by the
// installed factory, or the console platform object when none was installed.
TOSUtil& GetOSUtil();
// Installs the factory that GetOSUtil uses; call before the first GetOSUtil.
void SetOSUtilFactory(TOSUtilFactory factory);
// The console platform object (no desktop toolkit).
std::unique_ptr<TOSUtil> CreatePlatformOSUtil();

} // namespace OSUtil
