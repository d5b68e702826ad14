#pragma once

// A fork taken while the test's own threads (its relays) are parked where
// they hold nothing. A child has only the forking thread: a lock another
// thread held at the fork stays held in the child for good. The sanitizers'
// allocator of our compiler does not take its locks around a fork, so a
// relay allocating at that moment left a machine hanging in its first
// thread's start, seen only when it came to join that thread and leave.
#include <sys/types.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

class ForkGate {
public:
    static ForkGate& Instance()
    {
        static ForkGate gate;
        return gate;
    }

    // A thread that passes the gate from now on.
    void Enter()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        ++threads;
    }

    void Leave()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        --threads;
        changed.notify_all();
    }

    // Called often by an entered thread, where it holds no lock: it waits
    // here while a fork is being taken.
    void Pass()
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!forking) {
            return;
        }
        ++parked;
        changed.notify_all();
        changed.wait(lock, [this] { return !forking; });
        --parked;
    }

    // fork(), once every entered thread is parked; they go on after it.
    pid_t Fork()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return !forking; });
        forking = true;
        changed.wait(lock, [this] { return parked == threads; });
        lock.unlock();
        const pid_t pid = fork();
        if (pid == 0) {
            // The child has none of the parent's threads.
            threads = 0;
            parked = 0;
            forking = false;
            return pid;
        }
        lock.lock();
        forking = false;
        changed.notify_all();
        return pid;
    }

private:
    ForkGate() = default;

    std::mutex mutex;
    std::condition_variable changed;
    int threads = 0;
    int parked = 0;
    bool forking = false;
};
