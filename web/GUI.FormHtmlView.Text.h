#pragma once
// The plain-text half of the form HTML view: turning texts and formats into HTML fragments.
// No toolkit here, so the update prompts and the console side can use it too.

#include "General.Lang.h"

#include <string>
#include <string_view>
#include <vector>

namespace GUI::FormHtmlView {

// "&", "<", ">" and the double quote as entities (the ampersand first). C0 control characters
// other than tab, LF and CR become U+FFFD, so device texts (often ending in NUL) stay printable.
std::string HtmlEscape(std::string_view text);
// Escaped, with line breaks unified to "<br>", tabs as four spaces and pairs of spaces as
// " &nbsp;", so plain text keeps its layout.
std::string TextToHtml(std::string_view text);
// The format filled with the arguments as General::Lang::Format does, each value escaped and in
// "<b>"; the literal parts go through TextToHtml. Throws EFormatError when a specifier does not
// fit its argument.
std::string FormatHtml(std::string_view format, const std::vector<TFormatArg>& args);

} // namespace GUI::FormHtmlView
