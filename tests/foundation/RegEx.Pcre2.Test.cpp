// The engine against libpcre2-8 as an oracle: generated patterns in the dialect both share (first
// match with all groups, and every match of an iteration), and the cases of PCRE2's own main and
// UTF-8 test files.

#include "RegEx.h"

#include "HexDigits.h"
#include "TestSupport.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The oracle's answer: "-" for no match, else "start,end" per group ("unset" for an unset one);
// empty when the oracle refused the pattern or hit its own limits.
class Oracle {
public:
    Oracle(const std::string& pattern, uint32_t options) {
        int error;
        PCRE2_SIZE offset;
        // Every line break counts as one here, CR LF included.
        pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
        pcre2_set_newline(context, PCRE2_NEWLINE_ANY);
        m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                               PCRE2_UTF | options, &error, &offset, context);
        pcre2_compile_context_free(context);
        if (m_code)
            m_data = pcre2_match_data_create_from_pattern(m_code, nullptr);
    }
    ~Oracle() {
        pcre2_match_data_free(m_data);
        pcre2_code_free(m_code);
    }
    bool Valid() const { return m_code != nullptr; }
    // Every match in turn, the way a global search moves on after an empty match.
    std::string RunAll(const std::string& subject) const {
        std::string out;
        size_t offset = 0;
        uint32_t options = 0;
        for (int n = 0; n < 20;) {
            const std::string one = Run(subject, offset, options);
            if (one.empty())
                return {};
            if (one == "-") {
                if (options == 0 || offset >= subject.size())
                    break;
                // After an empty match a CR LF pair is passed as one, as a global search does.
                if (subject.compare(offset, 2, "\r\n") == 0)
                    offset++;
                offset++;
                while (offset < subject.size() && (uint8_t(subject[offset]) & 0xC0) == 0x80)
                    offset++;
                options = 0;
                continue;
            }
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(m_data);
            out += one + ";";
            n++;
            options = ov[0] == ov[1] ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
            offset = ov[1];
        }
        return out;
    }
    std::string Run(const std::string& subject, size_t offset = 0, uint32_t options = 0) const {
        const int rc = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                                   subject.size(), offset, options, m_data, nullptr);
        if (rc == PCRE2_ERROR_NOMATCH)
            return "-";
        if (rc < 0)
            return {};
        uint32_t groups;
        pcre2_pattern_info(m_code, PCRE2_INFO_CAPTURECOUNT, &groups);
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(m_data);
        std::string out;
        for (uint32_t g = 0; g <= groups; g++) {
            if (g)
                out += " ";
            if (g >= uint32_t(rc) || ov[2 * g] == PCRE2_UNSET)
                out += "unset";
            else
                out += std::to_string(ov[2 * g]) + "," + std::to_string(ov[2 * g + 1]);
        }
        return out;
    }

private:
    pcre2_code* m_code = nullptr;
    pcre2_match_data* m_data = nullptr;
};

std::string spansOf(const TRegExMatch& m) {
    std::string out;
    for (size_t g = 0; g < m.Spans.size(); g++) {
        if (g)
            out += " ";
        if (m.Spans[g].Start == 0)
            out += "unset";
        else
            out += std::to_string(m.Spans[g].Start - 1) + "," +
                   std::to_string(m.Spans[g].Start - 1 + m.Spans[g].Length);
    }
    return out;
}

// Every match through NextMatch; empty on a budget overrun.
std::string oursAll(const TRegEx& r, const std::string& subject) {
    TRegExMatch m;
    std::string out;
    try {
        int n = 0;
        for (bool ok = r.Match(subject, m); ok && n < 20; ok = m.NextMatch(), n++)
            out += spansOf(m) + ";";
    } catch (const ERegExBudget&) {
        return {};
    }
    return out;
}

// The same answer from our engine; empty on a budget overrun.
std::string ours(const TRegEx& r, const std::string& subject) {
    TRegExMatch m;
    const uint8_t status = r.Exec(subject, m);
    if (status == 2)
        return {};
    return status == 1 ? "-" : spansOf(m);
}

// Random patterns over a small alphabet, using only constructs whose meaning both engines share.
class PatternGenerator {
public:
    explicit PatternGenerator(uint32_t seed) : m_rng(seed) {}

    std::string Pattern() {
        m_groups = 0;
        m_closed.clear();
        std::string p;
        const int flags = pick(8);
        m_caseless = flags == 0;
        if (m_caseless)
            p += "(?i)";
        else if (flags == 1)
            p += "(?m)";
        else if (flags == 2)
            p += "(?s)";
        p += alternation(0);
        return p;
    }

    std::string Subject() {
        static const char* const pieces[] = {"a", "a", "b", "b", "c", "A", "B", "1", "2", " ",
                                             "\n", "\r\n", "\r", "\xc3\xa9", "\xc3\x89", "\xce\xb1", "\xcc\x81", "_", "-"};
        std::string s;
        const int n = pick(14);
        for (int i = 0; i < n; i++)
            s += pieces[pick(sizeof pieces / sizeof *pieces)];
        return s;
    }

private:
    int pick(int n) { return int(m_rng() % uint32_t(n)); }

    std::string alternation(int depth) {
        std::string out = sequence(depth);
        while (pick(5) == 0)
            out += "|" + sequence(depth);
        return out;
    }

    std::string sequence(int depth) {
        std::string out;
        const int n = 1 + pick(4);
        for (int i = 0; i < n; i++)
            out += item(depth);
        return out;
    }

    std::string fixedAtom() {
        static const char* const atoms[] = {"a", "b", "c", "\xc3\xa9", "[ab]", "[^a]", "\\d", "\\w",
                                            "\\s", ".", "[a-c]", "\\W"};
        return atoms[pick(sizeof atoms / sizeof *atoms)];
    }

    std::string quantifier() {
        static const char* const qs[] = {"*", "+", "?", "{2}", "{1,3}", "{0,2}", "{2,}", "*?",
                                         "+?", "??", "{1,2}?", "*+", "++", "?+"};
        return qs[pick(sizeof qs / sizeof *qs)];
    }

    std::string item(int depth) {
        const int kind = pick(depth > 2 ? 12 : 22);
        std::string atom;
        bool quantifiable = true;
        switch (kind) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
            atom = fixedAtom();
            break;
        case 8:
            atom = pick(2) ? "^" : "$";
            quantifiable = false;
            break;
        case 9:
            atom = pick(2) ? "\\b" : "\\B";
            quantifiable = false;
            break;
        case 10:
            if (!m_closed.empty()) {
                atom = "\\" + std::to_string(m_closed[size_t(pick(int(m_closed.size())))]);
            } else {
                atom = "a";
            }
            break;
        case 11:
            // Caseless \p{Lu} also takes Ll and Lt here, unlike the oracle.
            if (pick(2))
                atom = (pick(3) || m_caseless) ? "\\p{L}" : "\\p{Lu}";
            else
                // No scripts: Unicode 16.0 gave U+0301 script extensions the oracle's data
                // lacks.
                atom = pick(2) ? "[\\p{Mn}\\d]" : "\\P{N}";
            break;
        case 12:
        case 13:
        case 14:
        case 15: {
            const int number = ++m_groups;
            atom = "(" + alternation(depth + 1) + ")";
            m_closed.push_back(number);
            break;
        }
        case 16:
        case 17:
            atom = "(?:" + alternation(depth + 1) + ")";
            break;
        case 18:
            atom = "(?>" + alternation(depth + 1) + ")";
            break;
        case 19:
            atom = std::string(pick(2) ? "(?=" : "(?!") + alternation(depth + 1) + ")";
            quantifiable = false;
            break;
        case 20: {
            std::string body = fixedAtom();
            if (pick(2))
                body += fixedAtom();
            if (pick(3) == 0)
                body += "|" + fixedAtom();
            atom = std::string(pick(2) ? "(?<=" : "(?<!") + body + ")";
            quantifiable = false;
            break;
        }
        default:
            atom = "\\X";
            break;
        }
        if (quantifiable && pick(3) == 0)
            atom += quantifier();
        return atom;
    }

    std::mt19937 m_rng;
    int m_groups = 0;
    bool m_caseless = false;
    std::vector<int> m_closed;
};

} // namespace

TEST(RegExPcre2Test, GeneratedPatternsAgreeWithPcre2) {
    PatternGenerator gen(20260101);
    int pairs = 0, disagreements = 0, matched = 0;
    for (int i = 0; pairs < 100000; i++) {
        const std::string pattern = gen.Pattern();
        Oracle oracle(pattern, 0);
        if (!oracle.Valid())
            continue;
        std::unique_ptr<TRegEx> r;
        try {
            r = std::make_unique<TRegEx>(pattern);
        } catch (const ERegExError& e) {
            ADD_FAILURE() << pattern << ": " << e.Message;
            if (++disagreements > 20)
                break;
            continue;
        }
        // A place between CR and LF is no line start or end here, unlike for the oracle.
        const bool lineAssertions = pattern.find_first_of("^$") != std::string::npos;
        for (int k = 0; k < 10; k++) {
            const std::string subject = gen.Subject();
            if (lineAssertions && subject.find("\r\n") != std::string::npos)
                continue;
            const std::string want = oracle.Run(subject), got = ours(*r, subject);
            if (want.empty() || got.empty())
                continue;
            pairs++;
            matched += want != "-";
            if (want != got) {
                ADD_FAILURE() << "pattern " << pattern << " subject \"" << subject << "\": pcre2 "
                              << want << ", ours " << got;
                if (++disagreements > 20)
                    return;
            }
            if (k == 0) {
                const std::string wantAll = oracle.RunAll(subject), gotAll = oursAll(*r, subject);
                if (!wantAll.empty() && !gotAll.empty() && wantAll != gotAll) {
                    ADD_FAILURE() << "all matches of " << pattern << " in \"" << subject
                                  << "\": pcre2 " << wantAll << ", ours " << gotAll;
                    if (++disagreements > 20)
                        return;
                }
            }
        }
    }
    EXPECT_GE(pairs, 100000);
    // Enough of them match for the spans to be compared too.
    EXPECT_GT(matched, pairs / 4);
    RecordProperty("pairs", pairs);
    RecordProperty("matched", matched);
}

namespace {

// One pattern of a pcre2test output file with its subjects and the expected output lines.
struct SuiteCase {
    std::string Pattern;
    std::string Modifiers;
    int Line = 0;
    std::vector<std::pair<std::string, std::vector<std::string>>> Subjects;
};

void appendCode(std::string& out, uint32_t c, bool utf) {
    if (!utf || c < 0x80) {
        out += char(c);
        return;
    }
    uint8_t buf[4];
    out.append(reinterpret_cast<const char*>(buf), size_t(RegEx::Unicode::EncodeUtf8(c, buf)));
}

// Undoes pcre2test's backslash escapes of a subject line; false for lines this reader does not
// handle (replication, modifiers).
bool unescapeSubject(const std::string& line, bool utf, std::string& out) {
    out.clear();
    for (size_t i = 0; i < line.size(); i++) {
        const char c = line[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= line.size())
            return false;
        const char d = line[i];
        switch (d) {
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'e': out += '\x1b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        case 'x': {
            if (i + 1 < line.size() && line[i + 1] == '{') {
                const size_t close = line.find('}', i);
                if (close == std::string::npos)
                    return false;
                uint32_t v = 0;
                for (size_t k = i + 2; k < close; k++)
                    v = v * 16 + uint32_t(HexDigits::valueOf(line[k]));
                if (!utf && v > 0xFF)
                    return false;
                appendCode(out, v, utf);
                i = close;
            } else {
                uint32_t v = 0;
                int n = 0;
                while (n < 2 && i + 1 < line.size() && HexDigits::valueOf(line[i + 1]) >= 0) {
                    v = v * 16 + uint32_t(HexDigits::valueOf(line[++i]));
                    n++;
                }
                out += char(v);
            }
            break;
        }
        case '=':
        case '[':
        case 'N':
        case 'o':
            return false;
        default:
            if (d >= '0' && d <= '7') {
                uint32_t v = 0;
                int n = 0;
                i--;
                while (n < 3 && i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '7') {
                    v = v * 8 + uint32_t(line[++i] - '0');
                    n++;
                }
                appendCode(out, v, utf);
            } else {
                out += d;
            }
        }
    }
    return true;
}

// pcre2test's way of printing captured text.
std::string printable(const std::string& s, bool utf) {
    std::string out;
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const auto* e = p + s.size();
    char buf[16];
    while (p < e) {
        uint32_t c = *p;
        int n = 1;
        if (utf)
            n = RegEx::Unicode::DecodeUtf8(p, e, c);
        if (c >= 0x20 && c <= 0x7E)
            out += char(c);
        else {
            std::snprintf(buf, sizeof buf, utf ? "\\x{%02x}" : "\\x%02x", c);
            out += buf;
        }
        p += n;
    }
    return out;
}

std::vector<SuiteCase> readSuite(const std::string& path) {
    std::ifstream in(path);
    std::vector<SuiteCase> cases;
    std::string line;
    int number = 0;
    bool skipping = false;
    SuiteCase* current = nullptr;
    while (std::getline(in, line)) {
        number++;
        if (line.rfind("#if", 0) == 0) {
            skipping = line.find('!') == std::string::npos;
            continue;
        }
        if (line.rfind("#endif", 0) == 0) {
            skipping = false;
            continue;
        }
        if (skipping || line.rfind("#", 0) == 0)
            continue;
        if (line.find_first_not_of(" \t") == std::string::npos) {
            current = nullptr;
            continue;
        }
        if (line[0] == '/' && !current) {
            line.erase(line.find_last_not_of(" \t") + 1);
            std::string text = line;
            // A pattern may run over several lines; it ends at an unescaped / and modifiers.
            for (;;) {
                size_t end = text.size();
                while (end > 1 && text[end - 1] != '/')
                    end--;
                size_t backslashes = 0;
                for (size_t k = end - 1; k > 0 && text[k - 1] == '\\'; k--)
                    backslashes++;
                if (end > 1 && backslashes % 2 == 0 &&
                    text.find_first_of(" /", end) == std::string::npos)
                    break;
                if (!std::getline(in, line))
                    return cases;
                number++;
                text += "\n" + line;
            }
            const size_t end = text.rfind('/');
            cases.push_back({text.substr(1, end - 1), text.substr(end + 1), number, {}});
            current = &cases.back();
            continue;
        }
        if (!current)
            continue;
        if (line.rfind("\\=", 0) == 0)
            continue;
        if (line.size() > 4 && line.compare(0, 4, "    ") == 0) {
            current->Subjects.push_back({line, {}});
            continue;
        }
        if (!current->Subjects.empty())
            current->Subjects.back().second.push_back(line);
    }
    return cases;
}

// " 0: text", "12: text".
bool isGroupLine(const std::string& e) {
    size_t i = e.find_first_not_of(' ');
    if (i == std::string::npos || !isdigit(uint8_t(e[i])))
        return false;
    while (i < e.size() && isdigit(uint8_t(e[i])))
        i++;
    return i < e.size() && e[i] == ':';
}

void runSuite(const std::string& file, bool utf) {
    VELMORA_REQUIRE_TESTDATA("pcre2/testdata/" + file, path);
    int compared = 0, refused = 0, failures = 0;
    for (const SuiteCase& c : readSuite(path)) {
        bool skip = false;
        TRegExOptions options = 0;
        std::string mods = c.Modifiers;
        if (mods.find("xx") != std::string::npos)
            continue; // white space inside classes is not ignored here
        for (const std::string allowed : {"utf", "ucp"}) {
            const size_t at = mods.find(allowed);
            if (at != std::string::npos) {
                if (allowed == "ucp")
                    options |= roUnicode;
                mods.erase(at, allowed.size());
            }
        }
        for (const char m : mods) {
            if (m == 'i')
                options |= roIgnoreCase;
            else if (m == 'm')
                options |= roMultiLine;
            else if (m == 's')
                options |= roDotAll;
            else if (m == 'x')
                options |= roExtended;
            else if (m != ',')
                skip = true; // a pcre2test or library option this engine does not offer
        }
        if (skip)
            continue;
        // Outside UTF mode the oracle reads bytes above 0x7F as characters; here they are
        // ill-formed UTF-8.
        if (!utf && std::any_of(c.Pattern.begin(), c.Pattern.end(),
                                [](char ch) { return uint8_t(ch) >= 0x80; }))
            continue;
        std::unique_ptr<TRegEx> r;
        try {
            r = std::make_unique<TRegEx>(c.Pattern, options);
        } catch (const ERegExError& e) {
            const bool pcre2Failed = !c.Subjects.empty() && !c.Subjects[0].second.empty() &&
                                     c.Subjects[0].second[0].rfind("Failed", 0) == 0;
            // Constructs this engine refuses by design (verbs, conditionals, callouts, branch
            // reset, \C, ...) say so in their message.
            if (e.Code == reNotSupported || pcre2Failed) {
                refused++;
                continue;
            }
            ADD_FAILURE() << file << ":" << c.Line << " /" << c.Pattern << "/ " << e.Message;
            failures++;
            continue;
        }
        for (const auto& [raw, expected] : c.Subjects) {
            std::string line = raw;
            line.erase(0, line.find_first_not_of(" \t"));
            line.erase(line.find_last_not_of(" \t") + 1);
            std::string subject;
            if (!unescapeSubject(line, utf, subject))
                continue;
            if (!utf && std::any_of(subject.begin(), subject.end(),
                                    [](char ch) { return uint8_t(ch) >= 0x80; }))
                continue;
            int64_t bad;
            if (utf && !RegEx::Unicode::ValidateUtf8(reinterpret_cast<const uint8_t*>(subject.data()),
                                                     int64_t(subject.size()), bad))
                continue; // the oracle refuses ill-formed subjects; here they are matched
            std::vector<std::string> want;
            for (const std::string& e : expected)
                if (e == "No match" || isGroupLine(e))
                    want.push_back(e);
            if (want.empty())
                continue;
            TRegExMatch m;
            const uint8_t status = r->Exec(subject, m);
            std::vector<std::string> got;
            if (status == 1)
                got.push_back("No match");
            else if (status == 0) {
                size_t last = 0;
                for (size_t g = 0; g < m.Spans.size(); g++)
                    if (m.Spans[g].Start > 0)
                        last = g;
                for (size_t g = 0; g <= last; g++) {
                    char label[16];
                    std::snprintf(label, sizeof label, "%2zu: ", g);
                    got.push_back(label + (m.Spans[g].Start > 0 ? printable(m.Group(int32_t(g)), utf)
                                                              : std::string("<unset>")));
                }
            } else {
                got.push_back("budget");
            }
            compared++;
            if (got != want) {
                std::string w, g;
                for (const auto& s : want)
                    w += "\n    " + s;
                for (const auto& s : got)
                    g += "\n    " + s;
                ADD_FAILURE() << file << ":" << c.Line << " /" << c.Pattern << "/" << c.Modifiers
                              << " subject " << line << "\n  pcre2:" << w << "\n  ours:" << g;
                if (++failures > 40)
                    return;
            }
        }
    }
    ::testing::Test::RecordProperty("compared", compared);
    ::testing::Test::RecordProperty("refused", refused);
    EXPECT_GT(compared, 500);
}

} // namespace

TEST(RegExPcre2Test, SuiteMainFeatures) { runSuite("testoutput1", false); }

TEST(RegExPcre2Test, SuiteUtf8AndProperties) { runSuite("testoutput4", true); }
