// The body of the lobby's list reply. Whatever the nesting guard lets
// through must parse no deeper than its limit: a reply that slips past it
// is a finding a level or two past it, long before it could overflow the
// game's stack.
// The stack is kept small as well, so that a deep parse fails loudly.
#include "fuzzsupport.h"

#include "net/masterServerQuery.h"
#include "net/xmlnestingguard.h"

#include <sys/resource.h>
#include <tinyxml.h>

#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

namespace {

constexpr rlim_t PARSE_STACK_BYTES = 256 * 1024;
constexpr size_t MAX_ITEM_TEXT_BYTES = 255;

// Measured without recursion, so that measuring cannot overflow.
int ElementDepth(const TiXmlNode& document)
{
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> open{{&document, 0}};
    while (!open.empty()) {
        const auto [node, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        for (const TiXmlNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling()) {
            if (child->ToElement() != nullptr) {
                open.emplace_back(child, depth + 1);
            }
        }
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The main thread's stack grows on demand up to this limit.
    rlimit stack{};
    getrlimit(RLIMIT_STACK, &stack);
    stack.rlim_cur = PARSE_STACK_BYTES;
    FUZZ_CHECK(setrlimit(RLIMIT_STACK, &stack) == 0);
    // The refused replies' diagnostic would drown the fuzzer's own output.
    std::cerr.setstate(std::ios::badbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    if (nvx::net::XmlNestingGuard(body).WithinLimit()) {
        TiXmlDocument document;
        document.Parse(body.c_str());
        // An empty element may sit inside the deepest open one.
        FUZZ_CHECK(ElementDepth(document) <= nvx::net::XmlNestingGuard::MAX_DEPTH + 1);
    }

    const nvx::net::masterServerQuery query;
    for (const auto& server : query.readServerList(body)) {
        for (const std::string* text : {&server.ip, &server.name, &server.game, &server.map}) {
            FUZZ_CHECK(text->size() <= MAX_ITEM_TEXT_BYTES);
        }
    }
    return 0;
}
