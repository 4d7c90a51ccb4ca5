/*
 * Checks three text-to-HTML functions against fixed strings: plain escaping, escaping that also
 * keeps spacing and line breaks, and printf-like formatting that puts each argument in bold. The
 * formatted results show the same escapes and space handling as the other two.
 */
#include "GUI.FormHtmlView.Text.h"

#include <gtest/gtest.h>

using namespace GUI::FormHtmlView;

namespace {

TEST(GUIFormHtmlViewTextTest, HtmlEscape) {
    const struct {
        // Held as std::string with an explicit length, since a C string would lose the NUL at the
        // end of the nine-byte case.
        std::string text;
        const char* html;
    } cases[] = {
        {"a & b", "a &amp; b"},
        {"&amp;", "&amp;amp;"},
        {"<i>\"x\"</i>", "&lt;i&gt;&quot;x&quot;&lt;/i&gt;"},
        {"it's", "it's"},
        {std::string("sysDescr\0", 9), "sysDescr\xEF\xBF\xBD"},
        {"\x1b[31m\x7f", "\xEF\xBF\xBD[31m\x7f"},
        {"tab\tlf\ncr\r", "tab\tlf\ncr\r"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(HtmlEscape(c.text), c.html);
    }
}

TEST(GUIFormHtmlViewTextTest, TextToHtmlKeepsLayout) {
    const struct {
        const char* text;
        const char* html;
    } cases[] = {
        {"first\r\n\tsecond", "first<br> &nbsp; &nbsp;second"},
        {"a\rb\nc", "a<br>b<br>c"},
        {"3   spaces", "3 &nbsp; spaces"},
        {"4    spaces", "4 &nbsp; &nbsp;spaces"},
        {"x < y\r\r\n", "x &lt; y<br><br>"},
    };
    // CRLF counts as one break, so CR CR LF gives two. A tab becomes four columns, and spaces in a
    // run alternate with no-break spaces so that HTML does not collapse them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToHtml(c.text), c.html);
    }
}

TEST(GUIFormHtmlViewTextTest, FormatHtmlEscapesAndEmphasisesArguments) {
    EXPECT_EQ(FormatHtml("%s of %d is 100%%", {std::string("Port 1"), int64_t(48)}),
              "<b>Port 1</b> of <b>48</b> is 100%");
    // Argument indexes start at zero, so index 1 picks "b".
    EXPECT_EQ(FormatHtml("%1:s then %0:s", {std::string("a"), std::string("b")}),
              "<b>b</b> then <b>a</b>");
    EXPECT_EQ(FormatHtml("New version of %s is available!", {std::string("<Velmora & co>")}),
              "New version of <b>&lt;Velmora &amp; co&gt;</b> is available!");
    // Width 5 with one decimal turns 1.25 into two spaces and 1.2; that padding falls inside the
    // bold part.
    EXPECT_EQ(FormatHtml("x  <%5.1f>\n", {1.25}), "x &nbsp;&lt;<b> &nbsp;1.2</b>&gt;<br>");
    EXPECT_THROW(FormatHtml("%d", {std::string("text")}), EFormatError);
}

} // namespace
