#pragma once
// The committed catalogue of texts the programs look up in the translation table
// (resources/translations/catalogue.txt), read for the tests.

#include <string>
#include <vector>

namespace TestSupport {

struct TCatalogueEntry {
    std::string Group;    // the source file that shows it first
    std::string Text;     // the lookup key
    std::string Singular; // plural entries only
    bool Plural = false;
    bool Name = false; // stays English
};

// The entries in catalogue order; empty when the file cannot be read.
std::vector<TCatalogueEntry> ReadCatalogue();

} // namespace TestSupport
