#pragma once

// Machines of a networked match as processes of their own, each in a game
// folder of its own (the network objects are singletons, one set per
// machine). A machine's whole run is a function whose result is the
// process's exit code; what it wants the test to compare with the other
// machines it writes to a report file in its folder.
#include "platform/clock.h"
#include "support/forkgate.h"
#include "support/pipewait.h"
#include "support/tempfolder.h"
#include "world/maingame.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace forked {

constexpr const char* REPORT_FILE = "report.txt";

// The child keeps only the pipe ends it uses: a reader sees the end of a
// pipe only once no process holds its writing end.
inline pid_t StartMachine(const TempFolder& folder, const std::function<int()>& run,
                          std::initializer_list<int> notMine = {})
{
    const pid_t pid = ForkGate::Instance().Fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (const int fd : notMine) {
            close(fd);
        }
        if (chdir(folder.Root().c_str()) != 0) {
            _exit(3);
        }
        _exit(run());
    }
    return pid;
}

// The machine's exit code, or -1 when it had to be ended.
inline int WaitForMachine(pid_t pid, uint32_t timeoutMs)
{
    const uint32_t start = platform::MillisecondClock();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (platform::MillisecondClock() - start > timeoutMs) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        platform::SleepMilliseconds(20);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The port the host machine wrote to the pipe, 0 when it wrote none; a host
// that never tells it is ended. The test's writing end is closed first, so a
// host that dies untold ends the read.
inline uint16_t ReadPort(const int portPipe[2], pid_t host)
{
    close(portPipe[1]);
    uint16_t port = 0;
    if (!ReadFromPipe(portPipe[0], &port, sizeof(port), {host}, "the host never wrote its port")) {
        kill(host, SIGKILL);
        port = 0;
    }
    close(portPipe[0]);
    return port;
}

// A host and two clients that join it at the port it tells, each a machine
// in the folder of its number (0 for the host). The port, 0 when the host
// never told it, and each machine's exit code, -1 for one that had to be
// ended or never ran; each is waited for at most timeoutMs.
struct HostAndTwoClients {
    uint16_t port = 0;
    int results[3] = {-1, -1, -1};
};

inline HostAndTwoClients
PlayHostAndTwoClients(const TempFolder (&folders)[3],
                      const std::function<int(int machine, uint16_t hostPort, int portOut)>& play, uint32_t timeoutMs)
{
    HostAndTwoClients match;
    int portPipe[2];
    if (pipe(portPipe) != 0) {
        return match;
    }
    const pid_t host = StartMachine(folders[0], [&] { return play(0, 0, portPipe[1]); }, {portPipe[0]});
    match.port = ReadPort(portPipe, host);
    if (match.port != 0) {
        const pid_t one = StartMachine(folders[1], [&] { return play(1, match.port, -1); });
        const pid_t two = StartMachine(folders[2], [&] { return play(2, match.port, -1); });
        match.results[1] = WaitForMachine(one, timeoutMs);
        match.results[2] = WaitForMachine(two, timeoutMs);
    }
    match.results[0] = WaitForMachine(host, timeoutMs);
    return match;
}

// The report a machine left in its folder, empty when it wrote none.
inline std::string ReadReport(const TempFolder& folder)
{
    std::ifstream file(folder.Root() / REPORT_FILE);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A report of lines "key value"; a key the machine did not write reads 0.
using Report = std::map<std::string, double>;

inline Report ReadValues(const TempFolder& folder)
{
    Report report;
    std::istringstream lines(ReadReport(folder));
    std::string key;
    double value = 0.0;
    while (lines >> key >> value) {
        report[key] = value;
    }
    return report;
}

// Every machine flies in the arena the game ships.
inline bool CopyMap(const TempFolder& folder)
{
    const std::filesystem::path map = folder.Root() / MainGame::MAP_FILE;
    std::error_code error;
    std::filesystem::create_directories(map.parent_path(), error);
    return std::filesystem::copy_file(std::filesystem::path(ZV_GAME_DIR) / MainGame::MAP_FILE, map, error);
}

}  // namespace forked
