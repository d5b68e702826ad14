/*
 * Runs the lobby query against loopback servers with canned replies, and against addresses where
 * no usable answer comes. Each case looks at the servers parsed and, where it matters, at the
 * request sent and the text printed. A failed query shows as an empty list plus one fixed line on
 * standard error; some failures also print a diagnostic on standard output, so the tests capture
 * the streams around the call. A LoopbackHttpServer takes one connection only, hence a new one for
 * each query.
 */
#include "net/masterServerQuery.h"

#include "forkedmachines.h"
#include "support/loopbackhttpserver.h"
#include "support/refusingport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Item = nvx::net::masterServerQuery::tServerQueryItem;

const char* const REQUEST_PATH = "/ZV3LobbyServer/request.php";
const char* const NO_LIST_LINE = "Error: Couldn't parse the masterserver response\n";

// Sends no Content-Length: the body ends where the server closes the connection. The blank line
// here is what parts headers from body, and one case below leaves it out on purpose.
std::string HttpReply(const std::string& body)
{
    return "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" + body;
}

std::vector<Item> ServersFrom(const std::string& hostSetting)
{
    nvx::net::masterServerQuery query;
    query.setMasterserver(hostSetting, REQUEST_PATH);
    return query.requestServers();
}

}  // namespace

TEST(MasterServerQuery, UrlEncodeTurnsEveryByteIntoLowercaseHex)
{
    // Letters and digits are encoded too, not just reserved characters. Bytes from 0x80 up must
    // give two digits, \xe9 becoming %e9 and not a sign-extended %ffffffe9. The zero byte is built
    // with an explicit length, because a plain literal would end before it.
    const struct {
        std::string text;
        std::string encoded;
    } cases[] = {
        {"abc", "%61%62%63"},
        {"Z09", "%5a%30%39"},
        {"a b+", "%61%20%62%2b"},
        {"\n", "%0a"},
        {"\xe9", "%e9"},
        {"\xff", "%ff"},
        {std::string(1, '\0'), "%00"},
        {"", ""},
    };
    const nvx::net::masterServerQuery query;
    for (const auto& c : cases) {
        EXPECT_EQ(query.strURLEncode(c.text), c.encoded) << c.text;
    }
}

// The notice element between the two servers must be skipped without ending the list, &apos; must
// come back as an apostrophe, and 65535, the highest port, must still fit.
TEST(MasterServerQuery, ListReplyGivesEveryServerElementInOrder)
{
    LoopbackHttpServer server(HttpReply(
        "<?xml version=\"1.0\"?>\n<servers>"
        "<server ip=\"127.0.0.5\" port=\"9928\" name=\"Ann's game\" game=\"Free For All Deathmatch\""
        " map=\"Default Map\" maxplayers=\"3\"/>"
        "<notice text=\"skip me\"/>"
        "<server ip=\"127.0.0.6\" port=\"65535\" name=\"Bo&apos;s game\" game=\"Two Teams Deathmatch\""
        " map=\"Default Map\" maxplayers=\"0\"/>"
        "</servers>"));

    const std::vector<Item> servers = ServersFrom(server.HostSetting());

    // rfind with position 0 can match only at the very start, so this tests a prefix and leaves
    // the headers after the request line open.
    EXPECT_EQ(server.Request().rfind("GET /ZV3LobbyServer/request.php?request=servers HTTP/1.0\r\n", 0), 0u);
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[0].ip, "127.0.0.5");
    EXPECT_EQ(servers[0].port, 9928);
    EXPECT_EQ(servers[0].name, "Ann's game");
    EXPECT_EQ(servers[0].game, "Free For All Deathmatch");
    EXPECT_EQ(servers[0].map, "Default Map");
    EXPECT_EQ(servers[0].maxPlayers, 3);
    EXPECT_EQ(servers[1].ip, "127.0.0.6");
    EXPECT_EQ(servers[1].port, 65535);
    EXPECT_EQ(servers[1].name, "Bo's game");
    EXPECT_EQ(servers[1].game, "Two Teams Deathmatch");
    EXPECT_EQ(servers[1].maxPlayers, 0);
}

// A number counts only when it is all digits, short enough and in range; otherwise it reads as 0
// and the entry stays. Port 70000 must not wrap to 4464, nor 12ab read as 12. 18446744073709551648
// is 2^64 + 32, which would wrap to a plausible 32 players, and 000080 gives 0 for its length
// although its value would fit.
TEST(MasterServerQuery, MissingAttributesDefaultAndBadNumbersReadAsZero)
{
    const std::string longName(256, 'n');
    LoopbackHttpServer server(HttpReply(
        "<list>"
        "<server ip=\"127.0.0.7\" name=\"no numbers\"/>"
        "<server port=\"1\" name=\"no ip\" maxplayers=\"4\"/>"
        "<server ip=\"127.0.0.8\" port=\"70000\" maxplayers=\"5\" name=\"port too big\"/>"
        "<server ip=\"127.0.0.8\" port=\"7\" maxplayers=\"-1\" name=\"negative\"/>"
        "<server ip=\"127.0.0.8\" port=\"12ab\" maxplayers=\"6\" name=\"not a number\"/>"
        "<server ip=\"127.0.0.8\" port=\"\" maxplayers=\"\" name=\"empty numbers\"/>"
        "<server ip=\"127.0.0.8\" port=\" 8\" maxplayers=\"+9\" name=\"signs and spaces\"/>"
        "<server ip=\"127.0.0.8\" port=\"000080\" maxplayers=\"18446744073709551648\" name=\"too many digits\"/>"
        "<server ip=\"127.0.0.8\" name=\"" + longName + "\"/>"
        "<server ip=\"127.0.0.9\" port=\"65535\" maxplayers=\"32\" name=\"last\"/>"
        "</list>"));

    const std::vector<Item> servers = ServersFrom(server.HostSetting());

    // Ten entries go in and nine come out, in the same order. The 256-character name drops its own
    // entry only: the one after it, "last", must still be read.
    const struct {
        const char* name;
        const char* ip;
        uint16_t port;
        uint16_t maxPlayers;
    } expected[] = {
        {"no numbers", "127.0.0.7", 0, 0},
        {"no ip", "", 1, 4},
        {"port too big", "127.0.0.8", 0, 5},
        {"negative", "127.0.0.8", 7, 0},
        {"not a number", "127.0.0.8", 0, 6},
        {"empty numbers", "127.0.0.8", 0, 0},
        {"signs and spaces", "127.0.0.8", 0, 0},
        {"too many digits", "127.0.0.8", 0, 0},
        {"last", "127.0.0.9", 65535, 32},
    };
    // An ASSERT, since the loop below indexes servers by the expected count and would run past the
    // end of a shorter list.
    ASSERT_EQ(servers.size(), std::size(expected)) << "only the entry with an absurdly long name is refused";
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(servers[i].name, expected[i].name);
        EXPECT_EQ(servers[i].ip, expected[i].ip);
        EXPECT_EQ(servers[i].port, expected[i].port);
        EXPECT_EQ(servers[i].maxPlayers, expected[i].maxPlayers);
        EXPECT_EQ(servers[i].game, "");
    }
}

// Several of these replies hold a well-formed server element before or beside the damage. It must
// not be returned: the reply is refused as a whole.
TEST(MasterServerQuery, UnusableListReplyGivesEmptyListAndErrorLines)
{
    const auto repeated = [](const std::string& text, int times) {
        std::string result;
        for (int i = 0; i < times; ++i) {
            result += text;
        }
        return result;
    };
    // Closing tags inside a comment must not hide how deep the elements go.
    const std::string deepBehindComment = "<list><server ip=\"127.0.0.9\"/>" + repeated("<a>", 20) + "<!--" +
                                          repeated("</a>", 40) + "-->" + repeated("<a>", 20);
    // In the comment case the real depth is 1 + 20 + 20 = 41. A count that believed the 40 closing
    // tags in the comment would end at 1 + 20 - 40 + 20 = 1 and let it through. The last case has
    // a body of 1048576 spaces and 13 bytes of tags, just over a mebibyte, and is the only one
    // that also prints to standard output.
    const struct {
        const char* what;
        std::string reply;
        const char* standardOutput;
    } cases[] = {
        {"no blank line", "HTTP/1.0 200 OK\r\n<list><server ip=\"127.0.0.9\"/></list>", ""},
        {"empty body", HttpReply(""), ""},
        {"not XML", HttpReply("Service unavailable, try later"), ""},
        {"nested past any list", HttpReply(repeated("<a>", 300000)), ""},
        {"nested behind a comment", HttpReply(deepBehindComment), ""},
        // 150 KB that once overflowed the stack inside TinyXML.
        {"nested behind a quote in markup", HttpReply("<\">" + repeated("<a>", 50000)), ""},
        {"a character cut short by the end", HttpReply("<?xml version=\"1.0\"?><list>\xF0"), ""},
        {"reply over a mebibyte", HttpReply("<list>" + std::string(1024 * 1024, ' ') + "</list>"),
         "Error in answer receive"},
    };
    for (const auto& c : cases) {
        LoopbackHttpServer server(c.reply);
        // Both captures are fetched again before the next case starts its own; a stream can have
        // only one capture at a time.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const std::vector<Item> servers = ServersFrom(server.HostSetting());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), NO_LIST_LINE) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.standardOutput) << c.what;
        EXPECT_TRUE(servers.empty()) << c.what;
    }
}

// A script that prints a line break before its XML, then an attribute named
// from a digit, which TinyXML cannot read: the reply is refused, and the
// reader comes back. It runs in a process of its own, ended if it never does.
TEST(MasterServerQuery, AttributeNamedFromADigitBehindALeadingLineBreakIsRefused)
{
    const TempFolder folder;
    LoopbackHttpServer server(HttpReply("\n<list><server ip=\"127.0.0.9\"/><server 1=\"x\"/></list>"));
    // The server's thread stays in the test's process, and the reader only connects to its port.
    // The exit code is the whole verdict: 0 needs both an empty list, though the first server
    // element is sound, and the exact error line.
    const pid_t reader = forked::StartMachine(folder, [&server] {
        testing::internal::CaptureStderr();
        const bool empty = ServersFrom(server.HostSetting()).empty();
        return empty && testing::internal::GetCapturedStderr() == NO_LIST_LINE ? 0 : 1;
    });
    EXPECT_EQ(forked::WaitForMachine(reader, 60000), 0) << "1: a list or no error line; -1: never came back";
}

TEST(MasterServerQuery, UnreachableLobbyGivesEmptyList)
{
    // Lives through the whole loop, so that its port stays bound and nothing else can start
    // listening there.
    const RefusingPort refusing;
    // After the refused port come a port of 0, one beyond 65535, a colon with no port behind it,
    // and no host at all. Each must end like a refused connection, with the same single error
    // line.
    const std::string hostSettings[] = {refusing.HostSetting(), "127.0.0.1:0", "127.0.0.1:99999", "127.0.0.1:", ""};
    for (const std::string& host : hostSettings) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(ServersFrom(host).empty()) << host;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), NO_LIST_LINE) << host;
    }
}

TEST(MasterServerQuery, SilentLobbyIsGivenUpAfterTheExchangeTimeOut)
{
    // The reply is empty because this behaviour never sends one; the server keeps the connection
    // open until it is destroyed.
    LoopbackHttpServer server("", LoopbackHttpServer::Behaviour::NEVER_ANSWER);
    const auto start = std::chrono::steady_clock::now();

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::vector<Item> servers = ServersFrom(server.HostSetting());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), NO_LIST_LINE);
    const std::string diagnostic = testing::internal::GetCapturedStdout();

    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(servers.empty());
    EXPECT_EQ(diagnostic, "Error in answer receive");
    // Only an upper bound, with room for a slow machine. The exact time out is not pinned here.
    EXPECT_LT(waited, std::chrono::seconds(8));
    // Shows that the query connected and sent its request, so the wait was for an answer and not
    // for a connection.
    EXPECT_FALSE(server.Request().empty());
}
