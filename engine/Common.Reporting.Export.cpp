// Table export of the result and the CSV, HTML and text report files.

#include "Common.Reporting.h"
#include "Reporting.CSV.h"
#include "Reporting.HTML.h"
#include "Reporting.TXT.h"

#include <cassert>

using namespace Common::Reporting;

// Drops leading and trailing characters below "!" (blanks, control characters).
static std::string trimControls(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && uint8_t(text[first]) < 33)
        ++first;
    while (last > first && uint8_t(text[last - 1]) < 33)
        --last;
    return text.substr(first, last - first);
}

void TMappingTree::Export(TReportWriter& writer) const {
    assert(OnAcceptColumn && "set OnAcceptColumn before exporting");
    writer.BeginTable("export", Caption);
    try {
        // Filters see the English captions, whatever the user-interface language; the header
        // is written translated.
        TColumnMapping mapping;
        for (int32_t column = 0; column < kColumnCount; ++column) {
            int32_t position = column;
            if (OnAcceptColumn(ColumnCaption(column), position))
                mapping.Add(position, column);
        }
        const std::vector<int32_t> columns = mapping.GetOrderedColumns();
        std::vector<std::string> header;
        for (int32_t column : columns)
            header.push_back(TranslatedColumnCaption(column));
        writer.WriteHeader(header);
        for (const TMappingLinePair& line : GetSortedLines()) {
            for (int32_t row = 0; row < line.second->Count(); ++row) {
                writer.BeginRow();
                // Cells go out as text: names, aliases and MACs can look like numbers.
                for (int32_t column : columns)
                    writer.WriteCell(trimControls(GetCellText(line, row, column)));
                writer.EndRow();
            }
        }
    } catch (...) {
        writer.EndTable();
        throw;
    }
    writer.EndTable();
}

template <class TWriter> static void saveTable(const TMappingTree& tree, const std::string& fileName) {
    TAtomicFileStream file(fileName);
    {
        TWriter writer(file);
        tree.Export(writer);
    } // the HTML writer closes its page here
    file.Commit();
}

void TMappingTree::SaveToCSV(const std::string& fileName) const {
    saveTable<TCSVReportWriter>(*this, fileName);
}

void TMappingTree::SaveToHTML(const std::string& fileName) const {
    HTMLPageTitle = "Velmora";
    saveTable<THTMLReportWriter>(*this, fileName);
}

void TMappingTree::SaveToText(const std::string& fileName) const {
    saveTable<TTextReportWriter>(*this, fileName);
}
