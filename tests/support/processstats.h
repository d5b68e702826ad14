#pragma once

// What a process holds and what the machine's processors did, as the kernel
// counts them: resident memory, and processor time in clock ticks.
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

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

// Clock ticks in which the machine's processors were busy, all of them summed.
inline uint64_t MachineBusyTicks()
{
    std::ifstream stat("/proc/stat");
    std::string cpu;
    uint64_t user = 0;
    uint64_t nice = 0;
    uint64_t system = 0;
    uint64_t idle = 0;
    uint64_t iowait = 0;
    uint64_t irq = 0;
    uint64_t softirq = 0;
    uint64_t steal = 0;
    stat >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal;
    return user + nice + system + irq + softirq + steal;
}

inline long TicksPerSecond()
{
    return sysconf(_SC_CLK_TCK);
}

inline long Processors()
{
    return sysconf(_SC_NPROCESSORS_ONLN);
}

}  // namespace processstats
