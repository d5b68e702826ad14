/*
 * Keeps a bounded pool of explosions, ages them and draws the newest that fit the frame's limit.
 * AddExplosion fills a record from TakeSlot and stamps it with a rising birth number. UpdateMe
 * counts the frames down and is the one place that frees records. RenderMe first lets ChooseDrawn
 * mark records by birth number, then draws the marked ones.
 */
#include "ships/explosionmanager.h"

#include "engine/orvaneaudio.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"

#include <algorithm>

namespace {

constexpr float FULL_TURN = 360.0f;

}  // namespace

void ExplosionManager::AddExplosion(float x, float y, float size, int frames, int animation)
{
    // Far from the view an explosion is neither seen nor heard.
    if (!Singleton<OrvaneGraphics>::Instance().NearFrame(x, y, size, size)) {
        return;
    }
    // A record without frames would never finish.
    if (frames < 1) {
        return;
    }

    // The reference is taken after TakeSlot, because growing the vector there can move the records
    // and leave an earlier reference dangling.
    const size_t index = TakeSlot();
    Explosion& slot = explosions[index];
    births[index] = nextBirth++;

    slot.x = x;
    slot.y = y;
    slot.size = size;
    slot.framesLeft = frames;
    slot.totalFrames = frames;
    slot.animation = animation;
    slot.active = true;
    slot.rotation = math.RangedRandom(0.0f, FULL_TURN);

    Singleton<OrvaneAudio>::Instance().PlaySoundA(SND_EXPLOSION, x, y);
}

// The first finished record, else a new one, else (all kept records busy)
// the oldest explosion's.
size_t ExplosionManager::TakeSlot()
{
    // Skips the scan and the sort for further explosions before the next update, since no record
    // can become free until then.
    if (allBusy) {
        return TakeOldest();
    }
    for (size_t i = 0; i < explosions.size(); ++i) {
        if (!explosions[i].active) {
            return i;
        }
    }
    if (explosions.size() < MAX_EXPLOSIONS) {
        explosions.emplace_back();
        // births grows together with explosions, as both are read with the same index.
        births.push_back(0);
        return explosions.size() - 1;
    }
    allBusy = true;
    byAge.resize(explosions.size());
    for (size_t i = 0; i < byAge.size(); ++i) {
        byAge[i] = i;
    }
    // Indices are sorted, not the records, so the records stay where they are and their indices
    // stay valid.
    std::sort(byAge.begin(), byAge.end(), [this](size_t a, size_t b) { return births[a] < births[b]; });
    nextToGo = 0;
    return TakeOldest();
}

// Each record taken becomes the newest, so the order goes round.
size_t ExplosionManager::TakeOldest()
{
    const size_t index = byAge[nextToGo];
    // The record just taken gets the highest birth number, and it is also the last to come round
    // again, so byAge stays in order of age without another sort.
    nextToGo = (nextToGo + 1) % byAge.size();
    return index;
}

void ExplosionManager::UpdateMe()
{
    // Records may finish below, so the next addition has to look for a free one again.
    allBusy = false;
    for (Explosion& explosion : explosions) {
        if (!explosion.active) {
            continue;
        }
        --explosion.framesLeft;
        if (explosion.framesLeft <= 0) {
            explosion.active = false;
        }
    }
}

// Additive blending gives the same picture in any order, so the chosen
// explosions are drawn in list order, as they would be without the ceiling.
void ExplosionManager::RenderMe()
{
    ChooseDrawn();
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.AdditiveTransparencyOn();
    for (size_t i = 0; i < explosions.size(); ++i) {
        if (!drawn[i]) {
            continue;
        }
        const Explosion& explosion = explosions[i];
        // Frames count up from 0: of 12 frames with 5 left, frame 7 is shown. A record is switched
        // off at 0 left, so the index stays below the total.
        graphics.BindAnimation(explosion.animation, explosion.totalFrames - explosion.framesLeft);
        graphics.DrawQuad(explosion.x, explosion.y, explosion.size, explosion.size, explosion.rotation);
    }
    graphics.TransparencyOff();
}

void ExplosionManager::ChooseDrawn()
{
    const OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    newestFirst.clear();
    for (size_t i = 0; i < explosions.size(); ++i) {
        if (explosions[i].active &&
            graphics.InFrame(explosions[i].x, explosions[i].y, explosions[i].size, explosions[i].size)) {
            newestFirst.push_back(i);
        }
    }
    std::sort(newestFirst.begin(), newestFirst.end(), [this](size_t a, size_t b) { return births[a] > births[b]; });

    // Sized anew at each drawing, because RenderMe reads one mark for every record.
    drawn.assign(explosions.size(), false);
    lastDrawing = {};
    lastDrawing.offered = newestFirst.size();
    bool full = false;
    for (size_t i : newestFirst) {
        const Explosion& explosion = explosions[i];
        const float share = graphics.ViewShare(explosion.x, explosion.y, explosion.size, explosion.size);
        lastDrawing.offeredViews += share;
        // Once one explosion does not fit, all older ones are left out too, even small ones. With
        // 3.5 views drawn, a share of 0.8 would make 4.3 and closes the frame, so a later 0.1 is
        // also skipped, though still counted as offered.
        full = full || lastDrawing.drawnViews + share > MAX_DRAWN_VIEWS;
        if (!full) {
            drawn[i] = true;
            ++lastDrawing.drawn;
            lastDrawing.drawnViews += share;
        }
    }
}

const std::vector<ExplosionManager::Explosion>& ExplosionManager::Explosions() const
{
    return explosions;
}

const DrawTally& ExplosionManager::LastDrawing() const
{
    return lastDrawing;
}
