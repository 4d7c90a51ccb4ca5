#pragma once
// Typed access to the text of XML nodes: integers, GUIDs and attributes. Reading a missing
// node gives the default; writing needs a node.

#include "Guid.h"
#include "XmlJson.Xml.h"

#include <cstdint>
#include <string>

class EXmlValueError : public EXmlError {
public:
    using EXmlError::EXmlError;
};

namespace XmlJson::XmlValues {

// Throws EXmlValueError "XML value node is not assigned" for no node.
void CheckNode(const TXmlNode* node);

// Decimal text with an optional sign, surrounding characters up to U+0020 ignored.
bool TryReadInt(const TXmlNode* node, int32_t& value);
int32_t ReadInt(const TXmlNode* node, int32_t defaultValue);
void WriteInt(TXmlNode* node, int32_t value);
bool TryReadInt64(const TXmlNode* node, int64_t& value);
int64_t ReadInt64(const TXmlNode* node, int64_t defaultValue);
void WriteInt64(TXmlNode* node, int64_t value);

// False for no node; throws EConvertError when a present node's text is not a GUID.
bool TryReadGuid(const TXmlNode* node, TGUID& guid);
void ReadGuid(const TXmlNode* node, TGUID& guid, const TGUID& defaultValue);
void WriteGuid(TXmlNode* node, const TGUID& guid);

// ReadAttr throws EXmlValueError for no element; TryReadAttr returns false.
std::string ReadAttr(const TXmlNode* element, std::string_view name,
                     const std::string& defaultValue);
bool TryReadAttr(const TXmlNode* element, std::string_view name, std::string& text);

} // namespace XmlJson::XmlValues
