// The tokenizer's states, one group per step function.

#include "Glimra.HtmlTokenizer.h"

#include "AsciiCase.h"
#include "Glimra.HtmlTokenizer.Internal.h"
#include "Glimra.Utf8.h"

using namespace Glimra::HtmlTokenizer;

namespace {
// Tag, attribute and DOCTYPE names: A-Z lower-cased, U+0000 as U+FFFD.
void appendName(std::string& text, int32_t c) {
    // Zero is kept out of the ASCII path so that it reaches the replacement below. Letters outside
    // ASCII keep their case.
    if (c > 0 && c < 0x80)
        text.push_back(char(toLower(c)));
    else
        Glimra::Utf8::AppendCodePoint(text, uint32_t(c == 0 ? kReplacement : c));
}

// Values, comments and identifiers: U+0000 as U+FFFD, everything else as it is.
void appendValue(std::string& text, int32_t c) {
    // Callers test for kEndOfInput first, so c is a real character here.
    if (c > 0 && c < 0x80)
        text.push_back(char(c));
    else
        Glimra::Utf8::AppendCodePoint(text, uint32_t(c == 0 ? kReplacement : c));
}
} // namespace

// Handles "&" in text. Without a match the "&" itself is the text. With one, the second code
// point, present when it is not negative, joins the first in the same token's Data, so a reference
// is never split over two tokens.
bool TGlimraTokenizer::emitReference(TGlimraToken& token) {
    int32_t first, second;
    if (!ConsumeCharacterReference(false, first, second))
        return emitCharacter(token, '&');
    emitCharacter(token, first);
    if (second >= 0)
        Glimra::Utf8::AppendCodePoint(token.Data, uint32_t(second));
    return true;
}

// The attribute counterpart of emitReference: the result goes into the value, no token is produced
// and the state stays as it is. The flag passed on is true here and false for text.
void TGlimraTokenizer::appendReference(std::string& value) {
    int32_t first, second;
    if (!ConsumeCharacterReference(true, first, second)) {
        value.push_back('&');
        return;
    }
    Glimra::Utf8::AppendCodePoint(value, uint32_t(first));
    if (second >= 0)
        Glimra::Utf8::AppendCodePoint(value, uint32_t(second));
}

// Only "<" leaves these states, and only data and RCDATA decode "&"; in RAWTEXT and script data
// "&amp;" stays five characters. As in the other steps, true hands a filled token to the caller
// and false means that only the tokenizer's own state has moved.
bool TGlimraTokenizer::stepText(TGlimraToken& token) {
    int32_t c = m_current;
    if (c == kEndOfInput)
        return emitEndOfFile(token);
    switch (m_state) {
    case tsData:
        if (c == '&')
            return emitReference(token);
        if (c == '<') {
            // The "<" is not emitted yet: the next state either takes it as markup or emits it as
            // text itself.
            m_state = tsTagOpen;
            return false;
        }
        return emitCharacter(token, c); // U+0000 stays code point 0 here
    case tsRcdata:
        if (c == '&')
            return emitReference(token);
        if (c == '<') {
            m_state = tsRcdataLessThan;
            return false;
        }
        break;
    case tsRawtext:
        if (c == '<') {
            m_state = tsRawtextLessThan;
            return false;
        }
        break;
    case tsScriptData:
        if (c == '<') {
            m_state = tsScriptLessThan;
            return false;
        }
        break;
    default:
        break;
    }
    return emitCharacter(token, c == 0 ? kReplacement : c);
}

// Reads from the character after "<" to the end of the tag name. A "<" that opens no markup is
// given back as text and the character after it is read again as data: "a < b" yields the "<"
// first and then the space.
bool TGlimraTokenizer::stepTag(TGlimraToken& token) {
    int32_t c = m_current;
    switch (m_state) {
    case tsTagOpen:
        if (c == '!') {
            m_state = tsMarkupDeclarationOpen;
            return false;
        }
        if (c == '/') {
            m_state = tsEndTagOpen;
            return false;
        }
        if (isAlpha(c)) {
            startTag(false);
            // The letter is read again so that tsTagName stores and lower-cases it like the rest
            // of the name.
            reconsumeIn(tsTagName);
            return false;
        }
        if (c == '?') {
            // The "?" is read again and so becomes the first character of the comment's text.
            m_commentData.clear();
            reconsumeIn(tsBogusComment);
            return false;
        }
        reconsumeIn(tsData);
        return emitCharacter(token, '<');
    case tsEndTagOpen:
        if (isAlpha(c)) {
            startTag(true);
            reconsumeIn(tsTagName);
            return false;
        }
        // "</>" produces no token at all.
        if (c == '>') {
            m_state = tsData;
            return false;
        }
        if (c == kEndOfInput) {
            // The "</" has to go out as text before the end is reported, so the end of input is
            // left for tsData to see again.
            reconsumeIn(tsData);
            return emitText(token, "</");
        }
        m_commentData.clear();
        reconsumeIn(tsBogusComment);
        return false;
    case tsTagName:
        if (isSpace(c)) {
            m_state = tsBeforeAttributeName;
            return false;
        }
        if (c == '/') {
            m_state = tsSelfClosingStartTag;
            return false;
        }
        if (c == '>')
            return emitTag(token);
        // A tag cut off by the end of input is not emitted, whatever has been collected for it.
        if (c == kEndOfInput)
            return emitEndOfFile(token);
        appendName(m_tagName, c);
        return false;
    default: // self-closing start tag
        // Only a "/" directly before ">" makes the tag self-closing. In "<a / b>" the slash is
        // dropped and b is read as an attribute.
        if (c == '>') {
            m_selfClosing = true;
            return emitTag(token);
        }
        if (c == kEndOfInput)
            return emitEndOfFile(token);
        reconsumeIn(tsBeforeAttributeName);
        return false;
    }
}

// Reads names and the gaps around them. An attribute stays pending after its name, because only
// the next character that is not a space shows whether a value follows: in "<p a =1 b>" the "="
// still belongs to a.
bool TGlimraTokenizer::stepAttributeName(TGlimraToken& token) {
    int32_t c = m_current;
    switch (m_state) {
    case tsBeforeAttributeName:
        if (isSpace(c))
            return false;
        // No name starts here, so these go to tsAfterAttributeName, which handles them for both
        // paths.
        if (c == '/' || c == '>' || c == kEndOfInput) {
            reconsumeIn(tsAfterAttributeName);
            return false;
        }
        startAttribute();
        // A leading "=" is part of the name: "<a =b>" has an attribute named "=b".
        if (c == '=') {
            m_attributeName.push_back('=');
            m_state = tsAttributeName;
            return false;
        }
        reconsumeIn(tsAttributeName);
        return false;
    case tsAttributeName:
        if (isSpace(c) || c == '/' || c == '>' || c == kEndOfInput) {
            reconsumeIn(tsAfterAttributeName);
            return false;
        }
        if (c == '=') {
            m_state = tsBeforeAttributeValue;
            return false;
        }
        appendName(m_attributeName, c);
        return false;
    default: // after attribute name
        if (isSpace(c))
            return false;
        if (c == '/') {
            // Nothing need be pending: in "<br />" the slash gets here through
            // tsBeforeAttributeName without any name having been read.
            if (m_hasAttribute)
                commitAttribute();
            m_state = tsSelfClosingStartTag;
            return false;
        }
        if (c == '=') {
            if (!m_hasAttribute)
                startAttribute();
            m_state = tsBeforeAttributeValue;
            return false;
        }
        if (c == '>')
            return emitTag(token);
        if (c == kEndOfInput)
            return emitEndOfFile(token);
        // Any other character begins a new name, as the second word of "disabled checked" does.
        startAttribute();
        reconsumeIn(tsAttributeName);
        return false;
    }
}

// The first character of the value chooses the state and with it what ends the value: the same
// quote, or a space or ">" when there is none. A "/" does not end an unquoted value, so "<a
// href=/x/>" has the value "/x/" and is not self-closing.
bool TGlimraTokenizer::stepAttributeValue(TGlimraToken& token) {
    int32_t c = m_current;
    switch (m_state) {
    case tsBeforeAttributeValue:
        if (isSpace(c))
            return false;
        if (c == '"' || c == '\'') {
            m_state = c == '"' ? tsAttributeValueDoubleQuoted : tsAttributeValueSingleQuoted;
            return false;
        }
        if (c == '>')
            return emitTag(token);
        reconsumeIn(tsAttributeValueUnquoted);
        return false;
    case tsAttributeValueDoubleQuoted:
    case tsAttributeValueSingleQuoted:
        if (c == (m_state == tsAttributeValueDoubleQuoted ? '"' : '\'')) {
            // Committed at the closing quote, so the state that follows can go on to the next
            // attribute or the end of the tag with nothing left to store.
            commitAttribute();
            m_state = tsAfterAttributeValueQuoted;
            return false;
        }
        if (c == '&') {
            appendReference(m_attributeValue);
            return false;
        }
        if (c == kEndOfInput)
            return emitEndOfFile(token);
        appendValue(m_attributeValue, c);
        appendPlainBytes(m_attributeValue, m_state == tsAttributeValueDoubleQuoted ? '"' : '\'');
        return false;
    case tsAttributeValueUnquoted:
        if (isSpace(c)) {
            commitAttribute();
            m_state = tsBeforeAttributeName;
            return false;
        }
        if (c == '&') {
            appendReference(m_attributeValue);
            return false;
        }
        if (c == '>')
            return emitTag(token);
        if (c == kEndOfInput)
            return emitEndOfFile(token);
        appendValue(m_attributeValue, c);
        return false;
    default: // after attribute value (quoted)
        if (isSpace(c)) {
            m_state = tsBeforeAttributeName;
            return false;
        }
        if (c == '/') {
            m_state = tsSelfClosingStartTag;
            return false;
        }
        if (c == '>')
            return emitTag(token);
        if (c == kEndOfInput)
            return emitEndOfFile(token);
        // A missing space between attributes does no harm: in a="1"b="2" the b is read again as
        // the start of a name.
        reconsumeIn(tsBeforeAttributeName);
        return false;
    }
}

// The "</name" states of RCDATA, RAWTEXT, script data and escaped script data.
bool TGlimraTokenizer::stepRawEndTag(TGlimraToken& token) {
    struct Group {
        TGlimraTokenizerState text, endTagOpen, endTagName;
    };
    // Each kind of text has the same states, so the choice of group lets one body serve them all.
    // stepScript handles the "<" states of script data itself, which is why only RCDATA and
    // RAWTEXT appear in the less-than branch below.
    Group group;
    switch (m_state) {
    case tsRcdataLessThan:
    case tsRcdataEndTagOpen:
    case tsRcdataEndTagName:
        group = {tsRcdata, tsRcdataEndTagOpen, tsRcdataEndTagName};
        break;
    case tsRawtextLessThan:
    case tsRawtextEndTagOpen:
    case tsRawtextEndTagName:
        group = {tsRawtext, tsRawtextEndTagOpen, tsRawtextEndTagName};
        break;
    case tsScriptEndTagOpen:
    case tsScriptEndTagName:
        group = {tsScriptData, tsScriptEndTagOpen, tsScriptEndTagName};
        break;
    default:
        group = {tsScriptEscaped, tsScriptEscapedEndTagOpen, tsScriptEscapedEndTagName};
        break;
    }
    int32_t c = m_current;
    if (m_state == tsRcdataLessThan || m_state == tsRawtextLessThan) {
        if (c == '/') {
            // The buffer will hold the name as typed, in case it turns out to be plain text.
            m_tempBuffer.clear();
            m_state = group.endTagOpen;
            return false;
        }
        reconsumeIn(group.text);
        return emitCharacter(token, '<');
    }
    if (m_state == group.endTagOpen) {
        if (isAlpha(c)) {
            startTag(true);
            reconsumeIn(group.endTagName);
            return false;
        }
        reconsumeIn(group.text);
        return emitText(token, "</");
    }
    // A name that isAppropriateEndTag rejects does not end the text. For a rejected "</b>" the ">"
    // falls through to the last branch, which emits "</b" and reads the ">" again as text.
    if ((isSpace(c) || c == '/' || c == '>') && isAppropriateEndTag()) {
        if (c == '>')
            return emitTag(token);
        m_state = c == '/' ? tsSelfClosingStartTag : tsBeforeAttributeName;
        return false;
    }
    if (isAlpha(c)) {
        // Two copies are kept: the lower-cased name for the tag, and the original spelling for the
        // text path below.
        m_tagName.push_back(char(toLower(c)));
        m_tempBuffer.push_back(char(c));
        return false;
    }
    // Not an end tag after all, so everything since the "<" goes out as one text token: "</Ti-"
    // yields "</Ti" with its case intact, and the "-" is read again.
    reconsumeIn(group.text);
    emitText(token, "</");
    token.Data.append(m_tempBuffer);
    return true;
}

// Follows the nesting that decides what "</script>" means. Script data turns escaped after "<!--"
// and double-escaped after a further "<script" inside that; there "</script>" only steps back to
// escaped instead of ending the element. Apart from a "<" or "</name" held back as a possible end
// tag, characters are emitted as they are read.
bool TGlimraTokenizer::stepScript(TGlimraToken& token) {
    int32_t c = m_current;
    switch (m_state) {
    case tsScriptLessThan:
        if (c == '/') {
            m_tempBuffer.clear();
            m_state = tsScriptEndTagOpen;
            return false;
        }
        if (c == '!') {
            m_state = tsScriptEscapeStart;
            return emitText(token, "<!");
        }
        reconsumeIn(tsScriptData);
        return emitCharacter(token, '<');
    case tsScriptEscapeStart:
    case tsScriptEscapeStartDash:
        if (c == '-') {
            // Both dashes must directly follow "<!". The second leads to the dash-dash state
            // rather than to plain escaped text, so the ">" of "<!-->" already returns to script
            // data.
            m_state =
                m_state == tsScriptEscapeStart ? tsScriptEscapeStartDash : tsScriptEscapedDashDash;
            return emitCharacter(token, '-');
        }
        reconsumeIn(tsScriptData);
        return false;
    case tsScriptEscapedLessThan:
        if (c == '/') {
            m_tempBuffer.clear();
            m_state = tsScriptEscapedEndTagOpen;
            return false;
        }
        // Starts empty so that tsScriptDoubleEscapeStart compares only the letters after this "<".
        m_tempBuffer.clear();
        reconsumeIn(isAlpha(c) ? tsScriptDoubleEscapeStart : tsScriptEscaped);
        return emitCharacter(token, '<');
    case tsScriptDoubleEscapeStart:
    case tsScriptDoubleEscapeEnd: {
        bool starting = m_state == tsScriptDoubleEscapeStart;
        if (isSpace(c) || c == '/' || c == '>') {
            bool isScript = AsciiCase::equalsIgnoreCase(m_tempBuffer, "script");
            // One test serves both directions: the name "script" changes the level, any other name
            // keeps it. On the way in, "<script>" gives double-escaped and "<b>" stays escaped; on
            // the way out, "</script>" gives escaped and "</b>" stays double-escaped.
            m_state = isScript == starting ? tsScriptDoubleEscaped : tsScriptEscaped;
            return emitCharacter(token, c);
        }
        if (isAlpha(c)) {
            m_tempBuffer.push_back(char(c));
            return emitCharacter(token, c);
        }
        // The name ended without a space, "/" or ">", so the level stays: "<script1>" does not
        // count as "<script>".
        reconsumeIn(starting ? tsScriptEscaped : tsScriptDoubleEscaped);
        return false;
    }
    case tsScriptDoubleEscapedLessThan:
        if (c == '/') {
            // No end tag can start in double-escaped text, so the "/" is emitted at once and the
            // buffer serves only to recognise the name.
            m_tempBuffer.clear();
            m_state = tsScriptDoubleEscapeEnd;
            return emitCharacter(token, '/');
        }
        reconsumeIn(tsScriptDoubleEscaped);
        return false;
    default:
        break;
    }
    // Escaped and double-escaped text with their dash states.
    bool doubled = m_state >= tsScriptDoubleEscaped;
    auto base = doubled ? tsScriptDoubleEscaped : tsScriptEscaped;
    auto dashDash = doubled ? tsScriptDoubleEscapedDashDash : tsScriptEscapedDashDash;
    if (c == kEndOfInput)
        return emitEndOfFile(token);
    if (c == '-') {
        // base + 1 has to be the single-dash state, so the enum must keep each dash state right
        // after its base. Further dashes stay in the dash-dash state, and "--->" therefore ends
        // the escape just as "-->" does.
        m_state = m_state == base ? TGlimraTokenizerState(base + 1) : dashDash;
        return emitCharacter(token, '-');
    }
    if (c == '<') {
        m_state = doubled ? tsScriptDoubleEscapedLessThan : tsScriptEscapedLessThan;
        // Escaped text holds the "<" back because it may open the end tag of the script;
        // double-escaped text has no such case.
        return doubled ? emitCharacter(token, '<') : false;
    }
    // This leaves both levels at once: from double-escaped text too, "-->" leads straight to
    // script data.
    if (c == '>' && m_state == dashDash) {
        m_state = tsScriptData;
        return emitCharacter(token, '>');
    }
    m_state = base;
    return emitCharacter(token, c == 0 ? kReplacement : c);
}

// Works by lookahead, not on m_current: nothing after "<!" has been consumed, so each match moves
// m_position by its own length. When m_allowCdata is false, "<![CDATA[x]]>" ends up as a comment
// with the text "[CDATA[x]]".
void TGlimraTokenizer::markupDeclarationOpen() {
    if (lookAhead("--", false)) {
        m_position += 2;
        m_commentData.clear();
        m_state = tsCommentStart;
    } else if (lookAhead("DOCTYPE", true)) {
        m_position += 7;
        m_state = tsDoctype;
    } else if (m_allowCdata && lookAhead("[CDATA[", false)) {
        m_position += 7;
        m_state = tsCdataSection;
    } else {
        // Nothing is consumed: what follows "<!" becomes the comment's text.
        m_commentData.clear();
        m_state = tsBogusComment;
    }
}

// Dashes are withheld for as long as they may belong to the closing "-->", and the state records
// which ones. In "a--b" the two dashes only move the state to tsCommentEnd; the b then adds "--"
// and itself.
bool TGlimraTokenizer::stepComment(TGlimraToken& token) {
    int32_t c = m_current;
    // The comment still comes out at the end of input, but withheld dashes are lost: "<!--a--"
    // gives "a".
    if (c == kEndOfInput)
        return emitComment(token);
    // The text each state still owes the comment when an ordinary character follows.
    const char* pending = "";
    switch (m_state) {
    case tsBogusComment:
        if (c == '>')
            return emitComment(token);
        appendValue(m_commentData, c);
        return false;
    case tsCommentStart:
        if (c == '-') {
            m_state = tsCommentStartDash;
            return false;
        }
        // "<!-->" is a complete, empty comment, and so is "<!--->" one state later.
        if (c == '>')
            return emitComment(token);
        break;
    case tsCommentStartDash:
        if (c == '-') {
            m_state = tsCommentEnd;
            return false;
        }
        if (c == '>')
            return emitComment(token);
        pending = "-";
        break;
    case tsComment:
        if (c == '-') {
            m_state = tsCommentEndDash;
            return false;
        }
        break;
    case tsCommentEndDash:
        if (c == '-') {
            m_state = tsCommentEnd;
            return false;
        }
        pending = "-";
        break;
    case tsCommentEnd:
        if (c == '>')
            return emitComment(token);
        if (c == '!') {
            m_state = tsCommentEndBang;
            return false;
        }
        if (c == '-') {
            // Of three dashes the oldest is released and two stay withheld, so "<!--a--->" gives
            // "a-".
            m_commentData.push_back('-');
            return false;
        }
        pending = "--";
        break;
    default: // comment end bang
        if (c == '-') {
            // The new dash may itself begin a "-->", so "--!" is released and the dash is withheld
            // in its place.
            m_commentData.append("--!");
            m_state = tsCommentEndDash;
            return false;
        }
        if (c == '>')
            return emitComment(token);
        pending = "--!";
        break;
    }
    m_commentData.append(pending);
    appendValue(m_commentData, c);
    m_state = tsComment;
    return false;
}

// Reads the name and the keyword after it; from PUBLIC or SYSTEM on, stepDoctypeIds takes over. A
// malformed or cut-off DOCTYPE still gives a token, with m_forceQuirks set.
bool TGlimraTokenizer::stepDoctype(TGlimraToken& token) {
    int32_t c = m_current;
    switch (m_state) {
    case tsDoctype:
        if (isSpace(c)) {
            m_state = tsBeforeDoctypeName;
            return false;
        }
        if (c == kEndOfInput) {
            startDoctype();
            m_forceQuirks = true;
            return emitDoctype(token);
        }
        // The space before the name may be missing: "<!DOCTYPEhtml>" also gets the name "html".
        reconsumeIn(tsBeforeDoctypeName);
        return false;
    case tsBeforeDoctypeName:
        if (isSpace(c))
            return false;
        startDoctype();
        if (c == '>' || c == kEndOfInput) {
            m_forceQuirks = true;
            return emitDoctype(token);
        }
        appendName(m_doctypeName, c);
        m_state = tsDoctypeName;
        return false;
    case tsDoctypeName:
        if (isSpace(c)) {
            m_state = tsAfterDoctypeName;
            return false;
        }
        if (c == '>')
            return emitDoctype(token);
        if (c == kEndOfInput) {
            m_forceQuirks = true;
            return emitDoctype(token);
        }
        appendName(m_doctypeName, c);
        return false;
    case tsAfterDoctypeName:
        if (isSpace(c))
            return false;
        if (c == '>')
            return emitDoctype(token);
        if (c == kEndOfInput) {
            m_forceQuirks = true;
            return emitDoctype(token);
        }
        // c is already the first letter, so only the other five are looked up and skipped.
        if (toLower(c) == 'p' && lookAhead("ublic", true)) {
            m_position += 5;
            m_state = tsAfterDoctypePublicKeyword;
            return false;
        }
        if (toLower(c) == 's' && lookAhead("ystem", true)) {
            m_position += 5;
            m_state = tsAfterDoctypeSystemKeyword;
            return false;
        }
        // "<!DOCTYPE html foo>" keeps its name but forces quirks, and the rest is skipped.
        m_forceQuirks = true;
        m_state = tsBogusDoctype;
        return false;
    default: // bogus DOCTYPE
        // Skips to the ">" and leaves m_forceQuirks as the earlier state set it.
        if (c == '>' || c == kEndOfInput)
            return emitDoctype(token);
        return false;
    }
}

// "PUBLIC" or "SYSTEM" not followed by a quoted identifier.
bool TGlimraTokenizer::emitDoctypeMissingId(TGlimraToken& token, int32_t c) {
    // Also reached after a finished public identifier when neither a quote nor ">" follows. Unless
    // the DOCTYPE ends here, the token is emitted later, from tsBogusDoctype.
    m_forceQuirks = true;
    if (c == '>' || c == kEndOfInput)
        return emitDoctype(token);
    m_state = tsBogusDoctype;
    return false;
}

// The state remembers which quote opened the identifier, so the other kind can appear inside it.
// Clearing comes first because characters are then appended one by one.
void TGlimraTokenizer::openDoctypeId(int32_t quote, bool isPublic) {
    if (isPublic) {
        m_publicId.clear();
        m_state = quote == '"' ? tsDoctypePublicIdDoubleQuoted : tsDoctypePublicIdSingleQuoted;
    } else {
        m_systemId.clear();
        m_state = quote == '"' ? tsDoctypeSystemIdDoubleQuoted : tsDoctypeSystemIdSingleQuoted;
    }
}

bool TGlimraTokenizer::stepDoctypeIds(TGlimraToken& token) {
    int32_t c = m_current;
    switch (m_state) {
    case tsAfterDoctypePublicKeyword:
    case tsBeforeDoctypePublicId:
    case tsAfterDoctypeSystemKeyword:
    case tsBeforeDoctypeSystemId: {
        // Rests on the order of the enum: the public states must come before the system ones. The
        // same holds for the quoted states below.
        bool isPublic = m_state <= tsBeforeDoctypePublicId;
        if (isSpace(c)) {
            m_state = isPublic ? tsBeforeDoctypePublicId : tsBeforeDoctypeSystemId;
            return false;
        }
        if (c == '"' || c == '\'') {
            openDoctypeId(c, isPublic);
            return false;
        }
        return emitDoctypeMissingId(token, c);
    }
    case tsDoctypePublicIdDoubleQuoted:
    case tsDoctypePublicIdSingleQuoted:
    case tsDoctypeSystemIdDoubleQuoted:
    case tsDoctypeSystemIdSingleQuoted: {
        bool isPublic = m_state <= tsDoctypePublicIdSingleQuoted;
        bool doubleQuoted =
            m_state == tsDoctypePublicIdDoubleQuoted || m_state == tsDoctypeSystemIdDoubleQuoted;
        if (c == (doubleQuoted ? '"' : '\'')) {
            m_state = isPublic ? tsAfterDoctypePublicId : tsAfterDoctypeSystemId;
            return false;
        }
        // A ">" ends the DOCTYPE even inside the quotes: PUBLIC "a> gives the public identifier
        // "a" with quirks forced.
        if (c == '>' || c == kEndOfInput) {
            m_forceQuirks = true;
            return emitDoctype(token);
        }
        appendValue(isPublic ? m_publicId : m_systemId, c);
        return false;
    }
    case tsAfterDoctypePublicId:
    case tsBetweenDoctypePublicAndSystemIds:
        if (isSpace(c)) {
            m_state = tsBetweenDoctypePublicAndSystemIds;
            return false;
        }
        // A public identifier on its own is complete and forces nothing. A quoted string after it
        // is the system identifier, with no keyword and even with no space between them.
        if (c == '>')
            return emitDoctype(token);
        if (c == '"' || c == '\'') {
            openDoctypeId(c, false);
            return false;
        }
        return emitDoctypeMissingId(token, c);
    default: // after DOCTYPE system identifier
        if (isSpace(c))
            return false;
        if (c == '>')
            return emitDoctype(token);
        if (c == kEndOfInput) {
            m_forceQuirks = true;
            return emitDoctype(token);
        }
        // Unlike the other identifier states, a stray character here leaves the mode alone.
        m_state = tsBogusDoctype;
        return false;
    }
}

// Everything up to "]]>" is text: "<" and "&" have no special meaning here, and U+0000 is passed
// on unchanged.
bool TGlimraTokenizer::stepCdata(TGlimraToken& token) {
    int32_t c = m_current;
    if (c == kEndOfInput) {
        m_state = tsData;
        return emitEndOfFile(token);
    }
    // In "]]]>" the first "]" is followed by "]]" and goes out as text; the second one matches,
    // and the two characters after it are skipped.
    if (c == ']' && lookAhead("]>", false)) {
        m_position += 2;
        m_state = tsData;
        return false;
    }
    return emitCharacter(token, c);
}
