#include "Common.Config.h"

#include "Common.Lang.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <filesystem>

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

size_t TCustomIniFile::keyCountBound(const std::string& section) const {
    std::vector<std::string> keys;
    ReadSection(section, keys);
    return keys.size();
}

int32_t TCustomIniFile::ReadCount(const std::string& section, const std::string& key) const {
    const int32_t count = ReadInteger(section, key, 0);
    if (count <= 0)
        return 0;
    // The count key itself is one of the section's keys.
    const size_t entryKeys = keyCountBound(section) - 1;
    return int32_t(std::min<size_t>({size_t(count), entryKeys, INT32_MAX}));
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

int32_t TCustomIniFile::ReadInteger(const std::string& section, const std::string& key,
                                    int32_t defaultValue, int32_t minimum,
                                    int32_t maximum) const {
    const int32_t value = ReadInteger(section, key, defaultValue);
    return value < minimum || value > maximum ? defaultValue : value;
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

void TXMLIniFile::TKeyIndex::Clear() {
    m_slots.clear();
    m_count = 0;
    m_repeatedNames = false;
    m_lastFound = nullptr;
}

void TXMLIniFile::TKeyIndex::Reserve(size_t count) {
    size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    if (size <= m_slots.size())
        return;
    std::vector<TSlot> old(size);
    old.swap(m_slots);
    for (const TSlot& slot : old)
        if (slot.Node)
            m_slots[slotOf(slot.Hash, slot.Node->Name)] = slot;
}

size_t TXMLIniFile::TKeyIndex::slotOf(size_t hash, std::string_view name) const {
    const size_t mask = m_slots.size() - 1;
    size_t at = hash & mask;
    while (m_slots[at].Node && (m_slots[at].Hash != hash || m_slots[at].Node->Name != name))
        at = (at + 1) & mask;
    return at;
}

void TXMLIniFile::TKeyIndex::Add(TXmlNode* node) {
    Reserve(m_count + 1);
    const std::string_view name = node->Name;
    const size_t hash = std::hash<std::string_view>{}(name);
    TSlot& slot = m_slots[slotOf(hash, name)];
    if (slot.Node) {
        m_repeatedNames = true;
        return;
    }
    slot = {hash, node};
    ++m_count;
}

TXmlNode* TXMLIniFile::TKeyIndex::Find(std::string_view name) const {
    if (m_lastFound && !m_repeatedNames) {
        TXmlNode* next = m_lastFound->NextElement();
        if (next && next->Name == name)
            return m_lastFound = next;
    }
    if (m_slots.empty())
        return nullptr;
    TXmlNode* found = m_slots[slotOf(std::hash<std::string_view>{}(name), name)].Node;
    if (found)
        m_lastFound = found;
    return found;
}

void TXMLIniFile::indexSections() const {
    if (m_sectionsIndexed)
        return;
    m_sections.clear();
    for (TXmlNode* node = m_document.GetDocumentElement()->FirstElement(); node;
         node = node->NextElement())
    {
        TSectionIndex& index = m_sections[node->Name];
        if (!index.Node)
            index.Node = node;
    }
    m_sectionsIndexed = true;
}

TXMLIniFile::TSectionIndex* TXMLIniFile::findSection(const std::string& section) const {
    indexSections();
    auto found = m_sections.find(section);
    return found == m_sections.end() ? nullptr : &found->second;
}

TXmlNode* TXMLIniFile::findKey(const std::string& section, const std::string& key) const {
    TSectionIndex* index = findSection(section);
    if (!index)
        return nullptr;
    if (!index->KeysIndexed) {
        index->Keys.Clear();
        index->Keys.Reserve(size_t(index->Node->ChildCount()));
        for (TXmlNode* node = index->Node->FirstElement(); node; node = node->NextElement())
            index->Keys.Add(node);
        index->KeysIndexed = true;
    }
    return index->Keys.Find(key);
}

size_t TXMLIniFile::keyCountBound(const std::string& section) const {
    const TSectionIndex* index = findSection(section);
    return index ? size_t(index->Node->ChildCount()) : 0;
}

std::string TXMLIniFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) const {
    TXmlNode* node = findKey(section, key);
    return node ? node->GetText() : defaultValue;
}

void TXMLIniFile::WriteString(const std::string& section, const std::string& key,
                              const std::string& value) {
    TXmlNode* keyNode = findKey(section, key);
    if (!keyNode) {
        TSectionIndex* index = findSection(section);
        if (!index) {
            index = &m_sections[section];
            index->Node = m_document.GetDocumentElement()->AddElement(section);
            index->KeysIndexed = true;
        }
        keyNode = index->Node->AddElement(key);
        index->Keys.Add(keyNode);
    }
    keyNode->SetText(value);
}

void TXMLIniFile::ReadSection(const std::string& section, std::vector<std::string>& keys) const {
    keys.clear();
    if (TSectionIndex* index = findSection(section))
        for (TXmlNode* key = index->Node->FirstElement(); key; key = key->NextElement())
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
    if (TSectionIndex* index = findSection(section))
        for (TXmlNode* key = index->Node->FirstElement(); key; key = key->NextElement())
            values.push_back(key->GetText());
}

void TXMLIniFile::EraseSection(const std::string& section) {
    TSectionIndex* index = findSection(section);
    if (!index)
        return;
    TXmlNode* root = m_document.GetDocumentElement();
    root->RemoveChild(index->Node);
    m_sections.erase(section);
    // A later section of the same name, if any, is the one found from now on.
    for (TXmlNode* node = root->FirstElement(); node; node = node->NextElement())
        if (node->Name == section) {
            m_sections[section].Node = node;
            break;
        }
}

void TXMLIniFile::DeleteKey(const std::string& section, const std::string& key) {
    TXmlNode* keyNode = findKey(section, key);
    if (!keyNode)
        return;
    TSectionIndex* index = findSection(section);
    index->Node->RemoveChild(keyNode);
    index->KeysIndexed = false;
}

// mkostemp's suffix: six letters or digits.
static bool isTemporaryOf(const std::string& name, const std::string& base) {
    const std::string prefix = base + ".tmp";
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(name.begin() + ptrdiff_t(prefix.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

void TXMLIniFile::removeStaleTemporaries() const {
    // Younger ones may belong to another instance saving right now.
    constexpr auto kStaleAfter = std::chrono::minutes(1);
    namespace fs = std::filesystem;
    const fs::path target(FileName);
    const std::string base = target.filename().string();
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        if (!isTemporaryOf(entry.path().filename().string(), base) || entry.is_symlink(error) ||
            !entry.is_regular_file(error))
            continue;
        const auto written = entry.last_write_time(error);
        if (!error && now - written > kStaleAfter)
            fs::remove(entry.path(), error);
        error.clear();
    }
}

void TXMLIniFile::UpdateFile() {
    m_document.SaveToFile(FileName, 0600);
    removeStaleTemporaries();
}
