/*
 * Turns UTF-8 HTML text into tokens with a character-driven state machine. NextToken reads a
 * character into m_current, hands it to the step method for the current state, and repeats until a
 * step reports a token. Names, attributes, comments and doctype parts collect in member buffers,
 * which the emit methods swap into the caller's token. A character that belongs to the following
 * state is kept through m_reconsume and handled again without moving m_position. The caller may
 * change the state between tokens, as the tree builder does for plaintext and textarea.
 */
#include "Glimra.HtmlTokenizer.h"

#include "Glimra.HtmlEntities.h"
#include "Glimra.HtmlTokenizer.Internal.h"
#include "Glimra.Utf8.h"
#include "HexDigits.h"

#include <cassert>

using namespace Glimra::HtmlTokenizer;

namespace {
// Duplicate attribute names are found by a linear scan up to this many attributes, by a hash
// set beyond.
constexpr size_t kLinearAttributeCheck = 16;
// A named reference reads at most this many characters after the "&" (the longest name and
// its ";" fit).
constexpr size_t kMaxReferenceCharacters = 33;
} // namespace

TGlimraTokenizer::TGlimraTokenizer(std::string_view text) : m_text(text) {
    Glimra::HtmlEntities::LoadEntityTables();
}

void TGlimraTokenizer::SetState(int32_t state) {
    // The check vanishes when NDEBUG is defined, so callers must keep to values below
    // tsStateCount. A pending reconsume is left alone: the kept character is then handled in the
    // new state.
    assert(state >= 0 && state < tsStateCount && "tokenizer state out of range");
    m_state = TGlimraTokenizerState(state);
}

bool TGlimraTokenizer::NextToken(TGlimraToken& token) {
    for (;;) {
        // The markup declaration looks at the bytes after "<!" before anything is consumed.
        if (m_state == tsMarkupDeclarationOpen && !m_reconsume) {
            // This step yields no token, so the loop goes on in the state it leaves behind. If the
            // state stayed the same, the loop would come straight back here.
            markupDeclarationOpen();
            continue;
        }
        // The flag lasts for one step: m_current is handled again, and the next round reads on
        // from m_position.
        if (m_reconsume)
            m_reconsume = false;
        else
            consume();
        bool emitted;
        switch (m_state) {
        case tsData:
        case tsRcdata:
        case tsRawtext:
        case tsScriptData:
        case tsPlaintext:
            emitted = stepText(token);
            break;
        case tsTagOpen:
        case tsEndTagOpen:
        case tsTagName:
        case tsSelfClosingStartTag:
            emitted = stepTag(token);
            break;
        case tsRcdataLessThan:
        case tsRcdataEndTagOpen:
        case tsRcdataEndTagName:
        case tsRawtextLessThan:
        case tsRawtextEndTagOpen:
        case tsRawtextEndTagName:
        case tsScriptEndTagOpen:
        case tsScriptEndTagName:
        case tsScriptEscapedEndTagOpen:
        case tsScriptEscapedEndTagName:
            emitted = stepRawEndTag(token);
            break;
        case tsBeforeAttributeName:
        case tsAttributeName:
        case tsAfterAttributeName:
            emitted = stepAttributeName(token);
            break;
        case tsBeforeAttributeValue:
        case tsAttributeValueDoubleQuoted:
        case tsAttributeValueSingleQuoted:
        case tsAttributeValueUnquoted:
        case tsAfterAttributeValueQuoted:
            emitted = stepAttributeValue(token);
            break;
        case tsBogusComment:
        case tsCommentStart:
        case tsCommentStartDash:
        case tsComment:
        case tsCommentEndDash:
        case tsCommentEnd:
        case tsCommentEndBang:
            emitted = stepComment(token);
            break;
        case tsDoctype:
        case tsBeforeDoctypeName:
        case tsDoctypeName:
        case tsAfterDoctypeName:
        case tsBogusDoctype:
            emitted = stepDoctype(token);
            break;
        case tsAfterDoctypePublicKeyword:
        case tsBeforeDoctypePublicId:
        case tsDoctypePublicIdDoubleQuoted:
        case tsDoctypePublicIdSingleQuoted:
        case tsAfterDoctypePublicId:
        case tsBetweenDoctypePublicAndSystemIds:
        case tsAfterDoctypeSystemKeyword:
        case tsBeforeDoctypeSystemId:
        case tsDoctypeSystemIdDoubleQuoted:
        case tsDoctypeSystemIdSingleQuoted:
        case tsAfterDoctypeSystemId:
            emitted = stepDoctypeIds(token);
            break;
        case tsCdataSection:
            emitted = stepCdata(token);
            break;
        // The remaining script states land here, and so would a new state that is not added to the
        // switch.
        default:
            emitted = stepScript(token);
            break;
        }
        if (emitted)
            return true;
    }
}

// Input

void TGlimraTokenizer::consume() {
    // Nothing moves at the end, so repeated calls keep giving kEndOfInput.
    if (m_position >= m_text.size()) {
        m_current = kEndOfInput;
        return;
    }
    auto byte = uint8_t(m_text[m_position]);
    if (byte < 0x80) {
        ++m_position;
        // CR and CR LF both become a single LF. In "a\r\nb" the three reads give "a", LF and "b"
        // and leave m_position at 1, 3 and 4.
        if (byte == '\r') {
            byte = '\n';
            if (m_position < m_text.size() && m_text[m_position] == '\n')
                ++m_position;
        }
        m_current = byte;
        return;
    }
    // The decoder counts positions from 1 and moves the position past the character. For a
    // two-byte character at offset 4 it gets 5 and gives back 7, so m_position becomes 6.
    size_t position = m_position + 1;
    m_current = int32_t(Glimra::Utf8::DecodeCodePoint(m_text, position));
    m_position = position - 1;
}

// The stopping byte stays unread, so the next consume sees it and the state machine treats it as
// usual. Nothing is appended if the first byte already stops the run.
void TGlimraTokenizer::appendPlainBytes(std::string& text, char stop) {
    size_t end = m_position;
    while (end < m_text.size()) {
        const auto byte = uint8_t(m_text[end]);
        if (byte == 0 || byte >= 0x80 || byte == '\r' || byte == '&' || byte == uint8_t(stop))
            break;
        ++end;
    }
    text.append(m_text.substr(m_position, end - m_position));
    m_position = end;
}

// Looks at a raw byte without moving. CR reads as LF here too, but CR LF still counts as two
// offsets.
int32_t TGlimraTokenizer::peekByte(size_t offset) const {
    size_t at = m_position + offset;
    if (at >= m_text.size())
        return kEndOfInput;
    auto byte = uint8_t(m_text[at]);
    return byte == '\r' ? '\n' : byte;
}

bool TGlimraTokenizer::lookAhead(std::string_view keyword, bool ignoreCase) const {
    // m_position does not pass the end of the text, so the unsigned subtraction cannot wrap.
    if (keyword.size() > m_text.size() - m_position)
        return false;
    for (size_t i = 0; i < keyword.size(); ++i) {
        int32_t c = uint8_t(m_text[m_position + i]);
        int32_t k = uint8_t(keyword[i]);
        if (ignoreCase ? toLower(c) != toLower(k) : c != k)
            return false;
    }
    return true;
}

// Tokens

void TGlimraTokenizer::clearTokenFields(TGlimraToken& token) {
    token.Name.clear();
    token.PublicId.clear();
    token.SystemId.clear();
    token.ForceQuirks = false;
    token.SelfClosing = false;
    token.Attributes.clear();
    token.Data.clear();
    token.CodePoint = 0;
}

bool TGlimraTokenizer::emitCharacter(TGlimraToken& token, int32_t codePoint) {
    clearTokenFields(token);
    token.Kind = tkCharacter;
    token.CodePoint = codePoint;
    // U+0000 leaves Data empty, which is how inBody recognises and drops it.
    if (codePoint != 0)
        Glimra::Utf8::AppendCodePoint(token.Data, uint32_t(codePoint));
    return true;
}

// The text must not be empty, must start with an ASCII character because its first byte becomes
// CodePoint, and must not point into token.Data, which is cleared before the copy.
bool TGlimraTokenizer::emitText(TGlimraToken& token, std::string_view text) {
    clearTokenFields(token);
    token.Kind = tkCharacter;
    token.CodePoint = uint8_t(text.front());
    token.Data.assign(text);
    return true;
}

bool TGlimraTokenizer::emitEndOfFile(TGlimraToken& token) {
    clearTokenFields(token);
    token.Kind = tkEndOfFile;
    return true;
}

bool TGlimraTokenizer::emitTag(TGlimraToken& token) {
    // The last attribute of a tag has no successor to commit it, so that happens here, before the
    // list is handed over.
    if (m_hasAttribute)
        commitAttribute();
    clearTokenFields(token);
    token.Kind = m_tagIsEnd ? tkEndTag : tkStartTag;
    token.Name.swap(m_tagName);
    token.SelfClosing = m_selfClosing;
    // Swapping hands the token this tag's list and keeps the old buffer for the next tag.
    token.Attributes.swap(m_attributes);
    m_attributes.clear();
    // Remembered for isAppropriateEndTag; end tags leave it unchanged.
    if (!m_tagIsEnd)
        m_lastStartTag = token.Name;
    // Set before returning, so a SetState call made by the caller on seeing this tag overrides it
    // for the next token.
    m_state = tsData;
    return true;
}

bool TGlimraTokenizer::emitComment(TGlimraToken& token) {
    clearTokenFields(token);
    token.Kind = tkComment;
    token.Data.swap(m_commentData);
    // When the text ended inside the comment, the data state must still see the end of input to
    // emit the end-of-file token.
    if (m_current == kEndOfInput)
        reconsumeIn(tsData);
    else
        m_state = tsData;
    return true;
}

bool TGlimraTokenizer::emitDoctype(TGlimraToken& token) {
    clearTokenFields(token);
    token.Kind = tkDoctype;
    token.Name.swap(m_doctypeName);
    token.PublicId.swap(m_publicId);
    token.SystemId.swap(m_systemId);
    token.ForceQuirks = m_forceQuirks;
    if (m_current == kEndOfInput)
        reconsumeIn(tsData);
    else
        m_state = tsData;
    return true;
}

void TGlimraTokenizer::startTag(bool isEnd) {
    m_tagName.clear();
    m_tagIsEnd = isEnd;
    m_selfClosing = false;
    m_attributes.clear();
    m_attributeNames.clear();
    m_attributeNamesFilled = false;
    m_hasAttribute = false;
}

void TGlimraTokenizer::startAttribute() {
    // Starting an attribute commits the one before it, so at most one is pending at a time.
    if (m_hasAttribute)
        commitAttribute();
    m_hasAttribute = true;
    m_attributeName.clear();
    m_attributeValue.clear();
}

// A repeated name is dropped: the first occurrence in the source wins.
void TGlimraTokenizer::commitAttribute() {
    m_hasAttribute = false;
    if (m_attributes.size() <= kLinearAttributeCheck) {
        for (const auto& attribute : m_attributes)
            if (attribute.Name == m_attributeName)
                return;
    } else {
        // The set starts out empty for each tag. It is filled from the list when the 18th
        // attribute is committed onto 17 stored ones, and from then on insert both tests and
        // records a name.
        if (!m_attributeNamesFilled) {
            for (const auto& attribute : m_attributes)
                m_attributeNames.insert(attribute.Name);
            m_attributeNamesFilled = true;
        }
        if (!m_attributeNames.insert(m_attributeName).second)
            return;
    }
    m_attributes.push_back({std::move(m_attributeName), std::move(m_attributeValue)});
}

// In raw text an end tag counts only if it names the element that was opened: inside a textarea,
// "</b>" stays text. Before any start tag nothing matches.
bool TGlimraTokenizer::isAppropriateEndTag() const {
    return !m_lastStartTag.empty() && m_lastStartTag == m_tagName;
}

void TGlimraTokenizer::startDoctype() {
    m_doctypeName.clear();
    m_publicId.clear();
    m_systemId.clear();
    m_forceQuirks = false;
}

// Character references

bool TGlimraTokenizer::ConsumeCharacterReference(bool inAttribute, int32_t& first,
                                                 int32_t& second) {
    first = second = -1;
    int32_t next = peekByte();
    if (next == '#') {
        // The offset of "#" is kept so that "&#" or "&#x" without a digit can be undone and stay
        // literal text.
        size_t hashPosition = m_position++;
        int base = 10;
        if (peekByte() == 'x' || peekByte() == 'X') {
            base = 16;
            ++m_position;
        }
        auto digitValue = [&] {
            int32_t c = peekByte();
            return base == 16 ? HexDigits::valueOf(c) : (isDigit(c) ? c - '0' : -1);
        };
        int digit = digitValue();
        if (digit < 0) {
            m_position = hashPosition;
            return false;
        }
        int64_t value = 0;
        for (; digit >= 0; digit = digitValue()) {
            value = value * base + digit;
            // Long digit runs stay bounded; anything above U+10FFFF maps the same.
            if (value > 0x10FFFF)
                value = 0x110000;
            ++m_position;
        }
        // The semicolon is optional: "&#65" and "&#65;" both give 65.
        if (peekByte() == ';')
            ++m_position;
        first = int32_t(Glimra::HtmlEntities::MapNumericReference(value));
        return true;
    }
    if (!isAlphanumeric(next))
        return false;
    return consumeNamedReference(inAttribute, first, second);
}

// Finds the longest known name by trying each longer run and remembering the last hit. If "not" is
// a legacy name, "&notit;" matches at length 3, fails as a whole, and ends with the position just
// before "it;".
bool TGlimraTokenizer::consumeNamedReference(bool inAttribute, int32_t& first, int32_t& second) {
    size_t start = m_position;
    size_t collected = 0;
    size_t matchLength = 0;
    TGlimraEntityData match;
    while (collected < kMaxReferenceCharacters) {
        int32_t c = peekByte();
        if (!isAlphanumeric(c) && c != ';')
            break;
        ++m_position;
        ++collected;
        std::string_view run = m_text.substr(start, collected);
        if (c == ';') {
            if (Glimra::HtmlEntities::LookupEntity(run.substr(0, collected - 1), match))
                matchLength = collected;
            break;
        }
        // Without a semicolon only legacy names count, and the loop goes on because a longer name
        // may still match.
        if (Glimra::HtmlEntities::IsLegacyEntity(run) &&
            Glimra::HtmlEntities::LookupEntity(run, match))
            matchLength = collected;
    }
    if (matchLength == 0) {
        m_position = start;
        return false;
    }
    // In an attribute value an unterminated name followed by "=" or an alphanumeric stays literal,
    // so a URL such as "?a=1&copy=2" keeps its parameter.
    if (inAttribute && m_text[start + matchLength - 1] != ';') {
        size_t after = start + matchLength;
        int32_t next = after < m_text.size() ? uint8_t(m_text[after]) : kEndOfInput;
        if (next == '=' || isAlphanumeric(next)) {
            m_position = start;
            return false;
        }
    }
    m_position = start + matchLength;
    first = int32_t(match.CodePoint1);
    second = match.CodePoint2 ? int32_t(match.CodePoint2) : -1;
    return true;
}
