#include "GUI.ExtApps.h"

#include "Common.Config.h"
#include "GUI.AppStart.h"
#include "GUI.MessageBox.h"
#include "GUI.Types.h"
#include "OSUtil.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using GUI::AppStart::Translate;

// On Linux "ping -t" sets a TTL and ssh:// seldom has a handler; both run in a terminal.
const struct {
    const char* Name;
    const char* Command;
} kDefaults[] = {
    {"As Web (HTTP)", "http://%0"},
    {"As Secure Web (HTTPS)", "https://%0"},
    {"As Secure Shell (SSH)", "x-terminal-emulator -e ssh %0"},
    {"Ping Device", "x-terminal-emulator -e ping %0"},
};

enum class TokenKind { Literal, Column, Prompt, Target };

struct TToken {
    TokenKind Kind;
    std::string Text; // the literal, or the placeholder's name
};

// The end of a placeholder opened at Open: the first Close after at least one character of
// the same line; npos when there is none.
size_t placeholderEnd(const std::string& text, size_t open, char close) {
    for (size_t k = open + 1; k < text.size(); ++k) {
        if (text[k] == '\n')
            return std::string::npos;
        if (text[k] == close && k > open + 1)
            return k;
    }
    return std::string::npos;
}

// A placeholder at Text[I]: its token, with I moved past it; false for plain text.
bool takePlaceholder(const std::string& text, size_t& i, TToken& token) {
    const char c = text[i];
    if (c == '[' || c == '{') {
        const size_t end = placeholderEnd(text, i, c == '[' ? ']' : '}');
        if (end == std::string::npos)
            return false;
        token = {c == '[' ? TokenKind::Column : TokenKind::Prompt, text.substr(i + 1, end - i - 1)};
        i = end + 1;
        return true;
    }
    if (c == '%' && i + 1 < text.size() && text[i + 1] == '0') {
        token = {TokenKind::Target, {}};
        i += 2;
        return true;
    }
    return false;
}

// "[column]", "{prompt}" and "%0", left to right; everything else literal.
std::vector<TToken> tokenize(const std::string& text) {
    std::vector<TToken> tokens;
    std::string literal;
    for (size_t i = 0; i < text.size();) {
        TToken token;
        if (takePlaceholder(text, i, token)) {
            if (!literal.empty())
                tokens.push_back({TokenKind::Literal, std::move(literal)});
            literal.clear();
            tokens.push_back(std::move(token));
        } else {
            literal += text[i++];
        }
    }
    if (!literal.empty())
        tokens.push_back({TokenKind::Literal, std::move(literal)});
    return tokens;
}

// The template's arguments as tokens: blanks separate, double quotes group ("" inside quotes
// is one quote). Placeholders are taken whole first, so "[IP address]" stays one.
std::vector<std::vector<TToken>> splitTemplate(const std::string& text) {
    std::vector<std::vector<TToken>> arguments;
    std::vector<TToken> current;
    std::string literal;
    bool inArgument = false, quoted = false;
    const auto flushLiteral = [&] {
        if (!literal.empty())
            current.push_back({TokenKind::Literal, std::move(literal)});
        literal.clear();
    };
    for (size_t i = 0; i < text.size();) {
        TToken token;
        if (takePlaceholder(text, i, token)) {
            flushLiteral();
            current.push_back(std::move(token));
            inArgument = true;
            continue;
        }
        const char c = text[i++];
        if (quoted) {
            if (c != '"')
                literal += c;
            else if (i < text.size() && text[i] == '"')
                literal += text[i++];
            else
                quoted = false;
        } else if (c == ' ' || c == '\t') {
            flushLiteral();
            if (inArgument)
                arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
        } else {
            inArgument = true;
            if (c == '"')
                quoted = true;
            else
                literal += c;
        }
    }
    flushLiteral();
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

// A word as written, placeholders included.
std::string writtenText(const std::vector<TToken>& tokens) {
    std::string text;
    for (const TToken& token : tokens) {
        switch (token.Kind) {
        case TokenKind::Literal:
            text += token.Text;
            break;
        case TokenKind::Column:
            text += "[" + token.Text + "]";
            break;
        case TokenKind::Prompt:
            text += "{" + token.Text + "}";
            break;
        case TokenKind::Target:
            text += "%0";
            break;
        }
    }
    return text;
}

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = char(std::tolower(uint8_t(c)));
    return text;
}

std::string cellValue(const TCellValues& values, const std::string& name) {
    for (const auto& [caption, value] : values)
        if (strcasecmp(caption.c_str(), name.c_str()) == 0)
            return value;
    return {};
}

std::string percentEncode(const std::string& value) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : value) {
        const auto byte = uint8_t(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 15];
        }
    }
    return encoded;
}

bool hasControlCharacters(const std::string& value) {
    return std::any_of(value.begin(), value.end(),
                       [](char c) { return uint8_t(c) < 0x20 || uint8_t(c) == 0x7F; });
}

// Builds one argument (or the whole link) from its tokens; prompt answers by lower-case name.
std::string expandTokens(const std::vector<TToken>& tokens, const std::string& target,
                         const TCellValues& values,
                         const std::map<std::string, std::string>& answers, bool url) {
    std::string out;
    for (const TToken& token : tokens) {
        switch (token.Kind) {
        case TokenKind::Literal:
            out += token.Text;
            break;
        case TokenKind::Target:
            out += target;
            break;
        case TokenKind::Prompt: {
            const auto found = answers.find(lowerCase(token.Text));
            const std::string answer = found == answers.end() ? "" : found->second;
            out += url ? percentEncode(answer) : answer;
            break;
        }
        case TokenKind::Column: {
            const std::string value = cellValue(values, token.Text);
            if (url) {
                out += percentEncode(value);
                break;
            }
            // Cell texts come from devices and name services: no options, no line breaks.
            if (hasControlCharacters(value))
                throw EInputFailed::CreateFmt(
                    Translate("The value of column %s holds control characters"), {token.Text});
            if (out.empty() && !value.empty() && value[0] == '-')
                throw EInputFailed::CreateFmt(
                    Translate("The value of column %s would start an argument with \"-\""),
                    {token.Text});
            out += value;
            break;
        }
        }
    }
    return out;
}

// The distinct prompt names (case ignored) in order of first appearance.
void collectPrompts(const std::vector<TToken>& tokens, std::vector<std::string>& names) {
    for (const TToken& token : tokens) {
        if (token.Kind != TokenKind::Prompt)
            continue;
        const bool known = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return strcasecmp(n.c_str(), token.Text.c_str()) == 0;
        });
        if (!known)
            names.push_back(token.Text);
    }
}

std::string schemeOf(const std::string& url) {
    return lowerCase(url.substr(0, url.find("://")));
}

// One plain box titled with the application, a field labelled with each name.
bool askInBox(const std::string& title, const std::vector<std::string>& names,
              std::vector<std::string>& answers) {
    TBoxSpec spec;
    GUI::MessageBox::InitBoxSpec(spec, bkPlain, title, "");
    for (const std::string& name : names)
        spec.Inputs.push_back({name, "", false});
    TBoxResult result;
    GUI::MessageBox::ShowBoxSpec(result, spec, nullptr);
    if (result.Button != 0)
        return false;
    answers = result.Values;
    return true;
}

std::vector<pid_t>& children() {
    static std::vector<pid_t> running;
    return running;
}

void reapChildren() {
    std::erase_if(children(), [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// Polls for ended children while any is left; started on the GUI thread's event loop.
void scheduleReaping() {
    static QTimer* timer = nullptr;
    if (!qApp)
        return;
    if (!timer) {
        timer = new QTimer(qApp);
        timer->setInterval(200);
        QObject::connect(timer, &QTimer::timeout, [] {
            reapChildren();
            if (children().empty())
                timer->stop();
        });
    }
    if (!children().empty() && !timer->isActive())
        timer->start();
}

} // namespace

bool TExtAppItem::IsUrl() const {
    size_t letters = 0;
    while (letters < ExecPath.size() && std::isalpha(uint8_t(ExecPath[letters])) &&
           uint8_t(ExecPath[letters]) < 0x80)
        ++letters;
    return letters > 0 && ExecPath.compare(letters, 3, "://") == 0;
}

bool TExtAppItem::HasColumnPlaceholders() const {
    for (size_t i = 0; i < ExecPath.size(); ++i)
        if (ExecPath[i] == '[' && placeholderEnd(ExecPath, i, ']') != std::string::npos)
            return true;
    return false;
}

void TExtAppItem::Run(const std::string& target, const TCellValues& values) const {
    GUI::ExtApps::Launch(GUI::ExtApps::ExpandCommand(*this, target, values));
}

void TExtAppList::Add(const std::string& name, const std::string& command, TShortCut shortCut) {
    Items.push_back(std::make_unique<TExtAppItem>(name, command, shortCut));
}

void TExtAppList::AddDefaults() {
    for (const auto& entry : kDefaults)
        Add(entry.Name, entry.Command, 0);
}

void TExtAppList::LoadFromIni(const TCustomIniFile& ini) {
    Clear();
    const int32_t count = ini.ReadCount("Applications", "Count");
    for (int32_t i = 0; i < count; ++i) {
        const std::string key = "App" + std::to_string(i);
        Add(ini.ReadString("Applications", key + "Name", ""),
            ini.ReadString("Applications", key + "ExecPath", ""),
            TShortCut(ini.ReadInteger("Applications", key + "ShortCut", 0)));
    }
    if (count <= 0)
        AddDefaults();
}

void TExtAppList::SaveToIni(TCustomIniFile& ini) const {
    ini.WriteInteger("Applications", "Count", int32_t(Items.size()));
    for (size_t i = 0; i < Items.size(); ++i) {
        const std::string key = "App" + std::to_string(i);
        ini.WriteString("Applications", key + "Name", Items[i]->Name);
        ini.WriteString("Applications", key + "ExecPath", Items[i]->ExecPath);
        ini.WriteInteger("Applications", key + "ShortCut", Items[i]->ShortCut);
    }
}

namespace GUI::ExtApps {

TPromptFunction PromptValues = askInBox;

TExtAppList& ExtApps() {
    static TExtAppList list = [] {
        TExtAppList defaults;
        defaults.AddDefaults();
        return defaults;
    }();
    return list;
}

std::vector<std::string> ExpandCommand(const TExtAppItem& item, const std::string& target,
                                       const TCellValues& values) {
    const bool url = item.IsUrl();
    std::vector<std::vector<TToken>> parts;
    std::string program;
    if (url) {
        parts.push_back(tokenize(item.ExecPath));
    } else {
        parts = splitTemplate(item.ExecPath);
        if (parts.empty())
            throw EInputFailed(Translate("The command line is empty"));
        program = writtenText(parts[0]);
        parts.erase(parts.begin());
    }

    std::vector<std::string> names;
    for (const auto& tokens : parts)
        collectPrompts(tokens, names);
    std::map<std::string, std::string> answers;
    if (!names.empty()) {
        std::vector<std::string> given;
        if (!PromptValues || !PromptValues(Translate(item.Name), names, given))
            throw EAbort();
        for (size_t i = 0; i < names.size(); ++i)
            answers[lowerCase(names[i])] = i < given.size() ? given[i] : "";
    }

    if (url) {
        const std::string link = expandTokens(parts[0], target, values, answers, true);
        if (schemeOf(link) != schemeOf(item.ExecPath))
            throw EInputFailed(Translate("The link would change its scheme"));
        return {"xdg-open", link};
    }
    std::vector<std::string> argv{program};
    for (const auto& tokens : parts)
        argv.push_back(expandTokens(tokens, target, values, answers, false));
    return argv;
}

void Launch(const std::vector<std::string>& argv) {
    if (argv.empty())
        return;
    reapChildren();
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, args[0], nullptr, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        throw EOSError(
            GUI::AppStart::TranslateFormat("Cannot start %s: %s", {argv[0], std::strerror(error)}),
            error);
    children().push_back(pid);
    scheduleReaping();
}

size_t RunningChildren() {
    reapChildren();
    return children().size();
}

} // namespace GUI::ExtApps
