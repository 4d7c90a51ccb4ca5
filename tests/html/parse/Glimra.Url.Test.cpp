/*
 * Checks how URLs are split, rebuilt and resolved against a base, along with the path and
 * percent-decoding helpers. Resolution tests go through resolve, which parses both strings and
 * returns the text of the combined URL. The other tests call TGlimraUrl or the helpers directly
 * and compare each part.
 */
#include "Glimra.Url.h"

#include <gtest/gtest.h>

namespace {
std::string resolve(const std::string& base, const std::string& reference) {
    TGlimraUrl b, r;
    // Both strings must be parsed before they are combined, and the base goes first: swapping them
    // changes the result.
    b.Parse(base);
    r.Parse(reference);
    return Glimra::Url::ResolveReference(b, r).Url;
}
} // namespace

// The base path "/b/c/d;p" loses its last segment, so "../g" becomes "/b/c/../g" and then "/b/g".
// Surplus ".." segments stop at the root. Dot segments are removed only from the path, never from
// a query or fragment. A reference with its own scheme, such as "http:g", is not merged with the
// base.
TEST(GlimraUrlTest, ResolvesRfc3986Examples) {
    const struct {
        const char* reference;
        const char* target;
    } cases[] = {
        // Normal examples
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        // Abnormal examples
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(resolve("http://a/b/c/d;p?q", c.reference), c.target);
    }
}

TEST(GlimraUrlTest, ResolvesAgainstUnusualBases) {
    const struct {
        const char* base;
        const char* reference;
        const char* target;
    } cases[] = {
        {"http://h/a/b/page.html", "../img/x.png", "http://h/a/img/x.png"},
        {"http://h", "x.png", "http://h/x.png"},
        {"http://h/p?q#f", "#g", "http://h/p?q#g"},
        {"page.html", "x.png", "./x.png"},
        {"http://h/a/", "//other/./x/../y", "http://other/y"},
        {"http://h/a/", "s://h/./x", "s://h/x"},
        {"http://h/a/", "s:./x/../y", "s:./x/../y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.reference);
        EXPECT_EQ(resolve(c.base, c.reference), c.target);
    }
    // Base and reference are not interchangeable.
    EXPECT_EQ(resolve("http://a/b/c", "d/e"), "http://a/b/d/e");
    // An absolute reference wins even when the base is only a relative path.
    EXPECT_EQ(resolve("d/e", "http://a/b/c"), "http://a/b/c");
}

// A colon ends a scheme only if something precedes it and no slash comes first, so ":x" and
// "a/b:c" are plain paths, while the drive letter in "c:\\dir" is read as a scheme. The first "#"
// starts the fragment, which may itself contain "?".
TEST(GlimraUrlTest, ParsesComponents) {
    const struct {
        const char* text;
        const char *scheme, *authority, *path, *query, *fragment;
    } cases[] = {
        {"s://h:8080/p/q?x=1#f?g", "s", "h:8080", "/p/q", "x=1", "f?g"},
        {"c:\\dir\\file.svg", "c", "", "\\dir\\file.svg", "", ""},
        {":x", "", "", ":x", "", ""},
        {"a/b:c", "", "", "a/b:c", "", ""},
        {"//host", "", "host", "", "", ""},
        {"?only", "", "", "", "only", ""},
        {"1+a.b-c:rest", "1+a.b-c", "", "rest", "", ""},
        {"x?#", "", "", "x", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TGlimraUrl url;
        url.Parse(c.text);
        // Url keeps the text as given, so "x?#" retains its delimiters although query and fragment
        // are both empty.
        EXPECT_EQ(url.Url, c.text);
        EXPECT_EQ(url.Scheme, c.scheme);
        EXPECT_EQ(url.Authority, c.authority);
        EXPECT_EQ(url.Path, c.path);
        EXPECT_EQ(url.Query, c.query);
        EXPECT_EQ(url.Fragment, c.fragment);
    }
}

// Build leaves out the delimiter of an empty part, so five empty parts give an empty string.
TEST(GlimraUrlTest, BuildsAndSplitsPaths) {
    TGlimraUrl url;
    url.Build("", "", "", "", "");
    EXPECT_EQ(url.Url, "");
    url.Build("https", "h", "/d/", "q", "f");
    EXPECT_EQ(url.Url, "https://h/d/?q#f");
    // Passes the object's own fields back in, so Build has to use their old values before it
    // overwrites them.
    url.Build(url.Scheme, url.Authority, url.Path + "x", url.Query, "");
    EXPECT_EQ(url.Url, "https://h/d/x?q");

    // A trailing "." or ".." leaves a slash at the end, ".." at the root is dropped, and the empty
    // segment in "//x" is kept.
    const struct {
        const char *input, *output;
    } dots[] = {{"/a/b/../c", "/a/c"}, {"/a/..", "/"}, {"/a/./", "/a/"},
                {"/../x", "/x"},       {"//x", "//x"}, {"/", "/"}};
    for (const auto& d : dots) {
        SCOPED_TRACE(d.input);
        EXPECT_EQ(Glimra::Url::RemoveDotSegments(d.input), d.output);
    }
    // The directory includes its final slash; a path without any slash gives "." instead of an
    // empty string.
    EXPECT_EQ(Glimra::Url::ExtractPathDirectory("/a/b.css"), "/a/");
    EXPECT_EQ(Glimra::Url::ExtractPathDirectory("b.css"), ".");
    // A slash is inserted only between a non-empty directory that lacks one and the name.
    EXPECT_EQ(Glimra::Url::JoinPath("", "x"), "x");
    EXPECT_EQ(Glimra::Url::JoinPath("d", "x"), "d/x");
    EXPECT_EQ(Glimra::Url::JoinPath("d/", "x"), "d/x");
    EXPECT_EQ(Glimra::Url::MergePaths("/a/b", "/x"), "/x");
}

// A plus sign becomes a space, and hex digits count in either case. An incomplete or malformed
// escape is copied unchanged, as in "%zz%4". The decoded NUL is a real byte, so the expected
// string is built by count; the literal "\0" would convert to an empty string.
TEST(GlimraUrlTest, PercentDecodes) {
    EXPECT_EQ(Glimra::Url::PercentDecode("a%20b+c%zz%4"), "a b c%zz%4");
    EXPECT_EQ(Glimra::Url::PercentDecode("%41%6a%C3%A9%"), "Aj\xC3\xA9%");
    EXPECT_EQ(Glimra::Url::PercentDecode("%00"), std::string(1, '\0'));
}
