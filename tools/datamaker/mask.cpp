/*
 * Builds coverage masks and softens them. Polygon cuts the shape into thin horizontal strips,
 * pairs up the edge crossings of each and lets AddSpan share the covered length among the pixels.
 * Blurred works on an enlarged copy, so the source mask stays as it was.
 */
#include "tools/datamaker/mask.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int SUB_ROWS = 4;
constexpr int BLUR_PASSES = 3;

void AddSpan(Mask& mask, int row, float left, float right, float weight)
{
    left = std::max(left, 0.0f);
    right = std::min(right, static_cast<float>(mask.Width()));
    if (right <= left) {
        return;
    }
    const int first = static_cast<int>(std::floor(left));
    // A span that ends exactly at the mask's right side would floor to one column too far; the cap
    // gives the last column its full share instead. A span from 2.25 to 5.5 with weight 0.25 adds
    // 0.1875 to pixel 2, 0.25 to pixels 3 and 4, and 0.125 to pixel 5.
    const int last = std::min(static_cast<int>(std::floor(right)), mask.Width() - 1);
    if (first == last) {
        mask.Add(first, row, (right - left) * weight);
        return;
    }
    mask.Add(first, row, (first + 1 - left) * weight);
    for (int x = first + 1; x < last; ++x) {
        mask.Add(x, row, weight);
    }
    mask.Add(last, row, (right - last) * weight);
}

}  // namespace

// Negative sizes become 0. The cover array is sized from the clamped members, so width and height
// must stay declared before it.
Mask::Mask(int originX, int originY, int width, int height)
    : originX(originX), originY(originY), width(std::max(width, 0)), height(std::max(height, 0)),
      cover(static_cast<size_t>(this->width) * this->height, 0.0f)
{
}

// Outside the rectangle coverage is zero; the sliding windows in Blurred rely on this when they
// reach past the sides.
float Mask::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0.0f;
    }
    return cover[static_cast<size_t>(y) * width + x];
}

void Mask::Add(int x, int y, float value)
{
    if (x >= 0 && y >= 0 && x < width && y < height) {
        float& c = cover[static_cast<size_t>(y) * width + x];
        // Capped because overlapping spans and rounding can add up to more than 1; Set stores its
        // value as given.
        c = std::min(1.0f, c + value);
    }
}

void Mask::Set(int x, int y, float value)
{
    if (x >= 0 && y >= 0 && x < width && y < height) {
        cover[static_cast<size_t>(y) * width + x] = value;
    }
}

Mask Mask::Polygon(const std::vector<Point>& points)
{
    if (points.size() < 3) {
        return Mask(0, 0, 0, 0);
    }
    const auto [left, top, right, bottom] = Bounds::Of(points);
    const int x0 = static_cast<int>(std::floor(left));
    const int y0 = static_cast<int>(std::floor(top));
    Mask mask(x0, y0, static_cast<int>(std::ceil(right)) - x0 + 1, static_cast<int>(std::ceil(bottom)) - y0 + 1);
    std::vector<float> crossings;
    for (int row = 0; row < mask.height; ++row) {
        for (int sub = 0; sub < SUB_ROWS; ++sub) {
            const float y = y0 + row + (sub + 0.5f) / SUB_ROWS;
            crossings.clear();
            for (size_t i = 0; i < points.size(); ++i) {
                const Point& a = points[i];
                const Point& b = points[(i + 1) % points.size()];
                // Counting one end of the edge but not the other makes a corner on the scan line
                // count once where the outline passes through. Level edges never match, so the
                // division is never by zero, and a closed outline yields an even number of
                // crossings.
                if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y)) {
                    crossings.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x) - x0);
                }
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                AddSpan(mask, row, crossings[i], crossings[i + 1], 1.0f / SUB_ROWS);
            }
        }
    }
    return mask;
}

Mask Mask::Blurred(int radius) const
{
    // A few box passes each way come close to a Gaussian.
    const int margin = radius * BLUR_PASSES;
    // Each pass spreads by the radius, so three passes need three radii of room: radius 3 adds 9
    // pixels on every side.
    Mask result(originX - margin, originY - margin, width + 2 * margin, height + 2 * margin);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            result.Set(x + margin, y + margin, At(x, y));
        }
    }
    // The row pass reads result and writes scratch, the column pass goes back; blurring in place
    // would feed smoothed values into the window.
    Mask scratch = result;
    const float span = 2.0f * radius + 1.0f;
    for (int pass = 0; pass < BLUR_PASSES; ++pass) {
        for (int y = 0; y < result.height; ++y) {
            float sum = 0.0f;
            for (int k = -radius; k <= radius; ++k) {
                sum += result.At(k, y);
            }
            for (int x = 0; x < result.width; ++x) {
                scratch.Set(x, y, sum / span);
                // Slides the window one pixel: the entering value is added and the leaving one
                // dropped, so the cost per pixel does not grow with the radius.
                sum += result.At(x + radius + 1, y) - result.At(x - radius, y);
            }
        }
        for (int x = 0; x < result.width; ++x) {
            float sum = 0.0f;
            for (int k = -radius; k <= radius; ++k) {
                sum += scratch.At(x, k);
            }
            for (int y = 0; y < result.height; ++y) {
                // The running sum gathers rounding errors, which could push coverage slightly
                // below 0 or above 1.
                result.Set(x, y, std::clamp(sum / span, 0.0f, 1.0f));
                sum += scratch.At(x, y + radius + 1) - scratch.At(x, y - radius);
            }
        }
    }
    return result;
}
