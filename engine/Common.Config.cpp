#include "Common.Config.h"

#include "Common.Lang.h"

#include <charconv>

#include <sys/stat.h>

bool TCustomIniFile::SectionExists(const std::string& section) const {
    std::vector<std::string> sections;
    ReadSections(sections);
    for (const std::string& name : sections)
        if (name == section)
            return true;
    return false;
}

bool TCustomIniFile::ValueExists(const std::string& section, const std::string& key) const {
    std::vector<std::string> keys;
    ReadSection(section, keys);
    for (const std::string& name : keys)
        if (name == key)
            return true;
    return false;
}

template <typename T> static bool parseInteger(const std::string& text, T& value) {
    std::string_view view(text);
    while (!view.empty() && view.front() == ' ')
        view.remove_prefix(1);
    while (!view.empty() && view.back() == ' ')
        view.remove_suffix(1);
    if (!view.empty() && view.front() == '+')
        view.remove_prefix(1);
    if (view.empty() || view.front() == '+')
        return false;
    auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    return error == std::errc() && end == view.data() + view.size();
}

int32_t TCustomIniFile::ReadInteger(const std::string& section, const std::string& key,
                                    int32_t defaultValue) const {
    int32_t value;
    return parseInteger(ReadString(section, key, ""), value) ? value : defaultValue;
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& key,
                                  int32_t value) {
    WriteString(section, key, std::to_string(value));
}

int64_t TCustomIniFile::ReadInt64(const std::string& section, const std::string& key,
                                  int64_t defaultValue) const {
    int64_t value;
    return parseInteger(ReadString(section, key, ""), value) ? value : defaultValue;
}

void TCustomIniFile::WriteInt64(const std::string& section, const std::string& key, int64_t value) {
    WriteString(section, key, std::to_string(value));
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& key,
                              bool defaultValue) const {
    std::string text = ReadString(section, key, "");
    if (text.empty())
        return defaultValue;
    return text[0] == '1';
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const std::string& section, const std::string& key,
                                 double defaultValue) const {
    std::string text = ReadString(section, key, "");
    double value;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() ? value
                                                                                     : defaultValue;
}

void TCustomIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    WriteString(section, key, error == std::errc() ? std::string(text, end) : "0");
}

TDateTime TCustomIniFile::ReadDateTime(const std::string& section, const std::string& key,
                                       TDateTime defaultValue) const {
    std::string text = ReadString(section, key, "");
    if (text.size() != 10 && text.size() != 19)
        return defaultValue;
    try {
        return DateTime::TextToDateTime(text);
    } catch (const EConvertError&) {
        return defaultValue;
    }
}

void TCustomIniFile::WriteDate(const std::string& section, const std::string& key,
                               TDateTime value) {
    WriteString(section, key, DateTime::DateTimeToText(value, false));
}

void TCustomIniFile::WriteDateTime(const std::string& section, const std::string& key,
                                   TDateTime value) {
    WriteString(section, key, DateTime::DateTimeToText(value, true));
}

TXMLIniFile::TXMLIniFile(const std::string& fileName) : TCustomIniFile(fileName) {
    m_document.Strict = false;
    m_document.WriteBom = true;
    m_document.Indent = true;
    m_document.CreateRoot("Configuration", true);
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0)
        return;
    m_document.LoadFromFile(fileName);
    TXmlNode* root = m_document.GetDocumentElement();
    if (!root || root->Name != "Configuration") {
        std::string format = Common::Lang::Language().Translate("Invalid configuration file: %s");
        throw EConfigError(General::Lang::Format(format, {fileName}));
    }
    // The indentation read back would otherwise pile up around erased and added sections.
    dropLayoutText(root);
    for (TXmlNode* section = root->FirstElement(); section; section = section->NextElement())
        dropLayoutText(section);
}

void TXMLIniFile::dropLayoutText(TXmlNode* node) {
    if (!node->FirstElement())
        return; // a key's value, whitespace or not
    for (TXmlNode* child = node->FirstChild(); child;) {
        TXmlNode* next = child->NextSibling();
        if (child->Kind == xnText &&
            child->Value.find_first_not_of(" \t\r\n") == std::string::npos)
            node->RemoveChild(child);
        child = next;
    }
}

TXmlNode* TXMLIniFile::findSection(const std::string& section) const {
    return m_document.GetDocumentElement()->FindElement(section);
}

TXmlNode* TXMLIniFile::findKey(const std::string& section, const std::string& key) const {
    TXmlNode* node = findSection(section);
    return node ? node->FindElement(key) : nullptr;
}

std::string TXMLIniFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) const {
    TXmlNode* node = findKey(section, key);
    return node ? node->GetText() : defaultValue;
}

void TXMLIniFile::WriteString(const std::string& section, const std::string& key,
                              const std::string& value) {
    TXmlNode* sectionNode = findSection(section);
    if (!sectionNode)
        sectionNode = m_document.GetDocumentElement()->AddElement(section);
    TXmlNode* keyNode = sectionNode->FindElement(key);
    if (!keyNode)
        keyNode = sectionNode->AddElement(key);
    keyNode->SetText(value);
}

void TXMLIniFile::ReadSection(const std::string& section, std::vector<std::string>& keys) const {
    keys.clear();
    if (TXmlNode* node = findSection(section))
        for (TXmlNode* key = node->FirstElement(); key; key = key->NextElement())
            keys.push_back(key->Name);
}

void TXMLIniFile::ReadSections(std::vector<std::string>& sections) const {
    sections.clear();
    for (TXmlNode* node = m_document.GetDocumentElement()->FirstElement(); node;
         node = node->NextElement())
        sections.push_back(node->Name);
}

void TXMLIniFile::ReadSectionValues(const std::string& section,
                                    std::vector<std::string>& values) const {
    values.clear();
    if (TXmlNode* node = findSection(section))
        for (TXmlNode* key = node->FirstElement(); key; key = key->NextElement())
            values.push_back(key->GetText());
}

void TXMLIniFile::EraseSection(const std::string& section) {
    if (TXmlNode* node = findSection(section))
        m_document.GetDocumentElement()->RemoveChild(node);
}

void TXMLIniFile::DeleteKey(const std::string& section, const std::string& key) {
    TXmlNode* sectionNode = findSection(section);
    if (!sectionNode)
        return;
    if (TXmlNode* keyNode = sectionNode->FindElement(key))
        sectionNode->RemoveChild(keyNode);
}

void TXMLIniFile::UpdateFile() {
    m_document.SaveToFile(FileName, 0600);
}
