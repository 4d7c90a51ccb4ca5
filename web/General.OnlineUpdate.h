#pragma once
// The online update check: settings, manual and automatic checks on their own thread, the
// result shown on the main thread through functions the front end supplies, the update prompts
// and their small translation table.

#include "Common.Config.h"
#include "Exception.h"
#include "GUI.MessageBox.Kinds.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ECannotReadLocal : public Exception {
public:
    using Exception::Exception;
};

class ECannotReadRemote : public Exception {
public:
    using Exception::Exception;
};

// The server answered, but with something other than a version text.
class ENoRemoteVersion : public ECannotReadRemote {
public:
    using ECannotReadRemote::ECannotReadRemote;
};

class TOnlineUpdate;

// One check on a joinable thread with a 4 MiB stack. Owner and Silent are written and read on
// the main thread only; the versions and the result belong to the thread until it has ended.
class TOnlineThread : public std::enable_shared_from_this<TOnlineThread> {
public:
    ~TOnlineThread();

    TOnlineUpdate* Owner = nullptr; // nullptr: the result is dropped
    bool Silent = false;
    std::string Url;
    std::string LocalVersion;
    std::string RemoteVersion;
    // 0 same, 1 differs, 2 local unreadable, 3 remote unreadable, 4 other, 5 no version text
    int32_t ReturnValue = -1;
    std::atomic<bool> Cancel{false}; // aborts the transfer

private:
    friend class TOnlineUpdate;
    static void* threadMain(void* self);
    void execute();
    std::string readProductVersion();
    std::string fetchRemoteVersion();
    void join();

    std::function<std::string()> m_readProductVersion;
    std::function<uint64_t()> m_ticks;
    std::function<void(std::function<void()>)> m_post;
    pthread_t m_handle{};
    bool m_started = false;
};

class TOnlineUpdate {
public:
    TOnlineUpdate(std::string versionUrl, std::string productPageUrl);
    // Drops the result of a running check, aborts its transfer and waits for its thread.
    ~TOnlineUpdate();
    TOnlineUpdate(const TOnlineUpdate&) = delete;
    TOnlineUpdate& operator=(const TOnlineUpdate&) = delete;

    // Section "AutoUpdate": QueryForAutoCheck (default True), AutoCheckEnabled (False),
    // LastAutoCheckDate (today).
    void LoadSettings(const TCustomIniFile& settings);
    void SaveSettings(TCustomIniFile& settings) const;
    // Starts a check unless one runs; a manual call during a silent check makes it manual. With
    // no version URL configured a manual check says so and nothing is fetched. Main thread.
    void Check(bool silent);
    // A silent check when automatic checks are on and more than 7 days passed since the last.
    void CheckAutomatically();

    std::string Language = "English";
    bool AutoCheckEnabled = false;
    int32_t LastAutoCheckDate = 0; // whole days since 1899-12-30
    bool QueryForAutoCheck = false;
    std::string VersionUrl;     // https only
    std::string ProductPageUrl; // https only
    std::shared_ptr<TOnlineThread> Thread;
    std::function<void(TOnlineUpdate& sender)> OnChecked;
    // Shows a message (kind 0 information, 1 error, 2 question).
    std::function<bool(uint8_t kind, const std::string& text)> MessageFunction;
    // Presents a new version; True asks for the download.
    std::function<bool(const std::string& localVersion, const std::string& remoteVersion)>
        NewVersionFunction;

    // Set by the front end (tests record): queues a call on the main thread; it must queue,
    // never run the call at once.
    std::function<void(std::function<void()>)> PostToMainThread;
    // Replaceable for tests: today's day number, the millisecond tick count, the product
    // version, and opening the product page in the browser.
    std::function<int32_t()> Today;
    std::function<uint64_t()> Ticks;
    std::function<std::string()> ReadProductVersion;
    std::function<bool(const std::string& url)> OpenDocument;

private:
    friend class TOnlineThread;
    void handleResult(TOnlineThread& thread);
    bool showMessage(uint8_t kind, const std::string& text);
    void openProductPage();
};

namespace General::OnlineUpdate {

// Whether a trimmed reply is a version text: at most 64 letters, digits, '.', '-', '+' and '_',
// at least one of them a digit. A portal's or error page's markup is not.
bool IsVersionText(std::string_view text);

// Language name -> English text -> translated text.
using TUpdateTexts = std::unordered_map<std::string, std::unordered_map<std::string, std::string>>;

// The whole table, built on first use.
const TUpdateTexts& UpdateTexts();
// The text for that language and key; the key itself when either is missing.
std::string TranslateUpdateText(const std::string& language, const std::string& key);

// The desktop shell's HTML message box: index of the chosen button, 0 for the first caption.
using TMessageBoxFunction = std::function<int32_t(
    TBoxKind kind, const std::string& title, const std::string& html,
    const std::vector<std::string>& buttons, int32_t defaultIndex, int32_t cancelIndex)>;
// The built-in dialog for a new version, used when no NewVersionFunction is assigned: True when
// "Download Now" was chosen (the checker then opens the product page).
using TUpdateDialogFunction =
    std::function<bool(const std::string& localVersion, const std::string& remoteVersion,
                       const std::string& language)>;
// The application's standard message box (kind 0 information, 1 error, 2 question with Yes and
// No); True when Yes was chosen.
using TStandardMessageFunction = std::function<bool(uint8_t kind, const std::string& text)>;

// Registered by the desktop shell at start-up; nothing is shown while they are unset.
void SetMessageBox(TMessageBoxFunction function);
void SetUpdateDialog(TUpdateDialogFunction function);
void SetStandardMessage(TStandardMessageFunction function);

// The new-version prompt: True when "Download Now" was chosen. Main thread.
bool ShowNewVersionPrompt(const std::string& language, const std::string& productName,
                          const std::string& localVersion, const std::string& remoteVersion);
// Kind 0 information, 1 error (True), 2 question (True for "Check Automatically"); any other
// kind shows nothing and gives True. The text is plain and already translated.
bool ShowUpdateMessage(const std::string& language, uint8_t kind, const std::string& text);

} // namespace General::OnlineUpdate
