#pragma once
// Settings store with the ini interface (sections, keys, typed values) kept in an XML file:
// root "Configuration", one element per section, one child element per key.

#include "DateTime.h"
#include "Exception.h"
#include "XmlJson.Xml.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // The integer of a list's count key, but never below 0 nor above the number of other keys
    // its section holds: every entry of such a list has keys of its own, so a damaged count
    // cannot make a load run through billions of empty entries.
    int32_t ReadCount(const std::string& section, const std::string& key) const;
    int32_t ReadInteger(const std::string& section, const std::string& key,
                        int32_t defaultValue) const;
    // The default also when the value lies outside [minimum, maximum].
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue,
                        int32_t minimum, int32_t maximum) const;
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

protected:
    // At least the number of keys of the section; the base reads the section's key names.
    virtual size_t keyCountBound(const std::string& section) const;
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
    // Replaces the file atomically with mode 0600; a failed save keeps the old file. Temporary
    // copies of the same file that an earlier save left behind (killed mid-write) are removed.
    void UpdateFile() override;

protected:
    size_t keyCountBound(const std::string& section) const override;

private:
    // A section's keys by name, the first element of a name kept: open addressing in one
    // array, so indexing hundreds of thousands of keys allocates once. Loads read the keys in
    // the order they were written, so a lookup first tries the element after the last one
    // found, which is exact while no name appears twice.
    class TKeyIndex {
    public:
        void Clear();
        void Reserve(size_t count);
        // Keeps an earlier node of the same name.
        void Add(TXmlNode* node);
        TXmlNode* Find(std::string_view name) const;

    private:
        struct TSlot {
            size_t Hash = 0;
            TXmlNode* Node = nullptr; // null: free
        };
        size_t slotOf(size_t hash, std::string_view name) const;

        std::vector<TSlot> m_slots; // a power of two, at most half used
        size_t m_count = 0;
        bool m_repeatedNames = false;
        mutable TXmlNode* m_lastFound = nullptr;
    };

    // Sections and keys are found through indexes built on first use, so a load reading every
    // key of a large file stays linear. The first element of a name is the one found.
    struct TSectionIndex {
        TXmlNode* Node = nullptr;
        bool KeysIndexed = false;
        TKeyIndex Keys;
    };

    static void dropLayoutText(TXmlNode* node);
    TSectionIndex* findSection(const std::string& section) const;
    TXmlNode* findKey(const std::string& section, const std::string& key) const;
    void indexSections() const;
    void removeStaleTemporaries() const;

    TXmlDocument m_document;
    mutable bool m_sectionsIndexed = false;
    mutable std::unordered_map<std::string, TSectionIndex> m_sections;
};
