#pragma once

// The host's side of a benchmark whose clients run in a machine of their
// own: a match on the arena's map, whose frame is its network step and the
// match update, paced at the game's 30 ms (a frame that takes longer is
// followed at once by the next), with the shots it replays forgotten. While
// it measures, it keeps its longest frame and the most CPU its game thread
// spent on one frame (a busy machine's pre-emptions left out), its
// process's CPU, and its memory, as heap in use and as resident pages.
#include "clientsmachine.h"
#include "engine/singleton.h"
#include "netbench.h"
#include "support/tempfolder.h"
#include "world/maingame.h"
#include "world/playerpool.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace netbench {

class PacedHost {
public:
    // Forks the clients' machine, which runs run(portPipe, framePipe), hosts
    // the match and plays host frames until its pool knows lastGuid, the
    // last client's pilot.
    PacedHost(const char* folderName, const std::function<int(int portPipe, int framePipe)>& run, double lastGuid)
        : folder(folderName), clientsMachine(Prepared(folder), run)
    {
        if (!clientsMachine.Forked()) {
            failure = "no clients' machine";
            return;
        }
        match.emplace(folder.Root());
        if (!clientsMachine.Joined(match->host.LocalPort(), lastGuid, [this] { match->layer.UpdateMe(); })) {
            clientsMachine.End();
            failure = "the clients were not all announced";
        }
    }

    ~PacedHost()
    {
        clientsMachine.End();
        if (match) {
            match->game.DeleteData();
            match->host.QuitClient();
        }
    }

    PacedHost(const PacedHost&) = delete;
    PacedHost& operator=(const PacedHost&) = delete;

    // Why the match could not begin; nothing when it did.
    const char* Failure() const { return failure; }
    HostedMatch& Match() { return *match; }

    // Tells the clients' machine a number: a frame's, or a sign of its own.
    void Tell(int64_t number) { told = clientsMachine.TellFrame(number) && told; }
    // The clients' machine heard every number told.
    bool Told() const { return told; }

    void Frame()
    {
        const Clock::time_point start = Clock::now();
        const double cpuStart = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        match->layer.UpdateMe();
        match->game.UpdateMe();
        for (PlayerPool::PlayerData& record : *Singleton<PlayerPool>::Instance().GetPlayersPointer()) {
            record.shots.clear();
        }
        worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        worstCpuMs = std::max(worstCpuMs, CpuMs(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
        std::this_thread::sleep_until(start + std::chrono::milliseconds(FRAME_MS));
    }

    // Tells the clients the next frame's number, then plays it.
    void PlayFrame()
    {
        Tell(frame++);
        Frame();
    }

    // The frames played from here on are measured.
    void BeginMeasuring()
    {
        worstMs = 0.0;
        worstCpuMs = 0.0;
        heapBefore = HeapInUse();
        residentBefore = Resident();
        heapPeak = heapBefore;
        residentPeak = residentBefore;
        firstFrame = Clock::now();
        cpuStart = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        played = 0;
    }

    void PlayMeasuredFrame()
    {
        PlayFrame();
        if (++played % MEMORY_LOOK_FRAMES == 0) {
            heapPeak = std::max(heapPeak, HeapInUse());
            residentPeak = std::max(residentPeak, Resident());
        }
    }

    void EndMeasuring()
    {
        seconds = std::chrono::duration<double>(Clock::now() - firstFrame).count();
        cpuMs = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        measuredWorstMs = worstMs;
        measuredWorstCpuMs = worstCpuMs;
    }

    double MeasuredSeconds() const { return seconds; }

    // The memory now, which the report gives as what is left above where
    // the measure began.
    void LookAtWhatIsLeft()
    {
        heapAfter = HeapInUse();
        residentAfter = Resident();
    }

    // `after` names in the counters what the memory is left after.
    void Report(benchmark::State& state, const std::string& after) const
    {
        state.counters["framesPerSecond"] = static_cast<double>(played) / seconds;
        state.counters["worstFrameMs"] = measuredWorstMs;
        state.counters["worstFrameCpuMs"] = measuredWorstCpuMs;
        state.counters["hostCpuMsPerFrame"] = cpuMs / static_cast<double>(std::max(played, 1));
        state.counters["heapGrowthMB"] = Megabytes(heapPeak, heapBefore);
        state.counters["heapLeft" + after + "MB"] = Megabytes(heapAfter, heapBefore);
        state.counters["residentGrowthMB"] = Megabytes(residentPeak, residentBefore);
        state.counters["residentLeft" + after + "MB"] = Megabytes(residentAfter, residentBefore);
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int MEMORY_LOOK_FRAMES = 10;

    // The match's folder holds the arena's map before the clients' machine
    // is forked into it.
    static const TempFolder& Prepared(const TempFolder& folder)
    {
        std::filesystem::create_directories(folder.Root() / "Data" / "Maps");
        std::filesystem::copy_file(std::filesystem::path(ZV_GAME_DIR) / MainGame::MAP_FILE,
                                   folder.Root() / MainGame::MAP_FILE);
        return folder;
    }

    static double Megabytes(size_t bytes, size_t from)
    {
        return (static_cast<double>(bytes) - static_cast<double>(from)) / (1024.0 * 1024.0);
    }

    TempFolder folder;
    ClientsMachine clientsMachine;
    std::optional<HostedMatch> match;
    const char* failure = nullptr;
    int64_t frame = 0;
    bool told = true;
    double worstMs = 0.0;
    double worstCpuMs = 0.0;
    size_t heapBefore = 0;
    size_t residentBefore = 0;
    size_t heapPeak = 0;
    size_t residentPeak = 0;
    size_t heapAfter = 0;
    size_t residentAfter = 0;
    Clock::time_point firstFrame;
    double cpuStart = 0.0;
    int played = 0;
    double seconds = 0.0;
    double cpuMs = 0.0;
    double measuredWorstMs = 0.0;
    double measuredWorstCpuMs = 0.0;
};

}  // namespace netbench
