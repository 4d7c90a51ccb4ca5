#pragma once
// Settings store with the ini interface (sections, keys, typed values) kept in an XML file:
// root "Configuration", one element per section, one child element per key.

#include "DateTime.h"
#include "Exception.h"
#include "XmlJson.Xml.h"

#include <cstdint>
#include <string>
#include <vector>

class EConfigError : public Exception {
public:
    using Exception::Exception;
};

// The ini interface. Typed values are text underneath: integers in decimal (the default when the
// text is not an integer), Booleans "1"/"0" (true exactly when the text begins with "1").
class TCustomIniFile {
public:
    explicit TCustomIniFile(std::string fileName) : FileName(std::move(fileName)) {}
    virtual ~TCustomIniFile() = default;

    virtual std::string ReadString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) const = 0;
    virtual void WriteString(const std::string& section, const std::string& key,
                             const std::string& value) = 0;
    // Key names of a section, in stored order (empty for a missing section).
    virtual void ReadSection(const std::string& section, std::vector<std::string>& keys) const = 0;
    virtual void ReadSections(std::vector<std::string>& sections) const = 0;
    // Values of a section's keys, in stored order, without the key names.
    virtual void ReadSectionValues(const std::string& section,
                                   std::vector<std::string>& values) const = 0;
    virtual void EraseSection(const std::string& section) = 0;
    virtual void DeleteKey(const std::string& section, const std::string& key) = 0;
    virtual void UpdateFile() = 0;

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    int32_t ReadInteger(const std::string& section, const std::string& key,
                        int32_t defaultValue) const;
    void WriteInteger(const std::string& section, const std::string& key, int32_t value);
    int64_t ReadInt64(const std::string& section, const std::string& key,
                      int64_t defaultValue) const;
    void WriteInt64(const std::string& section, const std::string& key, int64_t value);
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
    void WriteBool(const std::string& section, const std::string& key, bool value);
    double ReadFloat(const std::string& section, const std::string& key, double defaultValue) const;
    void WriteFloat(const std::string& section, const std::string& key, double value);
    // Dates as "yyyy-mm-dd", date-times as "yyyy-mm-dd hh:nn:ss"; the default for text that is
    // not such a value.
    TDateTime ReadDateTime(const std::string& section, const std::string& key,
                           TDateTime defaultValue) const;
    void WriteDate(const std::string& section, const std::string& key, TDateTime value);
    void WriteDateTime(const std::string& section, const std::string& key, TDateTime value);

    const std::string FileName;
};

class TXMLIniFile : public TCustomIniFile {
public:
    // Loads the file when it exists. Throws the XML parser's errors for a file that is not
    // well-formed and EConfigError "Invalid configuration file: <name>" (translated) for one
    // whose root is not "Configuration". Nothing is written until UpdateFile.
    explicit TXMLIniFile(const std::string& fileName);

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const override;
    void WriteString(const std::string& section, const std::string& key,
                     const std::string& value) override;
    void ReadSection(const std::string& section, std::vector<std::string>& keys) const override;
    void ReadSections(std::vector<std::string>& sections) const override;
    void ReadSectionValues(const std::string& section,
                           std::vector<std::string>& values) const override;
    void EraseSection(const std::string& section) override;
    void DeleteKey(const std::string& section, const std::string& key) override;
    // Replaces the file atomically with mode 0600; a failed save keeps the old file.
    void UpdateFile() override;

    TXmlDocument& Document() { return m_document; }

private:
    static void dropLayoutText(TXmlNode* node);
    TXmlNode* findSection(const std::string& section) const;
    TXmlNode* findKey(const std::string& section, const std::string& key) const;

    TXmlDocument m_document;
};
