#include "net/xmlnestingguard.h"

#include <strings.h>

#include <cctype>
#include <cstring>

namespace nvx::net {

namespace {

const char* const BYTE_ORDER_MARK = "\xEF\xBB\xBF";
// TinyXML skips these two like the byte-order mark.
const char* const NON_CHARACTER_FFFE = "\xEF\xBF\xBE";
const char* const NON_CHARACTER_FFFF = "\xEF\xBF\xBF";
const char* const DECLARATION = "<?xml";
const char* const COMMENT = "<!--";
const char* const COMMENT_END = "-->";
const char* const CDATA = "<![CDATA[";
const char* const CDATA_END = "]]>";
// The only declaration values TinyXML reads as quoted.
const char* const QUOTED_DECLARATION_NAMES[] = {"version", "encoding", "standalone"};

// TinyXML takes every byte from 127 up for a letter.
bool NameStart(unsigned char c)
{
    return c >= 127 || std::isalpha(c) || c == '_';
}

bool NameByte(unsigned char c)
{
    return c >= 127 || std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':';
}

int Utf8Length(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 1;
}

// TinyXML reads UTF-8 after a byte-order mark or an XML declaration.
bool MayBeUtf8(const char* body)
{
    if (std::strncmp(body, BYTE_ORDER_MARK, std::strlen(BYTE_ORDER_MARK)) == 0) {
        return true;
    }
    for (const char* c = body; *c != '\0'; ++c) {
        if (strncasecmp(c, DECLARATION, std::strlen(DECLARATION)) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

XmlNestingGuard::XmlNestingGuard(const std::string& reply) : body(reply.c_str()), utf8(MayBeUtf8(body)) {}

bool XmlNestingGuard::WithinLimit() const
{
    int depth = 0;
    size_t position = 0;
    while (body[position] != '\0') {
        if (body[position] != '<') {
            if (!PlainByte(position)) {
                return false;
            }
            ++position;
            continue;
        }
        const Markup markup = ReadMarkup(position);
        if (markup.kind == Markup::REFUSED || (markup.kind == Markup::OPENING && ++depth > MAX_DEPTH)) {
            return false;
        }
        if (markup.kind == Markup::CLOSING && depth > 0) {
            --depth;
        }
        position = markup.end;
    }
    return true;
}

unsigned char XmlNestingGuard::At(size_t position) const
{
    return static_cast<unsigned char>(body[position]);
}

bool XmlNestingGuard::StartsWith(size_t position, const char* text) const
{
    return std::strncmp(body + position, text, std::strlen(text)) == 0;
}

bool XmlNestingGuard::StartsWithAnyCase(size_t position, const char* text) const
{
    return strncasecmp(body + position, text, std::strlen(text)) == 0;
}

// A byte of text or of a quoted value that TinyXML's UTF-8 reading does not
// run past: a lead byte must be followed by its continuation bytes.
bool XmlNestingGuard::PlainByte(size_t position) const
{
    if (!utf8) {
        return true;
    }
    const int length = Utf8Length(At(position));
    for (int i = 1; i < length; ++i) {
        if (At(position + i) < 0x80 || At(position + i) > 0xBF) {
            return false;
        }
    }
    return true;
}

size_t XmlNestingGuard::SkipSpace(size_t position) const
{
    for (;;) {
        if (std::isspace(At(position))) {
            ++position;
        } else if (utf8 && (StartsWith(position, BYTE_ORDER_MARK) || StartsWith(position, NON_CHARACTER_FFFE) ||
                            StartsWith(position, NON_CHARACTER_FFFF))) {
            position += std::strlen(BYTE_ORDER_MARK);
        } else {
            return position;
        }
    }
}

size_t XmlNestingGuard::SkipName(size_t position) const
{
    while (NameByte(At(position))) {
        ++position;
    }
    return position;
}

// Past the terminator, or at the end of the reply when there is none.
size_t XmlNestingGuard::PastText(size_t from, const char* terminator) const
{
    const char* found = std::strstr(body + from, terminator);
    return found == nullptr ? std::strlen(body) : static_cast<size_t>(found - body) + std::strlen(terminator);
}

size_t XmlNestingGuard::PastByte(size_t from, char terminator) const
{
    const char* found = std::strchr(body + from, terminator);
    return found == nullptr ? std::strlen(body) : static_cast<size_t>(found - body) + 1;
}

// name="value" or name='value'; 0 when refused. TinyXML also reads values
// without quotes, which well-formed XML never has.
size_t XmlNestingGuard::ReadAttribute(size_t position) const
{
    if (!NameStart(At(position))) {
        return 0;
    }
    position = SkipSpace(SkipName(position));
    if (body[position] != '=') {
        return 0;
    }
    position = SkipSpace(position + 1);
    const char quote = body[position];
    if (quote != '"' && quote != '\'') {
        return 0;
    }
    for (++position; body[position] != quote; ++position) {
        if (body[position] == '\0' || body[position] == '<' || !PlainByte(position)) {
            return 0;
        }
    }
    return position + 1;
}

XmlNestingGuard::Markup XmlNestingGuard::ReadElement(size_t position) const
{
    position = SkipName(position + 1);
    for (;;) {
        position = SkipSpace(position);
        if (body[position] == '>') {
            return {Markup::OPENING, position + 1};
        }
        if (body[position] == '/') {
            return body[position + 1] == '>' ? Markup{Markup::OTHER, position + 2} : Markup{Markup::REFUSED, 0};
        }
        position = ReadAttribute(position);
        if (position == 0) {
            return {Markup::REFUSED, 0};
        }
    }
}

// Anything else in a declaration TinyXML reads over up to white space or '>'.
XmlNestingGuard::Markup XmlNestingGuard::ReadDeclaration(size_t position) const
{
    position += std::strlen(DECLARATION);
    while (body[position] != '\0') {
        if (body[position] == '>') {
            return {Markup::OTHER, position + 1};
        }
        position = SkipSpace(position);
        bool quoted = false;
        for (const char* name : QUOTED_DECLARATION_NAMES) {
            quoted = quoted || StartsWithAnyCase(position, name);
        }
        if (quoted) {
            position = ReadAttribute(position);
            if (position == 0) {
                return {Markup::REFUSED, 0};
            }
            continue;
        }
        while (body[position] != '\0' && body[position] != '>' && !std::isspace(At(position))) {
            ++position;
        }
    }
    return {Markup::OTHER, position};
}

// Comments, character data and declarations are read as TinyXML reads
// them; any other markup that does not open an element ends at its first '>'.
XmlNestingGuard::Markup XmlNestingGuard::ReadMarkup(size_t position) const
{
    if (StartsWithAnyCase(position, DECLARATION)) {
        return ReadDeclaration(position);
    }
    if (StartsWith(position, COMMENT)) {
        return {Markup::OTHER, PastText(position + std::strlen(COMMENT), COMMENT_END)};
    }
    if (StartsWith(position, CDATA)) {
        return {Markup::OTHER, PastText(position + std::strlen(CDATA), CDATA_END)};
    }
    if (StartsWith(position, "</")) {
        return {Markup::CLOSING, PastByte(position, '>')};
    }
    if (NameStart(At(position + 1))) {
        return ReadElement(position);
    }
    return {Markup::OTHER, PastByte(position, '>')};
}

}  // namespace nvx::net
