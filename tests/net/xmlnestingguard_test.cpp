// The guard in front of TinyXML counts the elements a reply would open,
// read the way TinyXML reads it, and cannot be talked out of counting.
#include "net/xmlnestingguard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nvx::net::XmlNestingGuard;

// A count of zero or less gives an empty string, since the loop then never runs.
std::string Repeated(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

const std::string DECLARATION = "<?xml version=\"1.0\"?>";
const std::string SERVER = "<server ip=\"127.0.0.5\" port=\"9928\" name=\"Ann's game\" maxplayers=\"3\"/>";
// Rows built from this value follow the guard when its limit changes, but rows with fixed counts
// don't. The row with end tags in a comment opens 20 + 20 = 40 elements and expects a refusal, so
// it tells something only while the limit is below 40.
const int LIMIT = XmlNestingGuard::MAX_DEPTH;

// A false in withinLimit covers two outcomes: nesting that is too deep, and markup the guard
// refuses whatever its depth. The row with "<b>" inside a server's name is nowhere near the limit,
// yet it expects false.
struct GuardCase {
    const char* what;
    std::string reply;
    bool withinLimit;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside GuardCase.
// Without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const GuardCase& c, std::ostream* out)
{
    *out << c.what;
}

class XmlNestingGuardTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(XmlNestingGuardTest, CountsWhatTinyXmlWouldOpen)
{
    // Only the first 80 characters of the reply are printed on a failure, because one row repeats
    // a three-byte tag 50000 times.
    EXPECT_EQ(XmlNestingGuard(GetParam().reply).WithinLimit(), GetParam().withinLimit)
        << GetParam().reply.substr(0, 80);
}

// The limit itself is allowed and one more is not. Siblings don't add up: 500 servers in a list
// are never more than two deep. In the rows with end tags inside values, a reader that ended the
// tag at the first '>' would see each element closed again and stay shallow while 40 stand open.
// After 0xE0, a three-byte lead, "</" is swallowed and "a>" is left as text, so those elements
// stay open too. The Latin-1 row has no declaration and its 0xE9 must not swallow the quote behind
// it.
INSTANTIATE_TEST_SUITE_P(
    Replies, XmlNestingGuardTest,
    ::testing::Values(
        GuardCase{"a list", DECLARATION + "<servers>" + Repeated(SERVER, 500) + "</servers>", true},
        GuardCase{"servers with end tags", "<list>" + Repeated("<server name=\"a > b\"></server>", 500) + "</list>",
                  true},
        GuardCase{"nested to the limit", Repeated("<a>", LIMIT) + Repeated("</a>", LIMIT), true},
        GuardCase{"nested past the limit", Repeated("<a>", LIMIT + 1), false},
        GuardCase{"comments, character data and a doctype",
                  "<!DOCTYPE list><list><!-- <a><a> --><![CDATA[<b><b>]]><?php x ?>" + SERVER + "</list>", true},
        GuardCase{"opening tags hidden in character data",
                  "<list><![CDATA[" + Repeated("<a>", LIMIT + 5) + "]]>" + SERVER + "</list>", true},
        GuardCase{"closing tags hidden in a comment",
                  Repeated("<a>", 20) + "<!--" + Repeated("</a>", 20) + "-->" + Repeated("<a>", 20), false},
        // TinyXML ends these at their first '>'; a quote in them opens nothing.
        GuardCase{"a quote in markup that opens no element", "<\">" + Repeated("<a>", 50000), false},
        GuardCase{"a quote in a declaration-like tag", "<!x \"" + Repeated("<a>", 100) + "\">", false},
        GuardCase{"a quote after a digit", "<9\"" + Repeated("<a>", 100), false},
        // The shape the fuzzer found against the guard that honoured quotes.
        GuardCase{"a quote after a bracket", "<list><[0.1\"[" + Repeated("<a>", LIMIT + 1), false},
        GuardCase{"a quote in a processing instruction", "<?php \"?>" + Repeated("<a>", 100), false},
        // Well-formed XML never holds a raw '<' in a value.
        GuardCase{"a '<' inside a value", "<list><server name=\"<b>\"/></list>", false},
        GuardCase{"end tags inside values", Repeated("<a x=\"></a>\">", 40), false},
        GuardCase{"an empty-element end inside a value", Repeated("<a x=\"/>\">", LIMIT + 1), false},
        GuardCase{"end tags inside a declaration value", "<r>" + Repeated("<?xml version=\"></r><r>\"?>", 40), false},
        GuardCase{"end tags inside a declaration's encoding", "<r>" + Repeated("<?xml encoding=\"></r><r>\"?>", 40),
                  false},
        GuardCase{"a byte-order mark before a declaration value",
                  "\xEF\xBB\xBF<?xml \xEF\xBB\xBFversion=\"></a><a>\"?>" + Repeated("<a>", 10), false},
        // In UTF-8 TinyXML takes a lead byte and the bytes after it as one character.
        GuardCase{"a lead byte swallowing end tags", DECLARATION + Repeated("<a>\xE0</a>", 40), false},
        GuardCase{"a lead byte swallowing a quote", DECLARATION + "<a x=\"\xE0\"></a>\"/>", false},
        GuardCase{"a lead byte cut by the end", DECLARATION + "<list>\xF0", false},
        GuardCase{"the highest lead byte swallowing end tags", DECLARATION + Repeated("<a>\xF4</a>", 40), false},
        GuardCase{"whole UTF-8 characters",
                  DECLARATION + "<list><server name=\"J\xC3\xA9r\xC3\xB4me\"/>\xE2\x82\xAC</list>", true},
        GuardCase{"Latin-1 without a declaration", "<list><server name=\"Jos\xE9\"/></list>", true},
        GuardCase{"a bare closing tag", "</a>" + Repeated("<a>", LIMIT), true},
        GuardCase{"text only", "Service unavailable", true}, GuardCase{"nothing", "", true}));

TEST(XmlNestingGuard, ReadsOnlyUpToTheFirstNul)
{
    // The NUL is added as a string of its own because one inside a literal would end the text
    // there. A guard that went by the string's size would count the LIMIT + 1 tags behind it and
    // refuse.
    const std::string reply = "<list/>" + std::string(1, '\0') + Repeated("<a>", LIMIT + 1);
    EXPECT_TRUE(XmlNestingGuard(reply).WithinLimit());
}

}  // namespace
