#pragma once
// Plain-text table writer: columns right-aligned to their widest cell, one blank apart, a rule
// of "=" under the header. Each table is written at EndTable.

#include "Reporting.Base.h"

#include <memory>

class TTextReportWriter : public TReportWriter {
public:
    explicit TTextReportWriter(TStream& stream);

    void BeginTable(const std::string& id, const std::string& caption) override;
    void EndTable() override;
    void BeginRow() override { m_cellIndex = 0; }
    void EndRow() override {}
    void BeginSumRow() override { m_cellIndex = 0; }
    void EndSumRow() override {}
    void WriteHeader(const std::vector<std::string>& values) override;
    using TReportWriter::WriteCell;
    // Throws EReportError "Too many cells in a row" past the header's column count.
    void WriteCell(const std::string& text) override;
    bool IsFormatted() const override { return true; }

private:
    std::unique_ptr<TBOMStreamWriter> m_writer;
    std::vector<std::vector<std::string>> m_columns; // header text, then the cells
    size_t m_cellIndex = 0;
};
