/*
 * Reads the catalogue line by line into entries, carrying the latest group heading forward to the
 * entries below it.
 */
#include "TranslationCatalogue.h"

#include "TestSupport.h"

#include <fstream>

namespace TestSupport {

namespace {

// "text | second" into the entry's text and the second part.
void splitBar(const std::string& rest, TCatalogueEntry& entry, std::string& second) {
    // The last bar splits, so "a | b | c" gives "a | b" and "c"; without a bar the whole rest is
    // the text.
    const size_t bar = rest.rfind(" | ");
    entry.Text = rest.substr(0, bar);
    second = bar == std::string::npos ? std::string() : rest.substr(bar + 3);
}

} // namespace

std::vector<TCatalogueEntry> ReadCatalogue() {
    std::vector<TCatalogueEntry> entries;
    std::ifstream in(SourceDir() + "/resources/translations/catalogue.txt", std::ios::binary);
    std::string line, group, reason;
    while (std::getline(in, line)) {
        // A heading also starts with ";", so the next test skips it as an entry.
        if (line.rfind("; ", 0) == 0)
            group = line.substr(2);
        if (line.empty() || line[0] == ';')
            continue;
        TCatalogueEntry entry;
        entry.Group = group;
        if (line.rfind("plural: ", 0) == 0) {
            splitBar(line.substr(8), entry, entry.Singular);
            entry.Plural = true;
        } else if (line.rfind("name: ", 0) == 0) {
            // The reason is split off only to keep it out of the lookup key.
            splitBar(line.substr(6), entry, reason);
            entry.Name = true;
        } else {
            entry.Text = line;
        }
        entries.push_back(entry);
    }
    return entries;
}

} // namespace TestSupport
