#pragma once

// What a process holds and how it was run, as the kernel counts them:
// resident memory, processor time in clock ticks, and the time its threads
// waited for a processor.
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace processstats {

// The resident memory of a process in kilobytes (VmRSS), 0 once it is gone.
inline long ResidentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            std::istringstream fields(line.substr(6));
            long kilobytes = 0;
            fields >> kilobytes;
            return kilobytes;
        }
    }
    return 0;
}

// The processor time of a process and all its threads, user and system, in
// clock ticks; 0 once it is gone.
inline uint64_t ProcessTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The command name may hold spaces; the fields after it do not.
    const size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos) {
        return 0;
    }
    std::istringstream fields(text.substr(nameEnd + 1));
    // After the name: state, then ten fields, then user and system time.
    constexpr int FIELDS_BEFORE_USER_TIME = 11;
    std::string skipped;
    for (int i = 0; i < FIELDS_BEFORE_USER_TIME; ++i) {
        fields >> skipped;
    }
    uint64_t user = 0;
    uint64_t system = 0;
    fields >> user >> system;
    return user + system;
}

inline long TicksPerSecond()
{
    return sysconf(_SC_CLK_TCK);
}

struct ThreadWait {
    pid_t thread = 0;
    // Its name with any number at its end dropped: the threads of one pool share it.
    std::string pool;
    // How long it has waited, all told, for a processor while ready to run:
    // what the scheduler withheld, not what the thread did.
    uint64_t nanoseconds = 0;
};

// Every thread of a process and its wait; none once the process is gone.
inline std::vector<ThreadWait> ThreadWaits(pid_t pid)
{
    std::vector<ThreadWait> waits;
    std::error_code error;
    std::filesystem::directory_iterator task("/proc/" + std::to_string(pid) + "/task", error);
    for (; !error && task != std::filesystem::directory_iterator(); task.increment(error)) {
        std::ifstream schedstat(task->path() / "schedstat");
        std::ifstream comm(task->path() / "comm");
        ThreadWait wait;
        uint64_t running = 0;
        if (schedstat >> running >> wait.nanoseconds && std::getline(comm, wait.pool)) {
            wait.thread = static_cast<pid_t>(std::stol(task->path().filename().string()));
            wait.pool.erase(wait.pool.find_last_not_of("0123456789-") + 1);
            waits.push_back(wait);
        }
    }
    return waits;
}

}  // namespace processstats
