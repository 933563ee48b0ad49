/*
 * Shrinks the output to its clear area, takes the largest uniform scale at which the canvas fits
 * there, then places the scaled canvas on each axis; the scale must be set first, as width() and
 * height() depend on it.
 */
#include "platform/sdl/letterbox.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui.hpp"

namespace platform {

namespace {

float clear(float inset) {
    return std::isfinite(inset) ? std::max(0.0f, inset) : 0.0f;
}

// Centred on the screen, then moved as little as takes it inside [low, high].
float place(float screen, float size, float low, float high) {
    // For a 1000 pixel screen, size 900 and a clear range of 80 to 1000, centring gives 50 and the
    // clamp to [80, 100] gives 80. The inner max keeps the clamp's bounds in order if rounding
    // makes the size exceed the range.
    return std::clamp((screen - size) / 2, low, std::max(low, high - size));
}

}  // namespace

Letterbox Letterbox::fit(int pixel_width, int pixel_height, Insets safe) {
    const float w = static_cast<float>(std::max(1, pixel_width));
    const float h = static_cast<float>(std::max(1, pixel_height));
    float left = clear(safe.left), right = w - clear(safe.right);
    float top = clear(safe.top), bottom = h - clear(safe.bottom);
    if (right - left < 1 || bottom - top < 1) {
        left = top = 0;
        right = w;
        bottom = h;
    }
    Letterbox b;
    b.scale =
        std::min((right - left) / engine::kCanvasWidth, (bottom - top) / engine::kCanvasHeight);
    b.x = place(w, b.width(), left, right);
    b.y = place(h, b.height(), top, bottom);
    return b;
}

float Letterbox::width() const {
    return engine::kCanvasWidth * scale;
}
float Letterbox::height() const {
    return engine::kCanvasHeight * scale;
}

}  // namespace platform
