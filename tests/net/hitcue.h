#pragma once

// What an honest pilot's machine, a process of its own, asks of the host's
// machine: a hit that ends his ship, as the host's hit test deals one. Only
// the host's hits break a ship, so a pilot who means to die asks for one.
// One shared page, made before the fork.
#include "sharedpage.h"

#include <atomic>
#include <cstdint>

class HitCue {
public:
    bool IsUp() const { return page.Get() != nullptr; }

    // The pilot's side.
    void AskForHit()
    {
        if (Shared* shared = page.Get()) {
            ++shared->asked;
        }
    }

    // The host's side: hits asked for so far.
    uint32_t HitsAsked() const { return page.Get() != nullptr ? page.Get()->asked.load() : 0; }

private:
    struct Shared {
        std::atomic<uint32_t> asked{0};
    };
    static_assert(std::atomic<uint32_t>::is_always_lock_free);

    SharedPage<Shared> page;
};
