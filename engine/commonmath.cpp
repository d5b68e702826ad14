/*
 * Answers overlap questions about upright rectangles, turned quads and triangles, mirrors headings
 * off their edges, and draws random numbers and GUIDs. SameSide is the base of the point-in-shape
 * tests and of the mirroring: it compares the sides of an edge on which two points lie. Its
 * callers load their corners into member fields first and then chain the calls, so one object
 * cannot serve two threads at once. The y axis grows downward throughout, and lying exactly on an
 * edge counts as inside.
 */
#include "engine/commonmath.h"

#include "engine/randomsource.h"
#include "platform/entropy.h"

#include <cmath>
#include <cstdint>
#include <ctime>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double RADIANS_TO_DEGREES = 57.29577951308232;
constexpr double DEGREES_TO_RADIANS = PI / 180.0;
constexpr float RANDOM_RANGE = static_cast<float>(RandomSource::RANDOM_MAX);

constexpr double GUID_LIMIT = 3200000.0;
constexpr double GUID_SPAN = 2.0 * GUID_LIMIT;
// A double holds 53 bits exactly; the top 53 of the 64 entropy bits are used.
constexpr int GUID_DROPPED_BITS = 64 - 53;
constexpr double GUID_STEPS = static_cast<double>((uint64_t{1} << 53) - 1);

constexpr float FULL_TURN = 360.0f;
// A bearing runs clockwise from up, a heading counterclockwise from right, so heading = 90 -
// bearing. The extra full turn keeps the difference positive for what FindAngleTo returns: bearing
// 180 (down) gives 270, and bearing 0 (up) gives 450, which is 90 plus a turn.
constexpr float HEADING_FROM_BEARING = 450.0f;
constexpr float TRIANGLE_POINT_REACH = 2000.0f;
constexpr float TRIANGLE_RECTANGLE_REACH = 3000.0f;
constexpr int QUAD_CORNERS = 4;

Vector3<float> Corner(float x, float y)
{
    return Vector3<float>{x, y, 0.0f};
}

Vector3<float> Minus(const Vector3<float>& a, const Vector3<float>& b)
{
    return Vector3<float>{a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3<float> Cross(const Vector3<float>& u, const Vector3<float>& v)
{
    return Vector3<float>{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

float Cross(const Vector2<float>& u, const Vector2<float>& v)
{
    return u.x * v.y - u.y * v.x;
}

Vector2<float> Minus(const Vector2<float>& a, const Vector2<float>& b)
{
    return Vector2<float>{a.x - b.x, a.y - b.y};
}

// The edge's direction as a heading, brought once into [0, 360].
float EdgeHeading(float bearing)
{
    float heading = HEADING_FROM_BEARING - bearing;
    if (heading > FULL_TURN) {
        heading -= FULL_TURN;
    }
    if (heading < 0.0f) {
        heading += FULL_TURN;
    }
    return heading;
}

}  // namespace

// Four ways to be apart are ruled out in turn; whatever is left overlaps. Each rectangle needs top
// <= bottom and left <= right. Shared borders count as overlap because the comparisons are strict.
bool CommonMath::RectRect(float top1, float bottom1, float left1, float right1,
                          float top2, float bottom2, float left2, float right2) const
{
    if (top2 > bottom1) {
        return false;
    }
    if (top1 > bottom2) {
        return false;
    }
    if (left2 > right1) {
        return false;
    }
    if (left1 > right2) {
        return false;
    }
    return true;
}

bool CommonMath::PointRect(float top, float bottom, float left, float right, float x, float y) const
{
    return left <= x && x <= right && top <= y && y <= bottom;
}

// t is not clamped: from 10 to 20, 0.25 gives 12.5 and 1.5 runs past the end to 25.
float CommonMath::Lerp(float a, float b, float t) const
{
    return a + (b - a) * t;
}

// The bearing from the first point to the second in degrees, from -90 up to 270. The arctangent
// covers only the upper half, so targets below get half a turn added: from (0, 0) to (10, 10), dx
// is 10 and dy is -10, and -45 becomes 135, down and right. Level points take their own branch to
// avoid dividing by zero; identical points give 90.
float CommonMath::FindAngleTo(float x1, float y1, float x2, float y2) const
{
    const float dx = x2 - x1;
    const float dy = y1 - y2;

    float radians;
    if (dy > 0.0f) {
        radians = static_cast<float>(std::atan(static_cast<double>(dx / dy)));
    } else if (dy < 0.0f) {
        radians = static_cast<float>(std::atan(static_cast<double>(dx / dy)) + PI);
    } else {
        radians = static_cast<float>(dx >= 0.0f ? PI / 2.0 : -PI / 2.0);
    }
    return static_cast<float>(radians * RADIANS_TO_DEGREES);
}

// A draw of 0 gives a and a draw of RANDOM_MAX gives b; b may be smaller than a.
float CommonMath::RangedRandom(float a, float b)
{
    const float span = b - a;
    const float draw = static_cast<float>(RandomSource::Draw());
    return a + draw * span / RANDOM_RANGE;
}

double CommonMath::CreateGUID()
{
    // Entropy rather than the time-seeded source: two machines started in
    // the same second would otherwise share a GUID.
    uint64_t bits = 0;
    if (platform::FillWithEntropy(&bits, sizeof(bits))) {
        // GUID_STEPS is the largest 53-bit value, so the fraction runs from 0 to 1 with both ends
        // included, and the result from -GUID_LIMIT to GUID_LIMIT.
        const double fraction = static_cast<double>(bits >> GUID_DROPPED_BITS) / GUID_STEPS;
        return fraction * GUID_SPAN - GUID_LIMIT;
    }
    const double draw = static_cast<double>(RandomSource::Draw());
    return draw * GUID_SPAN / RandomSource::RANDOM_MAX - GUID_LIMIT;
}

// The clock counts whole seconds, so calls within the same second pass the same seed. It goes to
// RandomSource, not into this object.
void CommonMath::NewRandoms()
{
    RandomSource::Seed(static_cast<uint32_t>(std::time(nullptr)));
}

// All corners have z = 0, so only the z of each cross product matters, and its sign tells the side
// of the line through a and b. A product of zero means a point on that line, or a equal to b, and
// passes as the same side.
bool CommonMath::SameSide(Vector3<float> p, Vector3<float> q, Vector3<float> a, Vector3<float> b)
{
    const Vector3<float> edge = Minus(b, a);
    crossP = Cross(edge, Minus(p, a));
    crossQ = Cross(edge, Minus(q, a));
    return crossP.z * crossQ.z >= 0.0f;
}

// The corners must follow each other around a convex quad, in either direction. Each edge is
// checked against a corner off that edge, which is known to be inside. For the square (0,0),
// (4,0), (4,4), (0,4) and the point (5,2), the edge from corner 2 to 3 gives -4 for the point and
// 16 for corner 1, so the point is outside.
bool CommonMath::PointInRotatedQuad(float x1, float y1, float x2, float y2, float x3, float y3,
                                    float x4, float y4, float px, float py)
{
    corner1 = Corner(x1, y1);
    corner2 = Corner(x2, y2);
    corner3 = Corner(x3, y3);
    corner4 = Corner(x4, y4);
    point = Corner(px, py);

    return SameSide(point, corner1, corner2, corner3)
        && SameSide(point, corner4, corner1, corner2)
        && SameSide(point, corner2, corner3, corner4)
        && SameSide(point, corner3, corner4, corner1);
}

bool CommonMath::HitTest(Vector2<float>& p1, Vector2<float>& p2, Vector2<float>& q1, Vector2<float>& q2)
{
    const Vector2<float> alongP = Minus(p2, p1);
    const float c1 = Cross(alongP, Minus(q1, p1));
    const float c2 = Cross(alongP, Minus(q2, p1));

    // Collinear segments are treated as never meeting.
    if (c1 == 0.0f && c2 == 0.0f) {
        return false;
    }
    // A positive product puts both ends of Q on one side of P's line. The same check with the
    // roles swapped follows, since Q may cross that line beyond P's ends. A zero product, an end
    // touching the line, passes.
    if (c1 * c2 > 0.0f) {
        return false;
    }

    const Vector2<float> alongQ = Minus(q2, q1);
    const float d1 = Cross(alongQ, Minus(p1, q1));
    const float d2 = Cross(alongQ, Minus(p2, q1));
    return d1 * d2 <= 0.0f;
}

// Looks for a corner of either shape inside the other, starting with the cheaper upright-rectangle
// tests.
bool CommonMath::SimpleRotatedQuadRectangle(float x1, float y1, float x2, float y2, float x3, float y3,
                                            float x4, float y4, float top, float bottom, float left,
                                            float right)
{
    if (PointRect(top, bottom, left, right, x1, y1) || PointRect(top, bottom, left, right, x2, y2)
        || PointRect(top, bottom, left, right, x3, y3) || PointRect(top, bottom, left, right, x4, y4)) {
        return true;
    }

    return PointInRotatedQuad(x1, y1, x2, y2, x3, y3, x4, y4, left, top)
        || PointInRotatedQuad(x1, y1, x2, y2, x3, y3, x4, y4, right, bottom)
        || PointInRotatedQuad(x1, y1, x2, y2, x3, y3, x4, y4, right, top)
        || PointInRotatedQuad(x1, y1, x2, y2, x3, y3, x4, y4, left, bottom);
}

// Two shapes can cross with no corner inside the other, like a long bar laid over a square. The
// edge loops find that case, and the corner tests before them find one shape wholly inside the
// other, where no edges cross.
bool CommonMath::RotatedQuadRectangle(float x1, float y1, float x2, float y2, float x3, float y3,
                                      float x4, float y4, float top, float bottom, float left, float right)
{
    if (SimpleRotatedQuadRectangle(x1, y1, x2, y2, x3, y3, x4, y4, top, bottom, left, right)) {
        return true;
    }

    const Vector2<float> quad[QUAD_CORNERS] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    // Corners in the order that makes each pair an edge of the rectangle.
    const Vector2<float> rectangle[QUAD_CORNERS] = {{left, top}, {left, bottom}, {right, bottom}, {right, top}};
    for (int quadEdge = 0; quadEdge < QUAD_CORNERS; ++quadEdge) {
        // HitTest takes non-const references, so the const corners are copied into fields first.
        // The modulo closes the outline: the last edge runs from corner 4 back to corner 1.
        segmentP1 = quad[quadEdge];
        segmentP2 = quad[(quadEdge + 1) % QUAD_CORNERS];
        for (int rectangleEdge = 0; rectangleEdge < QUAD_CORNERS; ++rectangleEdge) {
            segmentQ1 = rectangle[rectangleEdge];
            segmentQ2 = rectangle[(rectangleEdge + 1) % QUAD_CORNERS];
            if (HitTest(segmentP1, segmentP2, segmentQ1, segmentQ2)) {
                return true;
            }
        }
    }
    return false;
}

// x, y and rectX, rectY are centres, not top left corners. Sideways the box runs from -width/15 to
// 11/30 of the width, so a width of 60 gives -4 to 22.
bool CommonMath::AngleRotatedQuadRectangle(float x, float y, float width, float height, float heading,
                                           float rectX, float rectY, float rectWidth, float rectHeight)
{
    // The box is off the picture's centre: it reaches 3/8 of the height toward
    // the nose (negative v) and 17/32 toward the tail.
    const float uA = -(width / 6 - width / 10);
    const float uB = width / 6 + width / 5;
    const float vA = -(height / 2 - height / 8);
    const float vB = height / 2 + height / 32;

    // Heading 90 gives a full turn, leaving the nose pointing up as in the unrotated frame;
    // heading 0 gives 450 degrees, a quarter turn that points it right.
    const double t = (HEADING_FROM_BEARING - heading) * DEGREES_TO_RADIANS;
    const double cosT = std::cos(t);
    const double sinT = std::sin(t);
    auto worldX = [&](float u, float v) { return static_cast<float>(x + u * cosT - v * sinT); };
    auto worldY = [&](float u, float v) { return static_cast<float>(y + u * sinT + v * cosT); };

    const float halfWidth = rectWidth / 2;
    const float halfHeight = rectHeight / 2;
    return RotatedQuadRectangle(worldX(uA, vA), worldY(uA, vA), worldX(uA, vB), worldY(uA, vB),
                                worldX(uB, vB), worldY(uB, vB), worldX(uB, vA), worldY(uB, vA),
                                rectY - halfHeight, rectY + halfHeight, rectX - halfWidth, rectX + halfWidth);
}

// Only the rectangle's centre is compared with the quad's edges. If it is inside all four, the
// heading comes back merely normalised.
float CommonMath::RotatedQuadRectangleCollisionAngle(float x1, float y1, float x2, float y2, float x3, float y3,
                                                     float x4, float y4, float top, float bottom, float left,
                                                     float right, float heading)
{
    corner1 = Corner(x1, y1);
    corner2 = Corner(x2, y2);
    corner3 = Corner(x3, y3);
    corner4 = Corner(x4, y4);
    point = Corner((left + right) / 2, (top + bottom) / 2);

    // Each pass removes or adds one turn, so two passes bring anything from -720 to 1080 into [0,
    // 360]: 800 becomes 440, then 80.
    for (int pass = 0; pass < 2; ++pass) {
        if (heading > FULL_TURN) {
            heading -= FULL_TURN;
        }
        if (heading < 0.0f) {
            heading += FULL_TURN;
        }
    }

    // Outside an edge (P not on the side of the reference corner), the
    // heading is mirrored about the edge's direction.
    auto reflectOff = [&](const Vector3<float>& first, const Vector3<float>& second,
                          const Vector3<float>& reference) {
        if (!SameSide(point, reference, first, second)) {
            const float edgeHeading = EdgeHeading(FindAngleTo(first.x, first.y, second.x, second.y));
            heading = 2 * edgeHeading - heading;
        }
    };
    // Past a corner the centre is outside two edges and both mirrorings apply. With a vertical
    // edge heading 90 and a level one heading 360, heading 30 becomes 150 and then 570, the same
    // direction as 210: straight back. The result is not normalised again.
    reflectOff(corner3, corner4, corner1);
    reflectOff(corner2, corner3, corner4);
    reflectOff(corner1, corner2, corner3);
    reflectOff(corner4, corner1, corner3);
    return heading;
}

bool CommonMath::PointInTriangle(float x1, float y1, float x2, float y2, float x3, float y3, float px, float py)
{
    // The sum of the x and y distances to corner 1 is a cheap cut before the cross products. It
    // presumes a triangle that stays within this reach of its first corner.
    if (std::fabs(x1 - px) + std::fabs(y1 - py) > TRIANGLE_POINT_REACH) {
        return false;
    }

    corner1 = Corner(x1, y1);
    corner2 = Corner(x2, y2);
    corner3 = Corner(x3, y3);
    point = Corner(px, py);
    return SameSide(point, corner1, corner2, corner3)
        && SameSide(point, corner2, corner1, corner3)
        && SameSide(point, corner3, corner1, corner2);
}

bool CommonMath::RectangleTriangle(float x1, float y1, float x2, float y2, float x3, float y3,
                                   float top, float bottom, float left, float right)
{
    // Corner 3 is tested before the distance cut, which measures from corner 1 only; the other way
    // round, a rectangle at the far tip of a long triangle would be missed.
    if (PointRect(top, bottom, left, right, x3, y3)) {
        return true;
    }
    if (std::fabs(x1 - left) + std::fabs(y1 - top) > TRIANGLE_RECTANGLE_REACH) {
        return false;
    }

    return PointRect(top, bottom, left, right, x1, y1)
        || PointRect(top, bottom, left, right, x2, y2)
        || PointInTriangle(x1, y1, x2, y2, x3, y3, left, top)
        || PointInTriangle(x1, y1, x2, y2, x3, y3, right, top)
        || PointInTriangle(x1, y1, x2, y2, x3, y3, left, bottom)
        || PointInTriangle(x1, y1, x2, y2, x3, y3, right, bottom);
}

// Each edge is paired with the corner opposite it, and the heading is mirrored about every edge
// the point lies outside of. Off a level edge with bearing 90, heading 90 becomes 2 * 360 - 90 =
// 630, the same direction as 270. Callers get that value without reduction to one turn.
float CommonMath::CollisionAngle(float x1, float y1, float x2, float y2, float x3, float y3,
                                 float px, float py, float heading)
{
    corner1 = Corner(x1, y1);
    corner2 = Corner(x2, y2);
    corner3 = Corner(x3, y3);
    point = Corner(px, py);

    if (!SameSide(point, corner1, corner2, corner3)) {
        heading = 2 * (HEADING_FROM_BEARING - FindAngleTo(x2, y2, x3, y3)) - heading;
    }
    if (!SameSide(point, corner2, corner1, corner3)) {
        heading = 2 * (HEADING_FROM_BEARING - FindAngleTo(x1, y1, x3, y3)) - heading;
    }
    if (!SameSide(point, corner3, corner1, corner2)) {
        heading = 2 * (HEADING_FROM_BEARING - FindAngleTo(x1, y1, x2, y2)) - heading;
    }
    return heading;
}

float CommonMath::RectangleTriangleCollisionAngle(float x1, float y1, float x2, float y2, float x3, float y3,
                                                  float top, float bottom, float left, float right, float heading)
{
    return CollisionAngle(x1, y1, x2, y2, x3, y3, (left + right) / 2, (top + bottom) / 2, heading);
}
