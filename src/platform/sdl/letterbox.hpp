#pragma once
// Where the 720 x 1280 canvas sits in a window of any size: as large as fits inside the part of
// the screen a notch, rounded corners or a home bar leave clear, centred on the screen where
// that keeps it clear, with bars on the long sides. Drawing and input both place the canvas
// with this one box.

#include "engine/math.hpp"

namespace platform {

// How far in from each edge of the output the screen is clear, in output pixels.
struct Insets {
    float top = 0, right = 0, bottom = 0, left = 0;
};

struct Letterbox {
    float x = 0, y = 0;  // top-left of the canvas, output pixels
    float scale = 1;     // output pixels per canvas unit

    // Insets that leave less than a pixel clear either way, or any that are not a number, are
    // taken as none: a canvas that vanished would leave nothing to play.
    static Letterbox fit(int pixel_width, int pixel_height, Insets safe = {});
    engine::Vec2 to_canvas(engine::Vec2 pixel) const {
        return {(pixel.x - x) / scale, (pixel.y - y) / scale};
    }
    engine::Vec2 to_pixel(engine::Vec2 canvas) const {
        return {x + canvas.x * scale, y + canvas.y * scale};
    }
    float width() const;
    float height() const;
};

}  // namespace platform
