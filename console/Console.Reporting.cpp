/*
 * Turns a mapping tree into console output or a report file. Column names from the command line
 * pick and order the columns, IsColumnShown then drops those that do not fit the kind of run, and
 * PrintTable lays out what remains. Control characters in cells are replaced before measuring,
 * because padding is computed from the text that is printed. Report files go another way: the
 * extension of the name picks one of the tree's own writers, and the column choices are not passed
 * on.
 */
#include "Console.Reporting.h"

#include "Common.CmdLine.h"
#include "XmlJson.Common.h"

#include <algorithm>

using namespace Common::Reporting;

// The cast keeps UTF-8 bytes of 0x80 and above from turning negative where char is signed, which
// would make them count as blank.
static bool isBlankOrControl(char c) { return uint8_t(c) <= ' '; }

static std::string trimmed(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && isBlankOrControl(text[first]))
        ++first;
    while (last > first && isBlankOrControl(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

static bool sameTextNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
           });
}

void TLimitColumns::ParseColumnOption(const std::vector<std::string>& params) {
    std::string value;
    // Without the switch Names stays empty, which AcceptColumn reads as no filter.
    if (!Common::CmdLine::GetSwitchValue(params, "column", value, true, 3))
        return;
    size_t start = 0;
    while (true) {
        const size_t comma = value.find(',', start);
        // For the last name comma is npos and the count is huge, which substr cuts at the end of
        // the text: "IP, MAC" gives "IP" and, once trimmed, "MAC".
        Names.push_back(trimmed(value.substr(start, comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
}

bool TLimitColumns::AcceptColumn(const std::string& name, int32_t& position) const {
    // position keeps the caller's value here; with a filter it becomes the index of the first
    // matching name, so the user's order becomes the table's.
    if (Names.empty())
        return true;
    for (size_t i = 0; i < Names.size(); ++i) {
        if (sameTextNoCase(Names[i], name)) {
            position = int32_t(i);
            return true;
        }
    }
    return false;
}

namespace VelmoraCli {

bool IsColumnShown(int32_t column, const TShownColumns& shown) {
    switch (column) {
    case rcIPAddress:
        return shown.RouterOrScan;
    case rcHostname:
        return shown.RouterOrScan && shown.Resolve;
    case rcDeviceType:
    case rcSwitch:
        return false;
    case rcLldp:
    case rcCdp:
        return shown.Neighbours;
    default:
        if (column < 0 || column >= kColumnCount)
            throw ERangeError("Unexpected column index " + std::to_string(column));
        return true;
    }
}

std::string TerminalSafe(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Text is walked by character, so a multi-byte one is kept whole or replaced by a single
        // '?'. Escape, 0x1B, falls in the range below 0x20 and so cannot start a terminal
        // sequence.
        const XmlJson::Common::TTextUnit unit = XmlJson::Common::ReadTextUnit(text, i);
        const char32_t code = unit.Code;
        // A byte that is not UTF-8 could be a C1 control to a terminal reading 8-bit codes.
        if (code == XmlJson::Common::kBadByte || code < 0x20 || (code >= 0x7F && code <= 0x9F) ||
            (code >= 0xD800 && code <= 0xDFFF))
            out += '?';
        else
            out.append(text, i, unit.Bytes);
        i += unit.Bytes;
    }
    return out;
}

size_t DisplayWidth(const std::string& text) {
    // East Asian wide and fullwidth blocks.
    static const struct {
        char32_t first, last;
    } kWide[] = {
        {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},
        {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
        {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD},
        {0x30000, 0x3FFFD},
    };
    size_t width = 0;
    // Counts columns, not bytes: two characters from 0x4E00 to 0x9FFF take 6 bytes in UTF-8 but 4
    // columns.
    for (size_t i = 0; i < text.size();) {
        const XmlJson::Common::TTextUnit unit = XmlJson::Common::ReadTextUnit(text, i);
        const bool wide = std::any_of(std::begin(kWide), std::end(kWide), [&unit](const auto& r) {
            return unit.Code >= r.first && unit.Code <= r.last;
        });
        width += wide ? 2 : 1;
        i += unit.Bytes;
    }
    return width;
}

void PrintTable(const TMappingTree& tree, const TLimitColumns& filter, const TShownColumns& shown,
                std::ostream& out) {
    out << "\n";
    TColumnMapping mapping;
    for (int32_t column = 0; column < kColumnCount; ++column) {
        int32_t position = column;
        if (filter.AcceptColumn(ColumnCaption(column), position))
            mapping.Add(position, column);
    }
    std::vector<int32_t> columns;
    for (int32_t column : mapping.GetOrderedColumns()) {
        if (IsColumnShown(column, shown))
            columns.push_back(column);
    }

    // Cells are made terminal-safe first so that widths match what is printed.
    const std::vector<TMappingLinePair> lines = tree.GetSortedLines();
    std::vector<std::vector<std::string>> rows;
    std::vector<size_t> widths;
    // Widths start from the captions and can only grow, so a column is never narrower than its
    // heading.
    for (int32_t column : columns)
        widths.push_back(DisplayWidth(ColumnCaption(column)));
    for (const TMappingLinePair& line : lines) {
        for (int32_t row = 0; row < line.second->Count(); ++row) {
            std::vector<std::string> cells;
            bool anyText = false;
            for (size_t i = 0; i < columns.size(); ++i) {
                cells.push_back(TerminalSafe(tree.GetCellText(line, row, columns[i])));
                widths[i] = std::max(widths[i], DisplayWidth(cells.back()));
                anyText = anyText || !cells.back().empty();
            }
            // A row that is empty in the columns shown is dropped, though it may hold text in
            // others.
            if (anyText)
                rows.push_back(std::move(cells));
        }
    }
    auto printCells = [&out, &widths](const std::vector<std::string>& cells) {
        for (size_t i = 0; i < cells.size(); ++i) {
            const size_t width = DisplayWidth(cells[i]);
            // Right-aligns by padding on the left: width 5 and a cell of 3 give two spaces. The
            // comparison keeps the unsigned difference from wrapping.
            out << std::string(widths[i] > width ? widths[i] - width : 0, ' ') << cells[i] << ' ';
        }
        out << "\n";
    };
    std::vector<std::string> header, rule;
    for (size_t i = 0; i < columns.size(); ++i) {
        header.push_back(ColumnCaption(columns[i]));
        rule.push_back(std::string(widths[i], '='));
    }
    printCells(header);
    printCells(rule);
    for (const auto& cells : rows)
        printCells(cells);
}

void WriteReportFile(TMappingTree& tree, const std::string& fileName,
                     const std::string& switchHost, const std::string& routerHost) {
    // The caption is set before any writer runs; with both hosts empty the tree keeps the one it
    // had.
    if (!switchHost.empty() && !routerHost.empty())
        tree.Caption = "Switch hostname: " + switchHost + " / Router hostname: " + routerHost;
    else if (!switchHost.empty())
        tree.Caption = "Switch hostname: " + switchHost;
    else if (!routerHost.empty())
        tree.Caption = "Router hostname: " + routerHost;

    const size_t slash = fileName.find_last_of('/');
    const size_t dot = fileName.find_last_of('.');
    // A dot before the last slash belongs to a directory, so "run.1/report" has no extension and
    // ends in the error below, while "a.b.CSV" gives ".CSV" and is saved as CSV.
    const std::string extension =
        dot == std::string::npos || (slash != std::string::npos && dot < slash)
            ? std::string()
            : fileName.substr(dot);
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return char(std::tolower(uint8_t(c))); });
    if (lower == ".xml")
        tree.SaveToXML(fileName);
    else if (lower == ".csv")
        tree.SaveToCSV(fileName);
    else if (lower == ".htm" || lower == ".html")
        tree.SaveToHTML(fileName);
    else if (lower == ".txt")
        tree.SaveToText(fileName);
    else if (lower == ".json")
        tree.SaveToJSON(fileName);
    else
        throw EParameterProblem("Unknown file type to write: " + extension);
}

} // namespace VelmoraCli
