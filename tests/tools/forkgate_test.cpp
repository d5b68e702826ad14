// A machine forked beside the test's busy threads runs and ends: its first
// thread starts and is joined, and it allocates, however often the
// threads beside the fork allocate. Without the gate a sanitized child
// hangs now and then on an allocator lock a parent's thread held.
#include "support/forkgate.h"
#include "support/waituntil.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int CHURNERS = 4;
constexpr int FORKS = 150;
// Far longer than a child takes on a busy machine under a sanitizer; one
// that hangs ends the test.
constexpr int CHILD_LIMIT_MS = 20000;

// Threads that allocate and free blocks of every size, as relays do, and
// pass the gate between rounds.
class Churners {
public:
    Churners()
    {
        for (int i = 0; i < CHURNERS; ++i) {
            ForkGate::Instance().Enter();
            threads.emplace_back([this, i] { Churn(i); });
        }
    }

    ~Churners()
    {
        stopping = true;
        for (std::thread& thread : threads) {
            thread.join();
            ForkGate::Instance().Leave();
        }
    }

private:
    void Churn(int seed)
    {
        size_t size = 16 + static_cast<size_t>(seed);
        while (!stopping) {
            ForkGate::Instance().Pass();
            std::vector<std::unique_ptr<char[]>> blocks;
            for (int i = 0; i < 64; ++i) {
                size = size * 7 % 5000 + 8;
                blocks.emplace_back(new char[size]);
            }
        }
    }

    std::atomic<bool> stopping{false};
    std::vector<std::thread> threads;
};

TEST(ForkGate, ChildrenForkedBesideAllocatingThreadsStartAThreadAllocateAndEnd)
{
    Churners churners;
    int hung = 0;
    int failed = 0;
    for (int i = 0; i < FORKS; ++i) {
        const pid_t pid = ForkGate::Instance().Fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            std::vector<std::unique_ptr<char[]>> blocks;
            for (size_t size = 8; size < 5000; size = size * 3 / 2 + 1) {
                blocks.emplace_back(new char[size]);
            }
            std::thread([&blocks] { blocks.emplace_back(new char[200]); }).join();
            _exit(blocks.size() > 1 ? 0 : 1);
        }
        int status = 0;
        if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, CHILD_LIMIT_MS)) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            ++hung;
            break;
        }
        failed += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
    }
    EXPECT_EQ(hung, 0) << "a child never ended";
    EXPECT_EQ(failed, 0);
}

}  // namespace
