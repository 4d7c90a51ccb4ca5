// Runs the html5lib tokenizer suite. Adjacent character tokens are joined, parse errors are not
// compared, a missing DOCTYPE identifier equals an empty one, and the last start tag is set by
// tokenizing "<name>" before switching to the initial state.

#include "Glimra.HtmlTokenizer.h"

#include "TestSupport.h"
#include "XmlJson.Common.h"
#include "XmlJson.Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <map>
#include <string>
#include <vector>

namespace {

// "\uXXXX" escapes left in doubly escaped cases; false when one is a lone surrogate.
bool unescapeTwice(const std::string& text, std::string& out) {
    // Cleared before text is read, so text and out must be different strings.
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape takes six characters, i to i + 5; a backslash that does not begin one is
        // copied as it stands.
        if (text[i] != '\\' || i + 5 >= text.size() || text[i + 1] != 'u') {
            out.push_back(text[i]);
            continue;
        }
        uint32_t unit = uint32_t(std::stoul(text.substr(i + 2, 4), nullptr, 16));
        // Leaves i on the last hex digit, and the loop's own step moves past it.
        i += 5;
        // A low half met here has no high half before it, since pairs are consumed together below.
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // The second escape fills i + 1 to i + 6, its digits starting at i + 3.
            if (i + 6 >= text.size() || text[i + 1] != '\\' || text[i + 2] != 'u')
                return false;
            uint32_t low = uint32_t(std::stoul(text.substr(i + 3, 4), nullptr, 16));
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            // In hex, D83D and DE00 give 10000 + F400 + 200 = 1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            i += 6;
        }
        XmlJson::Common::AppendCodePoint(out, char32_t(unit));
    }
    return true;
}

// A missing member, a JSON null and any other non-string read as empty, which is what makes a
// missing DOCTYPE identifier equal an empty one.
std::string textOf(const TJsonNode* node) {
    return node && node->Kind == jnString ? node->Text : std::string();
}

// One token as a line, for both sides alike.
std::string expectedLine(const TJsonNode* token, bool doubleEscaped, bool& usable) {
    // usable is cleared here but not set, so one lone surrogate in any token marks the whole case;
    // the caller gives it its first value.
    auto text = [&](const TJsonNode* node) {
        std::string value = textOf(node), out;
        if (!doubleEscaped)
            return value;
        if (!unescapeTwice(value, out))
            usable = false;
        return out;
    };
    // A token is an array: its kind, then a name or text, then parts that depend on the kind.
    const TJsonNode* kind = token->FirstChild();
    const TJsonNode* a = kind->NextSibling();
    if (kind->Text == "DOCTYPE") {
        const TJsonNode* publicId = a->NextSibling();
        const TJsonNode* systemId = publicId->NextSibling();
        // The suite records correctness and the tokenizer ForceQuirks, so true here matches false
        // there.
        const TJsonNode* correct = systemId->NextSibling();
        return "DOCTYPE|" + text(a) + "|" + text(publicId) + "|" + text(systemId) + "|" +
               (correct->Text == "true" ? "ok" : "quirks");
    }
    if (kind->Text == "StartTag") {
        // Sorted by name, as in actualLines, so attribute order does not affect the comparison.
        std::map<std::string, std::string> attributes;
        const TJsonNode* list = a->NextSibling();
        for (const TJsonNode* m = list->FirstChild(); m; m = m->NextSibling())
            attributes[m->Name] = text(m);
        std::string line = "StartTag|" + text(a) + "|";
        for (const auto& [name, value] : attributes)
            line += name + "=" + value + ";";
        // The item after the attributes may be absent, which reads as not self-closing.
        const TJsonNode* selfClosing = list->NextSibling();
        return line + ((selfClosing && selfClosing->Text == "true") ? "|/" : "|");
    }
    if (kind->Text == "EndTag")
        return "EndTag|" + text(a);
    if (kind->Text == "Comment")
        return "Comment|" + text(a);
    return "Character|" + text(a);
}

std::vector<std::string> actualLines(const std::string& input, int32_t state,
                                     const std::string& lastStartTag) {
    // The start tag goes in front of the input, and the first NextToken consumes it before the
    // state is set. That order matters: the input proper must be read in the requested state, with
    // the tag already seen by the tokenizer.
    std::string text = lastStartTag.empty() ? input : "<" + lastStartTag + ">" + input;
    TGlimraTokenizer tokenizer(text);
    TGlimraToken token;
    if (!lastStartTag.empty())
        tokenizer.NextToken(token);
    tokenizer.SetState(state);
    tokenizer.SetAllowCdata(state == tsCdataSection);
    std::vector<std::string> lines;
    std::string characters;
    bool inCharacters = false;
    // Bounded so that a tokenizer that does not reach its end fails the test instead of hanging
    // it.
    for (int guard = 0; guard < 1000000; ++guard) {
        tokenizer.NextToken(token);
        if (token.Kind == tkCharacter) {
            // A NUL may arrive as code point 0 with no data; adding Data alone would lose it.
            if (token.CodePoint == 0 && token.Data.empty())
                characters.push_back('\0');
            else
                characters += token.Data;
            inCharacters = true;
            continue;
        }
        // Any other token ends the run of characters, the end of file included, so pending text is
        // written before it.
        if (inCharacters) {
            lines.push_back("Character|" + characters);
            characters.clear();
            inCharacters = false;
        }
        switch (token.Kind) {
        case tkDoctype:
            lines.push_back("DOCTYPE|" + token.Name + "|" + token.PublicId + "|" + token.SystemId +
                            "|" + (token.ForceQuirks ? "quirks" : "ok"));
            break;
        case tkStartTag: {
            std::map<std::string, std::string> attributes;
            for (const auto& attribute : token.Attributes)
                attributes[attribute.Name] = attribute.Value;
            // The map folds equal names together, so a smaller size means the token repeated one.
            EXPECT_EQ(attributes.size(), token.Attributes.size()) << "repeated attribute name";
            std::string line = "StartTag|" + token.Name + "|";
            for (const auto& [name, value] : attributes)
                line += name + "=" + value + ";";
            lines.push_back(line + (token.SelfClosing ? "|/" : "|"));
            break;
        }
        case tkEndTag:
            lines.push_back("EndTag|" + token.Name);
            break;
        case tkComment:
            lines.push_back("Comment|" + token.Data);
            break;
        default:
            return lines;
        }
    }
    ADD_FAILURE() << "no end of file";
    return lines;
}

// Gives -1 for a name not in the table, and runFile asserts against that, so a new state in the
// suite cannot pass unnoticed.
int32_t stateNamed(const std::string& name) {
    static const std::map<std::string, int32_t> states = {
        {"Data state", tsData},
        {"PLAINTEXT state", tsPlaintext},
        {"RCDATA state", tsRcdata},
        {"RAWTEXT state", tsRawtext},
        {"Script data state", tsScriptData},
        {"CDATA section state", tsCdataSection},
    };
    auto found = states.find(name);
    return found == states.end() ? -1 : found->second;
}

struct SuiteCounts {
    // Counts each starting state of a case, so one case may add several; skipped counts cases.
    int run = 0;
    int skipped = 0;
};

// A fatal assertion leaves only this function, so the remaining files still run.
void runFile(const std::string& path, SuiteCounts& counts) {
    TJsonDocument document;
    document.LoadFromString(TestSupport::ReadFile(path));
    const TJsonNode* tests = document.Root()->FindMember("tests");
    ASSERT_NE(tests, nullptr) << path;
    for (const TJsonNode* test = tests->FirstChild(); test; test = test->NextSibling()) {
        std::string description = textOf(test->FindMember("description"));
        const TJsonNode* flag = test->FindMember("doubleEscaped");
        bool doubleEscaped = flag && flag->Text == "true";
        bool usable = true;
        std::string input = textOf(test->FindMember("input"));
        if (doubleEscaped) {
            // A copy is needed because unescapeTwice empties its output before it reads.
            std::string raw = input;
            usable = unescapeTwice(raw, input);
        }
        std::vector<std::string> expected;
        std::string characters;
        bool inCharacters = false;
        // Joins adjacent character tokens as actualLines does, since both sides must split text
        // alike. "Character|" is 10 characters long, hence the substr below.
        for (const TJsonNode* token = test->FindMember("output")->FirstChild(); token;
             token = token->NextSibling()) {
            std::string line = expectedLine(token, doubleEscaped, usable);
            if (line.starts_with("Character|")) {
                characters += line.substr(10);
                inCharacters = true;
                continue;
            }
            if (inCharacters) {
                expected.push_back("Character|" + characters);
                characters.clear();
                inCharacters = false;
            }
            expected.push_back(line);
        }
        // No end of file token closes the suite's list, so text at its end is written here.
        if (inCharacters)
            expected.push_back("Character|" + characters);
        // Decided only after input and output have both been read, as either can hold a lone
        // surrogate.
        if (!usable) {
            ++counts.skipped;
            continue;
        }
        // Reads as empty when absent, which actualLines takes to mean that no tag goes in front.
        std::string lastStartTag = textOf(test->FindMember("lastStartTag"));
        std::vector<std::string> states;
        if (const TJsonNode* list = test->FindMember("initialStates"))
            for (const TJsonNode* s = list->FirstChild(); s; s = s->NextSibling())
                states.push_back(s->Text);
        // A case that names no state starts in the data state.
        if (states.empty())
            states.push_back("Data state");
        for (const auto& stateName : states) {
            SCOPED_TRACE(path + ": " + description + " [" + stateName + "]");
            int32_t state = stateNamed(stateName);
            ASSERT_GE(state, 0) << "unknown state " << stateName;
            EXPECT_EQ(actualLines(input, state, lastStartTag), expected);
            ++counts.run;
        }
    }
}

} // namespace

TEST(GlimraHtmlTokenizerHtml5libTest, PassesTokenizerSuite) {
    VELMORA_REQUIRE_TESTDATA("html5lib-tests/tokenizer", folder);
    std::vector<std::string> files;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            // xmlViolation.test describes an XML-compatible mode this tokenizer does not have.
            if (name.ends_with(".test") && name != "xmlViolation.test")
                files.push_back(folder + "/" + name);
        }
        closedir(dir);
    }
    // Directory order is unspecified, so the names are sorted. An empty folder fails below rather
    // than passing with nothing run.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    SuiteCounts counts;
    for (const auto& file : files)
        runFile(file, counts);
    std::printf("html5lib tokenizer: %d cases run, %d with lone surrogates skipped\n", counts.run,
                counts.skipped);
}
