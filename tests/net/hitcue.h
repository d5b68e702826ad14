#pragma once

// What an honest pilot's machine, a process of its own, asks of the host's
// machine: a hit that ends his ship, as the host's hit test deals one. Only
// the host's hits break a ship, so a pilot who means to die asks for one.
// One shared page, made before the fork.
#include <sys/mman.h>
// Linux's flag that does nothing would shadow MainGame::MAP_FILE in the tests that include this.
#undef MAP_FILE

#include <atomic>
#include <cstdint>
#include <new>

class HitCue {
public:
    HitCue()
    {
        void* page = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (page != MAP_FAILED) {
            shared = new (page) Shared();
        }
    }

    ~HitCue()
    {
        if (shared != nullptr) {
            shared->~Shared();
            munmap(shared, sizeof(Shared));
        }
    }

    HitCue(const HitCue&) = delete;
    HitCue& operator=(const HitCue&) = delete;

    bool IsUp() const { return shared != nullptr; }

    // The pilot's side.
    void AskForHit()
    {
        if (shared != nullptr) {
            ++shared->asked;
        }
    }

    // The host's side: hits asked for so far.
    uint32_t HitsAsked() const { return shared != nullptr ? shared->asked.load() : 0; }

private:
    // Lock-free atomics work alike from every process that maps them.
    struct Shared {
        std::atomic<uint32_t> asked{0};
    };
    static_assert(std::atomic<uint32_t>::is_always_lock_free);

    Shared* shared = nullptr;
};
