#include "Reporting.TXT.h"

#include "Common.Reporting.h"

#include <algorithm>

TTextReportWriter::TTextReportWriter(TStream& stream)
    : m_writer(std::make_unique<TBOMStreamWriter>(stream, teUTF8)) {}

void TTextReportWriter::BeginTable(const std::string&, const std::string& caption) {
    if (m_writer->Stream().GetPosition() > 0 || !caption.empty())
        m_writer->WriteLine(caption);
}

void TTextReportWriter::WriteHeader(const std::vector<std::string>& values) {
    m_cellIndex = 0;
    for (const std::string& value : values)
        m_columns.push_back({value});
}

void TTextReportWriter::WriteCell(const std::string& text) {
    if (m_cellIndex >= m_columns.size())
        throw EReportError("Too many cells in a row");
    m_columns[m_cellIndex++].push_back(text);
}

void TTextReportWriter::EndTable() {
    std::vector<size_t> widths;
    size_t lineCount = 0;
    for (const auto& column : m_columns) {
        size_t width = 0;
        for (const std::string& cell : column)
            width = std::max(width, Reporting::Base::Utf8Length(cell));
        widths.push_back(width);
        lineCount = std::max(lineCount, column.size());
    }
    std::string out;
    for (size_t i = 0; i < lineCount; ++i) {
        for (size_t j = 0; j < m_columns.size(); ++j) {
            const std::string cell = i < m_columns[j].size() ? m_columns[j][i] : std::string();
            const size_t width = widths[j] + (j > 0 ? 1 : 0);
            const size_t length = Reporting::Base::Utf8Length(cell);
            out.append(width > length ? width - length : 0, ' ');
            out += cell;
        }
        out += "\r\n";
        if (i == 0) {
            for (size_t j = 0; j < m_columns.size(); ++j) {
                if (j > 0)
                    out += ' ';
                out.append(widths[j], '=');
            }
            out += "\r\n";
        }
    }
    m_writer->WriteText(out);
    m_columns.clear();
}
