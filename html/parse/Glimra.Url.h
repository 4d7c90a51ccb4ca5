#pragma once
// URL texts split into their five components, composed again and resolved against a base by
// RFC 3986 section 5.2. Everything works on bytes: nothing is lower-cased, validated or
// normalised beyond what each routine says.

#include <string>
#include <string_view>

// A URL and its components. A component is present only when its text is not empty, so a bare
// "?" or "#" is the same as none.
struct TGlimraUrl {
    std::string Url;       // the full text
    std::string Scheme;    // without the ":"
    std::string Authority; // without the leading "//"
    std::string Path;
    std::string Query;    // without the "?"
    std::string Fragment; // without the "#"

    // Fills all six fields from the text. A scheme is the run before the first ":" when it is
    // at least one scheme character long ("c:\dir" has the scheme "c").
    void Parse(std::string_view text);
    // Stores the components and composes Url from the present ones.
    void Build(std::string_view scheme, std::string_view authority, std::string_view path,
               std::string_view query, std::string_view fragment);

    bool HasScheme() const { return !Scheme.empty(); }
    bool HasAuthority() const { return !Authority.empty(); }
    bool HasPath() const { return !Path.empty(); }
    bool HasQuery() const { return !Query.empty(); }
};

namespace Glimra::Url {
// The target of reference resolved against base (RFC 3986 section 5.2.2).
TGlimraUrl ResolveReference(const TGlimraUrl& base, const TGlimraUrl& reference);
// An absolute path without its "." and ".." segments; ".." never climbs above the root.
std::string RemoveDotSegments(std::string_view absolutePath);
// The path up to and including its last "/", or "." when it has none.
std::string ExtractPathDirectory(std::string_view path);
// "%" with two hexadecimal digits becomes that byte, "+" a space; anything else is copied.
std::string PercentDecode(std::string_view text);
bool IsSchemeChar(char c);
bool IsAbsolutePath(std::string_view path);
// The directory, a "/" unless the directory is empty or ends in one, then the relative path.
std::string JoinPath(std::string_view directory, std::string_view relativePath);
// The reference path itself when absolute, otherwise joined to the base path's directory.
std::string MergePaths(std::string_view basePath, std::string_view referencePath);
} // namespace Glimra::Url
