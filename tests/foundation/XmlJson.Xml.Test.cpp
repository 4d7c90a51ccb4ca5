#include "XmlJson.Xml.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string loadVerdict(const std::string& text, bool strict, TXmlDocument* into = nullptr) {
    TXmlDocument local;
    TXmlDocument& doc = into ? *into : local;
    doc.Strict = strict;
    try {
        doc.LoadFromString(text);
    } catch (const EXmlError& e) {
        return e.Message;
    }
    return "ok";
}

std::string saveVerdict(const TXmlDocument& doc) {
    try {
        return doc.SaveToString();
    } catch (const EXmlError& e) {
        return "error: " + e.Message;
    }
}

std::string nested(int depth, bool innermostEmpty) {
    std::string text;
    for (int i = 0; i < depth - (innermostEmpty ? 1 : 0); ++i)
        text += "<a>";
    if (innermostEmpty)
        text += "<a/>";
    for (int i = 0; i < depth - (innermostEmpty ? 1 : 0); ++i)
        text += "</a>";
    return text;
}

} // namespace

// ---- tree ----

TEST(XmlJsonXmlTest, TreeOperationsRefuseMisuseWithoutChanges) {
    TXmlDocument doc;
    TXmlNode* root = doc.CreateRoot("Configuration", true);
    TXmlNode* id = root->AddAttribute("id", "1");
    root->AddAttribute("ID", "2");
    const struct {
        const char* name;
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {"duplicate attribute", [&] { root->AddAttribute("id", "3"); },
         "Duplicate attribute \"id\""},
        {"remove an attribute", [&] { root->RemoveChild(id); },
         "Child does not belong to this node"},
        {"remove nothing", [&] { root->RemoveChild(nullptr); }, "Child is not assigned"},
        {"child of a text node", [&] { root->AddText("t")->AddElement("x"); },
         "Only documents and elements can have children"},
        {"attribute as child", [&] { root->AppendChild(TXmlNode::Create(xnAttribute, "a")); },
         "Attributes are not child nodes"},
        {"attribute on document", [&] { doc.DocumentNode()->AddAttribute("a", "b"); },
         "Only elements can have attributes"},
        {"element as attribute", [&] { root->AppendAttribute(TXmlNode::Create(xnElement, "a")); },
         "Node is not an attribute"},
        {"null child", [&] { root->AppendChild(std::unique_ptr<TXmlNode>()); },
         "Child is not assigned"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const EXmlError& e) {
            EXPECT_EQ(e.Message, c.message);
        }
    }
    EXPECT_EQ(root->AttributeCount(), 2);
    EXPECT_EQ(root->ChildCount(), 1); // the text node added before the failing call
}

TEST(XmlJsonXmlTest, NodeInAnotherTreeIsNotTakenOver) {
    TXmlDocument first, second;
    TXmlNode* a = first.CreateRoot("a", true);
    TXmlNode* child = a->AddElement("child");
    TXmlNode* b = second.CreateRoot("b", true);
    std::unique_ptr<TXmlNode> alias(child);
    EXPECT_THROW(b->AppendChild(alias), EXmlError);
    alias.release();
    EXPECT_EQ(a->ChildCount(), 1);
    EXPECT_EQ(b->ChildCount(), 0);
    EXPECT_EQ(child->Parent(), a);
}

TEST(XmlJsonXmlTest, NavigationAndText) {
    TXmlDocument doc;
    EXPECT_EQ(doc.GetDocumentElement(), nullptr);
    TXmlNode* root = doc.CreateRoot("root", true);
    root->AddText("a");
    TXmlNode* device = root->AddElement("Device");
    device->AddText("b");
    root->AddComment("skip me");
    root->AddProcessingInstruction("pi", "data");
    root->AddCData("c");
    TXmlNode* last = root->AddElement("last");
    EXPECT_EQ(root->GetText(), "abc");
    EXPECT_EQ(root->FindElement("device"), nullptr);
    EXPECT_EQ(root->FindElement("Device"), device);
    EXPECT_EQ(root->FirstElement(), device);
    EXPECT_EQ(device->NextElement(), last);
    EXPECT_EQ(last->NextElement(), nullptr);
    EXPECT_TRUE(root->HasTextChild());

    device->SetText("");
    EXPECT_EQ(device->ChildCount(), 0);
    EXPECT_EQ(device->FirstChild(), nullptr);
    root->RemoveChild(device);
    EXPECT_EQ(root->ChildCount(), 5);
    EXPECT_EQ(root->FirstElement(), last);
    root->RemoveChild(last);
    EXPECT_EQ(root->LastChild()->Kind, xnCData);
}

TEST(XmlJsonXmlTest, LongSiblingListsAreFreedWithoutRecursion) {
    TXmlDocument doc;
    TXmlNode* root = doc.CreateRoot("r", false);
    for (int i = 0; i < 300000; ++i)
        root->AddElement("e");
    doc.Clear();
    EXPECT_EQ(doc.GetDocumentElement(), nullptr);
}

// ---- parser ----

TEST(XmlJsonXmlTest, ParserVerdicts) {
    const struct {
        const char* name;
        std::string text;
        bool strict;
        std::string verdict;
    } cases[] = {
        {"lone empty element", "<a/>", true, "ok"},
        {"256 levels", nested(256, false), true, "ok"},
        {"257 levels", nested(257, false), true,
         "Maximum nesting depth exceeded at line 1, column 772"},
        {"257th level empty", nested(257, true), true, "ok"},
        {"crossed end tags strict", "<a><b></a></b>", true,
         "Closing element does not match opening element at line 1, column 10"},
        {"crossed end tags lenient", "<a><b></a></b>", false, "ok"},
        {"unknown entity strict", "<a>&copy;</a>", true,
         "Unknown entity reference at line 1, column 9"},
        {"unknown entity lenient", "<a>&copy;</a>", false, "ok"},
        {"reference to 0", "<a>&#0;</a>", false, "Invalid XML character U+0000"},
        {"hash alone", "<a>&#;</a>", true, "Unknown entity reference at line 1, column 6"},
        {"hex without digit", "<a>&#x;</a>", true,
         "Empty numeric character reference at line 1, column 7"},
        {"bad digit", "<a>&#1a;</a>", true,
         "Invalid numeric character reference at line 1, column 8"},
        {"out of range", "<a>&#x110000;</a>", true,
         "Numeric character reference is out of range at line 1, column 13"},
        {"leading zeros", "<a>&#x0000000000041;</a>", true, "ok"},
        {"unterminated reference", "<a>&amp </a>", true,
         "Unterminated entity reference at line 1, column 8"},
        {"less-than in attribute", "<a b='<'/>", true, "ok"},
        {"declaration in capitals", "<?XML version='1.0'?><a/>", true,
         "XML declaration is not allowed here at line 1, column 6"},
        {"second declaration", "<?xml version='1.0'?><?xml version='1.0'?><a/>", true,
         "XML declaration is not allowed here at line 1, column 27"},
        {"stylesheet instruction", "<?xml-stylesheet href='x'?><a/>", true, "ok"},
        {"whitespace before declaration", " \n<?xml version='1.0'?><a/>", true, "ok"},
        {"text after root", "<a/>x", true,
         "Text is not allowed outside the document element at line 1, column 5"},
        {"comment and pi after root", "<a/><!--c--><?p?> ", true, "ok"},
        {"two roots", "<a/><b/>", true,
         "XML can contain only one document element at line 1, column 5"},
        {"no root", "<!--c-->", true, "XML has no document element at line 1, column 9"},
        {"doctype after root", "<a/><!DOCTYPE a>", true,
         "DOCTYPE must precede the document element at line 1, column 5"},
        {"doctype in element", "<a><!DOCTYPE a></a>", true,
         "DOCTYPE is only allowed before the document element at line 1, column 4"},
        {"other declaration in element", "<a><!ELEMENT a></a>", true,
         "Unsupported declaration inside element at line 1, column 4"},
        {"CR LF counts one line", "<a>\r\n\r\n<b></a>", true,
         "Closing element does not match opening element at line 3, column 7"},
        {"NUL", std::string("<a>\n x\0</a>", 10), false,
         "Null character is not allowed at line 2, column 3"},
        {"comment with two hyphens strict", "<a><!-- a--b --></a>", true,
         "Comment contains -- at line 1, column 10"},
        {"comment with two hyphens lenient", "<a><!-- a--b --></a>", false, "ok"},
        {"unterminated comment", "<a><!-- x", true, "Unterminated comment at line 1, column 10"},
        {"unterminated CDATA", "<a><![CDATA[x", true,
         "Unterminated CDATA section at line 1, column 14"},
        {"unterminated element", "<a>text", true, "Unterminated element at line 1, column 8"},
        {"duplicate attribute", "<a x='1' x='2'/>", true,
         "Duplicate attribute at line 1, column 11"},
        {"missing equals", "<a x '1'/>", true,
         "Expected equals after attribute name at line 1, column 6"},
        {"unquoted value", "<a x=1/>", true, "Expected quoted attribute value at line 1, column 6"},
        {"unterminated value", "<a x='1", true, "Unterminated attribute value at line 1, column 8"},
        {"end tag without bracket", "<a></a", true,
         "Expected closing angle bracket at line 1, column 7"},
        {"digit name strict", "<1st/>", true, "Expected XML name at line 1, column 2"},
        {"digit name lenient", "<1st/>", false, "ok"},
        {"two colons", "<a:b:c/>", true, "Invalid qualified XML name at line 1, column 7"},
        {"trailing colon", "<a:/>", true, "Invalid qualified XML name at line 1, column 4"},
        {"control character strict", "<a>\x01</a>", true,
         "Invalid XML character at line 1, column 4"},
        {"control character lenient", "<a>\x01</a>", false, "ok"},
        {"lone surrogate strict", "<a>\xED\xA0\x80</a>", true,
         "Unpaired XML surrogate at line 1, column 4"},
        {"U+FFFE strict", "<a>\xEF\xBF\xBE</a>", true, "Invalid XML character at line 1, column 4"},
        {"pi without space", "<a><?p-x?></a>", true, "ok"},
        {"pi target then junk", "<a><?p\"x?></a>", false,
         "Expected whitespace in processing instruction at line 1, column 7"},
        {"unterminated pi", "<a><?p x", true,
         "Unterminated processing instruction at line 1, column 9"},
        {"unterminated doctype", "<!DOCTYPE a [ <!ENTITY x '>'>", true,
         "Unterminated DOCTYPE at line 1, column 30"},
        {"column counts UTF-16 units", "<a>\xF0\x9F\x98\x80\xC3\xA9</b>", true,
         "Closing element does not match opening element at line 1, column 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadVerdict(c.text, c.strict), c.verdict);
    }
}

TEST(XmlJsonXmlTest, ParseErrorCarriesItsPlace) {
    TXmlDocument doc;
    try {
        doc.LoadFromString("<a>\n\xF0\x9F\x98\x80<</a>");
        FAIL();
    } catch (const EXmlParseError& e) {
        EXPECT_EQ(e.Reason, "Expected XML name");
        EXPECT_EQ(e.Line, 2);
        EXPECT_EQ(e.Column, 4);
        EXPECT_EQ(e.Position, 8);
    }
}

TEST(XmlJsonXmlTest, ParserDecodesDataAsXmlDefines) {
    TXmlDocument doc;
    doc.LoadFromString("<a v=\"x\r\ny\tz&#10;\">&lt;&#x1F600;&amp;\r\r\n <![CDATA[p\r\nq]]></a>");
    TXmlNode* a = doc.GetDocumentElement();
    EXPECT_EQ(a->FindAttribute("v")->Value, "x y z\n");
    EXPECT_EQ(a->FirstChild()->Value, "<\xF0\x9F\x98\x80&\n\n ");
    EXPECT_EQ(a->LastChild()->Kind, xnCData);
    EXPECT_EQ(a->LastChild()->Value, "p\nq");
}

TEST(XmlJsonXmlTest, LenientReferenceStaysAsWritten) {
    TXmlDocument doc;
    doc.Strict = false;
    doc.LoadFromString("<a>&copy;</a>");
    EXPECT_EQ(doc.GetDocumentElement()->GetText(), "&copy;");
}

TEST(XmlJsonXmlTest, DeclarationSettingsComeFromTheInput) {
    const struct {
        const char* text;
        bool declaration;
        const char* encoding;
        TXmlStandalone standalone;
    } cases[] = {
        {"<a/>", false, "UTF-8", xsOmit},
        {"<?xml version='1.0' encoding='utf-8'?><a/>", true, "utf-8", xsOmit},
        {"<?xml version='1.0' encoding='ISO-8859-1'?><a/>", true, "UTF-8", xsOmit},
        {"<?xml version=\"1.0\" standalone=\"YES\"?><a/>", true, "UTF-8", xsYes},
        {"<?xml version=\"1.0\" standalone='no'?><a/>", true, "UTF-8", xsNo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TXmlDocument doc;
        doc.WriteDeclaration = !c.declaration;
        doc.LoadFromString(c.text);
        EXPECT_EQ(doc.WriteDeclaration, c.declaration);
        EXPECT_EQ(doc.Encoding, c.encoding);
        EXPECT_EQ(doc.Standalone, c.standalone);
    }
}

TEST(XmlJsonXmlTest, FailedLoadKeepsTreeAndSettings) {
    TXmlDocument doc;
    doc.LoadFromString("<?xml version='1.0' encoding='utf-8'?><keep/>");
    EXPECT_THROW(doc.LoadFromString("<a><b></a>"), EXmlParseError);
    EXPECT_THROW(doc.LoadFromBytes("\xFF\xFE<\x00?"), EXmlError);
    EXPECT_EQ(doc.GetDocumentElement()->Name, "keep");
    EXPECT_EQ(doc.Encoding, "utf-8");
    doc.MaxDepth = 0;
    EXPECT_EQ(loadVerdict("<a/>", true, &doc), "MaxDepth must be at least one");
}

TEST(XmlJsonXmlTest, DocTypeIsKeptWholeAndWrittenBack) {
    const struct {
        const char* name;
        std::string doctype;
    } cases[] = {
        {"quoted brackets", "<!DOCTYPE a [<!ENTITY x \"a>b\"> <!ATTLIST a b CDATA ']>'>]>"},
        {"apostrophe in comment", "<!DOCTYPE a [<!-- don't --><!ELEMENT a ANY>]>"},
        {"double quote in comment", "<!DOCTYPE a [<!-- say \" --><!ELEMENT a ANY>]>"},
        {"apostrophe in instruction", "<!DOCTYPE a [<?note it's?><!ELEMENT a ANY>]>"},
        {"double quote in instruction", "<!DOCTYPE a [<?note \"?>]>"},
        {"bracket and angle in comment", "<!DOCTYPE a [<!-- ]> ] > --><!ELEMENT a ANY>]>"},
        {"quoted end of subset", "<!DOCTYPE a [<!ENTITY x ']>'><!-- ' -->]>"},
        {"no subset", "<!DOCTYPE a SYSTEM \"a.dtd\">"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.doctype + "<a/>";
        TXmlDocument doc;
        doc.LoadFromString(text);
        TXmlNode* node = doc.DocumentNode()->FirstChild();
        EXPECT_EQ(node->Kind, xnDocType);
        EXPECT_EQ(node->Value, c.doctype);
        EXPECT_EQ(doc.SaveToString(), text);
    }
}

TEST(XmlJsonXmlTest, DocTypeFailuresArePlaced) {
    const struct {
        const char* name;
        std::string text;
        std::string verdict;
    } cases[] = {
        {"unterminated comment in subset", "<!DOCTYPE a [<!-- x ]><a/>",
         "Unterminated DOCTYPE at line 1, column 27"},
        {"unterminated instruction in subset", "<!DOCTYPE a [<?p ]><a/>",
         "Unterminated DOCTYPE at line 1, column 24"},
        {"quote outside comment opens a run", "<!DOCTYPE a [<!ENTITY x 'y]><a/>",
         "Unterminated DOCTYPE at line 1, column 33"},
        {"comment ends where it opened", "<!DOCTYPE a [<!-->]><a/>",
         "Unterminated DOCTYPE at line 1, column 25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadVerdict(c.text, true), c.verdict);
    }
}

TEST(XmlJsonXmlTest, BytesAreDecodedByTheirFirstBytes) {
    auto utf16 = [](const std::u16string& text, bool bigEndian, bool bom) {
        std::string bytes;
        if (bom)
            bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t unit : text) {
            char hi = char(unit >> 8), lo = char(unit & 0xFF);
            bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        return bytes;
    };
    const std::u16string text = u"<?xml version='1.0'?><a>\u00E9\U0001F600</a>";
    const struct {
        const char* name;
        std::string bytes;
        std::string verdict;
    } cases[] = {
        {"UTF-8 with BOM", "\xEF\xBB\xBF<a>\xC3\xA9\xF0\x9F\x98\x80</a>", "ok"},
        {"UTF-16BE with BOM", utf16(text, true, true), "ok"},
        {"UTF-16LE with BOM", utf16(text, false, true), "ok"},
        {"UTF-16BE without BOM", utf16(text, true, false), "ok"},
        {"UTF-16LE without BOM", utf16(text, false, false), "ok"},
        {"odd byte count", utf16(text, false, true) + "x", "UTF-16 XML has an odd byte count"},
        {"lone high", utf16(u"<?xml?><a>", false, true) + std::string("\x00\xD8", 2),
         "Unpaired UTF-16 high surrogate"},
        {"lone low", utf16(u"<a>", true, true) + std::string("\xDC\x00", 2),
         "Unpaired UTF-16 low surrogate"},
        {"bad UTF-8", "<a>\xFF</a>", "Invalid UTF-8 at byte 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TXmlDocument doc;
        std::string verdict = "ok";
        try {
            doc.LoadFromBytes(c.bytes);
            EXPECT_EQ(doc.GetDocumentElement()->GetText(), "\xC3\xA9\xF0\x9F\x98\x80");
        } catch (const Exception& e) {
            verdict = e.Message;
        }
        EXPECT_EQ(verdict, c.verdict);
    }
}

// ---- writer ----

TEST(XmlJsonXmlTest, SettingsStyleOutputIsByteExact) {
    TXmlDocument doc;
    doc.CreateRoot("Configuration", true);
    EXPECT_EQ(doc.SaveToString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Configuration/>");

    doc.Strict = false;
    doc.Indent = true;
    doc.WriteBom = true;
    TXmlNode* section = doc.GetDocumentElement()->AddElement("Window");
    section->AddElement("Left")->SetText("10");
    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<Configuration>\n"
                                 "  <Window>\n"
                                 "    <Left>10</Left>\n"
                                 "  </Window>\n"
                                 "</Configuration>";
    EXPECT_EQ(doc.SaveToString(), expected);
    EXPECT_EQ(doc.SaveToBytes(), "\xEF\xBB\xBF" + expected);

    TestSupport::TTempDir dir;
    doc.SaveToFile(dir.File("settings.xml"));
    EXPECT_EQ(TestSupport::ReadFile(dir.File("settings.xml")), "\xEF\xBB\xBF" + expected);
    TXmlDocument again;
    again.Strict = false;
    again.LoadFromFile(dir.File("settings.xml"));
    again.Indent = true;
    again.WriteBom = true;
    EXPECT_EQ(again.SaveToBytes(), doc.SaveToBytes());
}

TEST(XmlJsonXmlTest, WriterLayoutAndEscaping) {
    TXmlDocument doc;
    doc.Indent = true;
    TXmlNode* root = doc.CreateRoot("r", false);
    TXmlNode* mixed = root->AddElement("m");
    mixed->AddText("a>");
    mixed->AddElement("b")->AddElement("c");
    root->AddAttribute("v", "\"\t\n\r<&'");
    EXPECT_EQ(
        doc.SaveToString(),
        "<r v=\"&quot;&#9;&#10;&#13;&lt;&amp;'\">\n  <m>a&gt;<b>\n      <c/>\n    </b></m>\n</r>");

    doc.Standalone = xsYes;
    doc.WriteDeclaration = true;
    doc.Indent = false;
    mixed->SetText("");
    EXPECT_EQ(doc.SaveToString(), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                  "<r v=\"&quot;&#9;&#10;&#13;&lt;&amp;'\"><m/></r>");

    // An attribute value with every special character survives a round trip.
    TXmlDocument back;
    back.LoadFromString(doc.SaveToString());
    EXPECT_EQ(back.GetDocumentElement()->FindAttribute("v")->Value, "\"\t\n\r<&'");
}

TEST(XmlJsonXmlTest, WriterRefusesWhatWouldNotReadBack) {
    const struct {
        const char* name;
        bool strict;
        std::function<void(TXmlNode*)> build;
        std::string verdict;
    } cases[] = {
        {"digit name lenient", false, [](TXmlNode* r) { r->AddElement("1st"); }, "<r><1st/></r>"},
        {"digit name strict", true, [](TXmlNode* r) { r->AddElement("1st"); },
         "error: Invalid XML element name \"1st\""},
        {"attribute name strict", true, [](TXmlNode* r) { r->AddAttribute("a b", ""); },
         "error: Invalid XML attribute name \"a b\""},
        {"hyphens lenient", false, [](TXmlNode* r) { r->AddComment("a--b"); },
         "<r><!--a--b--></r>"},
        {"hyphens strict", true, [](TXmlNode* r) { r->AddComment("a--b"); },
         "error: Invalid XML comment"},
        {"trailing hyphen strict", true, [](TXmlNode* r) { r->AddComment("a-"); },
         "error: Invalid XML comment"},
        {"CDATA end lenient", false, [](TXmlNode* r) { r->AddCData("a]]>b"); },
         "error: CDATA contains ]]>"},
        {"CDATA end strict", true, [](TXmlNode* r) { r->AddCData("a]]>b"); },
         "error: CDATA contains ]]>"},
        {"pi end", false, [](TXmlNode* r) { r->AddProcessingInstruction("p", "?>"); },
         "error: Processing instruction contains ?>"},
        {"pi target strict", true, [](TXmlNode* r) { r->AddProcessingInstruction("1", ""); },
         "error: Invalid processing instruction target"},
        {"pi without data", true, [](TXmlNode* r) { r->AddProcessingInstruction("p", ""); },
         "<r><?p?></r>"},
        {"control char strict", true, [](TXmlNode* r) { r->AddText("\x01"); },
         "error: Invalid XML character U+0001"},
        {"control char lenient", false, [](TXmlNode* r) { r->AddText("\x01"); },
         "<r>\xEF\xBF\xBD</r>"},
        {"lone surrogate", false, [](TXmlNode* r) { r->AddText("\xED\xB0\x80"); },
         "error: Unpaired UTF-16 surrogate in XML text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TXmlDocument doc;
        doc.Strict = c.strict;
        c.build(doc.CreateRoot("r", false));
        EXPECT_EQ(saveVerdict(doc), c.verdict);
    }
}

TEST(XmlJsonXmlTest, LenientSaveReplacesForbiddenCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        const char* name;
        std::string value;
        std::string text;      // as written in a text node
        std::string attribute; // as written in an attribute value
    } cases[] = {
        {"ESC and BEL", "a\x1B[31mb\x07", "a" + fffd + "[31mb" + fffd, "a" + fffd + "[31mb" + fffd},
        {"NUL", std::string("x\0y", 3), "x" + fffd + "y", "x" + fffd + "y"},
        {"U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF", fffd + fffd, fffd + fffd},
        {"tab, LF and CR stay", "\t\n\r", "\t\n\r", "&#9;&#10;&#13;"},
        {"DEL and C1 stay", "\x7F\xC2\x85", "\x7F\xC2\x85", "\x7F\xC2\x85"},
        {"pairs stay", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    const std::string xmllint = TestSupport::FindProgram("xmllint");
    ASSERT_FALSE(xmllint.empty()) << "xmllint missing (libxml2-utils)";
    TestSupport::TTempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TXmlDocument doc;
        doc.Strict = false;
        TXmlNode* root = doc.CreateRoot("r", false);
        root->AddAttribute("v", c.value);
        root->AddText(c.value);
        root->AddCData(c.value);
        const std::string saved = doc.SaveToString();
        EXPECT_EQ(saved, "<r v=\"" + c.attribute + "\">" + c.text + "<![CDATA[" + c.text +
                             "]]></r>");
        TXmlDocument back;
        back.Strict = true;
        back.LoadFromString(saved);
        TestSupport::WriteFile(dir.File("r.xml"), saved);
        EXPECT_EQ(TestSupport::RunCommand({xmllint, "--noout", "--nonet", dir.File("r.xml")}), 0);
    }
}

TEST(XmlJsonXmlTest, FailedSaveLeavesTheOldFile) {
    TestSupport::TTempDir dir;
    std::string path = dir.File("s.xml");
    TestSupport::WriteFile(path, "old");
    TXmlDocument doc;
    doc.CreateRoot("r", false)->AddCData("]]>");
    EXPECT_THROW(doc.SaveToFile(path), EXmlError);
    TMemoryStream stream;
    EXPECT_THROW(doc.SaveToStream(&stream), EXmlError);
    EXPECT_EQ(stream.Data, "");
    TXmlDocument valid;
    valid.CreateRoot("r", false);
    EXPECT_THROW(valid.SaveToFile(dir.File("missing/s.xml")), EStreamError);
    EXPECT_EQ(TestSupport::ReadFile(path), "old");
    // Only the target remains: no temporary file is left behind.
    std::string listing;
    TestSupport::RunCommand({"ls", "-A", dir.Path()}, &listing);
    EXPECT_EQ(listing, "s.xml\n");
}
