#include "Reporting.CSV.h"

#include "Common.Reporting.h"

static TTextEncoding encodingOfSetting(int32_t setting) {
    switch (setting) {
    case 1:
        return teUTF8;
    case 2:
        return teUTF16LE;
    default:
        return teSystem;
    }
}

TCSVReportWriter::TCSVReportWriter(TStream& stream)
    : TCSVReportWriter(stream, encodingOfSetting(Common::Reporting::CSVEncoding),
                       Common::Reporting::CSVSeparator) {}

TCSVReportWriter::TCSVReportWriter(TStream& stream, TTextEncoding encoding, char separator)
    : m_writer(std::make_unique<TBOMStreamWriter>(stream, encoding)),
      m_separator(separator ? separator : DefaultSeparator()) {}

void TCSVReportWriter::BeginTable(const std::string&, const std::string& caption) {
    if (m_writer->Stream().GetPosition() > 0 || !caption.empty())
        m_writer->WriteLine(caption);
}

std::string TCSVReportWriter::quoted(const std::string& text) const {
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

void TCSVReportWriter::WriteHeader(const std::vector<std::string>& values) {
    m_columnCount = values.size();
    m_cellIndex = 0;
    std::string line;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += m_separator;
        line += quoted(values[i]);
    }
    m_writer->WriteLine(line);
}

// A plain decimal number, such as the integer cells write: never a formula.
static bool isPlainNumber(const std::string& text) {
    size_t i = text[0] == '-' ? 1 : 0;
    size_t digits = 0, dots = 0;
    for (; i < text.size(); ++i) {
        if (text[i] == '.' && ++dots == 1)
            continue;
        if (text[i] < '0' || text[i] > '9')
            return false;
        ++digits;
    }
    return digits > 0 && dots <= 1;
}

std::string TCSVReportWriter::FormulaSafe(const std::string& text) {
    if (text.empty() || std::string_view("=+-@\t\r").find(text[0]) == std::string_view::npos ||
        isPlainNumber(text))
        return text;
    return "'" + text;
}

void TCSVReportWriter::WriteCell(const std::string& cellText) {
    const std::string text = FormulaSafe(cellText);
    const bool needsQuotes = text.find_first_of(std::string(" \"\r\n") + m_separator) !=
                             std::string::npos;
    std::string cell = needsQuotes ? quoted(text) : text;
    ++m_cellIndex;
    if (m_cellIndex < m_columnCount)
        cell += m_separator;
    m_writer->WriteText(cell);
}
