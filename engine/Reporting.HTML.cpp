#include "Reporting.HTML.h"

#include "Common.Reporting.h"

THTMLWriter::THTMLWriter(TStream& stream, const std::string& title)
    : TTagStreamWriter(stream, teUTF8) {
    WriteLine("<!DOCTYPE html>");
    BeginTag("html");
    BeginTag("head");
    EmptyTag("meta", "charset=\"UTF-8\"");
    WriteElement("title", title);
    WriteElement("style", "th { background-color: gold; }\r\n"
                          "td { background-color: lightyellow; padding: 10px; }\r\n"
                          ".sum {font-weight: bold; }\r\n"
                          "table { border-spacing: 2px; }");
    EndTag();
    BeginTag("body");
}

THTMLReportWriter::THTMLReportWriter(TStream& stream)
    : THTMLReportWriter(stream, Common::Reporting::HTMLPageTitle) {}

THTMLReportWriter::THTMLReportWriter(TStream& stream, const std::string& title)
    : m_writer(std::make_unique<THTMLWriter>(stream, title)) {}

void THTMLReportWriter::BeginTable(const std::string& id, const std::string& caption) {
    std::string attributes;
    if (!id.empty()) {
        attributes = "id=\"";
        for (char c : id) {
            attributes += c;
            if (c == '"')
                attributes += '"';
        }
        attributes += "\"";
    }
    m_writer->BeginTag("table", attributes);
    if (!caption.empty())
        m_writer->WriteElement("caption", caption);
}

void THTMLReportWriter::WriteHeader(const std::vector<std::string>& values) {
    m_writer->BeginTag("tr");
    for (const std::string& value : values)
        m_writer->WriteElement("th", value);
    m_writer->EndTag();
}
