/*
 * Turns plain text and format strings into HTML fragments. Each function builds on the one before:
 * FormatHtml splits a format into literal parts and specifiers and passes both the literals and
 * the formatted values through TextToHtml, which escapes with HtmlEscape before adding its own
 * markup. The functions share no state.
 */
#include "GUI.FormHtmlView.Text.h"

#include <cctype>

namespace GUI::FormHtmlView {

namespace {

// Accepts either case. The cast is needed because toupper is undefined for negative char values.
bool isConversionLetter(char c) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'D':
    case 'E':
    case 'F':
    case 'G':
    case 'M':
    case 'N':
    case 'P':
    case 'S':
    case 'U':
    case 'X':
        return true;
    default:
        return false;
    }
}

} // namespace

// A single pass, so the ampersands of inserted entities are not escaped again: "a<b" gives
// "a&lt;b".
std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // The unsigned cast keeps UTF-8 bytes from 0x80 up out of the control range.
            if (uint8_t(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
                out += "\xEF\xBF\xBD";
            else
                out += c;
        }
    }
    return out;
}

std::string TextToHtml(std::string_view text) {
    // Escaping must come first, or the tags and entities added below would be escaped too.
    std::string escaped = HtmlEscape(text), lines;
    lines.reserve(escaped.size());
    for (size_t i = 0; i < escaped.size(); ++i) {
        char c = escaped[i];
        if (c == '\r') {
            lines += '\n';
            // CR LF counts as one break, a lone CR as one as well.
            if (i + 1 < escaped.size() && escaped[i + 1] == '\n')
                ++i;
        } else if (c == '\t') {
            lines += "    ";
        } else {
            lines += c;
        }
    }
    std::string out;
    out.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        // Three spaces give " &nbsp; ". Tabs are already spaces here, so one tab gives two such
        // pairs.
        if (lines[i] == ' ' && i + 1 < lines.size() && lines[i + 1] == ' ') {
            out += " &nbsp;";
            ++i;
        } else if (lines[i] == '\n') {
            out += "<br>";
        } else {
            out += lines[i];
        }
    }
    return out;
}

std::string FormatHtml(std::string_view format, const std::vector<TFormatArg>& args) {
    std::string out, pending;
    size_t index = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            pending += format[i];
            continue;
        }
        // "%%" joins the pending literal, so spaces on both sides of it are still laid out
        // together.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            pending += '%';
            ++i;
            continue;
        }
        size_t pos = i + 1, digits = pos;
        while (digits < format.size() && std::isdigit(static_cast<unsigned char>(format[digits])))
            ++digits;
        // Digits are an argument index only before a colon: "%1:s" selects argument 1, while in
        // "%10d" they stay in the body as the width.
        if (digits > pos && digits < format.size() && format[digits] == ':') {
            index = 0;
            for (size_t d = pos; d < digits; ++d)
                index = index > 100000 ? index : index * 10 + size_t(format[d] - '0');
            pos = digits + 1;
        }
        size_t end = pos;
        while (end < format.size() && !isConversionLetter(format[end]))
            ++end;
        if (end < format.size())
            ++end; // the conversion letter belongs to the specifier
        std::string_view body = format.substr(pos, end - pos);
        // The index is always written out, because each call formats a single specifier: a first
        // "%10d" becomes "%0:10d".
        std::string value =
            General::Lang::Format("%" + std::to_string(index) + ":" + std::string(body), args);
        out += TextToHtml(pending) + "<b>" + TextToHtml(value) + "</b>";
        pending.clear();
        size_t stars = 0;
        for (char c : body)
            stars += c == '*';
        // Each star takes an argument of its own: after "%*d" at index 0 the next specifier uses
        // index 2.
        index += 1 + stars;
        i = end - 1;
    }
    return out + TextToHtml(pending);
}

} // namespace GUI::FormHtmlView
