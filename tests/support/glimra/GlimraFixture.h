#pragma once
// Fixture trees for engine tests: HTML text plus style sheets, turned into a document of
// elements the way the document builds one (user-agent rules, presentational attributes, author
// rules, computed styles).
//
// A fixture file holds cases:
//   === name
//   <html lines>
//   --- css            (author CSS; optional)
//   <css lines>
//   --- ua             (user-agent CSS; optional)
//   <css lines>
// Lines starting with "#" before the first case are comments. The Chromium generators read the
// same files, so a case means the same page to both.

#include "GlimraFakeContainer.h"
#include "Glimra.Document.h"
#include "Glimra.HtmlTag.h"
#include "Glimra.Stylesheet.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TGlimraFixtureCase {
    std::string Name;
    std::string Html;
    std::string Css;
    std::string UserAgentCss;
};

// Reads every case of a fixture text; throws std::runtime_error on text before the first case.
std::vector<TGlimraFixtureCase> ParseGlimraFixtures(std::string_view text);
// Reads a fixture file; throws std::runtime_error when it cannot be read.
std::vector<TGlimraFixtureCase> LoadGlimraFixtures(const std::string& path);

// Makes the element for one parsed element node; the default is a plain TGlimraHtmlTag.
using TGlimraFixtureFactory =
    std::function<std::unique_ptr<TGlimraElement>(const std::string& tag, TGlimraDocument*)>;

class TGlimraFixtureTree {
public:
    explicit TGlimraFixtureTree(const TGlimraFixtureCase& fixture,
                                TGlimraFixtureFactory factory = {});
    TGlimraFixtureTree(std::string_view html, std::string_view css,
                       std::string_view userAgentCss = {}, TGlimraFixtureFactory factory = {});

    // The elements in document order (text and comment elements included).
    std::vector<TGlimraElement*> All() const;
    // The first element with the id attribute; throws std::runtime_error when there is none.
    TGlimraHtmlTag* ById(std::string_view id) const;
    // The first element of the tag (lower case); throws std::runtime_error when there is none.
    TGlimraHtmlTag* First(std::string_view tag) const;
    // Re-runs the state restyle over the whole tree; true when something changed.
    bool Restyle();

    TGlimraFakeContainer Container;
    std::unique_ptr<TGlimraDocument> Document;
    TGlimraStylesheet UserAgentSheet;
    TGlimraStylesheet AuthorSheet;

private:
    void build(std::string_view html, TGlimraFixtureFactory factory);
    void style(std::string_view css, std::string_view userAgentCss);
};

// The fixture folder of the source tree (tests/html/css/data).
std::string GlimraFixtureDir();
