#pragma once

// What a client machine, a process of its own, asks of the relay on its
// link in the test's process: a silence now, or the holding of its reliable
// commands until it lets go. One shared page, made before the fork.
#include <sys/mman.h>
// Linux's flag that does nothing would shadow MainGame::MAP_FILE in the tests that include this.
#undef MAP_FILE

#include <atomic>
#include <cstdint>
#include <new>

class LinkCue {
public:
    LinkCue()
    {
        void* page = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (page != MAP_FAILED) {
            shared = new (page) Shared();
        }
    }

    ~LinkCue()
    {
        if (shared != nullptr) {
            shared->~Shared();
            munmap(shared, sizeof(Shared));
        }
    }

    LinkCue(const LinkCue&) = delete;
    LinkCue& operator=(const LinkCue&) = delete;

    bool IsUp() const { return shared != nullptr; }

    // The machine's side.
    void AskForSilence()
    {
        if (shared != nullptr) {
            ++shared->silences;
        }
    }
    void HoldReliable(bool hold)
    {
        if (shared != nullptr) {
            shared->holdingReliable = hold;
        }
    }

    // The relay's side: silences asked for so far, and whether to hold now.
    uint32_t SilencesAsked() const { return shared != nullptr ? shared->silences.load() : 0; }
    bool HoldingReliable() const { return shared != nullptr && shared->holdingReliable; }

private:
    // Lock-free atomics work alike from every process that maps them.
    struct Shared {
        std::atomic<uint32_t> silences{0};
        std::atomic<bool> holdingReliable{false};
    };
    static_assert(std::atomic<uint32_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

    Shared* shared = nullptr;
};
