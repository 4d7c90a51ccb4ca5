#pragma once
// HTML page writer and the HTML table writer on it.

#include "Reporting.Base.h"

#include <memory>

// A UTF-8 page: writes the head (title, style) on construction and closes body and html when
// destroyed.
class THTMLWriter : public TTagStreamWriter {
public:
    THTMLWriter(TStream& stream, const std::string& title);
};

class THTMLReportWriter : public TReportWriter {
public:
    // The page title comes from the program-wide HTML title.
    explicit THTMLReportWriter(TStream& stream);
    THTMLReportWriter(TStream& stream, const std::string& title);

    void BeginTable(const std::string& id, const std::string& caption) override;
    void EndTable() override { m_writer->EndTag(); }
    void BeginRow() override { m_writer->BeginTag("tr"); }
    void EndRow() override { m_writer->EndTag(); }
    void BeginSumRow() override { m_writer->BeginTag("tr", "class=\"sum\""); }
    void EndSumRow() override { m_writer->EndTag(); }
    void WriteHeader(const std::vector<std::string>& values) override;
    using TReportWriter::WriteCell;
    void WriteCell(const std::string& text) override { m_writer->WriteElement("td", text); }
    bool IsFormatted() const override { return true; }

private:
    std::unique_ptr<THTMLWriter> m_writer;
};
