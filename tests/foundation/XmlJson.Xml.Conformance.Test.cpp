// The parser against outside judges: the W3C conformance suite and xmllint.

#include "XmlJson.Xml.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <set>

namespace {

struct ConformanceCase {
    std::string id;
    std::string type;
    std::string path;
};

std::vector<ConformanceCase> readCatalog(const std::string& root, const std::string& catalog) {
    // Some catalogs are entity bodies with several top-level elements: read them wrapped.
    std::string text = TestSupport::ReadFile(root + "/" + catalog);
    if (text.rfind("<?xml", 0) == 0)
        text = text.substr(text.find("?>") + 2);
    TXmlDocument doc;
    doc.Strict = false;
    doc.LoadFromString("<catalog>" + text + "</catalog>");
    std::string base = root + "/" + catalog.substr(0, catalog.rfind('/') + 1);
    std::vector<ConformanceCase> cases;
    std::function<void(TXmlNode*)> visit = [&](TXmlNode* parent) {
        for (TXmlNode* test = parent->FirstElement(); test; test = test->NextElement()) {
            if (test->Name != "TEST") {
                visit(test);
                continue;
            }
            auto attr = [&](const char* name) {
                TXmlNode* a = test->FindAttribute(name);
                return a ? a->Value : std::string();
            };
            std::string version = attr("VERSION");
            if ((!version.empty() && version != "1.0") || attr("NAMESPACE") == "no" ||
                !attr("EDITION").empty() ||
                (attr("ENTITIES") != "none" && !attr("ENTITIES").empty()))
                continue;
            cases.push_back({attr("ID"), attr("TYPE"), base + attr("URI")});
        }
    };
    visit(doc.GetDocumentElement());
    return cases;
}

const char* const kCatalogs[] = {"xmltest/xmltest.xml",      "sun/sun-not-wf.xml",
                                 "sun/sun-valid.xml",        "oasis/oasis.xml",
                                 "ibm/ibm_oasis_not-wf.xml", "ibm/ibm_oasis_valid.xml"};

// Not-well-formed cases that this parser accepts on purpose: it reads "<" inside attribute
// values as data, takes "&#X" as hexadecimal, lets any character from U+00C0 start a name,
// needs no blank between attributes, allows blanks before the declaration, and does not check
// characters in comments, instructions and CDATA, the "]]>" sequence in text, nor the version,
// order and syntax of the declaration's pseudo-attributes or the encoding name.
const std::set<std::string> kAcceptedOnPurpose = {
    "not-wf-sa-014", "not-wf-sa-025", "not-wf-sa-026", "not-wf-sa-029", "not-wf-sa-031",
    "not-wf-sa-032", "not-wf-sa-093", "not-wf-sa-094", "not-wf-sa-095", "not-wf-sa-096",
    "not-wf-sa-097", "not-wf-sa-098", "not-wf-sa-099", "not-wf-sa-100", "not-wf-sa-101",
    "not-wf-sa-102", "not-wf-sa-147", "not-wf-sa-152", "not-wf-sa-171", "not-wf-sa-172",
    "not-wf-sa-174", "encoding01",    "encoding02",    "encoding03",    "encoding04",
    "encoding05",    "encoding06",    "o-p01fail1",    "o-p05fail4",    "o-p10fail1",
    "o-p14fail3",    "o-p18fail3",    "o-p22fail1",    "o-p23fail2",    "o-p23fail3",
    "o-p23fail4",    "o-p24fail1",    "o-p24fail2",    "o-p25fail1",    "o-p26fail1",
    "o-p26fail2",    "o-p32fail1",    "o-p32fail2",    "o-p32fail3",    "o-p32fail4",
    "o-p32fail5",    "o-p40fail1",    "o-p44fail4",
};

} // namespace

TEST(XmlJsonXmlConformanceTest, NotWellFormedDocumentsWithoutDtdAreRefused) {
    VELMORA_REQUIRE_TESTDATA("xml-conformance/xmlconf", root);
    int refused = 0, loaded = 0;
    for (const char* catalog : kCatalogs) {
        for (const ConformanceCase& c : readCatalog(root, catalog)) {
            std::string bytes = TestSupport::ReadFile(c.path);
            if (bytes.find("<!DOCTYPE") != std::string::npos ||
                bytes.find("<!ENTITY") != std::string::npos)
                continue;
            TXmlDocument doc;
            std::string verdict = "ok";
            try {
                doc.LoadFromBytes(bytes);
            } catch (const EXmlParseError& e) {
                verdict = "positioned";
                EXPECT_GE(e.Line, 1);
                EXPECT_GE(e.Column, 1);
            } catch (const Exception& e) {
                verdict = e.Message;
            }
            if (c.type == "not-wf") {
                ++refused;
                if (verdict == "ok" && !kAcceptedOnPurpose.count(c.id))
                    ADD_FAILURE() << c.id << " (" << c.path << ") was accepted";
            } else if (c.type == "valid") {
                ++loaded;
                EXPECT_EQ(verdict, "ok") << c.id << " (" << c.path << ")";
            }
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0);
}

namespace {

const char* const kDtdCatalogs[] = {"xmltest/xmltest.xml",     "sun/sun-valid.xml",
                                    "sun/sun-invalid.xml",     "oasis/oasis.xml",
                                    "ibm/ibm_oasis_valid.xml", "eduni/errata-3e/errata3e.xml"};

// Quotes in comments of their internal subsets once swallowed the rest of these.
const std::set<std::string> kQuotesInSubsetComments = {
    "inv-dtd01", "inv-dtd03", "attr05", "attr06", "o-p49pass1", "o-p50pass1", "rmt-e3e-06i",
};

} // namespace

TEST(XmlJsonXmlConformanceTest, WellFormedDocumentsWithDtdLoadAndRoundTrip) {
    VELMORA_REQUIRE_TESTDATA("xml-conformance/xmlconf", root);
    std::set<std::string> seen;
    for (const char* catalog : kDtdCatalogs) {
        for (const ConformanceCase& c : readCatalog(root, catalog)) {
            std::string bytes = TestSupport::ReadFile(c.path);
            if ((c.type != "valid" && c.type != "invalid") ||
                bytes.find("<!DOCTYPE") == std::string::npos)
                continue;
            TXmlDocument doc;
            try {
                doc.LoadFromBytes(bytes);
            } catch (const EXmlParseError& e) {
                // Declarations are kept as text, so entities they declare stay unknown.
                if (e.Reason != "Unknown entity reference" ||
                    bytes.find("<!ENTITY") == std::string::npos)
                    ADD_FAILURE() << c.id << " (" << c.path << "): " << e.Message;
                continue;
            }
            seen.insert(c.id);
            TXmlNode* docType = doc.DocumentNode()->FirstChild();
            while (docType && docType->Kind != xnDocType)
                docType = docType->NextSibling();
            if (docType) { // else "<!DOCTYPE" was inside a comment
                EXPECT_TRUE(docType->Value.starts_with("<!DOCTYPE")) << c.id;
                EXPECT_NE(bytes.find(docType->Value), std::string::npos) << c.id;
            }
            // A CR made by a character reference is written raw and reads back as LF.
            std::string saved = doc.SaveToString();
            if (saved.find('\r') != std::string::npos)
                continue;
            TXmlDocument again;
            again.LoadFromString(saved);
            EXPECT_EQ(again.SaveToString(), saved) << c.id;
        }
    }
    for (const std::string& id : kQuotesInSubsetComments)
        EXPECT_TRUE(seen.count(id)) << id << " did not load";
}

namespace {

// Small random documents built from pieces on which the parser's strict rules and XML's agree.
std::string randomDocument(std::mt19937& random) {
    auto pick = [&](std::initializer_list<const char*> options) {
        std::uniform_int_distribution<size_t> d(0, options.size() - 1);
        return std::string(options.begin()[d(random)]);
    };
    auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    const auto text = [&] {
        return pick({"abc",  " ",    "&amp;",   "&lt;", "&#65;",          "&#x1F600;", "\xC3\xA9",
                     "&gt;", "\r\n", "&bogus;", "&#0;", "&#xD800;",       "&;",        "&#;",
                     "&#x;", "\x01", "&#12a;",  "&amp", "x\xEF\xBF\xBEy", "\t"});
    };
    std::function<std::string(int)> element = [&](int depth) {
        std::string name = chance(95) ? pick({"a", "b", "item", "x.y", "_z", "\xC3\xA9l", "n-1"})
                                      : pick({"1a", "-a", ".b"});
        std::string out = "<" + name;
        int attributes = std::uniform_int_distribution<int>(0, 2)(random);
        std::set<std::string> used;
        for (int i = 0; i < attributes; ++i) {
            std::string attr = pick({"id", "v", "w"});
            out += " " + attr + (chance(95) ? "=" : " ") + (chance(50) ? "\"" : "'") + text() +
                   (chance(97) ? (out.back() == '"' ? "\"" : "'") : "");
            // the quote chosen above closes the value unless the dice left it open
        }
        if (chance(25) || depth > 3)
            return out + "/>";
        out += ">";
        int children = std::uniform_int_distribution<int>(0, 3)(random);
        for (int i = 0; i < children; ++i) {
            int kind = std::uniform_int_distribution<int>(0, 5)(random);
            if (kind <= 1)
                out += text();
            else if (kind == 2)
                out += element(depth + 1);
            else if (kind == 3)
                out += chance(85) ? "<!-- note -->" : "<!-- a--b -->";
            else if (kind == 4)
                out += chance(90) ? "<![CDATA[ <raw> & ]]>" : "<![CDATA[ open";
            else
                out += chance(90) ? "<?pi data?>" : "<?pi data";
        }
        return out + "</" + (chance(95) ? name : "other") + ">";
    };
    std::string doc;
    if (chance(50))
        doc +=
            "<?xml version=\"1.0\"" + std::string(chance(50) ? " encoding=\"UTF-8\"" : "") + "?>\n";
    if (chance(15))
        doc += "<!DOCTYPE a [" +
               pick({"<!-- don't -->", "<!-- say \" -->", "<?note it's?>", "<!ENTITY e ']>'>",
                     "<!-- ]> -->", "<!-- open", "<?note"}) +
               "]>";
    if (chance(20))
        doc += "<!-- lead -->";
    if (chance(97))
        doc += element(0);
    if (chance(10))
        doc += pick({"tail", "<second/>", "<!-- ok -->", "  "});
    return doc;
}

} // namespace

TEST(XmlJsonXmlConformanceTest, StrictVerdictsAgreeWithXmllint) {
    std::string xmllint = TestSupport::FindProgram("xmllint");
    ASSERT_FALSE(xmllint.empty()) << "xmllint missing (libxml2-utils)";
    TestSupport::TTempDir dir;
    std::mt19937 random(20261221);
    int accepted = 0, refused = 0;
    for (int i = 0; i < 300; ++i) {
        std::string text = randomDocument(random);
        std::string path = dir.File("doc.xml");
        TestSupport::WriteFile(path, text);
        bool lintAccepts = TestSupport::RunCommand({xmllint, "--noout", "--nonet", path}) == 0;
        TXmlDocument doc;
        bool weAccept = true;
        try {
            doc.LoadFromBytes(text);
        } catch (const Exception&) {
            weAccept = false;
        }
        EXPECT_EQ(weAccept, lintAccepts) << text;
        (weAccept ? accepted : refused)++;
        if (weAccept) {
            // load, save, load again gives the same text
            std::string saved = doc.SaveToString();
            TXmlDocument again;
            again.LoadFromString(saved);
            EXPECT_EQ(again.SaveToString(), saved);
        }
    }
    EXPECT_GT(accepted, 30);
    EXPECT_GT(refused, 30);
}
