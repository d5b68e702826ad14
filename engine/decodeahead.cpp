#include "engine/decodeahead.h"

#include "platform/threadpriority.h"

#include <algorithm>
#include <utility>

#include <malloc.h>

namespace {

// Decoding is the cost; a few threads share it, and the GL thread's uploads
// keep pace with them. Each thread holds a screen-sized image's steps while it
// decodes one, so more threads would lift the game's peak memory.
constexpr unsigned MOST_WORKERS = 3;
// Decoded pixels not yet uploaded, at most, as much as twelve screen-sized
// images hold. The game's small images mostly fit in at once, so the workers
// go on decoding while the window opens instead of waiting for the uploads.
constexpr size_t MOST_BYTES_AHEAD = 48u << 20;

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZV_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZV_SANITIZER_ALLOCATOR 1
#endif

// Under a sanitizer every allocation is the sanitizer's: the C library's pools
// stay unused, and trimming them from two threads at once races in their first
// set-up.
#ifdef ZV_SANITIZER_ALLOCATOR
constexpr bool LIBRARY_ALLOCATOR = false;
#else
constexpr bool LIBRARY_ALLOCATOR = true;
#endif

}  // namespace

DecodeAhead::DecodeAhead(std::vector<Image> images, Decoder decoder) : decoder(std::move(decoder))
{
    for (Image& image : images) {
        entries.push_back({std::move(image), {}, false, false});
    }
    const unsigned workerCount = std::clamp(std::thread::hardware_concurrency(), 1u, MOST_WORKERS);
    for (unsigned i = 0; i < workerCount && i < entries.size(); ++i) {
        workers.emplace_back([this] { Work(); });
    }
}

DecodeAhead::~DecodeAhead()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    for (std::thread& worker : workers) {
        worker.join();
    }
}

bool DecodeAhead::Holds(const std::string& path, TextureLibrary::Rescaled kind)
{
    std::lock_guard<std::mutex> lock(mutex);
    return FindUntaken(path, kind) >= 0;
}

TextureLibrary::DecodedImage DecodeAhead::Take(const std::string& path, TextureLibrary::Rescaled kind)
{
    std::unique_lock<std::mutex> lock(mutex);
    const int found = FindUntaken(path, kind);
    if (found < 0) {
        return {};
    }
    Entry& entry = entries[found];
    if (!entry.ready) {
        // Asked for out of the list's order: the workers reach it all the same.
        wanted = std::max(wanted, static_cast<size_t>(found));
        changed.notify_all();
        changed.wait(lock, [&entry] { return entry.ready; });
    }
    entry.taken = true;
    ++takenCount;
    bytesAhead -= entry.decoded.rgba.size();
    changed.notify_all();
    return std::move(entry.decoded);
}

bool DecodeAhead::AllTaken()
{
    std::lock_guard<std::mutex> lock(mutex);
    return takenCount == entries.size();
}

void DecodeAhead::Work()
{
    bool behind = false;
    std::unique_lock<std::mutex> lock(mutex);
    while (true) {
        changed.wait(lock, [this] {
            return stopping || nextToDecode >= entries.size() || bytesAhead < MOST_BYTES_AHEAD ||
                   nextToDecode <= wanted;
        });
        if (stopping || nextToDecode >= entries.size()) {
            break;
        }
        // The first image is the loading screen, which the first picture
        // waits for; the rest only get ahead of their loads, and on a busy
        // machine the window's and GL's start go first.
        if (nextToDecode > 0 && !behind) {
            platform::RunBehindOtherThreads();
            behind = true;
        }
        Entry& entry = entries[nextToDecode++];
        const Image image = entry.image;
        lock.unlock();
        TextureLibrary::DecodedImage decoded = decoder(image.path, image.kind);
        lock.lock();
        bytesAhead += decoded.rgba.size();
        entry.decoded = std::move(decoded);
        entry.ready = true;
        changed.notify_all();
    }
    lock.unlock();
    // Every thread allocates from a pool of its own, which keeps what its
    // images' steps freed unless it is handed back to the system. Once is
    // enough: each image reuses what the one before it freed.
    if (LIBRARY_ALLOCATOR) {
        malloc_trim(0);
    }
}

int DecodeAhead::FindUntaken(const std::string& path, TextureLibrary::Rescaled kind) const
{
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (!entry.taken && entry.image.kind == kind && entry.image.path == path) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
