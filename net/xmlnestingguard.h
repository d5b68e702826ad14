#pragma once

#include <cstddef>
#include <string>

namespace nvx::net {

// Says, before TinyXML parses a lobby reply, whether the reply could nest
// deeper than a server list ever does: TinyXML parses recursively, so a
// reply nested thousands deep would exhaust the stack.
//
// The reply is walked the way TinyXML reads it and the elements it would
// open are counted. Where the two readings could part ways the reply is
// refused rather than guessed at: a raw '<' inside a quoted value (never in
// well-formed XML), and, once the reply may be read as UTF-8, a lead byte
// whose sequence is cut short (TinyXML would swallow the markup after it).
class XmlNestingGuard {
public:
    static constexpr int MAX_DEPTH = 32;

    // The reply is read up to its first NUL byte, as TinyXML reads it.
    explicit XmlNestingGuard(const std::string& reply);

    bool WithinLimit() const;

private:
    struct Markup {
        enum Kind { OTHER, OPENING, CLOSING, REFUSED } kind;
        size_t end;
    };

    unsigned char At(size_t position) const;
    bool StartsWith(size_t position, const char* text) const;
    bool StartsWithAnyCase(size_t position, const char* text) const;
    bool PlainByte(size_t position) const;
    size_t SkipSpace(size_t position) const;
    size_t SkipName(size_t position) const;
    size_t PastText(size_t from, const char* terminator) const;
    size_t PastByte(size_t from, char terminator) const;
    size_t ReadAttribute(size_t position) const;
    Markup ReadElement(size_t position) const;
    Markup ReadDeclaration(size_t position) const;
    Markup ReadMarkup(size_t position) const;

    const char* body;
    bool utf8;
};

}  // namespace nvx::net
