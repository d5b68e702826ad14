#pragma once

// What a client machine, a process of its own, asks of the relay on its
// link in the test's process: a silence now, or the holding of its reliable
// commands until it lets go. One shared page, made before the fork.
#include "sharedpage.h"

#include <atomic>
#include <cstdint>

class LinkCue {
public:
    bool IsUp() const { return page.Get() != nullptr; }

    // The machine's side.
    void AskForSilence()
    {
        if (Shared* shared = page.Get()) {
            ++shared->silences;
        }
    }
    void HoldReliable(bool hold)
    {
        if (Shared* shared = page.Get()) {
            shared->holdingReliable = hold;
        }
    }

    // The relay's side: silences asked for so far, and whether to hold now.
    uint32_t SilencesAsked() const { return page.Get() != nullptr ? page.Get()->silences.load() : 0; }
    bool HoldingReliable() const { return page.Get() != nullptr && page.Get()->holdingReliable; }

private:
    struct Shared {
        std::atomic<uint32_t> silences{0};
        std::atomic<bool> holdingReliable{false};
    };
    static_assert(std::atomic<uint32_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

    SharedPage<Shared> page;
};
