/*
 * Compares the program's version with the one a server reports and tells the user the outcome.
 * Check starts a TOnlineThread, whose execute reads both versions, reduces the outcome to a number
 * and posts a closure. On the main thread that closure joins the thread and calls handleResult,
 * which records the day and shows a dialog, a message or nothing. The posted closure is the
 * handover, so the versions and the result need no lock. Front ends plug in through function
 * members of the checker or through the mutex-guarded hooks.
 */
#include "General.OnlineUpdate.h"

#include "AsciiCase.h"
#include "Common.Lang.h"
#include "DateTime.h"
#include "GUI.FormHtmlView.Text.h"
#include "General.Lang.h"
#include "Net.UrlClient.h"
#include "OSUtil.h"
#include "TextTrim.h"

#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <system_error>

using General::OnlineUpdate::TranslateUpdateText;

namespace {

constexpr size_t kStackSize = 4 * 1024 * 1024;
constexpr const char* kSection = "AutoUpdate";
constexpr const char* kNoServer = "No update server is configured";

// Result 1 has no text because handleResult presents it separately; it and unknown codes give
// nullptr, which shows nothing. The texts double as translation keys, so a reworded one no longer
// matches its table entry.
const char* resultText(int32_t code) {
    switch (code) {
    case 0:
        return "No new version is available at this time. You are using the latest version.";
    case 2:
        return "Unable to read local version information";
    case 3:
        return "Unable to get version information from the server";
    case 4:
        return "Unexpected exception occurred";
    case 5:
        return "The update server sent no version";
    default:
        return nullptr;
    }
}

// Something must follow the eight characters of the scheme, so the bare scheme is refused.
bool isHttpsUrl(const std::string& url) {
    return url.size() > 8 &&
           AsciiCase::equalsIgnoreCase(std::string_view(url).substr(0, 8), "https://");
}

int32_t todayNumber() {
    return int32_t(std::floor(DateTime::Today()));
}

uint64_t tickCount() {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

// What the desktop shell registers; read on the main thread, set once at start-up.
struct Hooks {
    std::mutex mutex;
    General::OnlineUpdate::TMessageBoxFunction messageBox;
    General::OnlineUpdate::TUpdateDialogFunction updateDialog;
    General::OnlineUpdate::TStandardMessageFunction standardMessage;
};

Hooks& hooks() {
    static Hooks instance;
    return instance;
}

// Returns a copy made under the lock and called after its release, so a dialog may stay open, or
// register a hook itself, without blocking on the mutex.
template <class F> F hook(F Hooks::*member) {
    std::scoped_lock lock(hooks().mutex);
    return hooks().*member;
}

} // namespace

bool General::OnlineUpdate::IsVersionText(std::string_view text) {
    constexpr size_t kMaxLength = 64;
    if (text.empty() || text.size() > kMaxLength)
        return false;
    bool digit = false;
    for (char c : text) {
        const bool isDigit = c >= '0' && c <= '9';
        const bool isLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        // One inner space is enough to refuse: "Not Found 404" fails although it holds digits.
        if (!isDigit && !isLetter && c != '.' && c != '-' && c != '+' && c != '_')
            return false;
        // "1.2.3-rc1" passes, while "beta" survives the loop and is refused at the end for want of
        // a digit.
        digit = digit || isDigit;
    }
    return digit;
}

// --- the checking thread ---

void* TOnlineThread::threadMain(void* self) {
    static_cast<TOnlineThread*>(self)->execute();
    return nullptr;
}

TOnlineThread::~TOnlineThread() {
    join();
}

void TOnlineThread::join() {
    // The destructors and the notification can all get here, so the flag makes a second join do
    // nothing. A thread cannot join itself, hence the comparison.
    if (m_started && !pthread_equal(m_handle, pthread_self())) {
        pthread_join(m_handle, nullptr);
        m_started = false;
    }
}

std::string TOnlineThread::readProductVersion() {
    // A std::exception from the supplied function becomes ECannotReadLocal, result 2; anything
    // else thrown passes through and ends as 4.
    try {
        return m_readProductVersion();
    } catch (const std::exception& e) {
        throw ECannotReadLocal(e.what());
    }
}

std::string TOnlineThread::fetchRemoteVersion() {
    // The version text is fetched only over a checked TLS connection.
    if (!isHttpsUrl(Url))
        throw ECannotReadRemote("not an https URL");
    TUrlClient client;
    client.CancelFlag = &Cancel;
    // The version is read again here, so a failure at this point still counts as a local one. The
    // tick value makes successive requests differ.
    std::string url = General::Lang::Format("%s?ver=%s&random=%u",
                                            {Url, readProductVersion(), int64_t(m_ticks())});
    std::string response;
    if (!client.Get(url, response))
        throw ECannotReadRemote("transport error");
    // A transfer can succeed with status 404, so the status is tested before the body is taken for
    // a version.
    if (client.StatusCode < 200 || client.StatusCode > 299)
        throw ECannotReadRemote(General::Lang::Format("HTTP %d", {int64_t(client.StatusCode)}));
    // An empty reply is returned, not thrown, and execute turns it into 3; a reply such as an HTML
    // page becomes 5.
    const std::string_view version = TextTrim::trimmed(response);
    if (!version.empty() && !General::OnlineUpdate::IsVersionText(version))
        throw ENoRemoteVersion("no version text");
    return std::string(version);
}

void TOnlineThread::execute() {
    try {
        LocalVersion = readProductVersion();
        RemoteVersion = fetchRemoteVersion();
        // Tested only after the fetch: if the fetch throws as well, its result is the one
        // reported.
        if (LocalVersion.empty())
            throw ECannotReadLocal("empty product version");
        if (RemoteVersion.empty())
            throw ECannotReadRemote("empty version text");
        // Compares text, not order: a server still at 1.9 while the program is at 2.0 also gives
        // 1.
        ReturnValue = LocalVersion == RemoteVersion ? 0 : 1;
    } catch (const ECannotReadLocal&) {
        ReturnValue = 2;
    } catch (const ENoRemoteVersion&) {
        // This handler must stay ahead of the next: ENoRemoteVersion derives from
        // ECannotReadRemote, so in the other order 5 would become 3.
        ReturnValue = 5;
    } catch (const ECannotReadRemote&) {
        ReturnValue = 3;
    } catch (...) { // nothing may escape the thread: every other failure is result 4
        ReturnValue = 4;
    }
    // The notification keeps this object alive until the main thread has handled it.
    m_post([self = shared_from_this()] {
        // Joining first releases the handle and makes the thread's last writes visible before
        // handleResult reads them.
        self->join();
        if (self->Owner)
            self->Owner->handleResult(*self);
    });
}

// --- the checker ---

TOnlineUpdate::TOnlineUpdate(std::string versionUrl, std::string productPageUrl)
    : VersionUrl(std::move(versionUrl)), ProductPageUrl(std::move(productPageUrl)),
      Today(todayNumber), Ticks(tickCount),
      ReadProductVersion([] { return Common::Lang::GetProductVersion(); }),
      OpenDocument([](const std::string& url) { return OSUtil::GetOSUtil().OpenDocument(url); }) {}

TOnlineUpdate::~TOnlineUpdate() {
    if (Thread) {
        // A notification may still be queued and run after this object is gone; the cleared Owner
        // makes it do nothing.
        Thread->Owner = nullptr;
        Thread->Cancel = true;
        Thread->join();
    }
}

void TOnlineUpdate::LoadSettings(const TCustomIniFile& settings) {
    QueryForAutoCheck = settings.ReadBool(kSection, "QueryForAutoCheck", true);
    AutoCheckEnabled = settings.ReadBool(kSection, "AutoCheckEnabled", false);
    // A missing date counts as today, so without a stored one the first automatic check is due
    // eight days later at the earliest.
    LastAutoCheckDate = settings.ReadInteger(kSection, "LastAutoCheckDate", Today());
}

void TOnlineUpdate::SaveSettings(TCustomIniFile& settings) const {
    settings.WriteBool(kSection, "QueryForAutoCheck", QueryForAutoCheck);
    settings.WriteBool(kSection, "AutoCheckEnabled", AutoCheckEnabled);
    settings.WriteInteger(kSection, "LastAutoCheckDate", LastAutoCheckDate);
}

void TOnlineUpdate::Check(bool silent) {
    // Thread stays set until handleResult, so a finished check whose notification is still queued
    // also blocks a new one.
    if (Thread) {
        if (!silent)
            Thread->Silent = false;
        return;
    }
    if (VersionUrl.empty()) {
        if (!silent)
            showMessage(1, TranslateUpdateText(Language, kNoServer));
        return;
    }
    assert(PostToMainThread && "the front end must assign PostToMainThread before a check");
    if (!PostToMainThread)
        return;
    // Shared ownership is required because execute calls shared_from_this. The functions are
    // copied in, so later changes to the checker's members do not reach a running check.
    auto thread = std::make_shared<TOnlineThread>();
    thread->Owner = this;
    thread->Silent = silent;
    thread->Url = VersionUrl;
    thread->m_readProductVersion = ReadProductVersion;
    thread->m_ticks = Ticks;
    thread->m_post = PostToMainThread;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kStackSize);
    // The thread may post its result before Thread is set below. That works because the post only
    // queues and this call still occupies the main thread.
    int error =
        pthread_create(&thread->m_handle, &attributes, TOnlineThread::threadMain, thread.get());
    pthread_attr_destroy(&attributes);
    // On failure m_started is false and Thread empty, so the object goes without a join and a
    // later Check can try again.
    if (error != 0)
        throw std::system_error(error, std::generic_category(), "cannot start the update check");
    thread->m_started = true;
    Thread = std::move(thread);
}

void TOnlineUpdate::CheckAutomatically() {
    // The absolute distance also covers a clock set back: after a check on day 45000, days 45008
    // and 44992 start one, day 45007 does not.
    if (AutoCheckEnabled && std::abs(int64_t(Today()) - LastAutoCheckDate) > 7)
        Check(true);
}

void TOnlineUpdate::handleResult(TOnlineThread& thread) {
    // Keeps the object alive for the reads below once Thread is cleared, which happens before the
    // callbacks so that they can start a new check.
    std::shared_ptr<TOnlineThread> keep = thread.shared_from_this();
    if (Thread.get() == &thread)
        Thread.reset();
    // Failed and manual checks count too, so an unreachable server is not asked again
    // automatically until the interval has passed.
    LastAutoCheckDate = Today();
    if (AutoCheckEnabled && OnChecked)
        OnChecked(*this);
    // Silent is not consulted here: a new version is presented after an automatic check too.
    if (thread.ReturnValue == 1) {
        if (NewVersionFunction) {
            if (NewVersionFunction(thread.LocalVersion, thread.RemoteVersion))
                openProductPage();
        } else if (auto dialog = hook(&Hooks::updateDialog)) {
            if (dialog(thread.LocalVersion, thread.RemoteVersion, Language))
                openProductPage();
        }
        return;
    }
    const char* text = resultText(thread.ReturnValue);
    if (text && !thread.Silent)
        showMessage(thread.ReturnValue == 0 ? 0 : 1, TranslateUpdateText(Language, text));
}

bool TOnlineUpdate::showMessage(uint8_t kind, const std::string& text) {
    if (MessageFunction)
        return MessageFunction(kind, text);
    auto standard = hook(&Hooks::standardMessage);
    return standard ? standard(kind, text) : false;
}

void TOnlineUpdate::openProductPage() {
    // The page opens in the browser: only a configured https address.
    if (isHttpsUrl(ProductPageUrl))
        OpenDocument(ProductPageUrl);
}

// --- prompts ---

namespace General::OnlineUpdate {

void SetMessageBox(TMessageBoxFunction function) {
    std::scoped_lock lock(hooks().mutex);
    hooks().messageBox = std::move(function);
}

void SetUpdateDialog(TUpdateDialogFunction function) {
    std::scoped_lock lock(hooks().mutex);
    hooks().updateDialog = std::move(function);
}

void SetStandardMessage(TStandardMessageFunction function) {
    std::scoped_lock lock(hooks().mutex);
    hooks().standardMessage = std::move(function);
}

static int32_t messageBox(TBoxKind kind, const std::string& html,
                          const std::vector<std::string>& buttons) {
    auto box = hook(&Hooks::messageBox);
    // Without a registered box the answer is -1, which is no button's index, so callers comparing
    // with 0 read it as a refusal.
    return box ? box(kind, "", html, buttons, -1, -1) : -1;
}

bool ShowNewVersionPrompt(const std::string& language, const std::string& productName,
                          const std::string& localVersion, const std::string& remoteVersion) {
    using namespace GUI::FormHtmlView;
    auto t = [&](const char* key) { return TranslateUpdateText(language, key); };
    // The pieces are escaped one by one because the markup between them must survive; the remote
    // version is text from the server.
    std::string html =
        FormatHtml(t("New version of %s is available!"), {productName}) + "<div class=\"detail\">" +
        HtmlEscape(t("Your version") + t(": ") + localVersion) + "<br>" +
        HtmlEscape(t("New version") + t(": ")) + "<b>" + HtmlEscape(remoteVersion) + "</b></div>";
    return messageBox(bkUpdate, html, {t("Download Now"), t("Later")}) == 0;
}

bool ShowUpdateMessage(const std::string& language, uint8_t kind, const std::string& text) {
    using GUI::FormHtmlView::TextToHtml;
    // Kinds 0 and 1 give true whatever the box returns, even with none registered; for kind 2 only
    // the first button does.
    switch (kind) {
    case 0:
        messageBox(bkInformation, TextToHtml(text), {});
        return true;
    case 1:
        messageBox(bkError, TextToHtml(text), {});
        return true;
    case 2:
        return messageBox(bkQuestion, TextToHtml(text),
                          {TranslateUpdateText(language, "Check Automatically"),
                           TranslateUpdateText(language, "Not Now")}) == 0;
    default:
        return true;
    }
}

} // namespace General::OnlineUpdate
