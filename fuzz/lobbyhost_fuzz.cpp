// The lobby host setting: the first line of its file names the host.
#include "fuzzsupport.h"

#include "net/networkhandler.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WorkInFuzzFolder();
    WriteInput(NetworkHandler::LOBBY_SERVER_FILE, data, size);
    NetworkHandler handler;
    handler.InitLobbyServerConnection();
    const std::string host = handler.LobbyServerHost();

    // Either the default or a usable host taken whole from the first line.
    if (host == NetworkHandler::DEFAULT_LOBBY_SERVER_HOST) {
        return 0;
    }
    FUZZ_CHECK(!host.empty() && host.size() <= NetworkHandler::MAX_LOBBY_SERVER_HOST_BYTES);
    FUZZ_CHECK(std::none_of(host.begin(), host.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0x7f;
    }));
    const std::string text(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(text.compare(0, host.size(), host) == 0);
    const char after = host.size() < text.size() ? text[host.size()] : '\n';
    FUZZ_CHECK(after == '\n' || after == '\r');
    return 0;
}
