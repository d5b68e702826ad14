// The game's own time, by which the display tests limit their waits for the
// game: what a busy machine withheld from the game is left out, and a game
// that sits and does nothing has all the clock's time.
#include "support/gametime.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr auto WATCHED = 1200ms;
// Beside a spinner of its own on its one processor, each process of four
// waits three quarters of the time, and more on a busy machine.
constexpr int SPINNERS = 4;

// The first processor the test may run on.
int OneProcessor()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof(allowed), &allowed);
    int cpu = 0;
    while (!CPU_ISSET(cpu, &allowed)) {
        ++cpu;
    }
    return cpu;
}

// Processes that spin on one processor, or sleep, until they are killed.
class Processes {
public:
    Processes(int count, bool spin)
    {
        const int cpu = OneProcessor();
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                sched_setaffinity(0, sizeof(one), &one);
                while (!spin) {
                    pause();
                }
                for (volatile unsigned turns = 0;; turns = turns + 1) {
                }
            }
            pids.push_back(pid);
        }
    }

    ~Processes()
    {
        for (const pid_t pid : pids) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    Processes(const Processes&) = delete;
    Processes& operator=(const Processes&) = delete;

    std::vector<pid_t> Pids(size_t count) const { return {pids.begin(), pids.begin() + count}; }

private:
    std::vector<pid_t> pids;
};

struct Share {
    const char* name;
    bool spin;
    // How many of the processes the game's answer passes through.
    size_t onPath;
    // The least and most of the clock's time the game may have had.
    double least;
    double most;
};

void PrintTo(const Share& share, std::ostream* out)
{
    *out << share.name;
}

class GameTimeShare : public ::testing::TestWithParam<Share> {};

TEST_P(GameTimeShare, IsTheClocksTimeLessWhatTheMachineWithheld)
{
    const Share& share = GetParam();
    const Processes processes(share.spin ? SPINNERS : 1, share.spin);
    GameTime time(processes.Pids(share.onPath));
    const auto start = GameTime::Clock::now();
    std::this_thread::sleep_for(WATCHED);

    const double ran = std::chrono::duration<double>(time.Ran()).count();
    const double clock = std::chrono::duration<double>(GameTime::Clock::now() - start).count();
    EXPECT_GE(ran, share.least * clock) << time.Told();
    EXPECT_LE(ran, share.most * clock) << time.Told();
}

INSTANTIATE_TEST_SUITE_P(Games, GameTimeShare,
                         ::testing::Values(Share{"StuckAndSleeping", false, 1, 0.95, 1.0},
                                           Share{"SharingItsProcessor", true, 1, 0.0, 0.5},
                                           // Their waits add up to three times the clock's time.
                                           Share{"FourWaitingSideBySide", true, SPINNERS, 0.0, 0.5}),
                         [](const ::testing::TestParamInfo<Share>& info) { return info.param.name; });

TEST(GameTime, AWaitEndsAtTheClocksCeilingHoweverLittleTheGameHad)
{
    const Processes processes(SPINNERS, true);
    GameTime time(processes.Pids(SPINNERS), WATCHED);
    EXPECT_TRUE(time.Within(1h));
    std::this_thread::sleep_for(WATCHED);

    EXPECT_FALSE(time.Within(1h)) << time.Told();
}

}  // namespace
