/*
 * Runs TcpClient::Exchange against two loopback peers, one that answers and one that never
 * accepts, and checks both the result and what the reply string holds afterwards.
 */
#include "platform/tcpclient.h"

#include "support/loopbackhttpserver.h"
#include "support/unacceptingport.h"

#include <gtest/gtest.h>

#include <chrono>

using platform::TcpClient;

TEST(TcpClient, ReplyIsTakenUpToTheSizeCapAndRefusedPastIt)
{
    const struct {
        size_t replyBytes;
        TcpClient::Result result;
        // Past the cap nothing is kept: one byte over MAX_REPLY_BYTES leaves an empty reply, not
        // one cut to the cap.
        size_t keptBytes;
    } cases[] = {
        {0, TcpClient::Result::OK, 0},
        {TcpClient::MAX_REPLY_BYTES, TcpClient::Result::OK, TcpClient::MAX_REPLY_BYTES},
        {TcpClient::MAX_REPLY_BYTES + 1, TcpClient::Result::REPLY_TOO_LARGE, 0},
    };
    for (const auto& c : cases) {
        LoopbackHttpServer server(std::string(c.replyBytes, 'r'));
        const std::string host = server.HostSetting();
        const auto port = static_cast<uint16_t>(std::stoi(host.substr(host.find(':') + 1)));

        std::string reply;
        EXPECT_EQ(TcpClient().Exchange("127.0.0.1", port, "GET / HTTP/1.0\r\n\r\n", reply), c.result) << c.replyBytes;
        EXPECT_EQ(reply.size(), c.keptBytes) << c.replyBytes;
        EXPECT_EQ(server.Request(), "GET / HTTP/1.0\r\n\r\n") << c.replyBytes;
    }
}

TEST(TcpClient, ServerThatNeverAcceptsIsGivenUpAfterTheConnectTimeOut)
{
    const UnacceptingPort unaccepting;
    const auto start = std::chrono::steady_clock::now();

    // Starts non-empty, so that a reply cleared by the failed connect would differ from one left
    // alone.
    std::string reply = "untouched";
    const TcpClient::Result result = TcpClient().Exchange("127.0.0.1", unaccepting.Port(), "GET /\r\n\r\n", reply);

    EXPECT_EQ(result, TcpClient::Result::NOT_CONNECTED);
    EXPECT_EQ(reply, "untouched");
    // The steady clock keeps this bound unaffected by changes to the system time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
}
