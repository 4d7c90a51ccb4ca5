#pragma once
// Comma-separated table writer: the header quoted cell by cell, cells quoted when they hold a
// blank, a double quote, the separator, CR or LF, and cells that would run as spreadsheet
// formulas marked as text.

#include "Reporting.Base.h"

#include <memory>

class TCSVReportWriter : public TReportWriter {
public:
    // Encoding and separator default to the program-wide CSV settings.
    explicit TCSVReportWriter(TStream& stream);
    TCSVReportWriter(TStream& stream, TTextEncoding encoding, char separator);

    void BeginTable(const std::string& id, const std::string& caption) override;
    void EndTable() override { m_writer->WriteNewLine(); }
    void BeginRow() override { m_cellIndex = 0; }
    void EndRow() override { m_writer->WriteNewLine(); }
    void BeginSumRow() override { m_cellIndex = 0; }
    void EndSumRow() override { m_writer->WriteNewLine(); }
    void WriteHeader(const std::vector<std::string>& values) override;
    using TReportWriter::WriteCell;
    void WriteCell(const std::string& text) override;
    bool IsFormatted() const override { return false; }

    // A cell that a spreadsheet would run as a formula (starting with "=", "+", "-", "@", TAB
    // or CR, other than a plain number) gets a leading apostrophe, which shows it as text.
    static std::string FormulaSafe(const std::string& text);

    // The separator a setting of 0 stands for.
    static char DefaultSeparator() { return ','; }

private:
    std::string quoted(const std::string& text) const;

    std::unique_ptr<TBOMStreamWriter> m_writer;
    char m_separator;
    size_t m_columnCount = 0;
    size_t m_cellIndex = 0;
};
