/*
 * Renders the explosion frame by frame from one noise field and one list of sparks, both made once
 * from fixed seeds, so that all frames show the same blast at different moments. Frame turns its
 * index into a time t from 0 to 1, shades cloud and shock ring pixel by pixel, then lays the
 * sparks over the result.
 */
#include "tools/datamaker/explosionart.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/datamaker/assetlist.h"
#include "tools/datamaker/noise.h"
#include "tools/datamaker/random.h"

namespace {

constexpr int SIZE = 256;
constexpr float HALF = SIZE / 2.0f;
constexpr int SPARKS = 36;
constexpr float PI = 3.14159265358979f;

// Angle in radians; speed and length are in units of the picture's half-size.
struct Spark {
    float angle;
    float speed;
    float length;
};

float Smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Black body ramp: dark red, red, orange, yellow, white.
Colour Fire(float heat)
{
    const Colour stops[] = {
        {0.25f, 0.03f, 0.02f}, {0.85f, 0.12f, 0.02f}, {1.0f, 0.48f, 0.06f}, {1.0f, 0.85f, 0.35f}, {1.0f, 1.0f, 0.95f}};
    const float position = std::clamp(heat, 0.0f, 1.0f) * 4.0f;
    // Five stops leave four gaps: heat 0.6 gives position 2.4, which is 0.4 of the way from orange
    // to yellow. At heat 1 the position is 4, and the cap at 3 keeps i + 1 inside the array while
    // still yielding the last stop.
    const int i = std::min(3, static_cast<int>(position));
    return Colour::Mix(stops[i], stops[i + 1], position - i);
}

Canvas Frame(int frame, const Noise& noise, const std::vector<Spark>& sparks)
{
    // Needs more than one frame and an index below EXPLOSION_FRAMES; with t above 1 the fractional
    // powers of 1 - t below would be NaN.
    const float t = frame / static_cast<float>(AssetList::EXPLOSION_FRAMES - 1);
    // Grows fast and then settles: 0.18 at the start, 0.705 at t = 0.5 and 0.78 at the end.
    const float radius = 0.18f + 0.6f * (1.0f - std::pow(1.0f - t, 3.0f));
    const float fade = 1.0f - 0.93f * std::pow(t, 2.5f);
    const float shock = 0.12f + 0.85f * std::sqrt(t / 0.5f);
    Canvas canvas(SIZE, SIZE);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const float px = (x + 0.5f - HALF) / HALF;
            const float py = (y + 0.5f - HALF) / HALF;
            const float r = std::hypot(px, py);
            const float churn = noise.Fractal(px * 3.0f + t * 1.5f, py * 3.0f - t * 1.1f, 5);
            const float d = r / radius + (churn - 0.5f) * 0.7f;
            // The middle burns out first as the cloud spreads.
            const float hollow = 1.0f - 0.7f * t * (1.0f - Smoothstep(0.0f, 0.8f, d));
            const float density = (1.0f - Smoothstep(0.45f, 1.0f, d)) * hollow;
            // Colour comes from temperature alone, so the cloud cools from white through orange to dull red.
            const float temperature =
                std::sqrt(density) * (1.1f - 0.95f * t) * (0.75f + 0.5f * churn) * (1.15f - 0.4f * d);
            Colour colour = Fire(temperature) * (density * fade);
            if (t < 0.5f) {
                // The ring's weight reaches zero at t = 0.5, just as the branch stops being taken,
                // so it vanishes without a jump.
                const float ring = std::exp(-std::pow((r - shock) / 0.025f, 2.0f)) * (1.0f - t / 0.5f);
                colour = colour + Colour{0.6f, 0.75f, 1.0f} * (ring * 0.55f);
            }
            // Nothing reaches the picture's edge.
            canvas.Put(x, y, colour * (1.0f - Smoothstep(0.88f, 0.99f, r)));
        }
    }
    const float travel = 1.0f - std::pow(1.0f - t, 2.0f);
    const float sparkLight = std::pow(1.0f - t, 1.5f);
    for (const Spark& s : sparks) {
        // The edge fade above does not touch sparks, so their reach is capped here; a speed of 1.1
        // would otherwise get to 0.99.
        const float far = std::min(0.86f, s.speed * travel * 0.9f);
        const float near = std::max(0.0f, far - s.length);
        const Point from = {HALF + near * HALF * std::cos(s.angle), HALF + near * HALF * std::sin(s.angle)};
        const Point to = {HALF + far * HALF * std::cos(s.angle), HALF + far * HALF * std::sin(s.angle)};
        Mask streak =
            Mask::Polygon({{from.x - 1.0f, from.y}, {to.x, to.y - 1.0f}, {to.x + 1.0f, to.y}, {from.x, from.y + 1.0f}});
        canvas.Light(streak, Paint::Solid(Colour{1.0f, 0.85f, 0.5f}), sparkLight);
    }
    return canvas;
}

}  // namespace

bool ExplosionArt::Write(const DataFolder& folder)
{
    const Noise noise(909);
    Random random(910);
    std::vector<Spark> sparks;
    for (int i = 0; i < SPARKS; ++i) {
        // Braces evaluate the three draws from left to right, which keeps the sparks the same on
        // every run.
        sparks.push_back({random.Range(0.0f, 2.0f * PI), random.Range(0.5f, 1.1f), random.Range(0.05f, 0.15f)});
    }
    const std::vector<std::string> frames = AssetList::ExplosionFrames();
    bool written = true;
    for (size_t i = 0; i < frames.size(); ++i) {
        written = folder.SaveImage(frames[i], Frame(static_cast<int>(i), noise, sparks)) && written;
    }
    return written;
}
