/*
 * Declares the small vector types and the helper class for collision tests, headings and random
 * values. The tests build on one another: rectangle tests call point tests, which call SameSide,
 * and the angle methods reuse SameSide to pick the edges to mirror about. A caller normally asks
 * for an overlap first and then for the new heading, as the angle methods do not report whether
 * anything touched.
 */
#pragma once

template <typename T>
struct Vector2 {
    T x = 0;
    T y = 0;
};

template <typename T>
struct Vector3 {
    T x = 0;
    T y = 0;
    T z = 0;
};

// Geometry and random helpers. Every user holds its own instance; the
// fields are scratch for the last test and mean nothing between calls.
class CommonMath {
public:
    bool RectRect(float top1, float bottom1, float left1, float right1,
                  float top2, float bottom2, float left2, float right2) const;
    // Rectangle edges go in the order top, bottom, left, right. All are floats, so a swapped pair
    // compiles without complaint.
    bool PointRect(float top, float bottom, float left, float right, float x, float y) const;
    float Lerp(float a, float b, float t) const;
    float FindAngleTo(float x1, float y1, float x2, float y2) const;

    float RangedRandom(float a, float b);
    double CreateGUID();
    void NewRandoms();

    // Not const, because it leaves both cross products in the fields; whatever calls it inherits
    // that.
    bool SameSide(Vector3<float> p, Vector3<float> q, Vector3<float> a, Vector3<float> b);
    bool PointInRotatedQuad(float x1, float y1, float x2, float y2, float x3, float y3,
                            float x4, float y4, float px, float py);
    bool HitTest(Vector2<float>& p1, Vector2<float>& p2, Vector2<float>& q1, Vector2<float>& q2);
    bool SimpleRotatedQuadRectangle(float x1, float y1, float x2, float y2, float x3, float y3,
                                    float x4, float y4, float top, float bottom, float left, float right);
    bool RotatedQuadRectangle(float x1, float y1, float x2, float y2, float x3, float y3,
                              float x4, float y4, float top, float bottom, float left, float right);
    // Unlike its neighbours, takes the rectangle as centre and size, and the heading in degrees.
    bool AngleRotatedQuadRectangle(float x, float y, float width, float height, float heading,
                                   float rectX, float rectY, float rectWidth, float rectHeight);
    float RotatedQuadRectangleCollisionAngle(float x1, float y1, float x2, float y2, float x3, float y3,
                                             float x4, float y4, float top, float bottom, float left,
                                             float right, float heading);
    bool PointInTriangle(float x1, float y1, float x2, float y2, float x3, float y3, float px, float py);
    bool RectangleTriangle(float x1, float y1, float x2, float y2, float x3, float y3,
                           float top, float bottom, float left, float right);
    float CollisionAngle(float x1, float y1, float x2, float y2, float x3, float y3,
                         float px, float py, float heading);
    float RectangleTriangleCollisionAngle(float x1, float y1, float x2, float y2, float x3, float y3,
                                          float top, float bottom, float left, float right, float heading);

private:
    // Shared by the quad and triangle methods, so a nested call may overwrite them; corner4 keeps
    // an old value during triangle tests.
    Vector3<float> corner1;
    Vector3<float> corner2;
    Vector3<float> corner3;
    Vector3<float> corner4;
    Vector3<float> point;
    Vector3<float> crossP;
    Vector3<float> crossQ;
    // The edge pair RotatedQuadRectangle is currently passing to HitTest.
    Vector2<float> segmentP1;
    Vector2<float> segmentP2;
    Vector2<float> segmentQ1;
    Vector2<float> segmentQ2;
};
