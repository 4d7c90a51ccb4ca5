#pragma once
// The console's view of a mapping result: its row class, the column filter of the `column`
// option, the port table on standard output and the report file chosen by its extension.

#include "Common.Reporting.h"

#include <ostream>
#include <string>
#include <vector>

// Rows keep the description they were given; the console asks no identification service.
class TConsoleMappingItem : public TMappingItem {
public:
    TDeviceDesc GetDeviceDesc() const override { return DeviceDesc; }
};

// Column names as the user typed them (trimmed), compared without letter case; duplicates and
// empty names are kept.
class TLimitColumns {
public:
    // Reads the `column` option: its value split at every comma.
    void ParseColumnOption(const std::vector<std::string>& params);
    // Every column with no names given; else the named ones, Position becoming the index of the
    // name's first occurrence.
    bool AcceptColumn(const std::string& name, int32_t& position) const;

    std::vector<std::string> Names;
};

// Which of the console table's columns apply to a run.
struct TShownColumns {
    bool RouterOrScan = false; // a router target with a host, or `scannet`
    bool Resolve = false;
    bool Neighbours = false;
};

namespace VelmoraCli {

// Throws ERangeError "Unexpected column index %d" outside 0..20.
bool IsColumnShown(int32_t column, const TShownColumns& shown);

// Outside text made safe for a terminal: control characters (C0, DEL, C1) and every byte that
// is not part of well-formed UTF-8 become "?".
std::string TerminalSafe(const std::string& text);

// Columns a terminal gives the text: one a code point, two for East Asian wide and fullwidth
// characters.
size_t DisplayWidth(const std::string& text);

// The port table: English headers right-aligned to the widest cell, a rule, one line per
// device row that has a shown cell.
void PrintTable(const TMappingTree& tree, const TLimitColumns& filter, const TShownColumns& shown,
                std::ostream& out);

// Caption from the two hosts, then the writer by the file name's extension. Throws
// EParameterProblem "Unknown file type to write: <ext>" for another extension; the writers'
// errors propagate.
void WriteReportFile(TMappingTree& tree, const std::string& fileName,
                     const std::string& switchHost, const std::string& routerHost);

} // namespace VelmoraCli
