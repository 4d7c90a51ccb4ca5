/*
 * Tests the online update from its translated texts and message boxes up to whole version checks
 * against a local nginx over HTTPS. A check fetches on its own thread and posts its outcome to
 * TMainQueue; the outcome takes effect only when the test calls RunOne on the main thread.
 * Message, prompt and page-opening callbacks are replaced by ones that record their arguments, so
 * after RunOne returns the tests can compare the records without locking. The peer tests share one
 * server and its access log, while queue and records are new for each test.
 */
#include "General.OnlineUpdate.h"

#include "NginxPeer.h"
#include "ScriptedServer.h"
#include "TestCertificates.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>

#include <sys/stat.h>

using namespace General::OnlineUpdate;

namespace {

// The main thread's queue of calls posted by the checking thread.
class TMainQueue {
public:
    // Called from the checking thread; the lock guards the deque against RunOne on the main
    // thread.
    void Post(std::function<void()> call) {
        std::scoped_lock lock(m_mutex);
        m_calls.push_back(std::move(call));
        m_ready.notify_one();
    }
    // Runs the next posted call; false when none came within the timeout.
    bool RunOne(std::chrono::milliseconds timeout = std::chrono::milliseconds(15000)) {
        std::function<void()> call;
        {
            std::unique_lock lock(m_mutex);
            // The predicate covers a call posted before the wait began as well as a spurious
            // wakeup.
            if (!m_ready.wait_for(lock, timeout, [&] { return !m_calls.empty(); }))
                return false;
            call = std::move(m_calls.front());
            m_calls.pop_front();
        }
        // Runs after the lock is released: m_mutex is not recursive, so a call that posted another
        // one would otherwise deadlock.
        call();
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_calls;
};

struct BoxCall {
    TBoxKind kind;
    std::string title, html;
    std::vector<std::string> buttons;
    // Kept exactly as passed in; ShowNewVersionPrompt is expected to pass -1 for both.
    int32_t defaultIndex, cancelIndex;
};

// Records every message box and answers with the next scripted choice (0 when none).
class TBoxRecorder {
public:
    TBoxRecorder() {
        // The installed function captures this, so the recorder must stay in place while it is
        // installed.
        SetMessageBox([this](TBoxKind kind, const std::string& title, const std::string& html,
                             const std::vector<std::string>& buttons, int32_t def, int32_t cancel) {
            Calls.push_back({kind, title, html, buttons, def, cancel});
            // Taken as the index of the pressed button, so a test has to set Choice before the
            // call that shows the box.
            return Choice;
        });
    }
    // Removes the hook that points to this object; a later box would otherwise write into a
    // destroyed recorder.
    ~TBoxRecorder() { SetMessageBox(nullptr); }
    std::vector<BoxCall> Calls;
    int32_t Choice = 0;
};

TEST(GeneralOnlineUpdateTest, TextTable) {
    const TUpdateTexts& table = UpdateTexts();
    size_t entries = 0;
    for (const auto& [language, texts] : table)
        entries += texts.size();
    // These totals pin the whole table: 463 + 32 = 495 texts in 33 languages. Adding or dropping a
    // text means changing them here too.
    EXPECT_EQ(table.size(), 33u);
    EXPECT_EQ(entries, 463u + 32u); // and the reply check's "sent no version" in 32 languages
    EXPECT_EQ(table.at("English").size(), 11u);
    for (const char* language :
         {"Chinese (Simplified)", "Chinese (Traditional)", "Japanese", "French"})
        EXPECT_EQ(table.at(language).size(), 16u) << language;
    EXPECT_EQ(table.at("Estonian").size(), 15u);
    // Every result a check shows reads in the user's language.
    for (const auto& [language, texts] : table) {
        // The keys are themselves the English texts, so the check below that the translation
        // differs from its key cannot hold for English.
        if (language == "English")
            continue;
        SCOPED_TRACE(language);
        for (const char* key : {"The update server sent no version",
                                "Unable to get version information from the server"}) {
            const std::string text = TranslateUpdateText(language, key);
            EXPECT_NE(text, key);
            EXPECT_FALSE(text.empty());
        }
    }

    const struct {
        const char* language;
        const char* key;
        const char* text;
    } cases[] = {
        {"English", "Update Found", "Update Found"},
        {"english", "Update Found", "Update Found"},
        {"Klingon", "Download Now", "Download Now"},
        {"German", "update found", "update found"},
        {"English", "Later", "Later"},
        {"German", "Later", "Später"},
        {"French", ": ", "\u00a0: "},
        {"Russian", ": ", ": "},
        {"Japanese", ": ", "\uFF1A"},
        {"English", ": ", ": "},
        {"Russian", "Your version", "Ваша версия"},
        {"German", "New version of %s is available!", "Eine neue Version von %s ist verfügbar!"},
        {"German", "The update server sent no version",
         "Der Update-Server hat keine Version gesendet"},
        {"English", "The update server sent no version", "The update server sent no version"},
    };
    // An unknown language or key falls back to the key itself, and keys match by case: German has
    // "Update Found" but returns "update found" unchanged. The separator ": " is translated as
    // well: French puts a no-break space before the colon and Japanese uses a full-width one.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + "/" + c.key);
        EXPECT_EQ(TranslateUpdateText(c.language, c.key), c.text);
    }
}

// Maps the message kind to the box shown. Kinds 0 and 1 are plain notices without buttons of their
// own, and kind 2 is a question whose second button gives false. The unknown kind 7 shows no box
// and still returns true.
TEST(GeneralOnlineUpdateTest, ShowUpdateMessageKinds) {
    const struct {
        uint8_t kind;
        int32_t choice;
        bool result;
        bool shown;
        TBoxKind boxKind;
        std::vector<std::string> buttons;
    } cases[] = {
        {0, 0, true, true, bkInformation, {}},
        {1, 0, true, true, bkError, {}},
        {2, 0, true, true, bkQuestion, {"Automatisch prüfen", "Nicht jetzt"}},
        {2, 1, false, true, bkQuestion, {"Automatisch prüfen", "Nicht jetzt"}},
        {7, 0, true, false, bkPlain, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        TBoxRecorder boxes;
        boxes.Choice = c.choice;
        EXPECT_EQ(ShowUpdateMessage("German", c.kind, "a  <b>\nline"), c.result);
        // ASSERT rather than EXPECT, because Calls[0] is read below and must exist.
        ASSERT_EQ(boxes.Calls.size(), c.shown ? 1u : 0u);
        if (!c.shown)
            continue;
        const BoxCall& call = boxes.Calls[0];
        EXPECT_EQ(call.kind, c.boxKind);
        EXPECT_EQ(call.title, "");
        // The message is treated as plain text: the second space becomes a no-break space, the tag
        // is escaped and the newline becomes a break.
        EXPECT_EQ(call.html, "a &nbsp;&lt;b&gt;<br>line");
        EXPECT_EQ(call.buttons, c.buttons);
    }
}

// Checks the complete HTML of the prompt. The product name and the new version are bold, and both
// version strings are escaped, so the ampersand in "1.0&1" shows as itself. Button 0 is the
// download and gives true; button 1 gives false.
TEST(GeneralOnlineUpdateTest, NewVersionPromptHtml) {
    const struct {
        const char* language;
        int32_t choice;
        bool result;
        std::string html;
        std::vector<std::string> buttons;
    } cases[] = {
        {"French",
         0,
         true,
         "Une nouvelle version de <b>Velmora</b> est disponible\u00a0!<div class=\"detail\">"
         "Votre version\u00a0: 1.0&amp;1<br>Nouvelle version\u00a0: "
         "<b>2.0&lt;b&gt;&quot;</b></div>",
         {"Télécharger maintenant", "Plus tard"}},
        {"English",
         1,
         false,
         "New version of <b>Velmora</b> is available!<div class=\"detail\">"
         "Your version: 1.0&amp;1<br>New version: <b>2.0&lt;b&gt;&quot;</b></div>",
         {"Download Now", "Later"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        TBoxRecorder boxes;
        boxes.Choice = c.choice;
        EXPECT_EQ(ShowNewVersionPrompt(c.language, "Velmora", "1.0&1", "2.0<b>\""), c.result);
        ASSERT_EQ(boxes.Calls.size(), 1u);
        EXPECT_EQ(boxes.Calls[0].kind, bkUpdate);
        EXPECT_EQ(boxes.Calls[0].title, "");
        EXPECT_EQ(boxes.Calls[0].html, c.html);
        EXPECT_EQ(boxes.Calls[0].buttons, c.buttons);
        EXPECT_EQ(boxes.Calls[0].defaultIndex, -1);
        EXPECT_EQ(boxes.Calls[0].cancelIndex, -1);
    }
}

// Pins which replies may count as a version. A bare "10" will do and suffixes with '-', '+', '.'
// or '_' are accepted, but spaces, markup, line breaks, NUL and non-ASCII bytes are refused. The
// length limit lies between the 64 and 65 character cases.
TEST(GeneralOnlineUpdateTest, OnlyVersionShapedRepliesAreVersions) {
    const struct {
        std::string text;
        bool version;
    } cases[] = {
        {"1.0.0", true},
        {"1.0.0-RC", true},
        {"2.4.1+build_7", true},
        {"10", true},
        {std::string(64, '1'), true},
        {std::string(65, '1'), false},
        {"", false},
        {"beta", false},
        {"1.0 beta", false},
        {"<html>1.0</html>", false},
        {"1.0\n<script>", false},
        {std::string("1.0\0", 4), false},
        {"1.0\xC3\xA9", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(General::OnlineUpdate::IsVersionText(c.text), c.version) << c.text;
}

TEST(GeneralOnlineUpdateTest, SettingsRoundTrip) {
    TestSupport::TTempDir dir;
    TOnlineUpdate update("", "");
    // A fixed day number makes the default date predictable.
    update.Today = [] { return 46000; };
    {
        TXMLIniFile settings(dir.File("settings.xml"));
        // Nothing has been saved yet, so this load yields the defaults: ask the user, no automatic
        // checks, and today as the last check date. With today as the date, the seven-day interval
        // starts now instead of being overdue at once.
        update.LoadSettings(settings);
    }
    EXPECT_TRUE(update.QueryForAutoCheck);
    EXPECT_FALSE(update.AutoCheckEnabled);
    EXPECT_EQ(update.LastAutoCheckDate, 46000);
    // Each value is set to something other than its default, so a setting that was not saved or
    // not loaded shows up below.
    update.QueryForAutoCheck = false;
    update.AutoCheckEnabled = true;
    update.LastAutoCheckDate = 45123;
    {
        // The block ends this settings object before another one opens the same path, so the
        // values read later have come through the file.
        TXMLIniFile settings(dir.File("settings.xml"));
        update.SaveSettings(settings);
        settings.UpdateFile();
    }
    TOnlineUpdate again("", "");
    TXMLIniFile settings(dir.File("settings.xml"));
    again.LoadSettings(settings);
    EXPECT_FALSE(again.QueryForAutoCheck);
    EXPECT_TRUE(again.AutoCheckEnabled);
    EXPECT_EQ(again.LastAutoCheckDate, 45123);
    // Also fixes the stored form: the date as a decimal day number and the flag as "1".
    EXPECT_EQ(settings.ReadString("AutoUpdate", "LastAutoCheckDate", ""), "45123");
    EXPECT_EQ(settings.ReadString("AutoUpdate", "AutoCheckEnabled", ""), "1");
}

TEST(GeneralOnlineUpdateTest, WithoutServerNothingIsFetched) {
    TMainQueue queue;
    TOnlineUpdate update("", "");
    std::vector<std::pair<uint8_t, std::string>> messages;
    update.MessageFunction = [&](uint8_t kind, const std::string& text) {
        messages.emplace_back(kind, text);
        return true;
    };
    update.PostToMainThread = [&](std::function<void()> call) { queue.Post(std::move(call)); };
    // With no URL configured, a silent check says nothing, while the manual one below reports the
    // problem directly, without a thread or a queued call.
    update.Check(true);
    EXPECT_TRUE(messages.empty());
    update.Check(false);
    EXPECT_EQ(update.Thread, nullptr);
    EXPECT_EQ(messages, (std::vector<std::pair<uint8_t, std::string>>{
                            {1, "No update server is configured"}}));
    // An unconfigured check does not count as done, unlike one that reached the fetch and failed.
    EXPECT_EQ(update.LastAutoCheckDate, 0);
}

// Holds the server as a static, started once for the suite, and the queue, records and adjustable
// inputs as members, which are new for each test.
class GeneralOnlineUpdatePeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A proxy taken from the environment would draw the requests away from the local server.
        for (const char* name :
             {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(name);
        s_nginx = new TestSupport::TNginxPeer();
        const std::string tls = s_nginx->Dir() + "/tls";
        std::string error;
        // The certificates must exist before nginx starts, since its configuration names them.
        // SSL_CERT_FILE then makes the test authority the trusted one, without which the HTTPS
        // requests would fail verification.
        ASSERT_TRUE(TestCertificates::Make(tls, error)) << error;
        ::setenv("SSL_CERT_FILE", (tls + "/ca.crt").c_str(), 1);
        // Serves the same directory on two ports, one plain and one with TLS, so that a plain HTTP
        // request could succeed if the checker sent one.
        ASSERT_TRUE(s_nginx->Start(R"(
server {
    listen 127.0.0.1:@PORT0@;
    root @DIR@/www;
}
server {
    listen 127.0.0.1:@PORT1@ ssl;
    root @DIR@/www;
    ssl_certificate @DIR@/tls/server.crt;
    ssl_certificate_key @DIR@/tls/server.key;
})")) << s_nginx->Error;
        const std::string dir = s_nginx->WwwDir() + "/products/velmora";
        ::mkdir((s_nginx->WwwDir() + "/products").c_str(), 0755);
        ::mkdir(dir.c_str(), 0755);
        // The trailing blank, CR and LF must be trimmed before comparing, as this has to equal the
        // local "1.0.0".
        TestSupport::WriteFile(dir + "/version.txt", "1.0.0 \r\n");
        TestSupport::WriteFile(dir + "/case.txt", "1.0.0-RC\n");
        TestSupport::WriteFile(dir + "/local.txt", "1.0.0-rc");
        // Only blanks, so nothing is left after trimming and the check must report a failed fetch,
        // not a new version.
        TestSupport::WriteFile(dir + "/empty.txt", " \r\n");
        // A captive portal's page in place of the version text.
        std::string portal = "<!DOCTYPE html><html><body>";
        // Grows the page to at least 1,000,000 bytes, so that the reply is oversized as well as no
        // version.
        while (portal.size() < 1000000)
            portal += "<p>Please sign in to use this network.</p>";
        TestSupport::WriteFile(dir + "/portal.txt", portal + "</body></html>");
    }
    static void TearDownTestSuite() {
        delete s_nginx;
        s_nginx = nullptr;
        ::unsetenv("SSL_CERT_FILE");
    }
    static std::string https(const std::string& path) {
        return "https://127.0.0.1:" + std::to_string(s_nginx->HttpsPort()) + path;
    }
    static std::string productPage() { return https("/products/velmora/"); }
    // nginx writes a request's line after it has answered: wait a bounded time for it.
    static bool accessLogHas(const std::string& text) {
        return TestSupport::WaitUntil(
            [&] { return s_nginx->AccessLog().find(text) != std::string::npos; },
            std::chrono::milliseconds(5000));
    }

    // Builds a checker whose clock, local version and user interface all come from the fixture.
    // Its callbacks capture the fixture, so the checker must not outlive the test; the tests keep
    // it in a local variable.
    std::unique_ptr<TOnlineUpdate> makeChecker(const std::string& path) {
        auto update = std::make_unique<TOnlineUpdate>(https(path), productPage());
        update->PostToMainThread = [this](std::function<void()> call) {
            queue.Post(std::move(call));
        };
        // Reads the member at call time, as do localVersion and downloadChosen below, so a test
        // can change them after creating the checker.
        update->Today = [this] { return today; };
        // Above 2,147,483,647, the largest signed 32-bit value, so a tick count narrowed to
        // int32_t would show up in the request as a negative number.
        update->Ticks = [] { return uint64_t(4000000000u); };
        update->ReadProductVersion = [this] { return localVersion; };
        update->OpenDocument = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        update->MessageFunction = [this](uint8_t kind, const std::string& text) {
            messages.emplace_back(kind, text);
            return true;
        };
        update->NewVersionFunction = [this](const std::string& local, const std::string& remote) {
            prompts.emplace_back(local, remote);
            // This answer decides whether the product page is opened.
            return downloadChosen;
        };
        return update;
    }
    // Needed by the tests that run several cases within one fixture object; without it, records of
    // one case would count in the next.
    void clearRecords() {
        messages.clear();
        prompts.clear();
        opened.clear();
    }

    static TestSupport::TNginxPeer* s_nginx;
    TMainQueue queue;
    int32_t today = 46000;
    std::string localVersion = "1.0.0";
    bool downloadChosen = false;
    std::vector<std::pair<uint8_t, std::string>> messages;
    std::vector<std::pair<std::string, std::string>> prompts;
    std::vector<std::string> opened;
};

TestSupport::TNginxPeer* GeneralOnlineUpdatePeer::s_nginx = nullptr;

using Messages = std::vector<std::pair<uint8_t, std::string>>;
using Prompts = std::vector<std::pair<std::string, std::string>>;

// Runs every outcome once manually and once silently. A silent check must suppress all messages,
// but a differing version prompts in both modes.
TEST_F(GeneralOnlineUpdatePeer, ResultCodesManualAndSilent) {
    const struct {
        const char* name;
        const char* path;
        // Null keeps the fixture's version "1.0.0"; otherwise it replaces the reader, either to
        // throw or to return an empty string.
        std::function<std::string()> local;
        bool ticksThrow;
        Messages manual;
        Prompts prompts;
    } cases[] = {
        {"same version, trailing blanks",
         "/products/velmora/version.txt",
         nullptr,
         false,
         {{0, "No new version is available at this time. You are using the latest version."}},
         {}},
        {"case differs", "/products/velmora/case.txt", nullptr, false, {}, {{"1.0.0", "1.0.0-RC"}}},
        {"404",
         "/products/velmora/missing.txt",
         nullptr,
         false,
         {{1, "Unable to get version information from the server"}},
         {}},
        {"blank version text",
         "/products/velmora/empty.txt",
         nullptr,
         false,
         {{1, "Unable to get version information from the server"}},
         {}},
        {"a megabyte of markup",
         "/products/velmora/portal.txt",
         nullptr,
         false,
         {{1, "The update server sent no version"}},
         {}},
        {"local version unreadable",
         "/products/velmora/version.txt",
         []() -> std::string { throw std::runtime_error("no version resource"); },
         false,
         {{1, "Unable to read local version information"}},
         {}},
        {"empty local version",
         "/products/velmora/version.txt",
         [] { return std::string(); },
         false,
         {{1, "Unable to read local version information"}},
         {}},
        {"other failure",
         "/products/velmora/version.txt",
         nullptr,
         true,
         {{1, "Unexpected exception occurred"}},
         {}},
    };
    for (const auto& c : cases) {
        for (bool silent : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (silent ? ", silent" : ", manual"));
            clearRecords();
            auto update = makeChecker(c.path);
            if (c.local)
                update->ReadProductVersion = c.local;
            // A failure outside the fetch and the version reading must still end in a normal
            // completion, with the general error text.
            if (c.ticksThrow)
                update->Ticks = []() -> uint64_t { throw std::logic_error("clock"); };
            update->AutoCheckEnabled = true;
            int checked = 0;
            update->OnChecked = [&](TOnlineUpdate&) { ++checked; };
            update->Check(silent);
            // Holds however fast the fetch is, because Thread is cleared by the queued call, which
            // has not run yet.
            ASSERT_NE(update->Thread, nullptr);
            ASSERT_TRUE(queue.RunOne());
            EXPECT_EQ(update->Thread, nullptr);
            // The date is set for failed checks too, so an unreachable server is not asked again
            // at once.
            EXPECT_EQ(update->LastAutoCheckDate, today);
            EXPECT_EQ(checked, 1);
            EXPECT_EQ(messages, silent ? Messages{} : c.manual);
            EXPECT_EQ(prompts, c.prompts);
            // downloadChosen is false here, so even the case that prompts must not open the page.
            EXPECT_TRUE(opened.empty());
        }
    }
}

TEST_F(GeneralOnlineUpdatePeer, AsksWithVersionAndTicksAndOpensThePage) {
    downloadChosen = true;
    // Differs from the server's "1.0.0-RC" only in case, which is enough to count as another
    // version.
    localVersion = "1.0.0-rc";
    auto update = makeChecker("/products/velmora/case.txt");
    update->Check(true);
    ASSERT_TRUE(queue.RunOne());
    EXPECT_EQ(prompts, (Prompts{{"1.0.0-rc", "1.0.0-RC"}}));
    EXPECT_EQ(opened, std::vector<std::string>{productPage()});
    // The request carries the local version and the tick count as query parameters; the ticks must
    // appear unsigned.
    EXPECT_TRUE(
        accessLogHas("GET /products/velmora/case.txt?ver=1.0.0-rc&random=4000000000 HTTP/1.1 200"))
        << s_nginx->AccessLog();
}

TEST_F(GeneralOnlineUpdatePeer, FrontEndPromptsThroughTheMessageBox) {
    TBoxRecorder boxes;
    auto update = makeChecker("/products/velmora/missing.txt");
    update->Language = "French";
    // Wires the checker to the real prompt functions, so outcome, translation and box are tested
    // together. Language is read when the message is shown.
    update->MessageFunction = [&](uint8_t kind, const std::string& text) {
        return ShowUpdateMessage(update->Language, kind, text);
    };
    update->NewVersionFunction = [&](const std::string& local, const std::string& remote) {
        return ShowNewVersionPrompt(update->Language, "Velmora", local, remote);
    };
    update->Check(false);
    ASSERT_TRUE(queue.RunOne());
    ASSERT_EQ(boxes.Calls.size(), 1u);
    EXPECT_EQ(boxes.Calls[0].kind, bkError);
    EXPECT_EQ(boxes.Calls[0].html,
              "Impossible d'obtenir les informations de version depuis le serveur");

    // The same checker is used again with another URL, which works because the first check has
    // completed and cleared Thread.
    update->VersionUrl = https("/products/velmora/case.txt");
    boxes.Choice = 1; // "Plus tard"
    update->Check(false);
    ASSERT_TRUE(queue.RunOne());
    ASSERT_EQ(boxes.Calls.size(), 2u);
    EXPECT_EQ(boxes.Calls[1].kind, bkUpdate);
    EXPECT_NE(boxes.Calls[1].html.find("Nouvelle version\u00a0: <b>1.0.0-RC</b>"),
              std::string::npos);
    // The second button makes the prompt return false, so the page stays closed.
    EXPECT_TRUE(opened.empty());
}

TEST_F(GeneralOnlineUpdatePeer, BuiltInDialogWithoutNewVersionFunction) {
    std::vector<std::string> dialogs;
    bool download = false;
    // The hook captures locals of this test and must be cleared before they go out of scope.
    SetUpdateDialog(
        [&](const std::string& local, const std::string& remote, const std::string& language) {
            dialogs.push_back(local + "|" + remote + "|" + language);
            return download;
        });
    auto update = makeChecker("/products/velmora/case.txt");
    // Without this callback the checker falls back to the update dialog and passes its language
    // along.
    update->NewVersionFunction = nullptr;
    update->Language = "German";
    // Declined first, then accepted: two dialogs appear but the page is opened once.
    for (bool choice : {false, true}) {
        download = choice;
        update->Check(true);
        ASSERT_TRUE(queue.RunOne());
    }
    SetUpdateDialog(nullptr);
    EXPECT_EQ(dialogs,
              (std::vector<std::string>{"1.0.0|1.0.0-RC|German", "1.0.0|1.0.0-RC|German"}));
    EXPECT_EQ(opened, std::vector<std::string>{productPage()});
}

// A check is due when the last date is more than seven days away in either direction. From day
// 46000, a distance of 7 is too short and 8 is enough, and a date 8 days ahead also triggers one,
// so a clock set back cannot block checks for long. Disabled checking wins over any distance.
TEST_F(GeneralOnlineUpdatePeer, AutomaticCheckAfterMoreThanSevenDays) {
    const struct {
        bool enabled;
        int32_t last;
        bool checks;
    } cases[] = {{true, 46000 - 7, false},
                 {true, 46000 - 8, true},
                 {true, 46000 + 8, true},
                 {true, 46000, false},
                 {false, 46000 - 30, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        clearRecords();
        auto update = makeChecker("/products/velmora/missing.txt");
        update->AutoCheckEnabled = c.enabled;
        update->LastAutoCheckDate = c.last;
        update->CheckAutomatically();
        // Thread is set before CheckAutomatically returns, so whether a check started can be seen
        // without waiting.
        EXPECT_EQ(update->Thread != nullptr, c.checks);
        if (!c.checks)
            continue;
        EXPECT_TRUE(update->Thread->Silent);
        ASSERT_TRUE(queue.RunOne());
        EXPECT_EQ(update->LastAutoCheckDate, 46000); // a failed check counts as done
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(GeneralOnlineUpdatePeer, ManualCheckDuringASilentOne) {
    // The marker in the query sets this request apart in the access log, which other tests fill
    // with requests for the same file.
    auto update = makeChecker("/products/velmora/version.txt?during");
    update->Check(true);
    std::shared_ptr<TOnlineThread> running = update->Thread;
    ASSERT_NE(running, nullptr);
    // Joins the running check instead of starting a second one and makes it report its result. The
    // silent call that follows must not turn it silent again.
    update->Check(false);
    update->Check(true);
    EXPECT_EQ(update->Thread, running);
    EXPECT_FALSE(running->Silent);
    ASSERT_TRUE(queue.RunOne());
    EXPECT_EQ(messages,
              (Messages{{0, "No new version is available at this time. You are using the latest "
                            "version."}}));
    // Only one completion may arrive, so the queue has to stay empty for a while.
    EXPECT_FALSE(queue.RunOne(std::chrono::milliseconds(200)));
    // Wait for the log line first; counting straight away could miss a request that nginx has
    // answered but not yet logged.
    EXPECT_TRUE(accessLogHas("version.txt?during")) << s_nginx->AccessLog();
    size_t requests = 0;
    // Counts the matches, moving one character past each so that the same one is not found again.
    for (size_t at = 0;
         (at = s_nginx->AccessLog().find("version.txt?during", at)) != std::string::npos; ++at)
        ++requests;
    EXPECT_EQ(requests, 1u);
}

TEST_F(GeneralOnlineUpdatePeer, FreedOwnerShowsNothing) {
    TSilentListener stall; // accepts the connection, never answers the TLS handshake
    auto update = makeChecker("/products/velmora/version.txt");
    // Points the checker at the stalled listener, so the transfer is still pending when its owner
    // is destroyed.
    update->VersionUrl = "https://127.0.0.1:" + std::to_string(stall.Port()) + "/version.txt";
    update->Check(false);
    // A weak pointer does not keep the thread object alive, so expired() below tells whether its
    // last owner has let go.
    std::weak_ptr<TOnlineThread> thread = update->Thread;
    update.reset(); // aborts the transfer and waits for the thread
    // Runs a call the thread may still have posted. Its return value is not checked: there may be
    // none, but one that exists must neither touch the destroyed owner nor show anything.
    queue.RunOne(std::chrono::milliseconds(2000));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(thread.expired());
}

// A plain HTTP address is reported like a failed fetch. The server does listen on that port, so
// the empty log shows that the checker never sent the request; no other test uses the name
// plain.txt.
TEST_F(GeneralOnlineUpdatePeer, OnlyHttpsIsAsked) {
    auto update = makeChecker("");
    update->VersionUrl =
        "http://127.0.0.1:" + std::to_string(s_nginx->HttpPort()) + "/products/velmora/plain.txt";
    update->Check(false);
    ASSERT_TRUE(queue.RunOne());
    EXPECT_EQ(messages, (Messages{{1, "Unable to get version information from the server"}}));
    EXPECT_EQ(s_nginx->AccessLog().find("plain.txt"), std::string::npos);
}

} // namespace
