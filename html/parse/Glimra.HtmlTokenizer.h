#pragma once
// The HTML tokenizer: reads UTF-8 text into doctype, tag, comment, character and end-of-file
// tokens, one per call, with character references resolved. Parse errors pass silently.

#include "Glimra.HtmlParser.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

enum TGlimraTokenKind : uint8_t {
    tkDoctype,
    tkStartTag,
    tkEndTag,
    tkComment,
    tkCharacter,
    tkEndOfFile
};

// Tokenizer states, numbered as SetState takes them.
enum TGlimraTokenizerState : uint8_t {
    tsData,
    tsRcdata,
    tsRawtext,
    tsScriptData,
    tsPlaintext,
    tsTagOpen,
    tsEndTagOpen,
    tsTagName,
    tsRcdataLessThan,
    tsRcdataEndTagOpen,
    tsRcdataEndTagName,
    tsRawtextLessThan,
    tsRawtextEndTagOpen,
    tsRawtextEndTagName,
    tsScriptLessThan,
    tsScriptEndTagOpen,
    tsScriptEndTagName,
    tsScriptEscapeStart,
    tsScriptEscapeStartDash,
    tsScriptEscaped,
    tsScriptEscapedDash,
    tsScriptEscapedDashDash,
    tsScriptEscapedLessThan,
    tsScriptEscapedEndTagOpen,
    tsScriptEscapedEndTagName,
    tsScriptDoubleEscapeStart,
    tsScriptDoubleEscaped,
    tsScriptDoubleEscapedDash,
    tsScriptDoubleEscapedDashDash,
    tsScriptDoubleEscapedLessThan,
    tsScriptDoubleEscapeEnd,
    tsBeforeAttributeName,
    tsAttributeName,
    tsAfterAttributeName,
    tsBeforeAttributeValue,
    tsAttributeValueDoubleQuoted,
    tsAttributeValueSingleQuoted,
    tsAttributeValueUnquoted,
    tsAfterAttributeValueQuoted,
    tsSelfClosingStartTag,
    tsBogusComment,
    tsMarkupDeclarationOpen,
    tsCommentStart,
    tsCommentStartDash,
    tsComment,
    tsCommentEndDash,
    tsCommentEnd,
    tsCommentEndBang,
    tsDoctype,
    tsBeforeDoctypeName,
    tsDoctypeName,
    tsAfterDoctypeName,
    tsAfterDoctypePublicKeyword,
    tsBeforeDoctypePublicId,
    tsDoctypePublicIdDoubleQuoted,
    tsDoctypePublicIdSingleQuoted,
    tsAfterDoctypePublicId,
    tsBetweenDoctypePublicAndSystemIds,
    tsAfterDoctypeSystemKeyword,
    tsBeforeDoctypeSystemId,
    tsDoctypeSystemIdDoubleQuoted,
    tsDoctypeSystemIdSingleQuoted,
    tsAfterDoctypeSystemId,
    tsBogusDoctype,
    tsCdataSection,
    tsStateCount
};

// One token. A character token normally holds one code point: Data is its UTF-8 form and
// CodePoint its value (U+0000 has empty Data). Where several characters come out in one step
// ("</" with the name read so far, a two-code-point reference) they share one token and
// CodePoint is the first. Test white space on CodePoint, take text from Data.
struct TGlimraToken {
    TGlimraTokenKind Kind = tkEndOfFile;
    std::string Name;     // tag name or DOCTYPE name
    std::string PublicId; // empty when missing
    std::string SystemId; // empty when missing
    bool ForceQuirks = false;
    bool SelfClosing = false;
    // A tag's attributes in source order without repeated names; empty for other kinds.
    std::vector<TGlimraHtmlAttribute> Attributes;
    std::string Data; // comment text or the characters of a character token
    int32_t CodePoint = 0;
};

class TGlimraTokenizer {
public:
    // The text must outlive the tokenizer. Starts in the data state without CDATA sections.
    explicit TGlimraTokenizer(std::string_view text);

    // Writes the next token into the record; always true. At the end of the text every call
    // gives tkEndOfFile.
    bool NextToken(TGlimraToken& token);
    // The state the next call continues in (a TGlimraTokenizerState value).
    void SetState(int32_t state);
    // Whether "<![CDATA[" opens a CDATA section (true only inside foreign content).
    void SetAllowCdata(bool allow) { m_allowCdata = allow; }

private:
    // One step of the state machine; true when it wrote a token.
    bool stepText(TGlimraToken& token);
    bool stepTag(TGlimraToken& token);
    bool stepAttributeName(TGlimraToken& token);
    bool stepAttributeValue(TGlimraToken& token);
    bool stepRawEndTag(TGlimraToken& token);
    bool stepScript(TGlimraToken& token);
    bool stepComment(TGlimraToken& token);
    bool stepDoctype(TGlimraToken& token);
    bool stepDoctypeIds(TGlimraToken& token);
    bool stepCdata(TGlimraToken& token);
    void markupDeclarationOpen();

    // Reads "&..." right after the "&": false (position unchanged) when no reference is
    // there, otherwise the one or two code points in first and second (second -1 for none).
    bool ConsumeCharacterReference(bool inAttribute, int32_t& first, int32_t& second);
    bool consumeNamedReference(bool inAttribute, int32_t& first, int32_t& second);

    void consume();
    // Takes the bytes from the position on that consume would give one at a time unchanged
    // (ASCII but NUL, CR and "&") up to the stop byte, appending them to the text.
    void appendPlainBytes(std::string& text, char stop);
    int32_t peekByte(size_t offset = 0) const;
    bool lookAhead(std::string_view keyword, bool ignoreCase) const;
    void reconsumeIn(TGlimraTokenizerState state) {
        m_state = state;
        m_reconsume = true;
    }

    bool emitCharacter(TGlimraToken& token, int32_t codePoint);
    bool emitText(TGlimraToken& token, std::string_view text);
    bool emitEndOfFile(TGlimraToken& token);
    bool emitTag(TGlimraToken& token);
    bool emitComment(TGlimraToken& token);
    bool emitDoctype(TGlimraToken& token);
    bool emitDoctypeMissingId(TGlimraToken& token, int32_t c);
    void openDoctypeId(int32_t quote, bool isPublic);
    // A character reference in text: its code points, or a literal "&".
    bool emitReference(TGlimraToken& token);
    void appendReference(std::string& value);
    void clearTokenFields(TGlimraToken& token);

    void startTag(bool isEnd);
    void startAttribute();
    void commitAttribute();
    bool isAppropriateEndTag() const;
    void startDoctype();

    std::string_view m_text;
    size_t m_position = 0; // 0-based offset of the next byte to read
    TGlimraTokenizerState m_state = tsData;
    bool m_reconsume = false;
    int32_t m_current = 0; // -1 at the end of the text
    bool m_allowCdata = false;

    std::string m_tagName;
    bool m_tagIsEnd = false;
    bool m_selfClosing = false;
    std::vector<TGlimraHtmlAttribute> m_attributes;
    std::unordered_set<std::string> m_attributeNames; // filled once a tag has many attributes
    bool m_attributeNamesFilled = false;
    bool m_hasAttribute = false;
    std::string m_attributeName;
    std::string m_attributeValue;

    std::string m_commentData;
    std::string m_doctypeName;
    std::string m_publicId;
    std::string m_systemId;
    bool m_forceQuirks = false;

    std::string m_tempBuffer;
    std::string m_lastStartTag;
};
