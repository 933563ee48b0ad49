#pragma once
// Small value types shared by the whole engine: 2D vectors, unit quaternions, colours.

#include "engine/portable_math.hpp"

namespace engine {

// The game's own value of pi, as a 32-bit float, used wherever degrees become radians.
inline constexpr float kPi = 3.1415927f;
inline float radians(float degrees) {
    return degrees * kPi / 180.0f;
}

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

// The reference canvas every layout is made for, in canvas units, origin top left, y down.
inline constexpr float kCanvasWidth = 720, kCanvasHeight = 1280;

// An axis-aligned rect of the canvas. It holds its left and top edges but not its right and
// bottom ones, so a point on the edge two rects share belongs to exactly one of them.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    Vec2 center() const { return {x + w / 2, y + h / 2}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Unit quaternion (x, y, z, w). The field lies in the x-y plane and the viewer looks along -z,
// so a counter-clockwise turn on screen by phi is (0, 0, sin(phi/2), cos(phi/2)).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static Quat identity() { return {}; }
    // Counter-clockwise turn on screen (from +x toward +y) by the given degrees.
    static Quat turn_degrees(float degrees) {
        float h = radians(degrees) * 0.5f;
        float s, c;
        portable::sincos(h, s, c);
        return {0, 0, s, c};
    }
    // Rotation about an axis through the origin by the given degrees.
    static Quat axis_degrees(float ax, float ay, float az, float degrees) {
        float s, c;
        portable::sincos(radians(degrees) * 0.5f, s, c);
        return {ax * s, ay * s, az * s, c};
    }
    // Hamilton product: the right-hand rotation is applied first.
    friend Quat operator*(Quat a, Quat b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend bool operator==(Quat a, Quat b) = default;
    Quat conjugate() const { return {-x, -y, -z, w}; }

    // Rotates a point of the plane (z = 0); what leaves the plane is dropped, which for the
    // rotations the game uses (turns in the plane, half turns about in-plane axes) is nothing.
    Vec2 rotate(Vec2 p) const {
        // v' = v + 2w(q x v) + 2 q x (q x v), with v = (p.x, p.y, 0)
        float tx = 2 * (-z * p.y), ty = 2 * (z * p.x), tz = 2 * (x * p.y - y * p.x);
        return {p.x + w * tx + (y * tz - z * ty), p.y + w * ty + (z * tx - x * tz)};
    }
    // The angle on screen of the rotated +x axis, in degrees counter-clockwise.
    float screen_degrees() const {
        Vec2 ax = rotate({1, 0});
        return portable::atan2(ax.y, ax.x) * 180.0f / kPi;
    }
    // Whether the rotation mirrors the plane (a half turn about an in-plane axis does).
    bool mirrors() const { return (1 - 2 * (x * x + y * y)) < 0; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static Color white() { return {}; }
    friend bool operator==(Color a, Color b) = default;
};

}  // namespace engine
