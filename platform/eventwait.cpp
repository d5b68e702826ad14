#include "platform/eventwait.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform::eventwait {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The wake event's target and the count of windows that use it. Any thread
// may send while the main thread destroys the target, so one mutex holds both.
std::mutex wakeMutex;
::Display* wakeDisplay = nullptr;
::Window wakeWindow = 0;
int attachedWindows = 0;

// Sends the wake event when a timed wait reaches its deadline. It sleeps
// while nobody waits, and a wait that ends early costs it no wake-up.
class Alarm {
public:
    ~Alarm() { Stop(); }

    void Arm(SteadyClock::time_point due)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!thread.joinable()) {
            stopping = false;
            thread = std::thread([this] { Run(); });
        }
        // Deadlines only move later between waits, unless a wait asks for less time.
        const bool sooner = armed && due < deadline;
        armed = true;
        deadline = due;
        if (idle || sooner) {
            changed.notify_one();
        }
    }

    void Disarm()
    {
        std::lock_guard<std::mutex> lock(mutex);
        armed = false;
    }

    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            changed.notify_one();
        }
        if (thread.joinable()) {
            thread.join();
        }
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stopping) {
            if (!armed) {
                idle = true;
                changed.wait(lock);
                idle = false;
                continue;
            }
            if (SteadyClock::now() < deadline) {
                changed.wait_until(lock, deadline);
                continue;
            }
            armed = false;
            lock.unlock();
            SendWake();
            lock.lock();
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::thread thread;
    SteadyClock::time_point deadline;
    bool armed = false;
    bool idle = false;
    bool stopping = false;
};

Alarm waitAlarm;

}  // namespace

void Attach(::Display* display)
{
    std::lock_guard<std::mutex> lock(wakeMutex);
    if (attachedWindows++ > 0) {
        return;
    }
    XSetWindowAttributes attributes{};
    wakeWindow =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &attributes);
    wakeDisplay = display;
}

void Detach()
{
    {
        std::lock_guard<std::mutex> lock(wakeMutex);
        if (attachedWindows == 0 || --attachedWindows > 0) {
            return;
        }
    }
    // The alarm may be sending, which takes the mutex; it stops first.
    waitAlarm.Stop();
    std::lock_guard<std::mutex> lock(wakeMutex);
    XDestroyWindow(wakeDisplay, wakeWindow);
    XFlush(wakeDisplay);
    wakeDisplay = nullptr;
    wakeWindow = 0;
}

void Wait(::Display* display, SteadyClock::time_point deadline)
{
    waitAlarm.Arm(deadline);
    XEvent event;
    XPeekEvent(display, &event);
    waitAlarm.Disarm();
}

void SendWake()
{
    std::lock_guard<std::mutex> lock(wakeMutex);
    if (wakeDisplay == nullptr) {
        return;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = wakeWindow;
    event.xclient.format = 32;
    XSendEvent(wakeDisplay, wakeWindow, False, NoEventMask, &event);
    XFlush(wakeDisplay);
}

}  // namespace platform::eventwait
