#pragma once
// Where the 720 x 1280 canvas sits in a window of any size: as large as fits, centred, with
// bars on the long sides.

#include "engine/math.hpp"

namespace platform {

struct Letterbox {
    float x = 0, y = 0;  // top-left of the canvas, output pixels
    float scale = 1;     // output pixels per canvas unit

    static Letterbox fit(int pixel_width, int pixel_height);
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
