/*
 * Splits URL text into components, composes it again and resolves references against a base. Parse
 * takes scheme and authority off the front, then fragment and query off the back, and what remains
 * is the path. ResolveReference branches on the first component the reference has, settles the
 * path through MergePaths and RemoveDotSegments, and hands the parts to Build, which writes the
 * full text. No state is kept outside the records.
 */
#include "Glimra.Url.h"

#include "HexDigits.h"

void TGlimraUrl::Parse(std::string_view text) {
    Url.assign(text);
    Scheme.clear();
    Authority.clear();
    Path.clear();
    Query.clear();
    Fragment.clear();
    std::string_view rest = text;

    // The first colon counts only when scheme characters alone stand before it: "/a:b" stays a
    // path, while "host:80" gives the scheme "host" and the path "80".
    size_t colon = rest.find(':');
    if (colon != std::string_view::npos && colon > 0) {
        bool isScheme = true;
        for (size_t i = 0; i < colon && isScheme; ++i)
            isScheme = Glimra::Url::IsSchemeChar(rest[i]);
        if (isScheme) {
            Scheme.assign(rest.substr(0, colon));
            rest.remove_prefix(colon + 1);
        }
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        // The authority may end at a query or fragment as well as at a slash, so "//h?q" has the
        // authority "h" and an empty path.
        size_t end = rest.find_first_of("/?#");
        if (end == std::string_view::npos)
            end = rest.size();
        Authority.assign(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    // The fragment must be cut before the query is looked for, since a "?" behind the "#" belongs
    // to the fragment: "a#b?c" has the fragment "b?c" and no query.
    if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
        Fragment.assign(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (size_t question = rest.find('?'); question != std::string_view::npos) {
        Query.assign(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    Path.assign(rest);
}

void TGlimraUrl::Build(std::string_view scheme, std::string_view authority, std::string_view path,
                       std::string_view query, std::string_view fragment) {
    // Copy first: the arguments may be views of this record's own fields.
    std::string newScheme(scheme), newAuthority(authority), newPath(path), newQuery(query),
        newFragment(fragment);
    std::string text;
    if (!newScheme.empty())
        text.append(newScheme).push_back(':');
    if (!newAuthority.empty())
        text.append("//").append(newAuthority);
    text.append(newPath);
    if (!newQuery.empty())
        text.append("?").append(newQuery);
    if (!newFragment.empty())
        text.append("#").append(newFragment);
    Scheme = std::move(newScheme);
    Authority = std::move(newAuthority);
    Path = std::move(newPath);
    Query = std::move(newQuery);
    Fragment = std::move(newFragment);
    Url = std::move(text);
}

namespace Glimra::Url {

TGlimraUrl ResolveReference(const TGlimraUrl& base, const TGlimraUrl& reference) {
    const TGlimraUrl& r = reference;
    std::string path = r.Path;
    // A cheap test that also lets "/.x" through; RemoveDotSegments returns that unchanged, so the
    // comparison below still sees an equal path.
    if (r.HasAuthority() && IsAbsolutePath(r.Path) && r.Path.find("/.") != std::string::npos)
        path = RemoveDotSegments(r.Path);

    TGlimraUrl target;
    if (r.HasScheme()) {
        // A reference with a scheme but no authority keeps its dot segments.
        if (path == r.Path)
            return r;
        target.Build(r.Scheme, r.Authority, path, r.Query, r.Fragment);
    } else if (r.HasAuthority()) {
        target.Build(base.Scheme, r.Authority, path, r.Query, r.Fragment);
    } else if (r.HasPath()) {
        std::string merged;
        if (IsAbsolutePath(r.Path)) {
            merged = RemoveDotSegments(r.Path);
        } else {
            if (!base.HasAuthority() || base.HasPath())
                merged = MergePaths(base.Path, r.Path);
            else
                merged = "/" + r.Path;
            // A base path without "/" merges to "./..." and is left as it is.
            if (IsAbsolutePath(merged))
                merged = RemoveDotSegments(merged);
        }
        target.Build(base.Scheme, base.Authority, merged, r.Query, r.Fragment);
    } else if (r.HasQuery()) {
        target.Build(base.Scheme, base.Authority, base.Path, r.Query, r.Fragment);
    } else {
        // The fragment never comes from the base, so an empty reference yields the base without
        // its fragment.
        target.Build(base.Scheme, base.Authority, base.Path, base.Query, r.Fragment);
    }
    return target;
}

std::string RemoveDotSegments(std::string_view absolutePath) {
    std::string out;
    std::string_view rest = absolutePath;
    if (rest.starts_with('/'))
        rest.remove_prefix(1);
    // An empty path stays empty, while "/" still runs one round with an empty segment and gives
    // "/".
    bool more = !absolutePath.empty();
    while (more) {
        size_t slash = rest.find('/');
        std::string_view segment = rest.substr(0, slash);
        more = slash != std::string_view::npos;
        rest = more ? rest.substr(slash + 1) : std::string_view();
        if (segment == "..") {
            // Kept segments are stored as "/name", so erasing from the last slash drops exactly
            // one: "/a/b/../c" becomes "/a/c". With nothing left to drop, ".." is ignored.
            size_t last = out.rfind('/');
            if (last != std::string::npos)
                out.erase(last);
        } else if (segment != ".") {
            out.append("/").append(segment);
        }
        // A dot segment at the end names a directory, so the slash is kept: "/a/b/.." gives "/a/".
        if (!more && (segment == "." || segment == ".."))
            out.push_back('/');
    }
    return out;
}

std::string ExtractPathDirectory(std::string_view path) {
    size_t last = path.rfind('/');
    if (last == std::string_view::npos)
        return ".";
    return std::string(path.substr(0, last + 1));
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Both digits must lie inside the text, so a trailing "%4" is copied as it is. Decoded
        // bytes are not read again: "%2541" gives "%41".
        if (c == '%' && i + 2 < text.size() && HexDigits::valueOf(text[i + 1]) >= 0 &&
            HexDigits::valueOf(text[i + 2]) >= 0) {
            out.push_back(
                char(HexDigits::valueOf(text[i + 1]) * 16 + HexDigits::valueOf(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c == '+' ? ' ' : c);
        }
    }
    return out;
}

bool IsSchemeChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

bool IsAbsolutePath(std::string_view path) {
    return path.starts_with('/');
}

std::string JoinPath(std::string_view directory, std::string_view relativePath) {
    std::string out(directory);
    if (!out.empty() && out.back() != '/')
        out.push_back('/');
    out.append(relativePath);
    return out;
}

std::string MergePaths(std::string_view basePath, std::string_view referencePath) {
    if (IsAbsolutePath(referencePath))
        return std::string(referencePath);
    // "/a/b" with "c" gives "/a/c"; a base of "a" has no slash, so the result is "./c".
    return JoinPath(ExtractPathDirectory(basePath), referencePath);
}

} // namespace Glimra::Url
