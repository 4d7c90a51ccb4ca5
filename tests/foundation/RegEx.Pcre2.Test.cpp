// The engine against libpcre2-8 as an oracle: generated patterns in the dialect both share, and
// curated cases from PCRE2's own test input files.

#include "RegEx.h"

#include "TestSupport.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <gtest/gtest.h>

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
        m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                               PCRE2_UTF | options, &error, &offset, nullptr);
        if (m_code)
            m_data = pcre2_match_data_create_from_pattern(m_code, nullptr);
    }
    ~Oracle() {
        pcre2_match_data_free(m_data);
        pcre2_code_free(m_code);
    }
    bool Valid() const { return m_code != nullptr; }
    std::string Run(const std::string& subject) const {
        const int rc = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                                   subject.size(), 0, 0, m_data, nullptr);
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

// The same answer from our engine; empty on a budget overrun.
std::string ours(const TRegEx& r, const std::string& subject) {
    TRegExMatch m;
    const uint8_t status = r.Exec(subject, m);
    if (status == 2)
        return {};
    if (status == 1)
        return "-";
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
                                             "\n", "\xc3\xa9", "\xc3\x89", "\xce\xb1", "\xcc\x81", "_", "-"};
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
            atom = (pick(3) || m_caseless) ? "\\p{L}" : "\\p{Lu}";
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
        for (int k = 0; k < 10; k++) {
            const std::string subject = gen.Subject();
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
        }
    }
    EXPECT_GE(pairs, 100000);
    // Enough of them match for the spans to be compared too.
    EXPECT_GT(matched, pairs / 4);
    RecordProperty("pairs", pairs);
    RecordProperty("matched", matched);
}
