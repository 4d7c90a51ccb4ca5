#include "Common.CmdLine.h"

#include <array>
#include <charconv>
#include <cstdlib>

namespace Common::CmdLine {

static std::vector<std::string> g_params;

void SetParams(std::vector<std::string> params) { g_params = std::move(params); }

const std::vector<std::string>& Params() { return g_params; }

static bool isOptionPrefix(char c) { return c == '-' || c == '/'; }

static char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

static bool sameName(std::string_view a, std::string_view b, bool ignoreCase) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (ignoreCase ? asciiLower(a[i]) != asciiLower(b[i]) : a[i] != b[i])
            return false;
    }
    return true;
}

bool GetSwitchValue(const std::string& name, std::string& value, bool ignoreCase, uint8_t flags) {
    return GetSwitchValue(g_params, name, value, ignoreCase, flags);
}

bool GetSwitchValue(const std::vector<std::string>& params, const std::string& name,
                    std::string& value, bool ignoreCase, uint8_t flags) {
    value.clear();
    for (size_t i = 0; i < params.size(); ++i) {
        const std::string& param = params[i];
        if (param.empty() || !isOptionPrefix(param[0]) || param.size() < 1 + name.size())
            continue;
        if (!sameName(std::string_view(param).substr(1, name.size()), name, ignoreCase))
            continue;
        if (param.size() > 1 + name.size()) {
            if ((flags & kValueAfterColon) && param[1 + name.size()] == ':') {
                value = param.substr(2 + name.size());
                return true;
            }
            continue; // a longer option that merely begins with the name
        }
        if ((flags & kValueAsNextParam) && i + 1 < params.size() &&
            (params[i + 1].empty() || !isOptionPrefix(params[i + 1][0])))
            value = params[i + 1];
        return true;
    }
    return false;
}

bool HasFlag(const std::vector<std::string>& params, const std::string& name) {
    for (const std::string& param : params) {
        if (param.size() == name.size() + 1 && isOptionPrefix(param[0]) &&
            param.compare(1, std::string::npos, name) == 0)
            return true;
    }
    return false;
}

namespace {

struct TField {
    std::string Text;
    bool Quoted = false;
};

std::vector<TField> splitFields(const std::string& text) {
    std::vector<TField> fields;
    if (text.empty())
        return fields;
    size_t pos = 0;
    while (true) {
        TField field;
        if (pos < text.size() && text[pos] == '"') {
            field.Quoted = true;
            ++pos;
            while (pos < text.size()) {
                if (text[pos] == '"') {
                    if (pos + 1 < text.size() && text[pos + 1] == '"') {
                        field.Text += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                field.Text += text[pos++];
            }
        }
        while (pos < text.size() && text[pos] != ':')
            field.Text += text[pos++];
        fields.push_back(std::move(field));
        if (pos >= text.size())
            break;
        ++pos; // the ":"; a trailing one gives a final empty field
    }
    return fields;
}

// A secret written env:NAME arrives as the unquoted field "env" and the name after it; both
// become one field holding the variable's value, so that secrets need not be on the command
// line, where every local user can read them. A quoted "env" stays literal.
std::string takeSecret(std::vector<TField>& fields, size_t index) {
    if (fields[index].Quoted || fields[index].Text != "env" || index + 1 >= fields.size())
        return fields[index].Text;
    const std::string name = fields[index + 1].Text;
    fields.erase(fields.begin() + std::ptrdiff_t(index) + 1);
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    if (!value)
        throw EConnectionStringError("Environment variable \"" + name + "\" is not set");
    fields[index].Text = value;
    return fields[index].Text;
}

} // namespace

std::vector<std::string> SplitConnectionFields(const std::string& text) {
    std::vector<std::string> out;
    for (TField& field : splitFields(text))
        out.push_back(std::move(field.Text));
    return out;
}

template <size_t N>
static int indexOfName(const std::array<const char*, N>& names, const std::string& text) {
    for (size_t i = 0; i < N; ++i) {
        if (sameName(names[i], text, true))
            return int(i);
    }
    return -1;
}

void ParseConnectionString(const std::string& text, TSNMPAuthInfo& target) {
    static constexpr std::array<const char*, 3> levelNames = {"noAuthNoPriv", "authNoPriv",
                                                              "authPriv"};
    static constexpr std::array<const char*, 7> hashNames = {"md5",    "sha1",   "sha256", "sha384",
                                                             "sha512", "sha224", "auto"};
    static constexpr std::array<const char*, 8> cipherNames = {
        "des", "3des", "aes", "aes192", "aes256", "aes192b", "aes256b", "auto"};

    std::vector<TField> fields = splitFields(text);
    if (fields.size() < 3)
        throw EConnectionStringError("Insufficient arguments");
    target.HostName = fields[0].Text;

    const std::string versionText = fields[1].Text;
    int64_t version = 0;
    const char* begin = versionText.data();
    const char* end = begin + versionText.size();
    if (begin != end && *begin == '+')
        ++begin;
    const auto parsed = std::from_chars(begin, end, version);
    if (versionText.empty() || parsed.ec != std::errc() || parsed.ptr != end)
        throw EConnectionStringError("Incorrect SNMP version number");
    switch (version) {
    case 1:
        target.Version = snmpV1;
        break;
    case 2:
        target.Version = snmpV2c;
        break;
    case 3:
        target.Version = snmpV3;
        break;
    default:
        throw EConnectionStringError("Incorrect SNMP version value");
    }
    if (target.Version != snmpV3) {
        target.Community = takeSecret(fields, 2);
        return;
    }

    target.UserName = fields[2].Text;
    if (fields.size() < 4)
        throw EConnectionStringError("Insufficient arguments");
    const int level = indexOfName(levelNames, fields[3].Text);
    if (level < 0)
        throw EConnectionStringError("Incorrect security mode");
    target.SecLevel = TSNMPSecLevel(level);
    size_t contextField = 4;
    if (target.SecLevel != snmpNoAuthNoPriv) {
        if (fields.size() < 6)
            throw EConnectionStringError("Insufficient arguments");
        const int hash = indexOfName(hashNames, fields[4].Text);
        if (hash < 0)
            throw EConnectionStringError("Incorrect hash name");
        target.AuthType = TSNMPAuthType(hash);
        target.AuthPass = takeSecret(fields, 5);
        contextField = 6;
    }
    if (target.SecLevel == snmpAuthPriv) {
        if (fields.size() < 8)
            throw EConnectionStringError("Insufficient arguments");
        const int cipher = indexOfName(cipherNames, fields[6].Text);
        if (cipher < 0)
            throw EConnectionStringError("Incorrect cipher name");
        target.PrivType = TSNMPPrivType(cipher);
        target.PrivPass = takeSecret(fields, 7);
        contextField = 8;
    }
    target.ContextName.clear();
    if (fields.size() > contextField)
        target.ContextName = fields[contextField].Text;
}

} // namespace Common::CmdLine
