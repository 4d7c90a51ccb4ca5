// The public css-parsing-tests suite, read in place. Our results are written in the suite's JSON
// notation and compared with the expected values; the cases where this engine deliberately
// differs are listed, with the reason, in data/css-parsing-tests.departures.

#include "Glimra.CssParser.h"
#include "Glimra.Utf8.h"
#include "Glimra.WebColor.h"
#include "TestSupport.h"
#include "XmlJson.Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

using namespace Glimra::CssParser;
using namespace Glimra::CssTokenizer;

namespace {

// The result includes the surrounding quotes, so callers paste it straight between brackets and
// commas.
std::string jsonText(std::string_view text) { return XmlJson::Json::EscapeString(text); }

// Used for expected and actual numbers alike, so "1.0" and "1" give the same text and both sides
// are rounded to six significant digits.
std::string numberText(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", value);
    return buf;
}

// Canonical text of an expected value; number reprs are left out (we keep no repr for units).
std::string canonical(const TJsonNode* node) {
    // Scalars return at once. What is left is written as an array, child by child, through
    // recursion.
    switch (node->Kind) {
    case jnNull:
        return "null";
    case jnBoolean:
        return node->Text;
    case jnNumber:
        return numberText(std::strtod(node->Text.c_str(), nullptr));
    case jnString:
        return jsonText(node->Text);
    default:
        break;
    }
    std::string out = "[";
    // An array that starts with one of these three names holds the number's source text at index
    // 1. It is replaced by an empty string, as serialize does for our tokens: ["number", "+1.0",
    // 1, "integer"] becomes ["number","",1,"integer"].
    bool numeric = node->FirstChild() && node->FirstChild()->Kind == jnString &&
                   (node->FirstChild()->Text == "number" ||
                    node->FirstChild()->Text == "percentage" ||
                    node->FirstChild()->Text == "dimension");
    int index = 0;
    for (const TJsonNode* child = node->FirstChild(); child; child = child->NextSibling(), ++index) {
        if (index > 0)
            out += ",";
        out += numeric && index == 1 ? "\"\"" : canonical(child);
    }
    return out + "]";
}

// Declared ahead because tokens and token lists call each other: a function or block token
// serializes its children, which are a list again.
std::string serialize(const TGlimraCssTokenList& tokens);

std::string serialize(const TGlimraCssToken& t) {
    // Built for every token but used by the three numeric kinds only.
    std::string type = t.IsFloat ? "\"number\"" : "\"integer\"";
    switch (t.Kind) {
    case kIdent:
        return "[\"ident\"," + jsonText(t.Name) + "]";
    case kAtKeyword:
        return "[\"at-keyword\"," + jsonText(t.Name) + "]";
    case kHash:
        return "[\"hash\"," + jsonText(t.Name) + (t.IsIdHash ? ",\"id\"]" : ",\"unrestricted\"]");
    case kString:
        return "[\"string\"," + jsonText(t.Name) + "]";
    case kBadString:
        return "[\"error\",\"bad-string\"]";
    case kUrl:
        return "[\"url\"," + jsonText(t.Name) + "]";
    case kBadUrl:
        return "[\"error\",\"bad-url\"]";
    case kNumber:
        return "[\"number\",\"\"," + numberText(t.Number) + "," + type + "]";
    case kPercentage:
        return "[\"percentage\",\"\"," + numberText(t.Number) + "," + type + "]";
    case kDimension:
        return "[\"dimension\",\"\"," + numberText(t.Number) + "," + type + "," +
               jsonText(t.Name) + "]";
    // Comment delimiters, whitespace and single characters are bare strings in this notation, not
    // arrays.
    case kCDO:
        return jsonText("<!--");
    case kCDC:
        return jsonText("-->");
    case kWhitespace:
        return jsonText(" ");
    case kFunctionValue: {
        std::string children = serialize(t.Children);
        // The children are spliced into the outer array by dropping their opening bracket. An
        // empty list is "[]", two characters long, so the comma is added only for longer text:
        // f(x) gives ["function","f",["ident","x"]] and f() gives ["function","f"].
        return "[\"function\"," + jsonText(t.Name) + (children.size() > 2 ? "," : "") +
               children.substr(1);
    }
    case kParenBlock:
    case kBracketBlock:
    case kBraceBlock: {
        const char* name = t.Kind == kParenBlock ? "()" : t.Kind == kBracketBlock ? "[]" : "{}";
        std::string children = serialize(t.Children);
        return "[\"" + std::string(name) + "\"" + (children.size() > 2 ? "," : "") +
               children.substr(1);
    }
    // Matched closing brackets are absorbed into their block, so one that is still a token of its
    // own has no partner and is written as an error.
    case ')':
    case ']':
    case '}':
        return "[\"error\"," + jsonText(std::string(1, char(t.Kind))) + "]";
    default: {
        std::string delimiter;
        // For a plain delimiter the kind is the character's code point, which may lie outside
        // ASCII and is therefore encoded as UTF-8.
        Glimra::Utf8::AppendCodePoint(delimiter, uint32_t(t.Kind));
        return jsonText(delimiter);
    }
    }
}

std::string serialize(const TGlimraCssTokenList& tokens) {
    std::string out = "[";
    for (size_t i = 0; i < tokens.size(); ++i)
        out += (i ? "," : "") + serialize(*tokens[i]);
    return out + "]";
}

std::string serialize(const TGlimraCssRawRule& rule) {
    // A rule without a block gives null, and one with an empty block gives "[]". Only the children
    // are written, without the brace block around them.
    std::string block = rule.Block ? serialize(rule.Block->Children) : "null";
    if (rule.IsAtRule)
        return "[\"at-rule\"," + jsonText(rule.Name) + "," + serialize(rule.Prelude) + "," + block +
               "]";
    return "[\"qualified rule\"," + serialize(rule.Prelude) + "," + block + "]";
}

std::string serialize(const TGlimraCssRawDeclaration& d) {
    return "[\"declaration\"," + jsonText(d.Name) + "," + serialize(d.Value) + "," +
           (d.Important ? "true" : "false") + "]";
}

std::string serializeRules(const TGlimraCssRawRuleList& rules) {
    std::string out = "[";
    for (size_t i = 0; i < rules.size(); ++i)
        out += (i ? "," : "") + serialize(*rules[i]);
    return out + "]";
}

// Also true for an empty list, so callers can treat both cases as empty input.
bool onlyWhitespace(const TGlimraCssTokenList& tokens) {
    for (const auto& token : tokens)
        if (token->Kind != kWhitespace)
            return false;
    return true;
}

std::string componentValueList(const std::string& css) {
    return serialize(ParseComponentValueList(css, kBuildComponentValues));
}

std::string oneComponentValue(const std::string& css) {
    TGlimraCssTokenList values = ParseComponentValueList(css, kBuildComponentValues);
    // Whitespace must go before the values are counted, or " a " would be reported as extra input.
    TrimWhitespace(values);
    if (values.empty())
        return "[\"error\",\"empty\"]";
    if (values.size() > 1)
        return "[\"error\",\"extra-input\"]";
    return serialize(*values[0]);
}

std::string declarationList(const std::string& css) {
    TGlimraCssRawDeclarationList declarations;
    TGlimraCssRawRuleList nested;
    // The parser sorts declarations and nested rules into two lists, so their order relative to
    // each other is lost here. The expected side is regrouped in the same way by expectedList.
    ParseDeclarationList(Tokenize(css), declarations, nested);
    std::string out = "[";
    for (const auto& d : declarations)
        out += (out.size() > 1 ? "," : "") + serialize(d);
    for (const auto& r : nested)
        out += (out.size() > 1 ? "," : "") + serialize(*r);
    return out + "]";
}

std::string oneDeclaration(const std::string& css) {
    TGlimraCssTokenList tokens = Tokenize(css);
    if (onlyWhitespace(tokens))
        return "[\"error\",\"empty\"]";
    // The whitespace check above guarantees that a token remains, so indexing after the skip stays
    // in range.
    size_t first = 0;
    SkipWhitespace(tokens, first);
    TGlimraCssRawDeclarationList declarations;
    TGlimraCssRawRuleList nested;
    // Input that does not begin with an identifier never reaches the list parser. Both lists then
    // stay empty and the next check reports it as invalid.
    if (tokens[first]->Kind == kIdent)
        ParseDeclarationList(tokens, declarations, nested);
    // Two declarations, or a nested rule beside the one, are as invalid as none.
    if (declarations.size() != 1 || !nested.empty())
        return "[\"error\",\"invalid\"]";
    return serialize(declarations[0]);
}

std::string oneRule(const std::string& css) {
    TGlimraCssTokenList tokens = Tokenize(css);
    if (onlyWhitespace(tokens))
        return "[\"error\",\"empty\"]";
    // Parsed as a rule list and not as a stylesheet. The number of rules then decides between the
    // result and the two errors.
    TGlimraCssRawRuleList rules = ParseRuleList(tokens, false);
    if (rules.empty())
        return "[\"error\",\"invalid\"]";
    if (rules.size() > 1)
        return "[\"error\",\"extra-input\"]";
    return serialize(*rules[0]);
}

std::string ruleList(const std::string& css) { return serializeRules(ParseRuleList(Tokenize(css), false)); }
std::string stylesheet(const std::string& css) { return serializeRules(ParseRuleList(Tokenize(css), true)); }

// Our lists drop what the suite marks as error nodes; declaration lists give declarations
// before nested rules.
std::string expectedList(const TJsonNode* node, bool declarationsFirst) {
    std::vector<std::string> declarations, rest;
    for (const TJsonNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        std::string text = canonical(child);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. Errors nested deeper inside a value are kept and still compared.
        if (text.rfind("[\"error\"", 0) == 0)
            continue;
        (declarationsFirst && text.rfind("[\"declaration\"", 0) == 0 ? declarations : rest)
            .push_back(text);
    }
    std::string out = "[";
    // When declarations are not put first, everything is in the second list and the order of the
    // file is preserved.
    for (const auto& part : {declarations, rest})
        for (const auto& text : part)
            out += (out.size() > 1 ? "," : "") + text;
    return out + "]";
}

std::map<std::string, std::string> loadDepartures() {
    std::map<std::string, std::string> departures;
    std::istringstream lines(TestSupport::ReadFile(TestSupport::SourceDir() +
                                                   "/tests/html/css/data/css-parsing-tests.departures"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // file <TAB> input as a JSON string <TAB> reason
        size_t tab1 = line.find('\t'), tab2 = line.rfind('\t');
        // The key is everything before the last tab, that is file, tab and input, exactly as
        // runSuiteFile builds it. A reason therefore must not contain a tab.
        departures[line.substr(0, tab2)] = line.substr(tab2 + 1);
        (void)tab1;
    }
    return departures;
}

// With list mode 0 the expected value is compared as a whole, errors included. Mode 1 drops
// top-level errors from it, and mode 2 also moves its declarations to the front.
void runSuiteFile(const std::string& file, const std::function<std::string(const std::string&)>& ours,
                  int listMode) {
    // The macro also declares the variable path that the next line reads.
    VELMORA_REQUIRE_TESTDATA("css-parsing-tests/" + file, path);
    std::string json = TestSupport::ReadFile(path);
    TJsonParser parser(json, 512);
    std::unique_ptr<TJsonNode> root = parser.ParseDocument();
    auto departures = loadDepartures();
    int passed = 0;
    // The root array alternates input and expected value, so each round moves on by two nodes. It
    // must hold an even number of them, because the partner of each input is used without a check.
    for (const TJsonNode* input = root->FirstChild(); input; input = input->NextSibling()->NextSibling()) {
        const TJsonNode* expectedNode = input->NextSibling();
        std::string expected = listMode ? expectedList(expectedNode, listMode == 2)
                                        : canonical(expectedNode);
        std::string actual = ours(input->Text);
        // The input is escaped again, which keeps tabs and line breaks in it from breaking the
        // one-line format of the departures list.
        std::string key = file + "\t" + jsonText(input->Text);
        bool listed = departures.count(key) > 0;
        if (actual == expected) {
            // A listed case that now matches fails the test, so the list cannot keep outdated
            // entries.
            EXPECT_FALSE(listed) << "listed departure now passes: " << key;
            ++passed;
        } else if (listed) {
            continue;
        } else {
            // Not fatal, so one run reports all mismatches. The first line has the same file and
            // input fields as the departures list.
            ADD_FAILURE() << file << "\t" << jsonText(input->Text) << "\n  expected " << expected
                          << "\n  ours     " << actual;
        }
    }
}

} // namespace

TEST(GlimraCssParserSuiteTest, ComponentValueList) {
    runSuiteFile("component_value_list.json", componentValueList, 0);
}
TEST(GlimraCssParserSuiteTest, OneComponentValue) {
    runSuiteFile("one_component_value.json", oneComponentValue, 0);
}
TEST(GlimraCssParserSuiteTest, DeclarationList) {
    // Mode 2, because declarationList writes declarations before nested rules.
    runSuiteFile("declaration_list.json", declarationList, 2);
}
TEST(GlimraCssParserSuiteTest, OneDeclaration) {
    // Mode 0, because oneDeclaration produces the error arrays itself.
    runSuiteFile("one_declaration.json", oneDeclaration, 0);
}
TEST(GlimraCssParserSuiteTest, OneRule) { runSuiteFile("one_rule.json", oneRule, 0); }
// Mode 1: the parser drops invalid rules but keeps the order of the others.
TEST(GlimraCssParserSuiteTest, RuleList) { runSuiteFile("rule_list.json", ruleList, 1); }
TEST(GlimraCssParserSuiteTest, Stylesheet) { runSuiteFile("stylesheet.json", stylesheet, 1); }

// Colour keywords (escapes resolved by the tokenizer) and hexadecimal colours, through the
// tokenizer and the colour parsers.
TEST(GlimraCssParserSuiteTest, ColourKeywordsAndHashes) {
    for (const char* file : {"color3_keywords.json", "color3.json"}) {
        SCOPED_TRACE(file);
        VELMORA_REQUIRE_TESTDATA(std::string("css-parsing-tests/") + file, path);
        std::string json = TestSupport::ReadFile(path);
        TJsonParser parser(json, 64);
        std::unique_ptr<TJsonNode> root = parser.ParseDocument();
        int checked = 0;
        for (const TJsonNode* input = root->FirstChild(); input;
             input = input->NextSibling()->NextSibling()) {
            TGlimraCssTokenList tokens = Tokenize(input->Text);
            TrimWhitespace(tokens);
            // Input of several tokens, or none, is neither a hash nor an identifier. It counts as
            // not parsed and must be null on the expected side.
            bool hash = tokens.size() == 1 && tokens[0]->Kind == kHash;
            bool ident = tokens.size() == 1 && tokens[0]->Kind == kIdent;
            if (std::string(file) == "color3.json" && input->Text.find('#') == std::string::npos)
                continue; // only the hexadecimal cases
            TGlimraWebColor color;
            // The token's name leaves out the hash sign, which the colour parser needs back.
            bool parsed = (hash && TGlimraWebColor::TryParseHex("#" + tokens[0]->Name, color)) ||
                          (ident && TGlimraWebColor::TryParseName(tokens[0]->Name, color));
            std::string actual = "null";
            if (parsed) {
                bool bytes = std::string(file) == "color3_keywords.json";
                // The keyword file gives channels from 0 to 255, the other one from 0 to 1, so 51
                // is written as "51" or as "0.2". Alpha runs from 0 to 1 in both.
                auto channel = [bytes](uint8_t value) {
                    return numberText(bytes ? value : value / 255.0);
                };
                actual = "[" + channel(color.R) + "," + channel(color.G) + "," + channel(color.B) +
                         "," + numberText(color.A / 255.0) + "]";
            }
            EXPECT_EQ(actual, canonical(input->NextSibling())) << "input " << jsonText(input->Text);
            ++checked;
        }
        // Skipped inputs are not counted, so a filter that matched nothing could not let the test
        // succeed without a comparison.
        EXPECT_GT(checked, 10);
    }
}
