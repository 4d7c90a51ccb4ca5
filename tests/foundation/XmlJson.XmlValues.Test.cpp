#include "XmlJson.XmlValues.h"

#include <gtest/gtest.h>

using namespace XmlJson::XmlValues;

TEST(XmlJsonXmlValuesTest, IntegersReadForgivingly) {
    TXmlDocument doc;
    TXmlNode* node = doc.CreateRoot("v", false);
    const struct {
        const char* text;
        int32_t asInt;
        int64_t asInt64;
    } cases[] = {
        {" 42 ", 42, 42},
        {"4x2", -1, -1},
        {"", -1, -1},
        {"2147483648", -1, 2147483648LL},
        {"-2147483648", INT32_MIN, INT32_MIN},
        {"+7", 7, 7},
        {"+-7", -1, -1},
        {"0x10", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        node->SetText(c.text);
        EXPECT_EQ(ReadInt(node, -1), c.asInt);
        EXPECT_EQ(ReadInt64(node, -1), c.asInt64);
    }
    EXPECT_EQ(ReadInt(nullptr, 5), 5);
    WriteInt(node, -123);
    EXPECT_EQ(ReadInt(node, 0), -123);
    WriteInt64(node, INT64_MIN);
    EXPECT_EQ(ReadInt64(node, 0), INT64_MIN);
}

TEST(XmlJsonXmlValuesTest, GuidsAndAttributes) {
    TXmlDocument doc;
    TXmlNode* node = doc.CreateRoot("v", false);
    TGUID guid = Guid::NewGuid();
    WriteGuid(node, guid);
    TGUID back;
    ReadGuid(node, back, TGUID{});
    EXPECT_EQ(back, guid);
    node->SetText("{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}");
    ReadGuid(node, back, TGUID{});
    EXPECT_EQ(Guid::GuidToString(back), "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
    for (const char* bad : {"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9", ""}) {
        SCOPED_TRACE(bad);
        node->SetText(bad);
        try {
            ReadGuid(node, back, TGUID{});
            ADD_FAILURE();
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, std::string("'") + bad + "' is not a valid GUID value");
        }
    }
    TGUID fallback = Guid::NewGuid();
    ReadGuid(nullptr, back, fallback);
    EXPECT_EQ(back, fallback);

    node->AddAttribute("name", "x");
    std::string text = "junk";
    EXPECT_FALSE(TryReadAttr(nullptr, "name", text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(TryReadAttr(node, "name", text));
    EXPECT_EQ(text, "x");
    EXPECT_EQ(ReadAttr(node, "Name", "d"), "d");
    try {
        ReadAttr(nullptr, "name", "d");
        ADD_FAILURE();
    } catch (const EXmlValueError& e) {
        EXPECT_EQ(e.Message, "XML value node is not assigned");
    }
    EXPECT_THROW(WriteInt(nullptr, 1), EXmlValueError);
}
