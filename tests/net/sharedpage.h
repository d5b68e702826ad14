#pragma once

// One page of memory shared by a process and those it forks after making
// it, holding one value of lock-free atomics, which work alike from every
// process that maps them.
#include <sys/mman.h>
// Linux's flag that does nothing would shadow MainGame::MAP_FILE in the tests that include this.
#undef MAP_FILE

#include <new>

template <typename Shared> class SharedPage {
public:
    SharedPage()
    {
        void* page = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (page != MAP_FAILED) {
            shared = new (page) Shared();
        }
    }

    ~SharedPage()
    {
        if (shared != nullptr) {
            shared->~Shared();
            munmap(shared, sizeof(Shared));
        }
    }

    SharedPage(const SharedPage&) = delete;
    SharedPage& operator=(const SharedPage&) = delete;

    // Null when the page could not be had.
    Shared* Get() const { return shared; }

private:
    Shared* shared = nullptr;
};
