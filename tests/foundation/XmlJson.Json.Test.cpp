#include "XmlJson.Json.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

std::string verdict(const std::string& text, int32_t maxDepth = 256) {
    TJsonDocument doc;
    doc.MaxDepth = maxDepth;
    try {
        doc.LoadFromString(text);
    } catch (const EJsonError& e) {
        return e.Message;
    }
    return "ok";
}

std::string arrays(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

} // namespace

TEST(XmlJsonJsonTest, ParserVerdicts) {
    const struct {
        const char* name;
        std::string text;
        std::string verdict;
    } cases[] = {
        {"256 arrays", arrays(256), "ok"},
        {"257 arrays", arrays(257), "Maximum nesting depth exceeded at line 1, column 257"},
        {"scalars do not count", "[[\"a\", 1, true, null]]", "ok"},
        {"leading zero", "01", "Leading zero in number at line 1, column 2"},
        {"minus alone", "-", "Invalid number at line 1, column 2"},
        {"fraction", "1.", "Fraction requires a digit at line 1, column 3"},
        {"exponent", "1e", "Exponent requires a digit at line 1, column 3"},
        {"plus", "+1", "Expected JSON value at line 1, column 1"},
        {"dot", ".5", "Expected JSON value at line 1, column 1"},
        {"second value", "1 2", "Unexpected text after JSON value at line 1, column 3"},
        {"trailing whitespace", " {} \r\n\t", "ok"},
        {"empty", "", "Expected JSON value at line 1, column 1"},
        {"BOM then value", "\xEF\xBB\xBF[]", "ok"},
        {"literal", "tru", "Invalid literal at line 1, column 1"},
        {"escaped high then letter", "\"\\uD83Dx\"",
         "High surrogate must be followed by a low surrogate at line 1, column 8"},
        {"escaped high then high", "\"\\uD83D\\uD83D\"",
         "High surrogate must be followed by a low surrogate at line 1, column 14"},
        {"escaped low", "\"\\uDE00\"", "Unpaired low surrogate at line 1, column 8"},
        {"raw lone high",
         "\"\xED\xA0\xBD"
         "a\"",
         "Unpaired high surrogate at line 1, column 2"},
        {"raw lone low", "\"\xED\xB8\x80\"", "Unpaired low surrogate at line 1, column 2"},
        {"bad escape", "\"\\x\"", "Invalid string escape at line 1, column 3"},
        {"bad hex", "\"\\u12G4\"", "Invalid Unicode escape at line 1, column 6"},
        {"control character", "\"a\tb\"",
         "Unescaped control character in string at line 1, column 3"},
        {"unterminated", "\"abc", "Unterminated string at line 1, column 5"},
        {"escaped NUL", "\"\\u0000\"", "ok"},
        {"raw NUL", std::string("[\n 1,\0]", 7),
         "Raw null character is not allowed at line 2, column 4"},
        {"trailing comma in object", "{\"a\":1,}",
         "Expected object member name at line 1, column 8"},
        {"trailing comma in array", "[1,]", "Expected JSON value at line 1, column 4"},
        {"missing colon", "{\"a\" 1}",
         "Expected colon after object member name at line 1, column 6"},
        {"missing comma", "{\"a\":1 \"b\":2}",
         "Expected comma or closing brace at line 1, column 8"},
        {"missing bracket", "[1 2]", "Expected comma or closing bracket at line 1, column 4"},
        {"unquoted name", "{a:1}", "Expected object member name at line 1, column 2"},
        {"column counts UTF-16 units", "[\"\xF0\x9F\x98\x80\" x]",
         "Expected comma or closing bracket at line 1, column 7"},
        {"CR LF is one line", "[\r\n\r\nx]", "Expected JSON value at line 3, column 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(verdict(c.text), c.verdict);
    }
    EXPECT_EQ(verdict("1", 0), "MaxDepth must be at least one");
}

TEST(XmlJsonJsonTest, ValuesComeThroughUnchanged) {
    TJsonDocument doc;
    doc.LoadFromString(
        "{\"n\":1.50E+3,\"x\":1,\"x\":2,\"s\":\"\\uD83D\\uDE00\\/\\u001f\",\"b\":true}");
    TJsonNode* root = doc.Root();
    EXPECT_EQ(root->FindMember("n")->Text, "1.50E+3");
    EXPECT_EQ(root->FindMember("x")->Text, "1");
    EXPECT_EQ(root->Count(), 5);
    EXPECT_EQ(root->FindMember("s")->GetString(), "\xF0\x9F\x98\x80/\x1F");
    EXPECT_EQ(doc.SaveToString(),
              "{\"n\":1.50E+3,\"x\":1,\"x\":2,\"s\":\"\xF0\x9F\x98\x80/\\u001F\",\"b\":true}");
}

TEST(XmlJsonJsonTest, FailedLoadKeepsTheOldRoot) {
    TJsonDocument doc;
    EXPECT_EQ(verdict("[]"), "ok");
    try {
        doc.SaveToString();
        FAIL();
    } catch (const EJsonError& e) {
        EXPECT_EQ(e.Message, "Document has no root value");
    }
    doc.LoadFromString("[1]");
    EXPECT_THROW(doc.LoadFromString("[1,"), EJsonParseError);
    EXPECT_THROW(doc.LoadFromUtf8("[\"\xC0\x80\"]"), EXmlJsonUnicodeError);
    EXPECT_EQ(doc.SaveToString(), "[1]");
}

TEST(XmlJsonJsonTest, TreeBuildingAndOutput) {
    std::unique_ptr<TJsonNode> record = TJsonNode::Create(jnObject);
    record->AddString("type", "Printer");
    EXPECT_EQ(record->ToJson(), "{\"type\":\"Printer\"}");
    EXPECT_EQ(record->ToJson(true, "  ", "\n"), "{\n  \"type\": \"Printer\"\n}");
    TJsonNode* list = record->AddValue(jnArray, "list", true);
    list->AddValue(jnObject, "", false);
    list->AddValue(jnArray, "", false);
    list->AddValue(jnBoolean, "", false);
    EXPECT_EQ(record->ToJson(true, "\t", "\r\n"),
              "{\r\n\t\"type\": \"Printer\",\r\n\t\"list\": "
              "[\r\n\t\t{},\r\n\t\t[],\r\n\t\tfalse\r\n\t]\r\n}");

    const struct {
        const char* name;
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {"object without name", [&] { record->AddValue(jnNull, "", false); },
         "Object values require a member name"},
        {"array with name", [&] { list->AddValue(jnNull, "n", true); },
         "Array values cannot have a member name"},
        {"scalar parent", [&] { record->FindMember("type")->AddValue(jnNull, "", false); },
         "Values can only be added to arrays or objects"},
        {"lookup in array", [&] { list->FindMember("x"); }, "Member lookup requires an object"},
        {"string of array", [&] { list->GetString(); }, "Value is not a string"},
        {"set string of array", [&] { list->SetString("x"); }, "Value is not a string"},
        {"null child",
         [&] {
             std::unique_ptr<TJsonNode> none;
             list->AddChild(none, "", false);
         },
         "Child is not assigned"},
        {"unpaired surrogate", [&] { XmlJson::Json::EscapeString("a\xED\xA0\x80"); },
         "String contains an unpaired UTF-16 surrogate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const EJsonError& e) {
            EXPECT_EQ(e.Message, c.message);
        }
    }
    EXPECT_EQ(list->Count(), 3);
    TJsonNode* found = nullptr;
    EXPECT_TRUE(record->TryGetMember("list", found));
    EXPECT_EQ(found, list);
}

TEST(XmlJsonJsonTest, NumberGrammar) {
    for (const char* good : {"0", "-0", "-0.5e10", "1E+2", "123.456e-7"})
        EXPECT_TRUE(XmlJson::Json::IsJsonNumber(good)) << good;
    for (const char* bad : {"", "01", "1.", "+1", ".5", "1e", "-", "1 ", "0x1", "١"})
        EXPECT_FALSE(XmlJson::Json::IsJsonNumber(bad)) << bad;
}

// y_ files load, n_ files are refused, i_ files only must not crash. A refusal is one of the
// library's own errors.
TEST(XmlJsonJsonTest, JsonTestSuite) {
    VELMORA_REQUIRE_TESTDATA("JSONTestSuite/test_parsing", folder);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        std::string bytes = TestSupport::ReadFile(entry.path().string());
        TJsonDocument doc;
        bool loaded = true;
        try {
            doc.LoadFromUtf8(bytes);
            // what loads writes back and loads again to the same text
            std::string saved = doc.SaveToString();
            TJsonDocument again;
            again.LoadFromString(saved);
            EXPECT_EQ(again.SaveToString(), saved) << name;
        } catch (const EJsonError&) {
            loaded = false;
        } catch (const EXmlJsonUnicodeError&) {
            loaded = false;
        }
        if (name[0] == 'y') {
            EXPECT_TRUE(loaded) << name;
        } else if (name[0] == 'n') {
            EXPECT_FALSE(loaded) << name;
        }
        ++files;
    }
    EXPECT_GT(files, 300);
}
