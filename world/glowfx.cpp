/*
 * Animates glows by linear interpolation and feeds them to GlowManager. UpdateFrames moves the
 * frame counters on, while UpdateMe queues the current state of the running glows and so has to
 * come before GlowManager draws. Records keep their index for life; Store reuses finished slots
 * and keeps the running bits, the running end and the age links in step with the list.
 */
#include "world/glowfx.h"

#include "data/globalGamedata.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "world/glowmanager.h"

#include <algorithm>

namespace {

constexpr int GLOW_FX_KIND = 1;
constexpr size_t BITS_PER_WORD = 64;

bool Finished(const GlowFX::Glow& glow)
{
    // Not simply the opposite of Running: when frames is NaN both comparisons are false.
    return glow.frame >= glow.frames;
}

// Advanced and drawn; a glow with no frames left (or no number of frames) never is again.
bool Running(const GlowFX::Glow& glow)
{
    return glow.frames > glow.frame;
}

}  // namespace

void GlowFX::AddGlow(float startX, float startY, float startSize, float startAlpha, float startRed, float startGreen,
                     float startBlue, float endX, float endY, float endSize, float endAlpha, float endRed,
                     float endGreen, float endBlue, float frames)
{
    if (!Singleton<GlobalGameData>::Instance().glowsEnabled) {
        return;
    }
    // Only the start state is tested, so a glow that starts far outside the view is dropped even
    // if it would end inside it.
    if (!Singleton<OrvaneGraphics>::Instance().NearFrame(startX, startY, startSize, startSize)) {
        return;
    }
    AddGlowNoCheck(startX, startY, startSize, startAlpha, startRed, startGreen, startBlue, endX, endY, endSize,
                   endAlpha, endRed, endGreen, endBlue, frames);
}

// Skips the setting and the view test. A glow stored while glows are disabled still runs its
// course, but GlowManager turns it away at drawing.
void GlowFX::AddGlowNoCheck(float startX, float startY, float startSize, float startAlpha, float startRed,
                            float startGreen, float startBlue, float endX, float endY, float endSize, float endAlpha,
                            float endRed, float endGreen, float endBlue, float frames)
{
    Store({startX, startY, startSize, startAlpha, startRed, startGreen, startBlue, endX, endY, endSize, endAlpha,
           endRed, endGreen, endBlue, frames, 0.0f});
}

// Once a search has failed, nothing finishes before the next drawing step, so
// later glows of the frame are appended without one.
void GlowFX::Store(const Glow& glow)
{
    const bool full = glows.size() >= MAX_GLOWS;
    size_t slot = glows.size();
    // Only UpdateMe clears the flag, so while nothing is drawn the list is appended to without a
    // search until it is full.
    if (!appendedSinceDraw || full) {
        slot = FirstFinished();
    }
    if (slot == glows.size() && full) {
        slot = oldest;
    }
    if (slot < glows.size()) {
        glows[slot] = glow;
        // The slot has to leave the age order before MakeNewest overwrites its links, or its
        // neighbours would lose each other. With order 0, 1, 2, reusing 1 first joins 0 to 2 and
        // then gives 0, 2, 1.
        Unlink(slot);
    } else {
        appendedSinceDraw = true;
        glows.push_back(glow);
        olderOf.push_back(NO_RECORD);
        newerOf.push_back(NO_RECORD);
        // The 65th glow needs a second word, and it has to exist before NoteRunning writes to it.
        if (runningBits.size() * BITS_PER_WORD < glows.size()) {
            runningBits.push_back(0);
        }
    }
    MakeNewest(slot);
    NoteRunning(slot);
    runningEnd = std::max(runningEnd, slot + 1);
}

void GlowFX::MakeNewest(size_t index)
{
    const uint32_t record = static_cast<uint32_t>(index);
    olderOf[index] = newest;
    newerOf[index] = NO_RECORD;
    if (newest != NO_RECORD) {
        newerOf[newest] = record;
    } else {
        oldest = record;
    }
    newest = record;
}

// The record's own links are left stale; MakeNewest sets them again.
void GlowFX::Unlink(size_t index)
{
    const uint32_t older = olderOf[index];
    const uint32_t newer = newerOf[index];
    if (older != NO_RECORD) {
        newerOf[older] = newer;
    } else {
        oldest = newer;
    }
    if (newer != NO_RECORD) {
        olderOf[newer] = older;
    } else {
        newest = older;
    }
}

// A running glow is never finished, so only the records whose bit is clear
// are looked at; one that is neither (no number of frames) is passed over.
size_t GlowFX::FirstFinished() const
{
    for (size_t word = 0; word < runningBits.size(); ++word) {
        // Subtracting one and masking clears the lowest set bit, so each pass handles one record.
        // The count of trailing zeros is undefined for zero, which the loop condition rules out.
        for (uint64_t idle = ~runningBits[word]; idle != 0; idle &= idle - 1) {
            const size_t index = word * BITS_PER_WORD + static_cast<size_t>(__builtin_ctzll(idle));
            // Unused bits of the last word look idle too. With 70 glows, bit 6 of the second word
            // gives index 70, which ends the search.
            if (index >= glows.size()) {
                return glows.size();
            }
            if (Finished(glows[index])) {
                return index;
            }
        }
    }
    return glows.size();
}

void GlowFX::NoteRunning(size_t index)
{
    const uint64_t bit = uint64_t{1} << (index % BITS_PER_WORD);
    if (Running(glows[index])) {
        runningBits[index / BITS_PER_WORD] |= bit;
    } else {
        // Clearing matters for a reused slot: the glow it replaces may have been running still.
        runningBits[index / BITS_PER_WORD] &= ~bit;
    }
}

// A match left in the shop grows the list to thousands of records, nearly
// all finished; the step visits only the running ones, in list order.
void GlowFX::UpdateFrames()
{
    size_t lastRunning = 0;
    // Rounded up, so a running end of 65 covers two words.
    const size_t words = (runningEnd + BITS_PER_WORD - 1) / BITS_PER_WORD;
    for (size_t word = 0; word < words; ++word) {
        // The loop walks a copy of the word, so clearing a finished glow's bit below does not
        // disturb it.
        for (uint64_t bits = runningBits[word]; bits != 0; bits &= bits - 1) {
            const size_t index = word * BITS_PER_WORD + static_cast<size_t>(__builtin_ctzll(bits));
            Glow& glow = glows[index];
            glow.frame += 1.0f;
            if (Running(glow)) {
                lastRunning = index + 1;
            } else {
                runningBits[word] &= ~(uint64_t{1} << (index % BITS_PER_WORD));
            }
        }
    }
    runningEnd = lastRunning;
}

void GlowFX::UpdateMe()
{
    appendedSinceDraw = false;
    GlowManager& manager = Singleton<GlowManager>::Instance();
    for (size_t i = 0; i < runningEnd; ++i) {
        const Glow& glow = glows[i];
        if (!Running(glow)) {
            continue;
        }
        // Running guarantees a divisor above zero and a result below 1. Four frames give 0, 0.25,
        // 0.5 and 0.75; the end state itself is not drawn.
        const float t = glow.frame / glow.frames;
        manager.AddGlow(math.Lerp(glow.startX, glow.endX, t), math.Lerp(glow.startY, glow.endY, t),
                        math.Lerp(glow.startSize, glow.endSize, t), math.Lerp(glow.startAlpha, glow.endAlpha, t),
                        math.Lerp(glow.startRed, glow.endRed, t), math.Lerp(glow.startGreen, glow.endGreen, t),
                        math.Lerp(glow.startBlue, glow.endBlue, t), GLOW_FX_KIND);
    }
}

const std::vector<GlowFX::Glow>& GlowFX::Glows() const
{
    return glows;
}
