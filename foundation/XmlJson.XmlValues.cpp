#include "XmlJson.XmlValues.h"

#include "TextTrim.h"

#include <charconv>
#include <limits>

namespace XmlJson::XmlValues {

void CheckNode(const TXmlNode* node) {
    if (!node)
        throw EXmlValueError("XML value node is not assigned");
}

template <typename T> static bool parseDecimal(std::string_view text, T& value) {
    text = TextTrim::trimmed(text);
    bool sawPlus = !text.empty() && text.front() == '+';
    if (sawPlus)
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || (sawPlus && text.front() == '-'))
        return false;
    T parsed{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    value = parsed;
    return true;
}

bool TryReadInt(const TXmlNode* node, int32_t& value) {
    value = 0;
    return node && parseDecimal(node->GetText(), value);
}

int32_t ReadInt(const TXmlNode* node, int32_t defaultValue) {
    int32_t value;
    return TryReadInt(node, value) ? value : defaultValue;
}

void WriteInt(TXmlNode* node, int32_t value) {
    CheckNode(node);
    node->SetText(std::to_string(value));
}

bool TryReadInt64(const TXmlNode* node, int64_t& value) {
    value = 0;
    return node && parseDecimal(node->GetText(), value);
}

int64_t ReadInt64(const TXmlNode* node, int64_t defaultValue) {
    int64_t value;
    return TryReadInt64(node, value) ? value : defaultValue;
}

void WriteInt64(TXmlNode* node, int64_t value) {
    CheckNode(node);
    node->SetText(std::to_string(value));
}

bool TryReadGuid(const TXmlNode* node, TGUID& guid) {
    guid = TGUID{};
    if (!node)
        return false;
    std::string text = node->GetText();
    guid = Guid::StringToGuid(TextTrim::trimmed(text));
    return true;
}

void ReadGuid(const TXmlNode* node, TGUID& guid, const TGUID& defaultValue) {
    if (!TryReadGuid(node, guid))
        guid = defaultValue;
}

void WriteGuid(TXmlNode* node, const TGUID& guid) {
    CheckNode(node);
    node->SetText(Guid::GuidToString(guid));
}

std::string ReadAttr(const TXmlNode* element, std::string_view name,
                     const std::string& defaultValue) {
    CheckNode(element);
    const TXmlNode* attribute = element->FindAttribute(name);
    return attribute ? attribute->Value : defaultValue;
}

bool TryReadAttr(const TXmlNode* element, std::string_view name, std::string& text) {
    text.clear();
    if (!element)
        return false;
    const TXmlNode* attribute = element->FindAttribute(name);
    if (!attribute)
        return false;
    text = attribute->Value;
    return true;
}

} // namespace XmlJson::XmlValues
