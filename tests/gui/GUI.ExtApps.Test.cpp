// External applications: the settings section and its defaults, the expansion of placeholders
// into an argument vector (hostile cell texts included) and the launch of real programs, which
// are recorder scripts placed first on PATH.

#include "GUI.ExtApps.h"

#include "Common.Config.h"
#include "GUI.DialogButtons.h"
#include "GUI.MessageBox.h"
#include "GUI.Types.h"
#include "GuiTestSupport.h"
#include "OSUtil.h"
#include "TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

using GUI::ExtApps::ExpandCommand;
using Args = std::vector<std::string>;

namespace {

// Scripts named like real programs, first on PATH while the object lives; each run leaves its
// arguments (NUL-separated) in "<dir>/<program>.log".
class TRecorders {
public:
    // The old PATH stays behind the new directory because the scripts themselves still need it to
    // find mv.
    TRecorders() : m_oldPath(std::getenv("PATH") ? std::getenv("PATH") : "") {
        for (const char* program : {"telnet", "ssh", "x-terminal-emulator", "xdg-open", "tool"}) {
            const std::string path = m_dir.File(program);
            std::ofstream script(path);
            // Each argument is closed by a NUL, so empty arguments and ones holding blanks or
            // newlines can be told apart afterwards. The list goes to a ".tmp" file and is then
            // renamed, so the log appears only when complete; Wait takes its mere existence as the
            // signal to read.
            script << "#!/bin/sh\n"
                   << "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" << path << ".tmp'\n"
                   << "mv '" << path << ".tmp' '" << path << ".log'\n";
            // The script has to be flushed and closed before anything runs it: Linux refuses to
            // execute a file that is still open for writing.
            script.close();
            ::chmod(path.c_str(), 0755);
        }
        ::setenv("PATH", (m_dir.Path() + ":" + m_oldPath).c_str(), 1);
    }
    // Runs before m_dir is destroyed, so PATH no longer names the directory when that member goes
    // away.
    ~TRecorders() { ::setenv("PATH", m_oldPath.c_str(), 1); }

    // The arguments the program got, waiting for its log; nullopt when it never ran.
    std::optional<Args> Wait(const std::string& program,
                             std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const std::string log = m_dir.File(program + ".log");
        // Polls while Qt events are processed, so work the launch leaves to the event loop can go
        // on during the wait.
        if (!GuiTestSupport::ProcessEventsUntil([&] { return std::filesystem::exists(log); },
                                                timeout))
            return std::nullopt;
        std::ifstream in(log, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        Args args;
        std::string arg;
        // Since NUL ends an argument and does not merely separate two, "a", NUL, NUL reads back as
        // {"a", ""}. A run without arguments gives an empty list, which differs from nullopt.
        while (std::getline(text, arg, '\0'))
            args.push_back(arg);
        // Removing the log lets the same program be awaited again; a later Wait would otherwise
        // return the arguments of the earlier run.
        std::filesystem::remove(log);
        return args;
    }
    bool Ran(const std::string& program) const {
        return std::filesystem::exists(m_dir.File(program + ".log"));
    }
    const std::string& Dir() const { return m_dir.Path(); }

private:
    TestSupport::TTempDir m_dir;
    std::string m_oldPath;
};

// Answers the prompt placeholders and counts the boxes.
class TPromptAnswers {
public:
    // Replaces the global prompt hook until destruction, so no box opens. The installed lambda
    // holds this object's address, so the object must stay in place while the hook is set. Each
    // call gets the same answers, however many names it asks for.
    explicit TPromptAnswers(Args answers, bool ok = true) : m_saved(GUI::ExtApps::PromptValues) {
        GUI::ExtApps::PromptValues = [this, answers, ok](const std::string& title,
                                                         const Args& names, Args& given) {
            Titles.push_back(title);
            Names.push_back(names);
            // Filled in even when ok is false, so a cancelled prompt still carries answers that
            // the caller has to ignore.
            given = answers;
            return ok;
        };
    }
    ~TPromptAnswers() { GUI::ExtApps::PromptValues = m_saved; }
    std::vector<std::string> Titles;
    std::vector<Args> Names;

private:
    GUI::ExtApps::TPromptFunction m_saved;
};

// The fixed name "Tool" is what the placeholder test expects as the prompt title.
TExtAppItem app(const std::string& execPath) {
    return TExtAppItem("Tool", execPath, 0);
}

} // namespace

TEST(ExtAppsTest, TemplatesSplitAtBlanksAndGroupInQuotes) {
    // Quotes group text without ending the argument, so x"b c"y is the single argument "xb cy",
    // and a lone "" still counts as an empty one. Inside quotes a doubled quote stands for one
    // quote character. A quote left open runs to the end of the line.
    const std::pair<std::string, Args> cases[] = {
        {"ping -t", {"ping", "-t"}},        {"  a\t b  ", {"a", "b"}},
        {"a \"b c\" d", {"a", "b c", "d"}}, {"a x\"b c\"y", {"a", "xb cy"}},
        {"a \"\" b", {"a", "", "b"}},       {"a \"say \"\"hi\"\"\"", {"a", "say \"hi\""}},
        {"a \"open", {"a", "open"}},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(ExpandCommand(app(line), "t", {}), expected);
    }
    try {
        ExpandCommand(app(" \t "), "t", {});
        ADD_FAILURE() << "accepted";
    } catch (const EInputFailed& error) {
        EXPECT_EQ(error.Message, "The command line is empty");
    }
}

TEST(ExtAppsTest, UrlsAndColumnPlaceholdersAreRecognised) {
    // A link needs a scheme that starts with a letter, in either case; a leading digit, an empty
    // scheme or a hyphen in it makes the line an ordinary command. A column placeholder needs at
    // least one character between its brackets and no newline, so "[]" is plain text while "[]]"
    // counts. Prompts in braces do not count as columns.
    const struct {
        const char* execPath;
        bool url;
        bool columns;
    } cases[] = {
        {"HTTPS://%0", true, false},  {"ssh %0", false, false},
        {"ssh://[Host]", true, true}, {"1http://x", false, false},
        {"://x", false, false},       {"telnet [IP address] {Port}", false, true},
        {"echo [] x", false, false},  {"echo [a\nb]", false, false},
        {"echo []]", false, true},    {"x-y://z", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.execPath);
        EXPECT_EQ(app(c.execPath).IsUrl(), c.url);
        EXPECT_EQ(app(c.execPath).HasColumnPlaceholders(), c.columns);
    }
}

TEST(ExtAppsTest, PlaceholdersExpandInsideTheirArgument) {
    const TCellValues row = {
        {"IP address", "10.1.1.1"}, {"Name", "core sw \"1\""}, {"Port", "Gi1/0/1"}};
    // The field prompts lists the expected calls of the hook, each with its names: {{"Port"}} is
    // one call asking for one name, and {} means the user is not asked at all. Spellings that
    // differ only in case share one question, put in the first spelling. A missing column leaves
    // an empty argument in place, so later arguments keep their position.
    const struct {
        const char* name;
        std::string execPath;
        Args answers;
        Args expected;
        std::vector<Args> prompts;
    } cases[] = {
        {"target", "ping %0 -t", {}, {"ping", "10.0.0.5", "-t"}, {}},
        {"column and prompt",
         "telnet [IP address] {Port}",
         {"2323"},
         {"telnet", "10.1.1.1", "2323"},
         {{"Port"}}},
        {"one prompt per name, any case",
         "tool {Port} {port} --p={PORT}",
         {"7"},
         {"tool", "7", "7", "--p=7"},
         {{"Port"}}},
        {"an answer with blanks", "tool {Who}", {"a b  c"}, {"tool", "a b  c"}, {{"Who"}}},
        {"a value with blanks and quotes", "tool [name]:x", {}, {"tool", "core sw \"1\":x"}, {}},
        {"column names in any case", "tool [ip ADDRESS]", {}, {"tool", "10.1.1.1"}, {}},
        {"a missing column", "tool [Nothing] end", {}, {"tool", "", "end"}, {}},
        {"quoted template", "tool \"[Port] on %0\"", {}, {"tool", "Gi1/0/1 on 10.0.0.5"}, {}},
        {"a value is not expanded again",
         "tool [Name]{A}",
         {"%0[Port]"},
         {"tool", "core sw \"1\"%0[Port]"},
         {{"A"}}},
        {"the program stays as written", "[Port] %0", {}, {"[Port]", "10.0.0.5"}, {}},
        {"link",
         "https://%0/x?q=[Name]&p={P}",
         {"a/b"},
         {"xdg-open", "https://10.0.0.5/x?q=core%20sw%20%221%22&p=a%2Fb"},
         {{"P"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so Names holds only the calls of this expansion.
        TPromptAnswers answers(c.answers);
        // Splitting comes before the values are put in, which is why blanks and quotes in a value
        // never add arguments. In a link the values are percent-encoded instead: the slash in
        // "a/b" becomes %2F.
        EXPECT_EQ(ExpandCommand(app(c.execPath), "10.0.0.5", row), c.expected);
        EXPECT_EQ(answers.Names, c.prompts);
        for (const std::string& title : answers.Titles)
            EXPECT_EQ(title, "Tool");
    }
}

TEST(ExtAppsTest, RefusedCellTextsNameTheirColumn) {
    // This answer begins with a dash on purpose: the rule against leading dashes applies to column
    // values, not to what the user types.
    TPromptAnswers answers({"-x"});
    // The dash rule looks at the finished argument: [Empty] has no column and expands to nothing,
    // so the dash from [Host] still comes first. Control characters are refused at any position in
    // a command argument. The NUL case passes an explicit length of 3, as a plain literal would
    // end after "a".
    const struct {
        std::string execPath;
        std::string value;
        std::string message;
    } cases[] = {
        {"ssh [Host]", "-oProxyCommand=x",
         "The value of column Host would start an argument "
         "with \"-\""},
        {"ssh [Empty][Host]", "-o", "The value of column Host would start an argument with \"-\""},
        {"ssh [Host]", "a\nb", "The value of column Host holds control characters"},
        {"ssh --x=[Host]", "a\tb", "The value of column Host holds control characters"},
        {"ssh x[Host]", std::string("a\0b", 3),
         "The value of column Host holds control characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.execPath + " " + c.value);
        try {
            ExpandCommand(app(c.execPath), "h", {{"Host", c.value}});
            ADD_FAILURE() << "accepted";
        } catch (const EInputFailed& error) {
            EXPECT_EQ(error.Message, c.message);
            // The HTML form of the message sets the column name in bold, while Message stays plain
            // text.
            EXPECT_NE(error.HtmlText.find("<b>Host</b>"), std::string::npos);
        }
    }
    // The user's own answers and values inside an argument pass.
    EXPECT_EQ(ExpandCommand(app("ssh --x=[Host] {P}"), "h", {{"Host", "-y"}}),
              (Args{"ssh", "--x=-y", "-x"}));
    // Neither rule stops a link: the newline is encoded as %0A, and the argument starts with the
    // scheme, not with the dash.
    EXPECT_EQ(ExpandCommand(app("http://[Host]/"), "h", {{"Host", "-y\n"}}),
              (Args{"xdg-open", "http://-y%0A/"}));
}

TEST(ExtAppsTest, TheSectionRoundTripsAndAnEmptyListComesBackAsTheDefaults) {
    TestSupport::TTempDir dir;
    const std::string file = dir.File("settings.xml");
    const Args defaultNames = {"As Web (HTTP)", "As Secure Web (HTTPS)", "As Secure Shell (SSH)",
                               "Ping Device"};
    const Args defaultCommands = {"http://%0", "https://%0", "x-terminal-emulator -e ssh %0",
                                  "x-terminal-emulator -e ping %0"};
    const auto names = [](const TExtAppList& list) {
        Args result;
        for (const auto& item : list.Items)
            result.push_back(item->Name);
        return result;
    };
    TExtAppList list;
    {
        TXMLIniFile ini(file);
        // The settings file does not exist yet, so this load has to supply the defaults.
        list.LoadFromIni(ini);
        EXPECT_EQ(names(list), defaultNames);
        Args commands;
        for (const auto& item : list.Items) {
            commands.push_back(item->ExecPath);
            EXPECT_EQ(item->ShortCut, 0);
        }
        EXPECT_EQ(commands, defaultCommands);

        list.Clear();
        list.Add("Telnet", "telnet [IP address] {Port}", 0x4000 | 0x8000 | 'P');
        list.Add("Web", "http://%0", 0);
        list.SaveToIni(ini);
        // Writes the settings to disk; the next block reads them through a new TXMLIniFile and so
        // tests the file, not memory.
        ini.UpdateFile();
    }
    {
        TXMLIniFile ini(file);
        EXPECT_EQ(ini.ReadString("Applications", "App0Name", ""), "Telnet");
        // 'P' is 0x50, so 0x4000 | 0x8000 | 0x50 gives 0xC050.
        EXPECT_EQ(ini.ReadInteger("Applications", "App0ShortCut", 0), 0xC050);
        TExtAppList read;
        read.LoadFromIni(ini);
        ASSERT_EQ(read.Count(), 2u);
        EXPECT_EQ(read[0].ExecPath, "telnet [IP address] {Port}");
        EXPECT_EQ(read[0].ShortCut, 0xC050);
        EXPECT_EQ(read[1].Name, "Web");

        // Saving an empty list leaves the old entries in the file, so a load must go by the stored
        // count and not by which names are present.
        read.Clear();
        read.SaveToIni(ini);
        ini.UpdateFile();
        EXPECT_EQ(ini.ReadString("Applications", "App1Name", ""), "Web"); // beyond the count
    }
    TXMLIniFile ini(file);
    TExtAppList again;
    // With nothing counted, the load falls back to the defaults although "Web" is still stored: an
    // empty list cannot be kept across a restart.
    again.LoadFromIni(ini);
    EXPECT_EQ(names(again), defaultNames);
}

TEST(ExtAppsGui, ProgramsGetTheTemplatesArgumentsOnly) {
    GuiTestSupport::Application();
    TRecorders recorders;
    // A file that would appear only if a shell evaluated the $(touch ...) value.
    const std::string marker = recorders.Dir() + "/m";
    const std::string big(65536, 'x');
    const struct {
        const char* name;
        std::string execPath;
        std::string value;
        Args expected;
    } cases[] = {
        {"telnet with a prompt", "telnet [IP address] {Port}", "10.1.1.1", {"10.1.1.1", "2323"}},
        {"quotes in a value",
         "ssh [IP address]",
         "a\" -oProxyCommand=x \"b",
         {"a\" -oProxyCommand=x \"b"}},
        {"command substitution",
         "ssh [IP address] %0",
         "$(touch " + marker + ")",
         {"$(touch " + marker + ")", "10.9.9.9"}},
        {"a semicolon", "tool [IP address]", ";", {";"}},
        {"64 KiB", "tool \"x [IP address]\"", big, {"x " + big}},
        {"the terminal default", "x-terminal-emulator -e ssh %0", "", {"-e", "ssh", "10.9.9.9"}},
    };
    // Only the first case has a prompt; the others never ask for this answer.
    TPromptAnswers answers({"2323"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TExtAppItem item("Tool", c.execPath, 0);
        item.Run("10.9.9.9", {{"IP address", c.value}});
        // The text up to the first blank is the program, which also names the log to wait for. The
        // expected lists leave it out because the scripts record only their arguments.
        const std::string program = c.execPath.substr(0, c.execPath.find(' '));
        EXPECT_EQ(recorders.Wait(program), c.expected);
    }
    // Checked after each case has been awaited, when a substituted command would already have run.
    EXPECT_FALSE(std::filesystem::exists(marker));
    // A log can appear shortly before its script exits, so the count of running children may need
    // more event processing to reach zero.
    EXPECT_TRUE(
        GuiTestSupport::ProcessEventsUntil([] { return GUI::ExtApps::RunningChildren() == 0; }));
}

TEST(ExtAppsGui, LinksGoToXdgOpenOnTheirScheme) {
    GuiTestSupport::Application();
    TRecorders recorders;
    TPromptAnswers answers({"x y"});
    // The cell holds characters that could start a new path, query or fragment. Encoded, they
    // remain part of the value of h, and the host is still the target. The scheme keeps its
    // capitals, and the blank in the answer becomes %20.
    TExtAppItem("Web", "HTTPS://%0/{Path}?h=[Host]", 0)
        .Run("10.0.0.1", {{"Host", "evil.example/?a=1#javascript:x"}});
    EXPECT_EQ(recorders.Wait("xdg-open"),
              (Args{"HTTPS://10.0.0.1/x%20y?h=evil.example%2F%3Fa%3D1%23javascript%3Ax"}));
}

TEST(ExtAppsGui, CancelledPromptsAndMissingProgramsStartNothing) {
    GuiTestSupport::Application();
    TRecorders recorders;
    {
        TPromptAnswers answers({"23"}, false);
        EXPECT_THROW(TExtAppItem("T", "telnet %0 {Port}", 0).Run("h", {}), EAbort);
        // One recorded call shows that the abort came from the declined prompt and not from an
        // earlier step.
        EXPECT_EQ(answers.Names.size(), 1u);
    }
    try {
        TExtAppItem("T", "velmora-no-such-program %0", 0).Run("h", {});
        ADD_FAILURE() << "started";
    } catch (const EOSError& error) {
        // The failed start is reported by Run itself, with the system error in both the text and
        // the code.
        EXPECT_EQ(error.Message, "Cannot start velmora-no-such-program: No such file or directory");
        EXPECT_EQ(error.Code, ENOENT);
    }
    // That telnet was not started can only be seen by giving it time to leave a log; 300 ms keeps
    // the test short.
    EXPECT_FALSE(recorders.Wait("telnet", std::chrono::milliseconds(300)));
}

TEST(ExtAppsGui, PromptsAskInOnePlainBoxWithALabelPerName) {
    GuiTestSupport::Application();
    const struct {
        bool ok;
        Args expected;
    } cases[] = {{true, {"tool", "sw 1", "23", "sw 1"}}, {false, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ok);
        std::vector<std::string> labels;
        std::string title;
        // The real prompt is used here, and ExpandCommand blocks until its box closes. The timer
        // is therefore set first and fires in the event loop of the box, where it plays the user.
        // Its captures by reference hold because it runs before the call returns.
        QTimer::singleShot(0, [&] {
            GuiTestSupport::ProcessEventsUntil(
                [] { return dynamic_cast<TfmBox*>(QApplication::activeModalWidget()); });
            auto* box = dynamic_cast<TfmBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle().toStdString();
            // The texts are copied now because the checks come after the box has closed.
            for (const QLabel* label : box->Labels)
                labels.push_back(label->text().toStdString());
            // Fields follow the first appearance of each name, so Host is 0 and Port is 1; {host}
            // adds no field and reuses the first answer. The blank in "sw 1" must not split the
            // argument.
            box->Edits[0]->setText("sw 1");
            box->Edits[1]->setText("23");
            // Button 0 accepts the answers, button 1 cancels.
            box->Buttons[c.ok ? 0 : 1]->click();
        });
        // The outcome must match the button: a normal return is right only after accepting, EAbort
        // only after cancelling. The empty expected list of the cancelled case is therefore never
        // a valid result.
        try {
            EXPECT_EQ(ExpandCommand(TExtAppItem("Telnet", "tool {Host} {Port} {host}", 0), "h", {}),
                      c.expected);
            EXPECT_TRUE(c.ok);
        } catch (const EAbort&) {
            EXPECT_FALSE(c.ok);
        }
        EXPECT_EQ(title, "Telnet");
        EXPECT_EQ(labels, (std::vector<std::string>{"Host", "Port"}));
    }
}
